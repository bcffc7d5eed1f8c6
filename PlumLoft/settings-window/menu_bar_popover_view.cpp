#include "PlumLoft/settings-window/menu_bar_popover_view.h"

#include <algorithm>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-window/menu_bar_popover.h"
#include "PlumLoft/settings-window/menu_bar_popover_menu.h"
#include "PlumLoft/settings-window/system_today.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/kit_texts.h"
#include "PlumLoft/ui-kit/shortcut_recorder.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kRowRadius = 6;
constexpr double kRowMinHeight = 30;

// The content over a rounded bgSecondary highlight while the pointer is over it.
class HoverRow final : public Component {
public:
    explicit HoverRow(View content) : content_(std::move(content)) {}
    View body() override {
        auto hovered = isHovered_.binding();
        return content_.background(RoundedRectangle(kRowRadius).fill(*isHovered_ ? DSColor::bgSecondary() : Color::clear()))
            .onHover([hovered](bool inside) { hovered.set(inside); });
    }

private:
    View content_;
    State<bool> isHovered_{this, false};
};

class HoverRowStyle final : public ButtonStyle {
public:
    View makeBody(const ButtonConfiguration& configuration, const EnvironmentValues&) const override {
        return Make<HoverRow>(configuration.label);
    }
};

std::shared_ptr<const ButtonStyle> hoverRowStyle() {
    static const auto style = std::make_shared<HoverRowStyle>();
    return style;
}

View rowButton(View label, std::function<void()> action) {
    return Button(label.frame({.maxWidth = kInfinity, .minHeight = kRowMinHeight, .alignment = Alignment::leading()})
                      .contentShape(Rectangle()),
                  std::move(action))
        .buttonStyle(hoverRowStyle())
        .cursor(CursorShape::PointingHand)
        // A menu to the keyboard: arrows and Tab move between the rows, Return and Space choose one.
        .focusable();
}

View popoverRow(View content, std::function<void()> action) {
    return rowButton(content.padding(edges::horizontal, 8), std::move(action))
        .accessibilityElement(AccessibilityChildBehavior::Combine);
}

View menuItem(const QString& title, const Color& color, const std::optional<QString>& shortcut, std::function<void()> action) {
    Views parts{Text(title).foregroundColor(color), Spacer(8)};
    if (shortcut && !shortcut->isEmpty()) {
        parts.push_back(Text(*shortcut).foregroundColor(DSColor::fgTertiary()));
    }
    return rowButton(
               HStack(VerticalAlignment::center(), 0, std::move(parts)).font(DSFont::regular14()).padding(edges::horizontal, 10),
               std::move(action))
        .accessibilityLabel(title);
}

const Font& regular13() {
    static const Font font = designFont(13, Font::Weight::Regular);
    return font;
}

View countdownBlock(const QString& title, qint64 seconds, double fraction) {
    const double shown = std::clamp(fraction, 0.0, 1.0);
    const View bar =
        GeometryReader([shown](const GeometryProxy& proxy) {
            return ZStack(Alignment::leading(),
                          {RoundedRectangle(2).fill(DSColor::bgTertiary()),
                           View(RoundedRectangle(2).fill(DSColor::fgAccent())).frame(proxy.size.width() * shown, 4)});
        })
            .frame({.height = 4})
            .accessibilityHidden();
    return VStack(
               HorizontalAlignment::leading(), 8,
               {HStack(VerticalAlignment::firstTextBaseline(), 0,
                       {Text(title).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()).lineLimit(1).layoutPriority(1),
                        Spacer(8),
                        Text(formatCountdown(seconds) + QStringLiteral(" left"))
                            .font(regular13())
                            .foregroundColor(DSColor::fgSecondary())
                            .monospacedDigit()}),
                bar})
        .padding(edges::vertical, 4);
}

View groupRowContent(const SystemToday::GroupRow& row) {
    Views parts{View(Circle().fill(row.dot)).frame(8, 8), Text(row.title)
                                                              .font(DSFont::regular14())
                                                              .foregroundColor(DSColor::fgPrimary())
                                                              .lineLimit(1)
                                                              .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})};
    if (row.meta) {
        parts.push_back(Text(*row.meta).font(regular13()).foregroundColor(DSColor::fgSecondary()).lineLimit(1).fixedSize());
    }
    return HStack(VerticalAlignment::center(), 8, std::move(parts));
}

}  // namespace

double disableBannerProgress(const RizovOdurivGlobalSettings& settings) {
    const int index = *settings.disableBlockingTimesIndex;
    const auto& lengths = RizovOdurivGlobalSettings::disableBlockingTimes;
    if (index < 0 || index >= static_cast<int>(lengths.size())) {
        return 1;
    }
    const double length = lengths[static_cast<size_t>(index)];
    if (length <= 0) {
        return 1;
    }
    return std::clamp(settings.blockingDisabledSecondsLeft() / length, 0.0, 1.0);
}

View MenuBarPopoverView::body() {
    return TimelineView(TimelineSchedule::periodic(Clock::current().now(), 1.0), [this](Date moment) { return content(moment); });
}

View MenuBarPopoverView::content(Date moment) {
    RizovOdurivState& engine = *engine_;
    RizovOdurivGlobalSettings& settings = *settings_;
    SystemMenuBarPopover* popover = &*popover_;
    const MenuBarPopoverActions& actions = popover->actions();
    const std::vector<SystemToday::UnlockRow> unlocks = todayUnlockRows(engine, moment, actions.workspace);
    const std::vector<SystemToday::GroupRow> groups = todayGroupRows(engine, settings, moment, Calendar::current());
    std::optional<View> dailyGoal;
    if (actions.dailyGoalRow) {
        dailyGoal = actions.dailyGoalRow([popover] { popover->openRoute(RedesignRoute::dailyGoal()); });
    }
    const bool blockingDisabled = settings.isBlockingDisabled();

    Views sections;
    if (dailyGoal) {
        sections.push_back(*dailyGoal);
    }
    if (blockingDisabled) {
        sections.push_back(popoverRow(countdownBlock(QStringLiteral("Blocking disabled"), settings.blockingDisabledSecondsLeft(),
                                                     disableBannerProgress(settings)),
                                      [popover] { popover->openRoute(RedesignRoute::websites()); }));
    }
    for (const SystemToday::UnlockRow& unlock : unlocks) {
        const RedesignRoute route = unlockRowRoute(unlock.id, engine);
        sections.push_back(
            popoverRow(countdownBlock(unlock.title + QStringLiteral(" unlocked"), unlock.remainingSeconds, unlock.fractionLeft),
                       [popover, route] { popover->openRoute(route); })
                .id(QStringLiteral("unlock:") + unlock.id));
    }
    if (!groups.empty()) {
        Views today{PLCaps(QStringLiteral("Today"), DSColor::fgSecondary()).padding(EdgeInsets{0, 8, 4, 8})};
        for (const SystemToday::GroupRow& group : groups) {
            const QUuid id = group.id;
            today.push_back(popoverRow(groupRowContent(group), [popover, id] { popover->openRoute(RedesignRoute::group(id)); })
                                .accessibilityHint(QStringLiteral("Opens this group"))
                                .id(id.toString(QUuid::WithoutBraces)));
        }
        sections.push_back(VStack(HorizontalAlignment::leading(), 0, std::move(today)));
    }
    if (dailyGoal || blockingDisabled || !unlocks.empty() || !groups.empty()) {
        sections.push_back(View(Rectangle().fill(Color::white(1.0, 0.07))).frame({.height = 1}).padding(edges::horizontal, 8));
    }

    Views menu;
    for (const MenuBarPopoverMenuItem& item :
         menuBarPopoverMenu(*popover->isUpdateAvailable, blockingDisabled, *settings.disableQuit)) {
        std::optional<QString> shortcut;
        std::function<void()> action;
        switch (item.action) {
        case MenuBarPopoverMenuItem::Action::openWindow:
            shortcut = ShortcutRecorder::boundKeyText(*settings.showWindowKeyState);
            action = [popover] { popover->openRoute(std::nullopt); };
            break;
        case MenuBarPopoverMenuItem::Action::installUpdate:
            action = [popover] { popover->installUpdate(); };
            break;
        case MenuBarPopoverMenuItem::Action::disableBlocking:
            action = [popover] { popover->openQuickDisable(); };
            break;
        case MenuBarPopoverMenuItem::Action::quit:
            action = [popover] { popover->quit(); };
            break;
        }
        menu.push_back(
            menuItem(item.title, item.dimmed ? DSColor::fgTertiary() : DSColor::fgPrimary(), shortcut, std::move(action)));
    }
    sections.push_back(VStack(HorizontalAlignment::leading(), 0, std::move(menu)));

    return VStack(HorizontalAlignment::leading(), 12, std::move(sections))
        .padding(EdgeInsets{14, 8, 8, 8})
        .frame({.width = SystemMenuBarPopover::kContentWidth, .alignment = Alignment::topLeading()})
        .background(View(Rectangle().fill(DSColor::bgPrimary())).ignoresSafeArea());
}

}  // namespace plumloft
