#include "PlumLoft/kivo-kit-ui/kivo_focus_controls.h"

#include "PlumLoft/kivo-kit-ui/kivo_focus_card.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/foundation/clock.h"
#include "viewkit/accessibility.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct FocusControlsStyle {
    double sheetWidth = 400;
    double contentSpacing = 20;
    double contentInset = 24;
    double lengthSpacing = 12;
    double pillHeight = 48;
    double startHeight = 40;
    double startInset = 16;
    double previewSpacing = 8;
    double previewInset = 10;
    double cardRadius = 22;
    double frameRadius = 32;
    double textSpacing = 8;
    double buttonSpacing = 4;
    double quietHeight = 44;
    double quietInset = 16;
};

const FocusControlsStyle& focusControlsStyle() {
    static const FocusControlsStyle shared;
    return shared;
}

const QString kAppChannel = QStringLiteral("app");

// The sheets' shared frame: the header over a centred column, 400 points wide, dark.
View focusSheetFrame(const QString& title, std::function<void()> onClose, Views content) {
    const FocusControlsStyle& s = focusControlsStyle();
    return VStack(HorizontalAlignment::center(), 0,
                  {KivoSheetHeader(title, std::move(onClose)),
                   VStack(HorizontalAlignment::center(), s.contentSpacing, std::move(content))
                       .padding(EdgeInsets{0, s.contentInset, s.contentInset, s.contentInset})})
        .frame({.width = s.sheetWidth})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark);
}

View focusPill(const QString& title, PLPillKind kind, double height, std::function<void()> action) {
    return Button(fullWidthButtonLabel(title), std::move(action))
        .buttonStyle(PLPillButtonStyle(kind, height))
        .cursor(CursorShape::PointingHand);
}

View quietButton(const QString& title, std::function<void()> action) {
    return Button(quietButtonLabel(title), std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand);
}

}  // namespace

std::vector<qint64> kivoFocusLengthChoices(const Kivo& kivo) {
    return focusLengthOptions(kivo.focusLengths(), kivo.locationTypeRaw);
}

bool kivoFocusHoldsOn(const std::optional<Kivo>& kivo) {
    return kivo && kivo->focusHolds();
}

KivoFocusSheetButtons kivoFocusSheetButtons(bool holdsOn, bool mayChange) {
    using Action = KivoFocusSheetButton::Action;
    if (!holdsOn && mayChange) {
        return {{QStringLiteral("Turn on focus"), Action::turnOn},
                KivoFocusSheetButton{QStringLiteral("Not now"), Action::close}};
    }
    KivoFocusSheetButtons buttons{{QStringLiteral("Done"), Action::close}, std::nullopt};
    if (mayChange) {
        buttons.quiet = KivoFocusSheetButton{QStringLiteral("Turn off focus"), Action::turnOff};
    }
    return buttons;
}

std::optional<KivoFocusMoment> kivoFocusPreviewMoment(const std::optional<Kivo>& kivo, Date now) {
    if (!kivo) {
        return std::nullopt;
    }
    KivoFocusMoment moment;
    moment.kivoId = kivo->id;
    moment.title = kivo->name;
    if (const auto session = kivo->runningFocusSession(now)) {
        moment.kind = KivoFocusMoment::Kind::running;
        moment.sessionId = session->id;
        moment.endsAt = Date::fromSecondsSince1970(static_cast<TimeInterval>(session->endsAt));
        if (session->unblocksAt) {
            moment.headline = QStringLiteral("Rest of day");
        }
        // The card as this computer shows it at the Kivo, without a stop button.
        moment.body = KivoFocusMac::runningBody(*session, false);
        return moment;
    }
    moment.kind = KivoFocusMoment::Kind::offer;
    moment.lengths = kivoFocusLengthChoices(*kivo);
    return moment;
}

View quietButtonLabel(const QString& title) {
    const FocusControlsStyle& s = focusControlsStyle();
    return Text(title)
        .font(DSFont::semibold16())
        .foregroundColor(DSColor::fgSecondary())
        .frame({.height = s.quietHeight})
        .padding(edges::horizontal, s.quietInset)
        .contentShape(Rectangle());
}

KivoFocusLengthSheet::KivoFocusLengthSheet(std::vector<qint64> lengths, std::function<void(qint64)> onPick,
                                           std::function<void()> onClose)
    : lengths_(std::move(lengths)), onPick_(std::move(onPick)), onClose_(std::move(onClose)) {}

View KivoFocusLengthSheet::body() {
    const FocusControlsStyle& s = focusControlsStyle();
    Views pills;
    for (size_t i = 0; i < lengths_.size(); ++i) {
        const qint64 length = lengths_[i];
        pills.push_back(focusPill(focusLengthTitle(length), i == 0 ? PLPillKind::primary : PLPillKind::secondary, s.pillHeight,
                                  [pick = onPick_, length] {
                                      if (pick) {
                                          pick(length);
                                      }
                                  })
                            .id(QString::number(i)));
    }
    return focusSheetFrame(QStringLiteral("Start focus"), onClose_,
                           {Text(QStringLiteral("Pick a length to block this Kivo's apps."))
                                .font(DSFont::regular16())
                                .foregroundColor(DSColor::fgSecondary())
                                .multilineTextAlignment(TextAlignment::Center)
                                .fixedSize(false, true),
                            VStack(HorizontalAlignment::center(), s.lengthSpacing, std::move(pills))});
}

KivoFocusStartButton::KivoFocusStartButton(Kivo kivo, std::shared_ptr<KivoFocusStarter> starter, double height)
    : kivo_(std::move(kivo)), starter_(std::move(starter)), height_(height) {}

View KivoFocusStartButton::body() {
    const auto picking = picking_.binding();
    const std::shared_ptr<KivoFocusStarter> starter = starter_;
    const QString kivoId = kivo_.id;
    const std::vector<qint64> lengths = kivoFocusLengthChoices(kivo_);
    return focusPill(QStringLiteral("Start focus"), PLPillKind::tertiary, height_, [picking] { picking.set(true); })
        .accessibilityIdentifier(QString::fromLatin1(kivofocuscontrolids::startButton))
        .sheet(picking, [picking, starter, kivoId, lengths] {
            return Make<KivoFocusLengthSheet>(lengths, std::function<void(qint64)>([picking, starter, kivoId](qint64 length) {
                                                  // The sheet goes down before the engine acts, so its cards never show behind
                                                  // it.
                                                  picking.set(false);
                                                  if (starter) {
                                                      starter->startFocus(kivoId, length, kAppChannel);
                                                  }
                                              }),
                                              std::function<void()>([picking] { picking.set(false); }));
        });
}

KivoCardFocusStart::KivoCardFocusStart(Kivo kivo, std::shared_ptr<KivoFocusStarter> starter, std::function<View(double)> card,
                                       Date now, TimeInterval refreshSeconds)
    : kivo_(std::move(kivo)),
      starter_(std::move(starter)),
      card_(std::move(card)),
      refreshSeconds_(refreshSeconds),
      now_(this, now) {}

View KivoCardFocusStart::body() {
    const FocusControlsStyle& s = focusControlsStyle();
    const bool show = starter_ && starter_->canOfferFocus(kivo_, now_.get());
    View card = card_ ? card_(show ? s.startHeight : 0) : EmptyView();
    if (show) {
        card = card.overlay(Make<KivoFocusStartButton>(kivo_, starter_, s.startHeight)
                                .padding(EdgeInsets{0, s.startInset, s.startInset, s.startInset}),
                            Alignment::bottom());
    }
    return card.onReceive(TimerPublisher::every(refreshSeconds_), [now = now_.binding()](Date date) { now.set(date); });
}

KivoFocusSheet::KivoFocusSheet(std::shared_ptr<ObservableObject> engine,
                               std::function<std::optional<Kivo>(const QString&)> lookUp, QString kivoId,
                               std::function<void(bool)> onChange, std::function<void()> onClose)
    : engine_(this, std::move(engine)),
      lookUp_(std::move(lookUp)),
      kivoId_(std::move(kivoId)),
      onChange_(std::move(onChange)),
      onClose_(std::move(onClose)) {}

std::optional<KivoFocusMoment> KivoFocusSheet::previewMoment(Date now) const {
    return kivoFocusPreviewMoment(lookUp_ ? lookUp_(kivoId_) : std::nullopt, now);
}

View KivoFocusSheet::body() {
    const FocusControlsStyle& s = focusControlsStyle();
    const std::optional<Kivo> kivo = lookUp_ ? lookUp_(kivoId_) : std::nullopt;
    Views content;
    if (const auto moment = kivoFocusPreviewMoment(kivo, Clock::current().now())) {
        const View card = Make<KivoFocusCard>(*moment, KivoFocusCardActions{})
                              .id(moment->sessionId + QString::number(int(moment->kind)))
                              .background(RoundedRectangle(s.cardRadius).fill(Color::black()))
                              .allowsHitTesting(false)
                              .padding(s.previewInset)
                              .background(RoundedRectangle(s.frameRadius).fill(DSColor::bgTertiary()))
                              .accessibilityElement(AccessibilityChildBehavior::Combine)
                              .accessibilityIdentifier(QString::fromLatin1(kivofocuscontrolids::preview));
        content.push_back(
            VStack(HorizontalAlignment::center(), s.previewSpacing,
                   {Text(QStringLiteral("On your Lock Screen")).font(DSFont::regular14()).foregroundColor(DSColor::fgSecondary()),
                    card}));
    }
    content.push_back(VStack(HorizontalAlignment::center(), s.textSpacing,
                             {Text(QStringLiteral("Hold your phone next to the Kivo"))
                                  .font(DSFont::medium20())
                                  .foregroundColor(DSColor::fgPrimary())
                                  .multilineTextAlignment(TextAlignment::Center)
                                  .fixedSize(false, true),
                              Text(QStringLiteral("Outside your times, pick a length to block this Kivo's apps. Your phone "
                                                  "can stay locked."))
                                  .font(DSFont::regular16())
                                  .foregroundColor(DSColor::fgSecondary())
                                  .multilineTextAlignment(TextAlignment::Center)
                                  .fixedSize(false, true)}));

    const std::function<void(bool)> onChange = onChange_;
    const std::function<void()> onClose = onClose_;
    const auto run = [onChange, onClose](KivoFocusSheetButton::Action action) -> std::function<void()> {
        return [onChange, onClose, action] {
            switch (action) {
            case KivoFocusSheetButton::Action::close:
                if (onClose) {
                    onClose();
                }
                return;
            case KivoFocusSheetButton::Action::turnOn:
            case KivoFocusSheetButton::Action::turnOff:
                if (onChange) {
                    onChange(action == KivoFocusSheetButton::Action::turnOn);
                }
                return;
            }
        };
    };
    const KivoFocusSheetButtons buttons = kivoFocusSheetButtons(kivoFocusHoldsOn(kivo), bool(onChange_));
    Views column{focusPill(buttons.pill.title, PLPillKind::primary, s.pillHeight, run(buttons.pill.action))
                     .keyboardShortcut(KeyboardShortcut::defaultAction())};
    if (buttons.quiet) {
        column.push_back(quietButton(buttons.quiet->title, run(buttons.quiet->action)));
    }
    content.push_back(VStack(HorizontalAlignment::center(), s.buttonSpacing, std::move(column)));
    return focusSheetFrame(QStringLiteral("Focus"), onClose_, std::move(content));
}

}  // namespace plumloft
