#pragma once

#include <QString>

// The identifiers of the notification that stands in for the replace-habit prompt; the notification tap
// resolver matches the same strings.
namespace plumloft::ReplacePromptIdentifiers {

inline const QString category = QStringLiteral("REPLACE_PROMPT");
inline const QString doneAction = QStringLiteral("REPLACE_DONE");
inline const QString skipAction = QStringLiteral("REPLACE_SKIP");

}  // namespace plumloft::ReplacePromptIdentifiers
