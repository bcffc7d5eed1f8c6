#include "PlumLoft/group-editor/daily_limit_form.h"

#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/saturating_math.h"

namespace plumloft {
namespace {

constexpr qint64 kCustomUnlockIndex = GroupSettingOptions::kCustomUnlockTimeIndex;

qint64 customSessionSeconds(const GroupLimitSettings& settings) {
    return saturatingAdd(saturatingMultiply(settings.customUnlockTimeMinutes, 60), settings.customUnlockTimeSeconds);
}

}  // namespace

QString countText(qint64 count, const char* one, const char* many) {
    return count == 1 ? QString::fromLatin1(one) : QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(many);
}

DailyLimitForm::DailyLimitForm(const GroupLimitSettings& settings, bool countOpensPerSite, int siteCount)
    : settings(settings), original_(settings), countOpensPerSite_(countOpensPerSite), siteCount_(siteCount) {}

QString DailyLimitForm::summaryTitle() const {
    const qint64 limit = settings.dailyOpenLimit();
    if (GroupSettingOptions::isNoDailyLimit(limit)) {
        return QStringLiteral("No daily limit");
    }
    const qint64 total = saturatingMultiply(limit, settings.unlockSeconds());
    const qint64 minutes = (total / 60) % 60;
    QString title;
    if (total < 3600) {
        title = countText(minutes, "1 minute", "minutes");
    } else if (minutes == 0) {
        title = total < 7200 ? QStringLiteral("1 hour") : QString::number(total / 3600) + QStringLiteral(" hours");
    } else {
        title = QString::number(total / 3600) + QStringLiteral("h ") + QString::number(minutes) + QLatin1Char('m');
    }
    if (siteCount_ >= 2) {
        title += countOpensPerSite_ ? QStringLiteral(" each") : QStringLiteral(" total");
    }
    return title;
}

std::optional<QString> DailyLimitForm::summaryDetail() const {
    const qint64 limit = settings.dailyOpenLimit();
    const qint64 seconds = settings.unlockSeconds();
    if (GroupSettingOptions::isNoDailyLimit(limit) || seconds <= 0) {
        return std::nullopt;
    }
    const QString session =
        seconds % 60 != 0 ? countText(seconds, "1 second", "seconds") : GroupSettingOptions::minutesLabel(seconds / 60);
    return countText(limit, "1 open", "opens") + QStringLiteral(" x ") + session;
}

std::optional<QString> DailyLimitForm::dailyOpensValueOverride() const {
    if (!showsCustomOpens()) {
        return std::nullopt;
    }
    return countText(settings.customDailyOpenGoal, "1 time", "times");
}

std::optional<QString> DailyLimitForm::sessionLengthValueOverride() const {
    if (!showsCustomSession()) {
        return std::nullopt;
    }
    QString label = GroupSettingOptions::minutesLabel(settings.customUnlockTimeMinutes);
    if (settings.customUnlockTimeSeconds != 0) {
        label += QLatin1Char(' ') + countText(settings.customUnlockTimeSeconds, "1 second", "seconds");
    }
    return label;
}

bool DailyLimitForm::showsCustomOpens() const {
    return settings.dailyOpenGoalIndex == GroupSettingOptions::kCustomDailyOpenGoalIndex;
}

bool DailyLimitForm::showsCustomSession() const {
    return settings.unlockTimeIndex == kCustomUnlockIndex;
}

bool DailyLimitForm::customUnlockTimeIsZero() const {
    return showsCustomSession() && customSessionSeconds(settings) == 0;
}

std::vector<WebsitesOption> DailyLimitForm::fullBlockAfterOptions() {
    return {{0, QStringLiteral("None")}, {1, QStringLiteral("Daily opens")}};
}

GroupLimitSettings DailyLimitForm::result() const {
    GroupLimitSettings closed = settings;
    if (customUnlockTimeIsZero()) {
        closed.customUnlockTimeMinutes = original_.customUnlockTimeMinutes;
        closed.customUnlockTimeSeconds = original_.customUnlockTimeSeconds;
        if (customSessionSeconds(original_) == 0) {
            closed.unlockTimeIndex = original_.unlockTimeIndex;
        }
        // A group stored with a zero custom session has nothing to restore: the first session length stands in.
        if (closed.unlockTimeIndex == kCustomUnlockIndex && customSessionSeconds(closed) == 0) {
            closed.unlockTimeIndex = 0;
        }
    }
    return closed;
}

}  // namespace plumloft
