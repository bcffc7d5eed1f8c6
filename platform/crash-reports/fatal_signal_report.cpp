#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/crash-reports/crash_reports.h"
#include "platform/foundation/locations.h"

namespace plumloft {

QString fatalSignalReportFolder() {
    return QDir(locations::dataHome()).filePath(QStringLiteral("PlumLoft/crash-reports"));
}

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Prepared before any signal: the folder with a trailing slash and the process name, as plain bytes.
char gFolder[1024];
char gProcess[64];

void append(char* buffer, size_t size, size_t& used, const char* text) {
    while (*text && used + 1 < size) {
        buffer[used++] = *text++;
    }
    buffer[used] = '\0';
}

void appendNumber(char* buffer, size_t size, size_t& used, unsigned long long value) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && count < 24);
    while (count > 0 && used + 1 < size) {
        buffer[used++] = digits[--count];
    }
    buffer[used] = '\0';
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "signal";
}

void onFatalSignal(int signal) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char path[1200];
    size_t used = 0;
    append(path, sizeof path, used, gFolder);
    append(path, sizeof path, used, gProcess);
    append(path, sizeof path, used, "-");
    appendNumber(path, sizeof path, used, static_cast<unsigned long long>(now.tv_sec));
    append(path, sizeof path, used, "-");
    appendNumber(path, sizeof path, used, static_cast<unsigned long long>(getpid()));
    append(path, sizeof path, used, ".crash");
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char text[256];
        size_t length = 0;
        append(text, sizeof text, length, "Process: ");
        append(text, sizeof text, length, gProcess);
        append(text, sizeof text, length, "\nPID: ");
        appendNumber(text, sizeof text, length, static_cast<unsigned long long>(getpid()));
        append(text, sizeof text, length, "\nTime: ");
        appendNumber(text, sizeof text, length, static_cast<unsigned long long>(now.tv_sec));
        append(text, sizeof text, length, "\nSignal: ");
        appendNumber(text, sizeof text, length, static_cast<unsigned long long>(signal));
        append(text, sizeof text, length, " (");
        append(text, sizeof text, length, signalName(signal));
        append(text, sizeof text, length, ")\nBacktrace:\n");
        (void)!write(fd, text, length);
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // Let the default action end the process (and leave a core dump where one is kept).
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void installFatalSignalReport(const QString& folder, const char* processName) {
    QDir().mkpath(folder);
    const QByteArray encoded = QFile::encodeName(QDir(folder).absolutePath()) + '/';
    if (static_cast<size_t>(encoded.size()) >= sizeof gFolder) {
        return;
    }
    memcpy(gFolder, encoded.constData(), static_cast<size_t>(encoded.size()) + 1);
    strncpy(gProcess, processName, sizeof gProcess - 1);
    // backtrace() loads its unwinder on first use, which is not safe inside a handler: load it now.
    void* warmUp[2];
    backtrace(warmUp, 2);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal : kFatalSignals) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace plumloft
