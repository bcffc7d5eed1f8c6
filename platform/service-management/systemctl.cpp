#include "platform/service-management/systemctl.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cmath>
#include <memory>

#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {
namespace {

// Output that is not valid UTF-8 is dropped rather than shown garbled.
QString decodeOutput(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

void prepare(QProcess& process, const QString& program, const QStringList& arguments) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // systemctl would otherwise page or colour its output on a terminal.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SYSTEMD_PAGER"), QString());
    environment.insert(QStringLiteral("SYSTEMD_COLORS"), QStringLiteral("0"));
    process.setProcessEnvironment(environment);
}

class QProcessTask final : public LaunchControlTask {
public:
    ~QProcessTask() override {
        liveness_.invalidate();
        QObject::disconnect(&process_, nullptr, nullptr, nullptr);
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(1000);
        }
    }

    bool isRunning() const override { return process_.state() != QProcess::NotRunning; }
    void terminate() override {
        if (isRunning()) {
            process_.terminate();
        }
    }

    QProcess& process() { return process_; }
    LivenessToken::Watch alive() const { return liveness_.watch(); }

private:
    QProcess process_;
    LivenessToken liveness_;
};

}  // namespace

QString Systemctl::Result::description() const {
    if (!exitStatus) {
        return failure;
    }
    const QString text = output.trimmed();
    return text.isEmpty() ? QStringLiteral("exit status %1").arg(*exitStatus)
                          : QStringLiteral("exit status %1: %2").arg(*exitStatus).arg(text);
}

Systemctl::Systemctl(QString program, TimeInterval timeout) : program_(std::move(program)), timeout_(timeout) {}

QString Systemctl::locate() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    return found.isEmpty() ? QStringLiteral("/usr/bin/systemctl") : found;
}

QStringList Systemctl::withUser(const QStringList& arguments) const {
    return QStringList{QStringLiteral("--user")} + arguments;
}

Systemctl::Result Systemctl::run(const QStringList& arguments) const {
    Result result;
    const QString command = QStringLiteral("systemctl --user ") + arguments.join(QLatin1Char(' '));
    QProcess process;
    prepare(process, program_, withUser(arguments));
    process.start();
    const int limit = static_cast<int>(std::ceil(timeout_ * 1000.0));
    if (!process.waitForStarted(limit)) {
        result.failure = QStringLiteral("could not run %1: %2").arg(command, process.errorString());
        return result;
    }
    result.started = true;
    if (!process.waitForFinished(limit)) {
        process.kill();
        process.waitForFinished(1000);
        result.failure = QStringLiteral("%1 timed out after %2 s").arg(command).arg(timeout_);
        return result;
    }
    result.output = decodeOutput(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit) {
        result.failure = QStringLiteral("%1 crashed").arg(command);
        return result;
    }
    result.exitStatus = process.exitCode();
    return result;
}

ServiceManagement::StartedTask Systemctl::start(const QStringList& arguments, ServiceManagement::ExitHandler onExit) const {
    auto task = std::make_unique<QProcessTask>();
    QProcess& process = task->process();
    prepare(process, program_, withUser(arguments));
    LivenessToken::Watch alive = task->alive();
    QObject::connect(&process, &QProcess::finished, &process,
                     [&process, alive, onExit = std::move(onExit)](int exitCode, QProcess::ExitStatus status) {
                         const QString output = decodeOutput(process.readAll());
                         const int exitStatus = status == QProcess::NormalExit ? exitCode : -1;
                         // Posted, so the handler may drop the task that is still delivering this signal.
                         RunLoop::main().post([alive, onExit, exitStatus, output] {
                             if (alive) {
                                 onExit(exitStatus, output);
                             }
                         });
                     });
    process.start();
    if (!process.waitForStarted(static_cast<int>(std::ceil(timeout_ * 1000.0)))) {
        return {nullptr, process.errorString()};
    }
    return {std::move(task), QString()};
}

}  // namespace plumloft
