#pragma once

#include <QString>

#include "PlumLoft/kivo-engine/kivo_focus_mac.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoFocusPanel;

// Accessibility identifiers of the focus card's parts.
namespace kivofocusids {
inline constexpr char card[] = "kivoFocus.card";
inline constexpr char timer[] = "kivoFocus.timer";
inline constexpr char stop[] = "kivoFocus.stop";
inline constexpr char notNow[] = "kivoFocus.notNow";
}  // namespace kivofocusids

// "25 min", or "Rest of day" for a negative length.
QString focusLengthTitle(qint64 minutes);
// A timer's text with hours: "0:24:59", "1:05:00".
QString focusTimerText(TimeInterval seconds);

// What the card's buttons do; an action left empty draws its button without one (the previews).
struct KivoFocusCardActions {
    std::function<void(const QString& kivoId, const QString& sessionId)> stopFocus;
    std::function<void(const QString& kivoId, qint64 minutes)> startFocus;
    std::function<void(const QString& kivoId)> notNow;
};

// One focus moment on the dark card: the label, the title with its live countdown (or break timer), the body
// and the buttons of the moment. Also shown inside the Kivo screens as a preview.
class KivoFocusCard final : public viewkit::Component {
public:
    KivoFocusCard(KivoFocusMoment moment, KivoFocusCardActions actions);
    viewkit::View body() override;

private:
    viewkit::View header(const QString& timer) const;
    viewkit::View lengthRow(bool withActions) const;

    KivoFocusMoment moment_;
    KivoFocusCardActions actions_;
    viewkit::State<Date> now_;
};

// A moment's card as the panel draws it: on a black rounded background with its outline and shadow, 340 points
// wide inside a 12-point transparent margin. `onHover` hears the pointer entering and leaving the card.
viewkit::View kivoFocusPanelCard(const KivoFocusMoment& moment, KivoFocusCardActions actions,
                                 std::function<void(bool)> onHover = {});

// The panel's content: the card of the panel's moment on a black rounded background with its shadow, 364
// points wide, reporting its height so the window fits it. Empty while no moment is shown.
class KivoFocusPanelView final : public viewkit::Component {
public:
    explicit KivoFocusPanelView(std::shared_ptr<KivoFocusPanel> panel);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<KivoFocusPanel> panel_;
};

}  // namespace plumloft
