#include "PlumLoft/kivo-settings-ui/kivo_schedule_card.h"

#include "PlumLoft/kivo-settings-ui/kivo_time_interval_view.h"
#include "PlumLoft/model/kivo_schedule_text.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ScheduleCardStyle {
    double spacing = 8;
    double padding = 16;
    double radius = 16;
    double dot = 12;
    double dotTrailing = 16;
    double textSpacing = 4;
    double arrow = 14;
    double arrowPadding = 12;
    double rowMinHeight = 38;
    double rowPadding = 6;
    double rowDividerInset = 28;
    double barPadding = 8;
    double addTop = 8;
    double lockIcon = 22;
    double lockSpacing = 12;
    double lockMinHeight = 52;
};

const ScheduleCardStyle& scheduleCardStyle() {
    static const ScheduleCardStyle shared;
    return shared;
}

QString kindTitle(ScheduleKind kind) {
    return kind == ScheduleKind::breakTime ? QStringLiteral("Break") : QStringLiteral("Full block");
}

View windowRow(ScheduleKind kind, const ScheduleInterval& window, bool canEdit,
               const std::function<void(ScheduleKind, ScheduleInterval)>& onEdit) {
    const QString text = kivoScheduleWindowText(window);
    const QString label = kindTitle(kind) + QStringLiteral(", ") + text;
    Views content{View(Circle())
                      .foregroundColor(kind == ScheduleKind::breakTime ? DSColor::fgQuaternary() : DSColor::fgWarning())
                      .frame(scheduleCardStyle().dot, scheduleCardStyle().dot)
                      .padding(edges::trailing, scheduleCardStyle().dotTrailing),
                  VStack(HorizontalAlignment::leading(), scheduleCardStyle().textSpacing,
                         {Text(kindTitle(kind)).font(DSFont::medium16()), Text(text).font(DSFont::regular14())})
                      .foregroundColor(DSColor::fgSecondary())
                      .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})};
    if (canEdit) {
        content.push_back(DSIconView(DSIcon::arrowRight, scheduleCardStyle().arrow)
                              .foregroundColor(DSColor::fgSecondary())
                              .padding(scheduleCardStyle().arrowPadding));
    }
    View row = HStack(VerticalAlignment::center(), 0, std::move(content))
                   .frame({.minHeight = scheduleCardStyle().rowMinHeight})
                   .padding(edges::vertical, scheduleCardStyle().rowPadding);
    if (!canEdit) {
        return row.accessibilityElement(AccessibilityChildBehavior::Ignore).accessibilityLabel(label);
    }
    return Button(row.contentShape(Rectangle()), [onEdit, kind, window] { onEdit(kind, window); })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(label);
}

Views rowsWithDividers(const std::vector<std::pair<ScheduleKind, ScheduleInterval>>& items, bool canEdit,
                       const std::function<void(ScheduleKind, ScheduleInterval)>& onEdit) {
    Views rows;
    for (const auto& [kind, window] : items) {
        if (!rows.empty()) {
            rows.push_back(PLRowDivider(scheduleCardStyle().rowDividerInset));
        }
        rows.push_back(windowRow(kind, window, canEdit, onEdit).id(window.id));
    }
    return rows;
}

View heading(const QString& text) {
    return Text(text).font(DSFont::medium20()).foregroundColor(DSColor::fgPrimary());
}

View detail(const QString& text) {
    return Text(text).font(DSFont::regular16()).foregroundColor(DSColor::fgSecondary()).fixedSize(false, true);
}

}  // namespace

std::vector<std::pair<ScheduleKind, ScheduleInterval>> kivoScheduleWindowItems(const Kivo& kivo) {
    std::vector<std::pair<ScheduleKind, ScheduleInterval>> items;
    for (const auto& window : kivo.breakIntervals()) {
        items.emplace_back(ScheduleKind::breakTime, window);
    }
    for (const auto& window : kivo.blockIntervals()) {
        items.emplace_back(ScheduleKind::strict, window);
    }
    return items;
}

QString kivoScheduleWindowText(const ScheduleInterval& window) {
    const QString time =
        window.startMinute == 0 && window.endMinute >= 1439
            ? QStringLiteral("All day")
            : minuteOfDayText(window.startMinute) + QStringLiteral(" \u2013 ") + minuteOfDayText(window.endMinute);
    return shortText(window.days) + QStringLiteral("  \u2022  ") + time;
}

View KivoScheduleCard(const AppConfig& theme, const Kivo& kivo, bool canEdit, const std::optional<QString>& ownerFirstName,
                      std::function<void()> onAdd, std::function<void(ScheduleKind, ScheduleInterval)> onEdit) {
    const bool hasNoWindows = kivo.blockIntervals().empty() && kivo.breakIntervals().empty();
    Views content;
    if (kivo.isFocusEnabled() && activeScheduleIntervals(kivo.blockIntervals()).empty()) {
        content.push_back(heading(QStringLiteral("Blocks only during focus")));
        if (!canEdit && ownerFirstName) {
            content.push_back(detail(QStringLiteral("Managed by ") + *ownerFirstName));
        }
        std::vector<std::pair<ScheduleKind, ScheduleInterval>> breaks;
        for (const auto& window : kivo.breakIntervals()) {
            breaks.emplace_back(ScheduleKind::breakTime, window);
        }
        if (!breaks.empty()) {
            content.push_back(VStack(HorizontalAlignment::leading(), 0, rowsWithDividers(breaks, canEdit, onEdit)));
        }
    } else if (hasNoWindows && canEdit) {
        content.push_back(heading(QStringLiteral("Add a Time Window")));
        content.push_back(detail(QStringLiteral("Set when Kivo should block apps")));
    } else if (hasNoWindows) {
        if (ownerFirstName) {
            content.push_back(heading(QStringLiteral("Managed by ") + *ownerFirstName));
        }
        content.push_back(detail(QStringLiteral("Only the owner can set the schedule")));
    } else {
        if (!(kivo.containsAllDayInterval() && kivo.breakIntervals().empty())) {
            content.push_back(KivoTimeIntervalView(theme, kivo.blockIntervals(), kivo.breakIntervals(), {0, 6, 12, 18, 24},
                                                   shortWeekdaySymbols())
                                  .padding(edges::vertical, scheduleCardStyle().barPadding));
            content.push_back(PLRowDivider(0));
        }
        content.push_back(
            VStack(HorizontalAlignment::leading(), 0, rowsWithDividers(kivoScheduleWindowItems(kivo), canEdit, onEdit)));
    }
    if (canEdit) {
        content.push_back(PLAddButton(QStringLiteral("Add Time Window"), PLPillKind::tertiary, std::move(onAdd))
                              .padding(edges::top, scheduleCardStyle().addTop));
    }
    return VStack(HorizontalAlignment::leading(), scheduleCardStyle().spacing, std::move(content))
        .padding(scheduleCardStyle().padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(scheduleCardStyle().radius)).foregroundColor(DSColor::bgSecondary()));
}

View KivoLockRow(bool isOn, std::function<void()> action) {
    const QString title = QStringLiteral("Lock settings");
    return Button(HStack(VerticalAlignment::center(), scheduleCardStyle().lockSpacing,
                         {DSIconView(DSIcon::lock, scheduleCardStyle().lockIcon).foregroundColor(DSColor::fgSecondary()),
                          Text(title).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()),
                          Spacer(scheduleCardStyle().lockSpacing),
                          Toggle(title, Binding<bool>::constant(isOn))
                              .toggleStyle(PLSwitchStyle())
                              .labelsHidden()
                              .allowsHitTesting(false)
                              .accessibilityHidden()})
                      .frame({.minHeight = scheduleCardStyle().lockMinHeight})
                      .padding(edges::horizontal, 16)
                      .contentShape(Rectangle()),
                  std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(title)
        .accessibilityValue(isOn ? QStringLiteral("On") : QStringLiteral("Off"));
}

}  // namespace plumloft
