#include "PlumLoft/main-window/shell_notices.h"

#include "platform/foundation/set_aside_files.h"

namespace plumloft {
namespace {

QString idOf(const SetAsideFile& file) {
    return file.path + QLatin1Char('\n') + file.key;
}

}  // namespace

ShellNotices::ShellNotices(SetAsideFiles& setAside)
    : setAside_(setAside), setAsideChanged_(setAside.objectWillChange().connect([this] { sendWillChange(); })) {}

std::vector<ShellNotice> ShellNotices::notices() const {
    std::vector<ShellNotice> notices;
    if (crashReport_) {
        notices.push_back({QString::fromLatin1(kCrashReportId), QStringLiteral("PlumLoft quit unexpectedly"),
                           QStringLiteral("Its crash report is kept in the file below and goes with a bug report."),
                           *crashReport_, true});
    }
    if (relaunchStopped_) {
        notices.push_back({QString::fromLatin1(kRelaunchStoppedId), QStringLiteral("Blocking was off until now"),
                           QStringLiteral("PlumLoft quit unexpectedly several times within a minute, so it was not "
                                          "reopened and nothing was blocked until it started again. From now on it is "
                                          "reopened after a force quit again."),
                           QString(), false});
    }
    for (const SetAsideFile& file : setAside_.files()) {
        notices.push_back(noticeFor(file));
    }
    return notices;
}

void ShellNotices::setCrashReport(const QString& path, std::function<void()> told) {
    sendWillChange();
    crashReport_ = path;
    crashReportTold_ = std::move(told);
}

void ShellNotices::setRelaunchStopped() {
    sendWillChange();
    relaunchStopped_ = true;
}

void ShellNotices::dismiss(const QString& id) {
    if (id == QLatin1String(kRelaunchStoppedId)) {
        if (relaunchStopped_) {
            sendWillChange();
            relaunchStopped_ = false;
        }
        return;
    }
    if (id == QLatin1String(kCrashReportId)) {
        if (!crashReport_) {
            return;
        }
        sendWillChange();
        crashReport_.reset();
        if (const auto told = std::exchange(crashReportTold_, nullptr)) {
            told();
        }
        return;
    }
    for (const SetAsideFile& file : setAside_.files()) {
        if (idOf(file) == id) {
            setAside_.dismiss(file);
            return;
        }
    }
}

ShellNotice ShellNotices::noticeFor(const SetAsideFile& file) {
    const QString where =
        file.key.isEmpty()
            ? QStringLiteral("Nothing is lost: it is kept unchanged as the file below.")
            : QStringLiteral("Nothing is lost: it is kept unchanged under \u201C%1\u201D in the file below.").arg(file.key);
    return {idOf(file), file.what + QStringLiteral(" could not be read"),
            where + QStringLiteral(" PlumLoft goes on without it (") + file.reason + QStringLiteral(")."), file.path, false};
}

}  // namespace plumloft
