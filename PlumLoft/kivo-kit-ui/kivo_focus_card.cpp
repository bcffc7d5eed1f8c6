#include "PlumLoft/kivo-kit-ui/kivo_focus_card.h"

#include <algorithm>
#include <cmath>

#include "PlumLoft/kivo-kit-ui/kivo_focus_panel.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct FocusCardStyle {
    double rowSpacing = 10;
    double horizontalPadding = 16;
    double verticalPadding = 14;
    double headerSpacing = 8;
    double labelTracking = 1.2;
    double labelOpacity = 0.55;
    double bodyOpacity = 0.6;
    double timerMinWidth = 96;
    double pillFontSize = 13;
    double pillMinHeight = 32;
    double secondaryPillOpacity = 0.16;
    double lengthSpacing = 8;
    TimeInterval breakRange = 43200;
    // The panel around the card.
    double cardWidth = 340;
    double cornerRadius = 22;
    double outlineOpacity = 0.08;
    double shadowOpacity = 0.35;
    double shadowRadius = 10;
    double shadowY = 4;
    double panelPadding = 12;
};

const FocusCardStyle& focusCardStyle() {
    static const FocusCardStyle s;
    return s;
}

View pill(const QString& title, bool primary, std::function<void()> action) {
    const FocusCardStyle& s = focusCardStyle();
    View label = Text(title)
                     .font(Font::system(s.pillFontSize, Font::Weight::Semibold))
                     .lineLimit(1)
                     .foregroundStyle(primary ? Color::black() : Color::white())
                     .frame({.maxWidth = kInfinity, .minHeight = s.pillMinHeight})
                     .background(Capsule().fill(primary ? Color::white() : Color::white(1, s.secondaryPillOpacity)))
                     .contentShape(Capsule());
    return Button(
               std::move(label), action ? std::move(action) : [] {})
        .buttonStyle(buttonstyles::plain());
}

QString upper(const char* text) {
    return QString::fromLatin1(text).toUpper();
}

}  // namespace

QString focusLengthTitle(qint64 minutes) {
    return minutes < 0 ? QStringLiteral("Rest of day") : QStringLiteral("%1 min").arg(minutes);
}

QString focusTimerText(TimeInterval seconds) {
    const qint64 whole = static_cast<qint64>(std::floor(std::max(0.0, seconds)));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

KivoFocusCard::KivoFocusCard(KivoFocusMoment moment, KivoFocusCardActions actions)
    : moment_(std::move(moment)), actions_(std::move(actions)), now_(this, Clock::current().now()) {}

View KivoFocusCard::header(const QString& timer) const {
    const FocusCardStyle& s = focusCardStyle();
    View right;
    if (moment_.kind == KivoFocusMoment::Kind::running && moment_.headline) {
        right = Text(*moment_.headline)
                    .font(Font::title2().weight(Font::Weight::Semibold))
                    .foregroundStyle(Color::white())
                    .lineLimit(1)
                    .fixedSize();
    } else {
        right = Text(timer)
                    .font(Font::title2().weight(Font::Weight::Semibold))
                    .monospacedDigit()
                    .foregroundStyle(Color::white())
                    .multilineTextAlignment(TextAlignment::Trailing)
                    .frame({.minWidth = s.timerMinWidth, .alignment = Alignment::trailing()})
                    .accessibilityIdentifier(QString::fromLatin1(kivofocusids::timer));
    }
    return HStack(VerticalAlignment::firstTextBaseline(), s.headerSpacing,
                  {Text(moment_.title).font(Font::headline()).foregroundStyle(Color::white()).lineLimit(1), Spacer(0), right});
}

View KivoFocusCard::lengthRow(bool withActions) const {
    const FocusCardStyle& s = focusCardStyle();
    Views pills;
    const QString kivoId = moment_.kivoId;
    for (size_t i = 0; i < moment_.lengths.size() && i < 2; ++i) {
        const qint64 minutes = moment_.lengths[i];
        std::function<void()> action;
        if (withActions && actions_.startFocus) {
            action = [start = actions_.startFocus, kivoId, minutes] { start(kivoId, minutes); };
        }
        pills.push_back(pill(focusLengthTitle(minutes), i == 0, std::move(action)));
    }
    std::function<void()> notNow;
    if (withActions && actions_.notNow) {
        notNow = [answer = actions_.notNow, kivoId] { answer(kivoId); };
    }
    pills.push_back(pill(QStringLiteral("Not now"), false, std::move(notNow))
                        .accessibilityIdentifier(QString::fromLatin1(kivofocusids::notNow)));
    return HStack(VerticalAlignment::center(), s.lengthSpacing, std::move(pills));
}

View KivoFocusCard::body() {
    const FocusCardStyle& s = focusCardStyle();
    using Kind = KivoFocusMoment::Kind;
    const Date now = now_.get();
    const auto text = [](const QString& body) {
        return Text(body).font(Font::subheadline()).foregroundStyle(Color::white(1, focusCardStyle().bodyOpacity)).lineLimit(2);
    };
    const auto title = [this](int lines) {
        return Text(moment_.title).font(Font::headline()).foregroundStyle(Color::white()).lineLimit(lines);
    };
    Views rows;
    rows.push_back(Text(upper(moment_.kind == Kind::breakTime ? "Break" : "Focus"))
                       .font(Font::caption().weight(Font::Weight::Semibold))
                       .tracking(s.labelTracking)
                       .foregroundStyle(Color::white(1, s.labelOpacity)));
    switch (moment_.kind) {
    case Kind::running: {
        const Date end = std::max(now, moment_.endsAt.value_or(now));
        rows.push_back(header(focusTimerText(end - now)));
        rows.push_back(text(moment_.body));
        if (moment_.stop) {
            std::function<void()> stop;
            if (actions_.stopFocus) {
                stop = [action = actions_.stopFocus, kivoId = moment_.kivoId, sessionId = moment_.sessionId] {
                    action(kivoId, sessionId);
                };
            }
            rows.push_back(pill(QStringLiteral("Stop focus"), true, std::move(stop))
                               .accessibilityIdentifier(QString::fromLatin1(kivofocusids::stop)));
        }
        break;
    }
    case Kind::breakTime: {
        const Date since = moment_.since.value_or(now);
        rows.push_back(header(focusTimerText(std::clamp(now - since, 0.0, s.breakRange))));
        rows.push_back(text(QStringLiteral("Apps are unblocked.")));
        rows.push_back(lengthRow(true));
        break;
    }
    case Kind::ended:
        rows.push_back(title(1));
        rows.push_back(text(QStringLiteral("Focus is over.")));
        break;
    case Kind::notStarted:
        rows.push_back(title(1));
        rows.push_back(text(QStringLiteral("Focus didn't start. Check your internet connection, then try again.")));
        break;
    case Kind::offer:
        rows.push_back(title(2));
        rows.push_back(text(QStringLiteral("Pick a length to block this Kivo's apps.")));
        rows.push_back(lengthRow(false));
        break;
    }
    return VStack(HorizontalAlignment::leading(), s.rowSpacing, std::move(rows))
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .padding(EdgeInsets{s.verticalPadding, s.horizontalPadding, s.verticalPadding, s.horizontalPadding})
        .onReceive(TimerPublisher::every(1), [this](Date date) { now_.set(date); })
        .accessibilityIdentifier(QString::fromLatin1(kivofocusids::card));
}

KivoFocusPanelView::KivoFocusPanelView(std::shared_ptr<KivoFocusPanel> panel) : panel_(this, std::move(panel)) {}

View kivoFocusPanelCard(const KivoFocusMoment& moment, KivoFocusCardActions actions, std::function<void(bool)> onHover) {
    const FocusCardStyle& s = focusCardStyle();
    View card = Make<KivoFocusCard>(moment, std::move(actions))
                    .id(moment.kivoId + moment.sessionId + QString::number(int(moment.kind)))
                    .frame({.width = s.cardWidth})
                    .background(RoundedRectangle(s.cornerRadius).fill(Color::black()))
                    .overlay(RoundedRectangle(s.cornerRadius).strokeBorder(Color::white(1, s.outlineOpacity), 1))
                    .shadow(Color::rgb(0, 0, 0, s.shadowOpacity), s.shadowRadius, 0, s.shadowY);
    if (onHover) {
        card = card.onHover(std::move(onHover));
    }
    return card.frame({.maxWidth = kInfinity}).padding(s.panelPadding).fixedSize(false, true);
}

View KivoFocusPanelView::body() {
    const auto& moment = panel_->moment.get();
    if (!moment) {
        return EmptyView();
    }
    const std::shared_ptr<KivoFocusPanel> panel = panel_.get();
    const std::weak_ptr<KivoFocusPanel> weak = panel;
    KivoFocusCardActions actions{panel->actions().stopFocus, panel->actions().startFocus, panel->actions().notNow};
    return kivoFocusPanelCard(*moment, std::move(actions),
                              [weak](bool inside) {
                                  if (auto strong = weak.lock()) {
                                      strong->setHovering(inside);
                                  }
                              })
        .background(GeometryReader([weak](const GeometryProxy& proxy) {
            const double height = proxy.size.height();
            const auto report = [weak](double measured) {
                if (auto strong = weak.lock()) {
                    strong->updateHeight(measured);
                }
            };
            return View(Color::clear())
                .onAppear([report, height] { report(height); })
                .onChange(height, std::function<void(const double&, const double&)>(
                                      [report](const double&, const double& now) { report(now); }));
        }))
        .frame({.width = KivoFocusPanel::kWidth, .alignment = Alignment::top()});
}

}  // namespace plumloft
