#include "PlumLoft/bug-report/report_state.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {
namespace {

TEST(ReportStateTest, LinesDescribeTheMachineAndTheConfiguration) {
    RizovOdurivInstance strict;
    strict.isDisabled = true;
    strict.bool9 = true;  // allow-list mode
    strict.customSites.resize(3);
    strict.apps.resize(2);
    RizovOdurivInstance apps;
    apps.apps.resize(1);

    ReportStateFacts facts;
    facts.hardwareModel = QStringLiteral("ThinkPad X1");
    facts.launchAtLoginIntended = true;
    facts.loginItemStatus = QStringLiteral("enabled");
    facts.relaunchState = QStringLiteral("disabled");
    facts.relaunchAgentStatus = QStringLiteral("notRegistered");
    facts.locks = ReportStateFacts::Locks{true, false, true, false};
    facts.groups = countGroups({strict, apps});
    facts.browsers = {{QStringLiteral("firefox"), QStringLiteral("allowed")},
                      {QStringLiteral("chromium"), QStringLiteral("needsExtension")}};
    EXPECT_EQ(reportStateLines(facts),
              (QStringList{QStringLiteral("design=redesign channel=direct device=ThinkPad X1"),
                           QStringLiteral("launchAtLogin intended=true status=enabled"),
                           QStringLiteral("relaunch requested=false state=disabled agent=notRegistered"),
                           QStringLiteral("disableQuit=true timerLock=false passcodeLock=true blockingDisabled=false"),
                           QStringLiteral("groups=2 disabled=1 allowList=1 websites=3 apps=3"),
                           QStringLiteral("browsers firefox=allowed chromium=needsExtension")}));

    // Without a model, settings or browsers: "?", and the lines that would say nothing are left out.
    ReportStateFacts bare;
    bare.loginItemStatus = QStringLiteral("notFound");
    bare.relaunchState = QStringLiteral("failed");
    bare.relaunchAgentStatus = QStringLiteral("unknown(7)");
    EXPECT_EQ(reportStateLines(bare), (QStringList{QStringLiteral("design=redesign channel=direct device=?"),
                                                   QStringLiteral("launchAtLogin intended=false status=notFound"),
                                                   QStringLiteral("relaunch requested=false state=failed agent=unknown(7)"),
                                                   QStringLiteral("groups=0 disabled=0 allowList=0 websites=0 apps=0")}));
}

}  // namespace
}  // namespace plumloft
