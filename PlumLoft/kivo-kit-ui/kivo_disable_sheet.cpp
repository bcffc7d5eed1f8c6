#include "PlumLoft/kivo-kit-ui/kivo_disable_sheet.h"

#include <set>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct DisableSheetStyle {
    double width = 400;
    double headerSpacing = 8;
    double headerBottom = 16;
    double rowSpacing = 16;
    double rowPadding = 16;
    double rowRadius = 16;
    double icon = 20;
    double buttonsTop = 16;
    double pillHeight = 48;
    TimeInterval oneHour = 3600;
};

const DisableSheetStyle& disableSheetStyle() {
    static const DisableSheetStyle shared;
    return shared;
}

}  // namespace

KivoDisableSheet::KivoDisableSheet(std::shared_ptr<KivoListEngine> engine, Kivo kivo, bool hideStreaks,
                                   std::function<void()> onClose, std::function<void(const Kivo&)> onLocked)
    : engine_(this, std::move(engine)),
      kivo_(std::move(kivo)),
      hideStreaks_(hideStreaks),
      onClose_(std::move(onClose)),
      onLocked_(std::move(onLocked)) {}

int kivoPeopleCount(const std::vector<KivoMemberDisplay>& members) {
    std::set<QString> people;
    for (const KivoMemberDisplay& member : members) {
        people.insert(member.userId);
    }
    return int(people.size());
}

QString KivoDisableSheet::subtitleText(const Kivo& kivo, const std::vector<KivoMemberDisplay>& members, bool hideStreaks,
                                       Date now, const Calendar& calendar) {
    const qint64 days = kivo.streakDays(now, calendar);
    if (hideStreaks || days <= 0) {
        return QStringLiteral("Select how long you want to take a break.");
    }
    const QString whose = kivoPeopleCount(members) >= 2 ? QStringLiteral("the group's") : QStringLiteral("your");
    return QStringLiteral("Disabling or taking a break will end %1\n%2-day streak.").arg(whose).arg(days);
}

void KivoDisableSheet::runUnlessLocked(const std::function<void()>& action) {
    if (const auto stored = engine_->kivo(kivo_.id); stored && engine_->isSettingsLocked(*stored)) {
        if (onLocked_) {
            onLocked_(*stored);
        }
        return;
    }
    if (onClose_) {
        onClose_();
    }
    action();
}

View KivoDisableSheet::optionRow(const QString& title, std::function<void()> action) {
    const View label =
        HStack(VerticalAlignment::center(), disableSheetStyle().rowSpacing,
               {DSIconView(DSIcon::clock, disableSheetStyle().icon).foregroundColor(DSColor::fgSecondary()),
                Text(title).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()).layoutPriority(1), Spacer()})
            .padding(disableSheetStyle().rowPadding)
            .background(View(RoundedRectangle(disableSheetStyle().rowRadius)).foregroundColor(DSColor::bgSecondary()))
            .contentShape(RoundedRectangle(disableSheetStyle().rowRadius));
    return Button(label, std::move(action)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
}

View KivoDisableSheet::body() {
    KivoListEngine* engine = engine_.get().get();
    const QString id = kivo_.id;
    const QString subtitle = subtitleText(kivo_, engine->members(id), hideStreaks_, Clock::current().now(), Calendar::current());
    const View header =
        VStack(HorizontalAlignment::center(), disableSheetStyle().headerSpacing,
               {Text(QStringLiteral("Disable kivo?")).font(DSFont::medium20()).foregroundColor(DSColor::fgPrimary()),
                Text(subtitle)
                    .font(DSFont::regular16())
                    .foregroundColor(DSColor::fgSecondary())
                    .multilineTextAlignment(TextAlignment::Center)
                    .fixedSize(false, true)})
            .frame({.maxWidth = kInfinity})
            .padding(edges::bottom, disableSheetStyle().headerBottom);
    const View buttons =
        HStack(
            VerticalAlignment::center(), disableSheetStyle().rowSpacing,
            {KivoSheetPill(QStringLiteral("Cancel"), PLPillButtonStyle(PLPillKind::secondary, disableSheetStyle().pillHeight),
                           onClose_)
                 .keyboardShortcut(KeyboardShortcut::cancelAction()),
             KivoSheetPill(QStringLiteral("Yes, disable"), PLPillButtonStyle(PLPillKind::primary, disableSheetStyle().pillHeight),
                           [this, engine, id] { runUnlessLocked([engine, id] { engine->disableKivo(id); }); })})
            .padding(edges::top, disableSheetStyle().buttonsTop);
    return KivoSheetFrame(disableSheetStyle().width,
                          {header,
                           optionRow(QStringLiteral("Take a break for 1 hour"),
                                     [this, engine, id] {
                                         runUnlessLocked([engine, id] { engine->startBreak(id, disableSheetStyle().oneHour); });
                                     }),
                           optionRow(QStringLiteral("Take a break until tomorrow"),
                                     [this, engine, id] {
                                         // Measured at the click, so a sheet left open over midnight still ends the break at the
                                         // next one.
                                         const double seconds = secondsUntilTomorrow(Clock::current().now(), Calendar::current());
                                         runUnlessLocked([engine, id, seconds] { engine->startBreak(id, seconds); });
                                     }),
                           buttons});
}

}  // namespace plumloft
