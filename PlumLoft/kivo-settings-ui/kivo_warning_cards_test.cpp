#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/notification_center.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

class KivoBluetoothWarningTest : public testing::KivoScreenTest {
protected:
    // A warning over a help that records what it was asked to do; `settingsInstalled` gives it a settings program.
    std::unique_ptr<HeadlessHost> show(KivoBluetoothIssue issue, bool settingsInstalled) {
        help_.currentIssue = [this] { return issueNow_; };
        help_.startScanning = [this](bool allowPrompt) { calls_.push_back(allowPrompt ? "scan with prompt" : "scan"); };
        help_.bluetoothSettings = [this, settingsInstalled] {
            return settingsInstalled ? std::function<void()>([this] { calls_.push_back("open settings"); })
                                     : std::function<void()>();
        };
        issueNow_ = issue;
        return std::make_unique<HeadlessHost>([this, issue] { return viewkit::Make<KivoBluetoothWarning>(issue, help_); },
                                              QSizeF(520, 260), plumloft::testing::appEnvironment());
    }

    KivoBluetoothHelp help_;
    KivoBluetoothIssue issueNow_ = KivoBluetoothIssue::off;
    std::vector<std::string> calls_;
};

TEST_F(KivoBluetoothWarningTest, TheButtonOffersOnlyWhatThisComputerCanDo) {
    const QString none;
    struct Case {
        const char* name;
        KivoBluetoothIssue issue;
        bool settingsInstalled;
        QString button;
        std::vector<std::string> tapped;
        bool saysNoSettings;
    };
    const Case cases[] = {
        {"radio off, settings installed",
         KivoBluetoothIssue::off,
         true,
         QStringLiteral("Open Bluetooth settings"),
         {"open settings"},
         false},
        {"radio off, no settings program: no dead button, and why", KivoBluetoothIssue::off, false, none, {}, true},
        {"never asked: asks through the scanner",
         KivoBluetoothIssue::notAsked,
         false,
         QStringLiteral("Allow Bluetooth"),
         {"scan with prompt"},
         false},
        {"refused: no privacy pane on this desktop", KivoBluetoothIssue::denied, true, none, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        auto host = show(c.issue, c.settingsInstalled);
        EXPECT_TRUE(host->findText(kivoBluetoothWarningTitle(c.issue)));
        EXPECT_EQ(bool(host->findText(QString::fromUtf8(kNoBluetoothSettingsText))), c.saysNoSettings);
        for (const QString& title : {QStringLiteral("Open Bluetooth settings"), QStringLiteral("Allow Bluetooth"),
                                     QStringLiteral("Open Privacy settings")}) {
            EXPECT_EQ(bool(host->findText(title)), title == c.button) << title.toStdString();
        }
        if (!c.button.isEmpty()) {
            host->findText(c.button).tap();
        }
        EXPECT_EQ(calls_, c.tapped);
    }
}

TEST_F(KivoBluetoothWarningTest, BecomingActiveReadsTheIssueAgainAndLooksForTheRadio) {
    auto host = show(KivoBluetoothIssue::notAsked, true);
    host->update();
    ASSERT_TRUE(host->findText(QStringLiteral("Allow Bluetooth")));

    // Access granted elsewhere, the radio still off: the warning turns to the radio and scans without a prompt.
    issueNow_ = KivoBluetoothIssue::off;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kApplicationBecameActiveNotification));
    host->update();
    EXPECT_TRUE(host->findText(kivoBluetoothWarningTitle(KivoBluetoothIssue::off)));
    EXPECT_TRUE(host->findText(QStringLiteral("Open Bluetooth settings")));
    EXPECT_EQ(calls_, std::vector<std::string>{"scan"});

    // Still no access: nothing is started.
    issueNow_ = KivoBluetoothIssue::denied;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kApplicationBecameActiveNotification));
    host->update();
    EXPECT_TRUE(host->findText(kivoBluetoothWarningTitle(KivoBluetoothIssue::denied)));
    EXPECT_EQ(calls_, std::vector<std::string>{"scan"});
}

}  // namespace
}  // namespace plumloft
