#pragma once

// The Kivo screens' focus controls: the "Start focus" pill with its length sheet, the wrapper that lays the pill
// over a Kivo card while the Kivo may offer a session, and the "Focus" sheet that previews the lock-screen card
// and turns hold-to-start on or off. The views start sessions and report choices; they store nothing.
//
//   Make<KivoCardFocusStart>(kivo, starter, [](double room) { return KivoListCard(...room...); }, now)

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-engine/kivo_focus_mac.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/published.h"
#include "viewkit/component.h"

namespace plumloft {

// Accessibility identifiers of the focus controls.
namespace kivofocuscontrolids {
inline constexpr char startButton[] = "kivoFocus.start";
inline constexpr char preview[] = "kivoFocus.preview";
}  // namespace kivofocuscontrolids

// What the focus controls ask of the focus engine.
class KivoFocusStarter {
public:
    virtual ~KivoFocusStarter() = default;
    // Whether a card may offer a session on the Kivo at `date`.
    virtual bool canOfferFocus(const Kivo& kivo, Date date) const = 0;
    // Starts a session of `lengthMinutes` (-1: the rest of the day); `channel` names the control that asked.
    virtual void startFocus(const QString& kivoId, qint64 lengthMinutes, const QString& channel) = 0;
};

// The lengths the Kivo's controls offer, in order: its stored lengths (or 25 and 50), in a bedroom the first of
// them and the rest of the day (-1).
std::vector<qint64> kivoFocusLengthChoices(const Kivo& kivo);

// Whether starting focus by holding the phone at the Kivo is on: the stored choice, else on for the locations
// made for it; off without a Kivo.
bool kivoFocusHoldsOn(const std::optional<Kivo>& kivo);

// The buttons at the foot of the "Focus" sheet: a pill and, below it, a quiet text button.
struct KivoFocusSheetButton {
    enum class Action { close, turnOn, turnOff };
    QString title;
    Action action = Action::close;
    bool operator==(const KivoFocusSheetButton&) const = default;
};
struct KivoFocusSheetButtons {
    KivoFocusSheetButton pill;
    std::optional<KivoFocusSheetButton> quiet;
    bool operator==(const KivoFocusSheetButtons&) const = default;
};
// "Turn on focus" and "Not now" while holds are off and the viewer may change them; otherwise "Done", with
// "Turn off focus" below it for a viewer who may.
KivoFocusSheetButtons kivoFocusSheetButtons(bool holdsOn, bool mayChange);

// The card the "Focus" sheet previews at `now`: the running session's card, else the offer of the Kivo's
// lengths; none without a Kivo.
std::optional<KivoFocusMoment> kivoFocusPreviewMoment(const std::optional<Kivo>& kivo, Date now);

// The label of the sheets' quiet text buttons: the title in semibold 16 fgSecondary, 44 points high, padded 16
// points each side, all of it clickable.
viewkit::View quietButtonLabel(const QString& title);

// The sheet "Start focus": one pill per length, the first primary. It never closes itself.
class KivoFocusLengthSheet final : public viewkit::Component {
public:
    KivoFocusLengthSheet(std::vector<qint64> lengths, std::function<void(qint64)> onPick, std::function<void()> onClose);
    viewkit::View body() override;

private:
    std::vector<qint64> lengths_;
    std::function<void(qint64)> onPick_;
    std::function<void()> onClose_;
};

// The "Start focus" pill: opens the length sheet, and a picked length starts a session from the app once the
// sheet is down.
class KivoFocusStartButton final : public viewkit::Component {
public:
    KivoFocusStartButton(Kivo kivo, std::shared_ptr<KivoFocusStarter> starter, double height);
    viewkit::View body() override;

private:
    Kivo kivo_;
    std::shared_ptr<KivoFocusStarter> starter_;
    double height_;
    viewkit::State<bool> picking_{this, false};
};

// A Kivo card with the "Start focus" pill over its bottom edge while the Kivo may offer a session. `card` builds
// the card keeping the given room free at its bottom. The offer is asked again every `refreshSeconds`, not on
// every change of the engine.
class KivoCardFocusStart final : public viewkit::Component {
public:
    static constexpr TimeInterval kRefreshSeconds = 2;

    KivoCardFocusStart(Kivo kivo, std::shared_ptr<KivoFocusStarter> starter, std::function<viewkit::View(double)> card, Date now,
                       TimeInterval refreshSeconds = kRefreshSeconds);
    viewkit::View body() override;

private:
    Kivo kivo_;
    std::shared_ptr<KivoFocusStarter> starter_;
    std::function<viewkit::View(double)> card_;
    TimeInterval refreshSeconds_;
    viewkit::State<Date> now_;
};

// The sheet "Focus" of a Kivo's settings: the lock-screen card preview, what hold-to-start does, and the buttons
// that turn it on or off. `onChange` is absent for people who may not change it. `engine` announces changes of
// the Kivo that `lookUp` reads.
class KivoFocusSheet final : public viewkit::Component {
public:
    KivoFocusSheet(std::shared_ptr<ObservableObject> engine, std::function<std::optional<Kivo>(const QString&)> lookUp,
                   QString kivoId, std::function<void(bool)> onChange, std::function<void()> onClose);
    viewkit::View body() override;

    std::optional<KivoFocusMoment> previewMoment(Date now) const;

private:
    viewkit::ObservedObject<ObservableObject> engine_;
    std::function<std::optional<Kivo>(const QString&)> lookUp_;
    QString kivoId_;
    std::function<void(bool)> onChange_;
    std::function<void()> onClose_;
};

}  // namespace plumloft
