#include "PlumLoft/bug-report/report_state.h"

#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

ReportStateFacts::Groups countGroups(const std::vector<RizovOdurivInstance>& groups) {
    ReportStateFacts::Groups counts;
    counts.groups = static_cast<int>(groups.size());
    for (const RizovOdurivInstance& group : groups) {
        counts.disabled += group.isDisabled ? 1 : 0;
        counts.allowList += group.isAllowListMode() ? 1 : 0;
        counts.websites += static_cast<int>(group.customSites.size());
        counts.apps += static_cast<int>(group.apps.size());
    }
    return counts;
}

QStringList reportStateLines(const ReportStateFacts& facts) {
    QStringList lines{
        QStringLiteral("design=redesign channel=direct device=") + facts.hardwareModel.value_or(QStringLiteral("?")),
        QStringLiteral("launchAtLogin intended=%1 status=%2").arg(flag(facts.launchAtLoginIntended), facts.loginItemStatus),
        QStringLiteral("relaunch requested=%1 state=%2 agent=%3")
            .arg(flag(facts.relaunchRequested), facts.relaunchState, facts.relaunchAgentStatus)};
    if (const auto& locks = facts.locks) {
        lines << QStringLiteral("disableQuit=%1 timerLock=%2 passcodeLock=%3 blockingDisabled=%4")
                     .arg(flag(locks->disableQuit), flag(locks->timerLock), flag(locks->passcodeLock),
                          flag(locks->blockingDisabled));
    }
    const ReportStateFacts::Groups& g = facts.groups;
    lines << QStringLiteral("groups=%1 disabled=%2 allowList=%3 websites=%4 apps=%5")
                 .arg(g.groups)
                 .arg(g.disabled)
                 .arg(g.allowList)
                 .arg(g.websites)
                 .arg(g.apps);
    if (!facts.browsers.empty()) {
        QStringList entries;
        for (const auto& [browser, access] : facts.browsers) {
            entries << browser + QLatin1Char('=') + access;
        }
        lines << QStringLiteral("browsers ") + entries.join(QLatin1Char(' '));
    }
    return lines;
}

void logReportState(const ReportStateFacts& facts) {
    for (const QString& line : reportStateLines(facts)) {
        log(LogCategory::MORE, QStringLiteral("Report state: ") + line);
    }
}

}  // namespace plumloft
