#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace plumloft::testing {

// The command loop of a stand-in D-Bus service run by a test: each line on standard input goes to `handle`,
// which answers with one line on standard output; the service ends when its input closes.
inline void runCommandLoop(QCoreApplication& app, std::function<QByteArray(const QByteArray& command)> handle) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, handle, notifier] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (count <= 0) {
            notifier->setEnabled(false);
            app.quit();
            return;
        }
        static QByteArray pending;
        pending.append(buffer, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            const QByteArray answer = handle(line);
            std::fwrite(answer.constData(), 1, answer.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    });
}

// Prints one line to standard output at once.
inline void printLine(const QByteArray& line) {
    std::fwrite(line.constData(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace plumloft::testing
