#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

#include "PlumLoft/model/blocked_app_info.h"

namespace plumloft {

struct RizovOdurivInstance;

// The texts of the group editor page and its cards.
namespace GroupEditorTexts {

// The top bar's title: the name trimmed of white space and line breaks, else the group's default name.
QString titleText(const RizovOdurivInstance& group);
// The name a rename stores: trimmed, then cut to its first 30 user-perceived characters (may be empty).
QString renamedName(const QString& typed);
inline constexpr int kGroupNameLimit = 30;

// Websites card.
// "None", "1 website", "12 websites": every rule counts, allow and block alike.
QString websitesSummary(size_t ruleCount);
QString listModeDescription(bool allowListMode);
QString addFieldPlaceholder(bool allowListMode);
QString duplicateRuleMessage();

// Apps and limits cards.
// "None", else the names in stored order joined by ", ".
QString appsRowValue(const std::vector<BlockedAppInfo>& apps);
// The intervention's title for 1 to 5, else "Mindful pause".
QString loftScreenRowValue(qint64 alternativeExerciseIndex);

// The disabled banner.
QString disabledBannerText();

}  // namespace GroupEditorTexts
}  // namespace plumloft
