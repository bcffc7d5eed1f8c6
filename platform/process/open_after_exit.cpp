#include "platform/process/open_after_exit.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <cmath>

namespace plumloft {
namespace {

// $1 the process to wait for, $2 the program, $3 the number of tenth-second waits.
constexpr char kScript[] =
    "i=0\n"
    "while [ \"$i\" -lt \"$3\" ]; do\n"
    "  stat=$(cat /proc/\"$1\"/stat 2>/dev/null) || break\n"
    "  state=${stat##*) }\n"
    "  [ \"${state%% *}\" = Z ] && break\n"
    "  sleep 0.1\n"
    "  i=$((i+1))\n"
    "done\n"
    "exec \"$2\"\n";

}  // namespace

OpenResult openAfterExit(const QString& executable, ProcessId waitFor, TimeInterval maxWait) {
    const int tenths = static_cast<int>(std::ceil(std::max(0.0, maxWait) * 10));
    QProcess shell;
    shell.setProgram(QStringLiteral("/bin/sh"));
    shell.setArguments({QStringLiteral("-c"), QString::fromLatin1(kScript), QStringLiteral("sh"), QString::number(waitFor),
                        executable, QString::number(tenths)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Processes::kOpenerProcessIdVariable), QString::number(waitFor));
    shell.setProcessEnvironment(environment);
    shell.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!shell.startDetached(&pid) || pid <= 0) {
        const QString reason = shell.errorString();
        return OpenResult::failed(reason.isEmpty() ? QStringLiteral("could not start /bin/sh") : reason);
    }
    return OpenResult::started(pid);
}

}  // namespace plumloft
