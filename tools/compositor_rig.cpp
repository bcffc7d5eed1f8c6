#include "tools/compositor_rig.h"

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft::testing {

namespace {

constexpr int kEndDeadlineMs = 60000;

}  // namespace

std::optional<QByteArray> run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    if (!environment.isEmpty()) {
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(CompositorRig::kDeadlineMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

std::optional<QString> missingPrograms(const QStringList& programs) {
    const QStringList missing = programsNotInstalled(programs);
    if (missing.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("missing: ") + missing.join(QStringLiteral(", "));
}

std::vector<pid_t> descendantsOf(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) {
            continue;
        }
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0) {
            continue;
        }
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1) {
            children[fields.at(1).toInt()].push_back(pid);
        }
    }
    std::vector<pid_t> found;
    std::function<void(pid_t)> collect = [&](pid_t parent) {
        for (const pid_t child : children[parent]) {
            found.push_back(child);
            collect(child);
        }
    };
    collect(root);
    return found;
}

void endEveryDescendant() {
    // Xwayland, clients started through the compositor and whatever else was reparented here: everything below this
    // process is the desktop's.
    std::set<pid_t> own;
    for (const pid_t pid : descendantsOf(getpid())) {
        own.insert(pid);
    }
    for (const pid_t pid : own) {
        ::kill(pid, SIGKILL);
    }
    // Reap them, now that this process is their parent.
    for (const pid_t pid : own) {
        waitFor(
            [pid] {
                return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) ||
                       readFile(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z ");
            },
            CompositorRig::kDeadlineMs);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
}

QString shotsFolder() {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QDir(binaryDir()).filePath(QStringLiteral("tests/") + program + QStringLiteral(".shots"));
}

bool endApplicationProcess(QProcess& app, QByteArray& output, bool throughRunuser) {
    if (app.state() == QProcess::NotRunning) {
        return false;
    }
    // The application itself, not runuser around it, which would answer the signal with a status of its own.
    pid_t target = static_cast<pid_t>(app.processId());
    if (throughRunuser) {
        const std::vector<pid_t> below = descendantsOf(target);
        if (!below.empty()) {
            target = below.front();
        }
    }
    ::kill(target, SIGTERM);
    const bool ended = app.waitForFinished(kEndDeadlineMs);
    if (!ended) {
        app.kill();
        app.waitForFinished(CompositorRig::kDeadlineMs);
    }
    output += app.readAll();
    return ended && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

CompositorRig::CompositorRig() : asRoot_(geteuid() == 0) {}

CompositorRig::~CompositorRig() {
    end({});
}

bool CompositorRig::ensureUser(QString* error) {
    const QByteArray name = kUser.toLocal8Bit();
    if (!getpwnam(name.constData())) {
        run(QStringLiteral("useradd"),
            {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
             QStringLiteral("/nonexistent"), QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), kUser});
    }
    if (!getpwnam(name.constData())) {
        *error = QStringLiteral("cannot create the user ") + kUser;
        return false;
    }
    return true;
}

void CompositorRig::openBuildTree() {
    run(QStringLiteral("chmod"),
        {QStringLiteral("o+rx"), binaryDir(), binaryDir() + QStringLiteral("/tests"), binaryDir() + QStringLiteral("/bin")});
}

bool CompositorRig::prepare(QString* error) {
    // What the compositor and the clients start and leave behind is reparented here, so that it can be ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (!runtime_.isValid()) {
        *error = QStringLiteral("no runtime directory");
        return false;
    }
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (asRoot_) {
        if (!ensureUser(error)) {
            return false;
        }
        openBuildTree();
    }
    return true;
}

bool CompositorRig::handRuntimeToUser(QString* error) {
    if (asRoot_ && !run(QStringLiteral("chown"), {QStringLiteral("-R"), kUser, runtime_.path()})) {
        *error = QStringLiteral("cannot hand the runtime directory to ") + kUser;
        return false;
    }
    return true;
}

QProcessEnvironment CompositorRig::environment(const QString& home) const {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

QString CompositorRig::withoutServiceManager(const QString& profile) {
    const QString bin = profile + QStringLiteral("/bin");
    writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(bin + QStringLiteral("/systemctl"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther | QFile::ReadOther);
    return bin;
}

QString CompositorRig::applicationRuntime(const QString& profile) {
    const QString runtime = profile + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return runtime;
}

QProcess* CompositorRig::startClient(const QStringList& command, const QProcessEnvironment& environment,
                                     const QString& outputFile) {
    auto process = std::make_unique<QProcess>();
    if (!environment.isEmpty()) {
        process->setProcessEnvironment(environment);
    }
    if (!outputFile.isEmpty()) {
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardOutputFile(outputFile, QIODevice::Append);
    }
    process->start(command.first(), command.mid(1));
    process->waitForStarted(kDeadlineMs);
    clients_.push_back(std::move(process));
    return clients_.back().get();
}

void CompositorRig::endClients() {
    for (auto& client : clients_) {
        client->kill();
        client->waitForFinished(kDeadlineMs);
    }
    clients_.clear();
}

void CompositorRig::end(std::initializer_list<QProcess*> processes) {
    endClients();
    for (QProcess* process : processes) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(kDeadlineMs)) {
                process->kill();
                process->waitForFinished(kDeadlineMs);
            }
        }
    }
    endEveryDescendant();
}

RigApplication::RigApplication(QString logFile) : logFile_(std::move(logFile)) {
    app_.setProcessChannelMode(QProcess::MergedChannels);
}

RigApplication::~RigApplication() {
    end();
}

bool RigApplication::start(const QStringList& command, const QProcessEnvironment& environment, const QByteArray& readyLine,
                           bool throughRunuser) {
    end();
    throughRunuser_ = throughRunuser;
    if (!environment.isEmpty()) {
        app_.setProcessEnvironment(environment);
    }
    const qsizetype before = log().count(readyLine);
    app_.start(command.first(), command.mid(1));
    if (!app_.waitForStarted(CompositorRig::kDeadlineMs)) {
        return false;
    }
    const auto ready = [&] {
        output_ += app_.readAll();
        return log().count(readyLine) > before;
    };
    return readyLine.isEmpty() ||
           (waitFor([&] { return ready() || app_.state() == QProcess::NotRunning; }, 4 * CompositorRig::kDeadlineMs) && ready());
}

QByteArray RigApplication::log() const {
    return readFile(logFile_) + output_;
}

bool RigApplication::waitForLog(const QByteArray& text, int milliseconds) {
    const auto found = [&] {
        if (app_.isOpen()) {
            output_ += app_.readAll();
        }
        return log().contains(text);
    };
    return waitFor([&] { return found() || app_.state() == QProcess::NotRunning; }, milliseconds) && found();
}

bool RigApplication::end() {
    return endApplicationProcess(app_, output_, throughRunuser_);
}

}  // namespace plumloft::testing
