#include "PlumLoft/cloud/testing/raw_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace plumloft::testing {

std::future<QByteArray> sendRaw(uint16_t port, QByteArray bytes, int chunk) {
    return std::async(std::launch::async, [port, bytes = std::move(bytes), chunk] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        QByteArray answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return answer;
        }
        for (qsizetype sent = 0; sent < bytes.size();) {
            const qsizetype piece = chunk > 0 ? std::min<qsizetype>(chunk, bytes.size() - sent) : bytes.size() - sent;
            const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(piece), MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += n;
            if (chunk > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        char buffer[4096];
        for (int idle = 0; idle < 100;) {
            pollfd poller{fd, POLLIN, 0};
            if (::poll(&poller, 1, 100) <= 0) {
                ++idle;  // gives up after 10 s of silence
                continue;
            }
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            answer.append(buffer, n);
        }
        ::close(fd);
        return answer;
    });
}

QByteArray callbackPost(uint16_t port, const QByteArray& form, const QByteArray& host) {
    return "POST /callback HTTP/1.1\r\nHost: " + (host.isEmpty() ? "127.0.0.1:" + QByteArray::number(port) : host) +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(form.size()) +
           "\r\n\r\n" + form;
}

}  // namespace plumloft::testing
