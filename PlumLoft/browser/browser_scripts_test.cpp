#include "PlumLoft/browser/browser_scripts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace plumloft {
namespace {

// The blocks of an AppleScript source must close in the order they opened, or the script does not compile.
bool blocksBalance(const QString& source) {
    QStringList open;
    static const QRegularExpression ifThen(QStringLiteral("^if .* then$"));
    for (QString line : source.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("--")) || line.isEmpty()) {
            continue;
        }
        if (line.startsWith(QLatin1String("end "))) {
            const QString kind = line.mid(4);
            if (open.isEmpty() || open.takeLast() != kind) {
                return false;
            }
        } else if (ifThen.match(line).hasMatch()) {
            open << QStringLiteral("if");
        } else if (line.startsWith(QLatin1String("tell application "))) {
            open << QStringLiteral("tell");
        } else if (line == QLatin1String("try")) {
            open << QStringLiteral("try");
        } else if (line.startsWith(QLatin1String("repeat "))) {
            open << QStringLiteral("repeat");
        } else if (line.startsWith(QLatin1String("with timeout"))) {
            open << QStringLiteral("timeout");
        }
    }
    return open.isEmpty();
}

const std::optional<QUrl> kPage =
    QUrl::fromLocalFile(QStringLiteral("/opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html"));

TEST(BrowserScriptsTest, SafariAndOrionUseTheCurrentTabEveryOtherNameTheActiveTab) {
    EXPECT_EQ(BrowserScripts::tabProperty(QStringLiteral("Safari")), QStringLiteral("current tab"));
    EXPECT_EQ(BrowserScripts::tabProperty(QStringLiteral("Orion")), QStringLiteral("current tab"));
    for (const char* name : {"Google Chrome", "Dia", "Arc", "Unknown Browser", "safari"}) {
        EXPECT_EQ(BrowserScripts::tabProperty(QString::fromLatin1(name)), QStringLiteral("active tab")) << name;
    }
}

TEST(BrowserScriptsTest, EveryScriptIsWellFormed) {
    const QString blocked = QStringLiteral("https://x.org/a\"b\\c");
    const std::vector<BrowserScript> scripts = {
        BrowserScripts::withTimeout(BrowserScripts::frontTab(QStringLiteral("Safari"), true)),
        BrowserScripts::withTimeout(BrowserScripts::frontTab(QStringLiteral("Google Chrome"), false)),
        BrowserScripts::withTimeout(BrowserScripts::redirect(blocked, QStringLiteral("Arc"), QStringLiteral("#design=2"), kPage)),
        *BrowserScripts::closeBlockPageTab(QStringLiteral("Vivaldi"), blocked, kPage),
        BrowserScripts::permissionProbe(QStringLiteral("Google Chrome"), BrowserScripts::ProbeForm::windowWalk),
        BrowserScripts::permissionProbe(QStringLiteral("Brave Browser"), BrowserScripts::ProbeForm::windowCount),
    };
    for (const BrowserScript& script : scripts) {
        EXPECT_TRUE(blocksBalance(script.source)) << script.source.toStdString();
    }
    EXPECT_EQ(scripts[0].timeoutSeconds, 2.0);
    EXPECT_TRUE(scripts[0].source.startsWith(QStringLiteral("with timeout of 2 seconds\n")));
}

TEST(BrowserScriptsTest, TitlesAreAskedForOnlyWhenWanted) {
    const BrowserScript withTitles = BrowserScripts::frontTab(QStringLiteral("Google Chrome"), true);
    const BrowserScript without = BrowserScripts::frontTab(QStringLiteral("Google Chrome"), false);
    EXPECT_TRUE(withTitles.source.contains(QStringLiteral("set tabTitle to name of currentTab")));
    EXPECT_TRUE(withTitles.source.contains(QStringLiteral("return (URL of currentTab) & (ASCII character 31) & tabTitle")));
    EXPECT_FALSE(without.source.contains(QStringLiteral("name of currentTab")));
    EXPECT_FALSE(without.source.contains(QStringLiteral("ASCII character 31")));
    // The mini player's window is skipped in both.
    EXPECT_TRUE(without.source.contains(QStringLiteral("if candidateTitle is not \"Spotify MiniPlayer\" then")));
    EXPECT_EQ(without.operation, BrowserScriptOperation::readFrontTab);
    EXPECT_EQ(without.arguments.value(QStringLiteral("titlesWanted")), false);
}

TEST(BrowserScriptsTest, RedirectTargetIsEncodedAndQuoted) {
    const QString blocked = QStringLiteral("https://x.org/a\"b\\c");
    const BrowserScript script =
        BrowserScripts::redirect(blocked, QStringLiteral("Google Chrome"), QStringLiteral("#design=2"), kPage);
    const QString target = QStringLiteral(
        "file:///opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html?targetURL=https%3A%2F%2Fx.org%2Fa%22b%5Cc#design=2");
    EXPECT_EQ(script.arguments.value(QStringLiteral("targetURL")).toString(), target);
    EXPECT_EQ(script.arguments.value(QStringLiteral("blockedURL")).toString(), blocked);
    EXPECT_TRUE(script.source.contains(QStringLiteral("set redirectURL to \"") + target + QLatin1Char('"')));

    const BrowserScript noPage = BrowserScripts::redirect(blocked, QStringLiteral("Google Chrome"), {}, std::nullopt);
    EXPECT_TRUE(noPage.source.isEmpty());
    EXPECT_FALSE(noPage.arguments.contains(QStringLiteral("targetURL")));
}

TEST(BrowserScriptsTest, QuotingEscapesBackslashesAndQuotes) {
    EXPECT_EQ(BrowserScripts::quoted(QStringLiteral("a\"b\\c")), QStringLiteral("\"a\\\"b\\\\c\""));
}

TEST(BrowserScriptsTest, CloseScriptClosesOnlyTheBlockPageForThatAddress) {
    const auto script =
        BrowserScripts::closeBlockPageTab(QStringLiteral("Google Chrome"), QStringLiteral("https://x.org/?a=1"), kPage);
    ASSERT_TRUE(script);
    const QString encoded = QStringLiteral(
        "file:///opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html?targetURL=https%3A%2F%2Fx.org%2F%3Fa%3D1");
    EXPECT_EQ(script->arguments.value(QStringLiteral("encodedPage")).toString(), encoded);
    EXPECT_EQ(script->arguments.value(QStringLiteral("rawPage")).toString(), encoded);
    EXPECT_TRUE(script->source.contains(QStringLiteral("currentURL starts with (encodedPage & \"#\")")));
    EXPECT_TRUE(script->source.contains(QStringLiteral("currentURL starts with (rawPage & \"&\")")));
    EXPECT_FALSE(BrowserScripts::closeBlockPageTab(QStringLiteral("Google Chrome"), QStringLiteral("x"), std::nullopt));

    // A path with a space: the raw spelling keeps it, the encoded one does not.
    const auto spaced = BrowserScripts::closeBlockPageTab(
        QStringLiteral("Google Chrome"), QStringLiteral("y"),
        QUrl::fromLocalFile(QStringLiteral("/opt/Plum Loft/PlumLoftFirefoxExtension/block.html")));
    EXPECT_EQ(spaced->arguments.value(QStringLiteral("rawPage")).toString(),
              QStringLiteral("file:///opt/Plum Loft/PlumLoftFirefoxExtension/block.html?targetURL=y"));
}

TEST(BrowserScriptsTest, ProbeScriptsAreTheFixedTexts) {
    EXPECT_EQ(BrowserScripts::permissionProbe(QStringLiteral("Safari"), BrowserScripts::ProbeForm::windowWalk).source,
              QStringLiteral(
                  "    tell application \"Safari\"\n        repeat with theWindow in windows\n        end repeat\n    end tell"));
    EXPECT_EQ(BrowserScripts::permissionProbe(QStringLiteral("Arc"), BrowserScripts::ProbeForm::windowCount).source,
              QStringLiteral("    tell application \"Arc\"\n        if (count of windows) is 0 then\n            return\n"
                             "        end if\n    end tell"));
}

}  // namespace
}  // namespace plumloft
