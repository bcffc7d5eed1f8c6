#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/model/blocked_app_info.h"
#include "PlumLoft/model/kivo.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

// What the settings page tells the websites card about a Kivo. Allow-list mode is `loftPhoneMode` true.
// The sentence under the list-kind switch.
QString kivoWebsitesModeDescription(const Kivo& kivo);
// The apps row's value: the listed apps' names, else "Select apps" (allow list) or "None" (block list).
QString kivoAppsValue(const Kivo& kivo);
// A block list with neither apps nor sites blocks nothing.
bool kivoNothingSelected(const Kivo& kivo);

// The websites card of the settings page: a header with the count, the block-list/allow-list switch with its
// explanation, the allow-all switch of an allow list, a field that adds a website with the removable list, the
// browser hint and the apps row. Only the typed text is its own; every edit goes through the bindings, so a
// write refused by the page (a held settings lock) leaves the card showing the stored list.
class KivoWebsitesCard : public viewkit::Component {
public:
    struct Inputs {
        viewkit::Binding<std::vector<QString>> sites;
        // "Block" or "Allow", shown on every row.
        QString ruleTitle;
        // False for a block list, true for an allow list; without it there is no header and no switch.
        std::optional<viewkit::Binding<bool>> listMode;
        QString modeDescription;
        // The apps row shows only with both.
        std::optional<QString> appsValue;
        std::function<void()> onApps;
        bool nothingSelected = false;
        // Allow list only.
        std::optional<viewkit::Binding<bool>> allowAllWebsites;
        std::optional<viewkit::Binding<std::vector<BlockedAppInfo>>> allowedApps;
        // The browser hint's one-click choices.
        std::function<std::vector<BlockedAppInfo>()> installedBrowsers;
    };

    explicit KivoWebsitesCard(Inputs inputs);
    viewkit::View body() override;

    // The header's count: "All websites", "None", "1 website" or "<n> websites".
    static QString countText(const std::vector<QString>& sites, bool allowAllWebsites);
    // Whether websites are in play for the browser hint: all allowed, some listed, or a usable site typed.
    bool hasWebsiteChoice() const;
    // Adds the typed text, trimmed but otherwise as typed, unless blank or already listed; empties the field
    // unless it was blank.
    void addDraft();
    // Removes every copy of the entry.
    void remove(const QString& entry);

private:
    bool allowsAllWebsites() const;
    viewkit::View header();
    viewkit::View addRow();

    Inputs inputs_;
    viewkit::State<QString> draft_{this};
};

// The card's inputs over a Kivo record as the settings page passes them: the Kivo's blocked sites, or in
// allow-list mode its allowed sites (stored locally), apps and allow-all switch, all written through `record`.
// The apps action and the browsers are the caller's.
KivoWebsitesCard::Inputs kivoWebsitesCardInputs(const Kivo& kivo, const viewkit::Binding<Kivo>& record);

// A 44-point card row: the text on one line (shortened in the middle), an optional word such as "Block" and a
// remove button labelled "Remove <text>".
viewkit::View KivoRemovableCardRow(const QString& text, const std::optional<QString>& tag, std::function<void()> remove);

// The card behind the settings page's rows and lock row: the content, padded 4 above and below, full width on
// the websites card's background.
viewkit::View KivoRowCard(viewkit::Views content);

}  // namespace plumloft
