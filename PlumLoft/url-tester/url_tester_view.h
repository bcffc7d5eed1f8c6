#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/url-tester/url_rule_tester.h"
#include "viewkit/view.h"

namespace plumloft {

class RizovOdurivState;

// Which blocks the results panel stacks for one answer. A Kivo verdict outranks every rule; otherwise the
// winning rule leads, or "No rules match this URL" when neither a rule nor an allow-list group decides.
struct URLTestResultsPlan {
    enum class Lead { kivoVerdict, winningRule, noMatch, none };
    struct LowerPriority {
        QString heading;
        // Positions in `matchingRules`; each row's group is `groupOfMatch(position)`.
        std::vector<size_t> rows;
        bool showsWhitelistGroup = false;
        // The allow-list group decides: nothing matched and no Kivo blocks.
        bool whitelistGroupWins = false;
    };
    Lead lead = Lead::none;
    std::optional<LowerPriority> lowerPriority;
};

URLTestResultsPlan planResults(const URLTestResults& results);

// The results panel: the blocks `planResults` chooses, stacked.
viewkit::View URLTestResultsView(const URLTestResults& results);

// What the run action tests: the typed text without white space at both ends; none when nothing remains.
std::optional<QString> addressToTest(const QString& typed);

// The page of the URL rule tester over `engine`, which must outlive it: an address field, the "Test URL" button and
// the last answer; the host titles it. The typed text and the answer live as long as the page; a notice replaces
// the input while no enabled group has a rule or the adult-site block and no Kivo is paired, and the input comes
// back with its text and answer once one does.
viewkit::View URLTesterPage(RizovOdurivState& engine);

}  // namespace plumloft
