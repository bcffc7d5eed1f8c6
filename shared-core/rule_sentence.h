#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "shared-core/rule_facts.h"

namespace plumloft {

// Turns a group's rule facts into short English paragraphs. Every fixed text (a whole template with its "%@"
// and "%d" placeholders, or a single word) passes through `localize` before its placeholders are filled;
// numbers, window texts and names do not. The desktop passes the identity.
namespace RuleSentence {

using Localize = std::function<QString(const QString&)>;

// One or two paragraphs, never none: the full-block paragraph (when there are block windows and limits are
// shown) and the main one.
std::vector<QString> sentences(const RuleFacts& facts, const Localize& localize);
// The paragraphs joined with one space.
QString text(const RuleFacts& facts, const Localize& localize);

}  // namespace RuleSentence
}  // namespace plumloft
