// Seeds of the monkey (tools/monkey) that once found a fault in the real `plumloft`, replayed: the same actions on
// the same profile on a private X11 desktop, for a while longer than the fault took to show. Each must now run to
// its end without a crash, a sanitizer report, a hang or the application going away. The records of a failing
// replay (its actions, the application's output and log, a screenshot, a named crash report) are kept in the
// build tree.
#include <gtest/gtest.h>

#include <QDir>
#include <cctype>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/x11/testing/xvfb_session.h"
#include "tools/monkey/monkey_run.h"

namespace plumloft {
namespace {

using monkey::Target;

struct Replay {
    // What the seed found, as the failure said it.
    const char* fault;
    Target target;
    // The gallery page, for the gallery.
    const char* page;
    uint64_t seed;
    double seconds;
};

const Replay kReplays[] = {
    {"crash in the tray popover's surface on a Leave event after the popover released its view graph", Target::application, "", 1,
     20},
    {"crash presenting over a sheet: an empty entry among the window's presentations", Target::application, "", 6, 25},
    // An illustration was rendered at its frame's width over 16 times its natural size: thousands of pixels a side,
    // seconds a paint.
    {"hang rendering the walkthrough's illustration", Target::gallery, "Kivo set-up: placement", 1, 20},
    {"hang rendering the empty Kivo page's illustration", Target::gallery, "Kivo empty page", 1, 20},
    // Seen at exit by LeakSanitizer: the lock timer's ticker held itself.
    {"leak of the older main window's lock-timer ticker", Target::gallery, "Older main window", 35, 15},
    // "Forgot passcode?" erases the settings and relaunches: the server closes at the decided quit, and a sanitizer
    // build's leak check at exit keeps the process for seconds after. That was taken for a hang.
    {"hang: the WebSocket server stopped answering while the application ended after erasing its settings", Target::application,
     "", 213364456, 100},
};

class MonkeyReplayDesktopTest : public ::testing::TestWithParam<Replay> {};

TEST_P(MonkeyReplayDesktopTest, RunsToItsEndWithoutAFault) {
    const Replay& replay = GetParam();
    if (auto missing = testing::XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer"})) {
        GTEST_SKIP() << missing->toStdString();
    }
    monkey::RunOptions options;
    options.target = replay.target;
    options.galleryPage = QString::fromUtf8(replay.page);
    options.seed = replay.seed;
    options.seconds = replay.seconds;
    options.outputFolder =
        QDir(testing::binaryDir()).filePath(QStringLiteral("tests/monkey_replay_desktop_test.records/seed-%1").arg(replay.seed));
    const monkey::RunOutcome outcome = monkey::runMonkey(options);
    std::string actions;
    for (const QString& action : outcome.lastActions) {
        actions += "  " + action.toStdString() + "\n";
    }
    EXPECT_TRUE(outcome.passed) << "seed " << replay.seed << " once found: " << replay.fault
                                << "\nnow: " << outcome.reason.toStdString() << "\nthe last actions:\n"
                                << actions << "records: " << options.outputFolder.toStdString();
    EXPECT_GT(outcome.actions, 10u) << "the replay hardly ran";
}

INSTANTIATE_TEST_SUITE_P(FoundFaults, MonkeyReplayDesktopTest, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Replay>& info) {
                             std::string name = "Seed" + std::to_string(info.param.seed);
                             if (info.param.target == Target::application) {
                                 return name + "Application";
                             }
                             for (const char* c = info.param.page; *c; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace plumloft
