#include "PlumLoft/browser/console_trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace plumloft {
namespace {

// Under a service manager standard output is a pipe, which the C library buffers by blocks: a trace line must
// still reach the other end as soon as it is written.
TEST(ConsoleTraceTest, ALineReachesAPipeAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_GE(dup2(fds[1], STDOUT_FILENO), 0);
    // A fully buffered stream, as a pipe gets when the program starts with one.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);

    ConsoleTrace::write(QStringLiteral("🔌 [WebSocket] one line"));

    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    char buffer[256] = {};
    const ssize_t read = ::read(fds[0], buffer, sizeof(buffer) - 1);

    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(fds[0]);
    close(fds[1]);
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    ASSERT_GT(read, 0) << "the line waited in the buffer";
    EXPECT_EQ(QString::fromUtf8(buffer, static_cast<qsizetype>(read)), QStringLiteral("🔌 [WebSocket] one line\n"));
}

}  // namespace
}  // namespace plumloft
