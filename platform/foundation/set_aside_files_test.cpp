#include "platform/foundation/set_aside_files.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

const SetAsideFile kGroups{QStringLiteral("Your groups"), QStringLiteral("/home/u/.config/PlumLoft/group.json"),
                           QStringLiteral("rizovOdurivInstances.unreadable-20261216-070509"), QStringLiteral("not JSON")};
const SetAsideFile kDay{QStringLiteral("Screen time of 2026-12-16"), QStringLiteral("/home/u/2026-12-16.json.unreadable-1"),
                        QString(), QStringLiteral("not JSON")};

// Recorded wherever the file was read (a settings suite is read on any thread), shown on the main thread, each file
// once, until the user dismissed it.
TEST(SetAsideFilesTest, RecordedFromAnyThreadShownOnTheMainLoopOnceUntilDismissed) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    SetAsideFiles& record = SetAsideFiles::shared();
    int changes = 0;
    const Subscription counting = record.objectWillChange().connect([&] { ++changes; });

    std::thread([&] { record.add(kGroups); }).join();
    EXPECT_EQ(changes, 0) << "announced on the recording thread";
    loop.runUntilIdle();
    EXPECT_EQ(changes, 1);
    record.add(kDay);
    record.add(kGroups);
    EXPECT_EQ(record.files(), (std::vector<SetAsideFile>{kGroups, kDay})) << "read before the loop turned, kept once";

    record.dismiss(kGroups);
    EXPECT_EQ(record.files(), std::vector<SetAsideFile>{kDay});
    record.add(kGroups);
    loop.runUntilIdle();
    EXPECT_EQ(record.files(), std::vector<SetAsideFile>{kDay}) << "read again in the same run, the user was told already";
}

}  // namespace
}  // namespace plumloft
