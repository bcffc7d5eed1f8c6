// The real `plumloft` with a paired Kivo on a private X11 desktop (Xvfb, Openbox and a tray) with a session bus and a
// system bus of its own, each watched from the outside by dbus-monitor: nothing the application does reaches either
// bus before its first window is on the screen, and what waits for that window (on the session bus the tray item's
// look for a StatusNotifier host and the notification server, on the system bus logind, UPower and the Bluetooth
// service) does reach them after, or the watch would prove nothing.
//
// Qt's accessibility bridge is the one exception: Qt 6 builds it on the first question anything asks of
// accessibility (QGuiApplication::exec() names the application as the accessible root, and every widget shown sends
// an event), and building it connects to the session bus at once to look for the accessibility bus. No window can be
// shown without it, and a bridge built later would be the same bridge; so its own messages on the session bus (the
// connection's Hello, its questions about org.a11y.*) are allowed before the window and nothing else is.
//
// Moments are compared in order only: the log stamps the window when it is shown and the monitor stamps a message
// when it reads it, never before the message was sent, so a slow machine can only make a message look later.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"
#include "tools/seeded_profile.h"

namespace plumloft {
namespace {

using testing::eventually;

// A message dbus-monitor printed: its first line and the lines of its arguments.
struct BusMessage {
    qint64 msecs = 0;  // when the monitor read it, since the epoch
    QString sender;
    QString text;
};

// A message bus of the test's own (no activatable services, so nothing is started on the application's behalf) and a
// dbus-monitor on it.
class WatchedBus {
public:
    ~WatchedBus() {
        for (QProcess* process : {&monitor_, &daemon_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(testing::Desktop::kDeadlineMs);
            }
        }
    }

    // `type` is the bus's kind, "session" or "system".
    bool start(const QString& folder, const QString& type, QString* error) {
        const QString config = folder + QLatin1Char('/') + type + QStringLiteral("-bus.conf");
        const QByteArray text =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>" +
            type.toLatin1() + "</type><listen>unix:path=" + folder.toLocal8Bit() + '/' + type.toLatin1() +
            "-bus</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        if (!testing::writeFile(config, text)) {
            *error = QStringLiteral("cannot write ") + config;
            return false;
        }
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--nofork"), QStringLiteral("--print-address"), QStringLiteral("--config-file=") + config});
        if (!eventually([&] { return daemon_.waitForReadyRead(50) || daemon_.canReadLine(); }) || !daemon_.canReadLine()) {
            *error = QStringLiteral("dbus-daemon did not start: ") + QString::fromUtf8(daemon_.readAllStandardError());
            return false;
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        monitor_.setProcessChannelMode(QProcess::MergedChannels);
        monitor_.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--address"), address_, QStringLiteral("--monitor")});
        // A monitor gives up its own name as it starts to watch: from then on it sees every message.
        if (!eventually([&] { return output().contains("member=NameLost"); })) {
            *error = QStringLiteral("dbus-monitor did not start watching: ") + QString::fromUtf8(output_);
            return false;
        }
        return true;
    }

    const QString& address() const { return address_; }

    QByteArray output() {
        output_ += monitor_.readAll();
        return output_;
    }

    // The messages of the bus's clients (the bus itself, org.freedesktop.DBus, left out) in the order read.
    std::vector<BusMessage> clientMessages() {
        static const QRegularExpression header(QStringLiteral(R"(^\S.* time=(\d+)\.(\d{3})\d* sender=(\S+) )"));
        std::vector<BusMessage> messages;
        for (const QString& line : QString::fromUtf8(output()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = header.match(line);
            if (match.hasMatch()) {
                messages.push_back(
                    {match.captured(1).toLongLong() * 1000 + match.captured(2).toLongLong(), match.captured(3), line});
            } else if (!messages.empty() && line.startsWith(QLatin1Char(' '))) {
                messages.back().text += QLatin1Char('\n') + line;
            }
        }
        std::erase_if(messages, [](const BusMessage& m) { return !m.sender.startsWith(QLatin1Char(':')); });
        return messages;
    }

private:
    QProcess daemon_;
    QProcess monitor_;
    QString address_;
    QByteArray output_;
};

// Qt's accessibility bridge: the connection it opens and its questions about the accessibility bus.
bool isAccessibilityBridge(const BusMessage& message) {
    return message.text.contains(QLatin1String(" member=Hello")) || message.text.contains(QLatin1String("org.a11y."));
}

// The moment of the log's line `text`, since the epoch; absent when the line is not there.
std::optional<qint64> loggedAt(const QByteArray& log, const QString& text) {
    const QRegularExpression line(QStringLiteral(R"(^(\S+ \S+) )") + QRegularExpression::escape(text) + QLatin1Char('$'),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(log));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toMSecsSinceEpoch();
}

// The two buses: the variable that tells the application where each is, what it asks there once the first window is
// on the screen, and whether Qt's accessibility bridge uses it.
struct BusKind {
    const char* type;
    const char* variable;
    std::vector<const char*> askedAfter;
    bool accessibilityBridge;
};
const BusKind kBuses[] = {
    {"session", "DBUS_SESSION_BUS_ADDRESS", {"org.kde.StatusNotifierWatcher", "org.freedesktop.Notifications"}, true},
    {"system", "DBUS_SYSTEM_BUS_ADDRESS", {"org.freedesktop.login1", "org.freedesktop.UPower", "org.bluez"}, false},
};

class MessageBusDesktopTest : public testing::DesktopTest {
protected:
    MessageBusDesktopTest()
        : DesktopTest({.tray = testing::TrayPlace::topRight,
                       .programs = {QStringLiteral("dbus-daemon"), QStringLiteral("dbus-monitor")}}) {}

    void SetUp() override {
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        // A paired Kivo: the radio is looked for (BlueZ, on the system bus) to hear it.
        ASSERT_TRUE(testing::seedPairedKivos(shared, {testing::deskKivo()}));
        DesktopTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (size_t i = 0; i < std::size(kBuses); ++i) {
            QString error;
            ASSERT_TRUE(buses_[i].start(desktop().home().path(), QString::fromLatin1(kBuses[i].type), &error))
                << error.toStdString();
            desktop().setEnvironment(QString::fromLatin1(kBuses[i].variable), buses_[i].address());
        }
    }

    // Whether the application said something on `bus` that mentions `text`.
    static bool said(WatchedBus& bus, const char* text) {
        const std::vector<BusMessage> messages = bus.clientMessages();
        return std::any_of(messages.begin(), messages.end(),
                           [&](const BusMessage& m) { return m.text.contains(QLatin1String(text)); });
    }

    WatchedBus buses_[std::size(kBuses)];
};

TEST_F(MessageBusDesktopTest, NothingReachesEitherBusBeforeTheFirstWindowIsShown) {
    ASSERT_TRUE(desktop().startApplication());
    const QByteArray log = desktop().log();
    const std::optional<qint64> shown = loggedAt(log, QStringLiteral("{ APP} First window shown"));
    ASSERT_TRUE(shown) << "no first window";

    for (size_t i = 0; i < std::size(kBuses); ++i) {
        SCOPED_TRACE(kBuses[i].type);
        WatchedBus& bus = buses_[i];
        for (const char* name : kBuses[i].askedAfter) {
            EXPECT_TRUE(eventually([&] { return said(bus, name); })) << name << " was never asked after the first window:\n"
                                                                     << bus.output().toStdString();
        }
        QStringList early;
        for (const BusMessage& message : bus.clientMessages()) {
            if (message.msecs < *shown && !(kBuses[i].accessibilityBridge && isAccessibilityBridge(message))) {
                early << message.text;
            }
        }
        EXPECT_TRUE(early.isEmpty())
            << "before the first window was shown at "
            << QDateTime::fromMSecsSinceEpoch(*shown).toString(QStringLiteral("HH:mm:ss.zzz")).toStdString() << ":\n"
            << early.join(QLatin1Char('\n')).toStdString();
    }

    // The tray item is still placed, in the tray, once the window is on the screen.
    const qsizetype placed = log.indexOf("{ APP} Status item in the system tray");
    ASSERT_GE(placed, 0) << "the status item is not in the tray";
    EXPECT_GT(placed, log.indexOf("{ APP} First window shown"));
    EXPECT_EQ(log.count("Setting up menu bar item"), 1) << "the tray item was set up more than once";
}

}  // namespace
}  // namespace plumloft
