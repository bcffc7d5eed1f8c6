// The real `plumloft` as a native client of a headless KWin with no tray (no panel runs): the status item lies at the
// top right of the screen as on X11, and a click on it opens the popover under it on KWin's layer shell. The popover
// takes a click on its rows, closes on Escape and on a click elsewhere, and "Open PlumLoft" brings the main window
// forward. KWin runs nested in a headless sway, whose screenshots show what KWin draws and whose pointer and keyboard
// (the tests' own) reach KWin through its window there. Screenshots are kept with the test's others.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "tools/compositor_rig.h"
#include "tools/desktop_test_support.h"
#include "tools/kwin_test_support.h"
#include "tools/wayland_test_support.h"

namespace plumloft {
namespace {

using testing::KWinDesktop;
using testing::waitFor;
using testing::WaylandDesktop;

// sway's output is all of it KWin's window, and so KWin's screen.
using namespace testing::no_tray_item;

class PopoverKWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(sway_.start(&error)) << error.toStdString();
        // KWin's window fills sway's output edge to edge, so that a spot of sway's is the same spot of KWin's.
        ASSERT_TRUE(sway_.swaymsg({QStringLiteral("default_border none")}));
        ASSERT_TRUE(pointer_.start(sway_, kOutputWidth, kOutputHeight)) << pointer_.said().constData();
        ASSERT_TRUE(kwin_.startIn(sway_, &error)) << error.toStdString();
        // Past the first run.
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        ASSERT_TRUE(shared.synchronize());
    }
    void TearDown() override {
        if (HasFailure()) {
            kwin_.reportFailure(sway_, app_.log());
        }
        app_.end();
        kwin_.stop();
        sway_.stop();
    }

    // The application as a Plasma session starts it, on KWin's Wayland socket and bus.
    bool startApplication() {
        const QProcessEnvironment environment = kwin_.applicationEnvironment(sway_.home().path());
        return app_.start({testing::binaryDir() + QStringLiteral("/bin/plumloft")}, environment,
                          QByteArrayLiteral("Status item uses popover"), false) &&
               app_.waitForLog("KWin script: connected");
    }
    // The main window, which opens at the start, minimised as a user would, out of the popover's way; whether
    // KWin took it.
    bool minimiseMainWindow() {
        return waitFor([&] { return activeWindow() == QStringLiteral("plumloft"); }, KWinDesktop::kDeadlineMs, 200) &&
               kwin_.runScript(
                   "(function () {\n"
                   "  var list = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
                   "  for (var i = 0; i < list.length; i++) {\n"
                   "    if (list[i].resourceClass == \"plumloft\") { list[i].minimized = true; }\n"
                   "  }\n"
                   "})();\n") &&
               waitFor([&] { return activeWindow() != QStringLiteral("plumloft"); }, KWinDesktop::kDeadlineMs, 200);
    }

    bool type(const QStringList& keys) {
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("300")};
        for (const QString& key : keys) {
            arguments << QStringLiteral("-k") << key;
        }
        QProcess* typist = sway_.startClient(QStringLiteral("wtype"), arguments);
        return typist->waitForFinished(KWinDesktop::kDeadlineMs) && kwin_.isRunning();
    }

    bool openPopover() {
        return testing::no_tray_item::openPopover(pointer_, [&] { return app_.log(); });
    }
    bool popoverInSight(const QString& shot) {
        return waitFor([&] { return testing::shareOf(sway_.keptScreen(shot), kPopoverBackground, kPopoverArea) > 0.5; },
                       KWinDesktop::kDeadlineMs, 20);
    }
    bool popoverGone(const QString& shot) {
        return waitFor([&] { return testing::shareOf(sway_.keptScreen(shot), kPopoverBackground, kPopoverArea) < 0.05; },
                       KWinDesktop::kDeadlineMs, 20);
    }

    // KWin's active window's class, as its script reads it.
    std::optional<QString> activeWindow() {
        const QByteArray mark = "plumloft-active-" + QByteArray::number(++asked_) + ": ";
        if (!kwin_.runScript("(function () {\n"
                             "  var w = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;\n"
                             "  print(\"" +
                             mark +
                             "\" + (w ? w.resourceClass : \"\") + \";\");\n"
                             "})();\n")) {
            return std::nullopt;
        }
        QByteArray found;
        if (!waitFor([&] {
                const QByteArray log = kwin_.log();
                const qsizetype at = log.indexOf(mark);
                if (at < 0) {
                    return false;
                }
                found = log.mid(at + mark.size(), log.indexOf(';', at) - at - mark.size());
                return true;
            })) {
            return std::nullopt;
        }
        return QString::fromUtf8(found);
    }

    WaylandDesktop sway_;
    KWinDesktop kwin_;
    testing::RigApplication app_{sway_.home().logFilePath()};
    testing::TestPointer pointer_;
    int asked_ = 0;
};

TEST_F(PopoverKWinTest, TheItemLiesAtTheTopRightAndItsPopoverUnderItClosesOnEscapeAndOnAClickElsewhere) {
    ASSERT_TRUE(startApplication()) << app_.log().right(4000).toStdString();
    ASSERT_TRUE(minimiseMainWindow());
    const QImage idle = sway_.keptScreen(QStringLiteral("item"));
    ASSERT_FALSE(idle.isNull());
    // The item where the X11 one lies: a patch unlike the desktop against the top right corner, the desktop beside
    // it, and nothing where the popover will be.
    const QRgb desktop = idle.pixel(kOutputWidth / 2, kOutputHeight / 2) | 0xff000000;
    EXPECT_LT(testing::shareOf(idle, desktop, QRect(kOutputWidth - kRightMargin - 32, 8, 4, 18)), 0.1)
        << "no item at the top right";
    EXPECT_GT(testing::shareOf(idle, desktop, QRect(kOutputWidth - kRightMargin - 80, 8, 4, 18)), 0.9)
        << "the item is not against the corner";
    EXPECT_LT(testing::shareOf(idle, kPopoverBackground, kPopoverArea), 0.05) << "something stands where the popover will";

    ASSERT_TRUE(openPopover());
    EXPECT_TRUE(popoverInSight(QStringLiteral("popover-open"))) << "no popover under the item";
    ASSERT_EQ(app_.log().count("Popover closed"), 0) << "the popover closed by itself";
    ASSERT_TRUE(type({QStringLiteral("Escape")}));
    EXPECT_TRUE(app_.waitForLog("Popover closed")) << "Escape did not reach the popover";
    EXPECT_TRUE(popoverGone(QStringLiteral("popover-closed"))) << "the popover stayed";

    // Open again: the row under the pointer shows it (the popover, not the clear surface beneath it, takes the
    // pointer), and a click elsewhere closes the popover.
    ASSERT_TRUE(openPopover());
    ASSERT_TRUE(popoverInSight(QStringLiteral("row")));
    const QRect row(kOpenRow.x() - 40, kOpenRow.y() - 8, 30, 16);
    const double rowBefore = testing::shareOf(sway_.keptScreen(QStringLiteral("row")), kPopoverBackground, row);
    ASSERT_TRUE(pointer_.moveTo(kOpenRow));
    EXPECT_TRUE(waitFor(
        [&] {
            return testing::shareOf(sway_.keptScreen(QStringLiteral("row-hovered")), kPopoverBackground, row) < rowBefore / 2;
        },
        KWinDesktop::kDeadlineMs, 20))
        << "the row does not follow the pointer";
    ASSERT_EQ(app_.log().count("Popover closed"), 1) << "the popover closed under the pointer";
    ASSERT_TRUE(pointer_.clickAt(QPoint(kOutputWidth / 2, kOutputHeight / 2)));
    EXPECT_TRUE(waitFor([&] { return app_.log().count("Popover closed") == 2; }, KWinDesktop::kDeadlineMs, 20))
        << "a click elsewhere left the popover open";
    EXPECT_TRUE(popoverGone(QStringLiteral("clicked-elsewhere")));
}

TEST_F(PopoverKWinTest, AClickOnOpenPlumLoftBringsTheMainWindowForward) {
    ASSERT_TRUE(startApplication()) << app_.log().right(4000).toStdString();
    ASSERT_TRUE(minimiseMainWindow());
    ASSERT_TRUE(openPopover());
    ASSERT_TRUE(popoverInSight(QStringLiteral("before-open")));
    ASSERT_TRUE(pointer_.clickAt(kOpenRow));
    EXPECT_TRUE(app_.waitForLog("Popover closed")) << "the click did not reach the row";
    EXPECT_TRUE(app_.waitForLog("Opening settings window"));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == QStringLiteral("plumloft"); }, KWinDesktop::kDeadlineMs, 200))
        << "active: " << activeWindow().value_or(QStringLiteral("?")).toStdString();
    sway_.keptScreen(QStringLiteral("main-window-forward"));
}

}  // namespace
}  // namespace plumloft

int main(int argc, char** argv) {
    return plumloft::testing::KWinDesktop::runTests(argc, argv);
}
