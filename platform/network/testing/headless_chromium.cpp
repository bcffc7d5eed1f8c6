#include "platform/network/testing/headless_chromium.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace plumloft::testing {

QString HeadlessChromium::binary() {
    const QString configured = qEnvironmentVariable("PLUMLOFT_CHROMIUM");
    if (!configured.isEmpty()) {
        return configured;
    }
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) {
            return path;
        }
    }
    return QString();
}

QStringList HeadlessChromium::baseArguments(const QString& profileDirectory) {
    return {QStringLiteral("--headless=new"),
            QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            QStringLiteral("--user-data-dir=") + profileDirectory};
}

HeadlessChromium::Result HeadlessChromium::dumpDom(const QString& url, int virtualTimeMs, std::optional<int> serverPort) {
    Result result;
    const QString program = binary();
    if (program.isEmpty()) {
        result.error = QStringLiteral("no chromium binary");
        return result;
    }
    QTemporaryDir profile;
    QStringList arguments = baseArguments(profile.path());
    arguments << QStringLiteral("--disable-features=HttpsUpgrades,HttpsFirstBalancedModeAutoEnable")
              << QStringLiteral("--dump-dom") << QStringLiteral("--virtual-time-budget=%1").arg(virtualTimeMs);
    if (serverPort) {
        arguments << QStringLiteral("--host-resolver-rules=MAP * 127.0.0.1:%1").arg(*serverPort);
    }
    arguments << url;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.error = QStringLiteral("chromium did not finish");
        return result;
    }
    result.dom = QString::fromUtf8(process.readAllStandardOutput());
    result.ok = process.exitStatus() == QProcess::NormalExit && !result.dom.isEmpty();
    if (!result.ok) {
        result.error = QString::fromUtf8(process.readAllStandardError().right(2000));
    }
    return result;
}

}  // namespace plumloft::testing
