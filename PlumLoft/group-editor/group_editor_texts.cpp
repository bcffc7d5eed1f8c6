#include "PlumLoft/group-editor/group_editor_texts.h"

#include <QStringList>

#include "PlumLoft/group-editor/rule_texts.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/foundation/text.h"

namespace plumloft::GroupEditorTexts {

QString titleText(const RizovOdurivInstance& group) {
    const QString name = text::trimmed(group.groupName);
    return name.isEmpty() ? group.defaultName() : name;
}

QString renamedName(const QString& typed) {
    return text::leadingUserPerceivedCharacters(text::trimmed(typed), kGroupNameLimit);
}

QString websitesSummary(size_t ruleCount) {
    if (ruleCount == 0) {
        return QStringLiteral("None");
    }
    if (ruleCount == 1) {
        return QStringLiteral("1 website");
    }
    return QStringLiteral("%1 websites").arg(static_cast<qulonglong>(ruleCount));
}

QString listModeDescription(bool allowListMode) {
    return allowListMode ? QStringLiteral("Every website is blocked except those marked Allow.")
                         : QStringLiteral("Websites marked Block are blocked. Other websites stay open.");
}

QString addFieldPlaceholder(bool allowListMode) {
    return QStringLiteral("Add a website, like ") +
           QString::fromLatin1(allowListMode ? RuleTexts::kEncyclopediaHost : RuleTexts::kVideoSiteHost);
}

QString duplicateRuleMessage() {
    return QStringLiteral("A rule with this pattern already exists.");
}

QString appsRowValue(const std::vector<BlockedAppInfo>& apps) {
    if (apps.empty()) {
        return QStringLiteral("None");
    }
    QStringList names;
    for (const BlockedAppInfo& app : apps) {
        names << app.appName;
    }
    return names.join(QStringLiteral(", "));
}

QString loftScreenRowValue(qint64 alternativeExerciseIndex) {
    return GroupSettingOptions::interventionName(alternativeExerciseIndex).value_or(QStringLiteral("Mindful pause"));
}

QString disabledBannerText() {
    return QStringLiteral("Group is disabled. Re-enable to turn limits and blocks back on.");
}

}  // namespace plumloft::GroupEditorTexts
