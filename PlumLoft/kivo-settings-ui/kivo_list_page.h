#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-kit-ui/kivo_menu_button.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "PlumLoft/model/kivo.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoListEngine;

// What the Kivo pages are built on besides the engine.
struct KivoPageServices {
    std::shared_ptr<KivoListEngine> engine;
    // The pairing sheet: `onPaired` gets the new Kivo's id, `onClose` takes the sheet down.
    std::function<viewkit::View(std::function<void(const QString&)> onPaired, std::function<void()> onClose)> pairingSheet;
    // The application's bug-report flow; without one the list offers no report.
    std::function<viewkit::View()> reportFlow;
    // Opens an address in the user's browser.
    std::function<void(const QUrl&)> openURL;
    // The shop's host; empty when none is set.
    QString shopHost;
    // What the Bluetooth warning offers.
    KivoBluetoothHelp bluetooth;
};

// The per-Kivo sheet of the list. Its id decides whether a new sheet is presented.
struct KivoListSheet {
    enum class Kind { disable, exit, report };
    Kind kind = Kind::report;
    QString kivoId;

    QString id() const;
    bool operator==(const KivoListSheet&) const = default;
};

// Every paired Kivo as a card with its status, members, selection and streak, a menu per Kivo (on or off, leave
// or forget) and, while the Kivo may offer one, a pill that starts a focus session; "Add kivo" and the report
// card. A click on a card opens the Kivo; a Kivo paired in this page's pairing sheet opens once the sheet is gone,
// and one paired on the empty page moments ago opens when this page first shows.
class KivoListPage : public viewkit::Component {
public:
    KivoListPage(KivoPageServices services, std::function<void(const QString&)> onOpenKivo, std::function<void()> onAddKivo);
    viewkit::View body() override;

    // The card menu's entries as they are when the menu opens.
    std::vector<KivoMenuItem> menuItems(const Kivo& kivo);
    // The streak a card shows: none for a public Kivo or while streaks are hidden.
    static qint64 shownStreakDays(const Kivo& kivo, bool hideStreaks, Date now);

private:
    // The card of one Kivo, keeping `focusSpace` points free at its bottom for the focus pill.
    viewkit::View card(const Kivo& kivo, Date now, double focusSpace);
    viewkit::View sheetContent(const KivoListSheet& sheet);
    void showLockPrompt(const Kivo& kivo);

    KivoPageServices services_;
    std::function<void(const QString&)> onOpenKivo_;
    std::function<void()> onAddKivo_;
    viewkit::ObservedObject<KivoListEngine> engine_;
    viewkit::State<bool> showPairing_{this, false};
    viewkit::State<std::optional<QString>> pairedKivoId_{this};
    viewkit::State<std::optional<KivoListSheet>> sheet_{this};
};

// Shown while no Kivo is paired: a picture, a pitch, the shop's page and "Pair kivo". A Kivo paired here is handed
// to the list page, which opens it.
class KivoEmptyPage : public viewkit::Component {
public:
    KivoEmptyPage(KivoPageServices services, std::function<void()> onPair);
    viewkit::View body() override;

    // The accessory's page in the shop; none without a usable host.
    static std::optional<QUrl> shopAddress(const QString& host);

private:
    KivoPageServices services_;
    std::function<void()> onPair_;
    viewkit::State<bool> showPairing_{this, false};
};

// The Kivo route: the list while a Kivo is paired, the empty page otherwise; it switches as Kivos come and go.
class KivoHomePage : public viewkit::Component {
public:
    KivoHomePage(KivoPageServices services, std::function<void(const QString&)> onOpenKivo, std::function<void()> onAddKivo);
    viewkit::View body() override;

private:
    KivoPageServices services_;
    std::function<void(const QString&)> onOpenKivo_;
    std::function<void()> onAddKivo_;
    viewkit::ObservedObject<KivoListEngine> engine_;
};

}  // namespace plumloft
