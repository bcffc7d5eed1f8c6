#include "PlumLoft/group-editor/time_windows_card_view.h"

#include "PlumLoft/group-editor/time_window_editor_sheet.h"
#include "PlumLoft/group-editor/time_windows_card_model.h"
#include "PlumLoft/group-editor/window_timeline_model.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct TimelineStyle {
    double weekBarHeight = 24;
    double weekBarRadius = 8;
    double dayBarHeight = 12;
    double dayBarRadius = 6;
    double hourAreaHeight = 16;
    double hourLabelWidth = 80;
    double rowMinHeight = 48;
    double dotSize = 12;
    double legendDotSize = 8;
};

const TimelineStyle& timelineStyle() {
    static const TimelineStyle shared;
    return shared;
}

// Limits in the accent colour, full blocks in the warning colour, breaks in the quaternary one.
const Color& kindColor(ScheduleKind kind) {
    switch (kind) {
    case ScheduleKind::strict:
        return DSColor::fgWarning();
    case ScheduleKind::breakTime:
        return DSColor::fgQuaternary();
    case ScheduleKind::limited:
        break;
    }
    return DSColor::fgAccent();
}

View coverageBar(const std::vector<WindowCoverage::Segment>& segments, double radius, double height) {
    return GeometryReader([segments, height](const GeometryProxy& proxy) {
               const double width = proxy.size.width();
               Views layers{View(Rectangle()).foregroundColor(DSColor::bgTertiary()).frame(width, height)};
               for (const WindowCoverage::Segment& segment : segments) {
                   layers.push_back(
                       View(Rectangle())
                           .foregroundColor(segment.kind == ScheduleKind::strict ? DSColor::fgWarning() : DSColor::fgAccent())
                           .frame(segment.widthFraction * width, height)
                           .offset(segment.startFraction * width, 0));
               }
               return ZStack(Alignment::topLeading(), std::move(layers));
           })
        .frame({.height = height, .maxWidth = kInfinity})
        .clipShape(RoundedRectangle(radius));
}

View hourLabels(const WindowTimelineModel& timeline) {
    const std::vector<WindowTimelineModel::HourLabel> labels = timeline.hourLabels();
    return GeometryReader([labels](const GeometryProxy& proxy) {
               const double width = proxy.size.width();
               const double height = proxy.size.height();
               Views placed;
               for (const auto& label : labels) {
                   const View text = Text(label.text)
                                         .font(DSFont::regular12())
                                         .foregroundColor(DSColor::fgSecondary())
                                         .lineLimit(1)
                                         .fixedSize();
                   switch (label.placement) {
                   case WindowTimelineModel::HourLabel::Placement::leading:
                       placed.push_back(text.frame({.width = width, .height = height, .alignment = Alignment::leading()}));
                       break;
                   case WindowTimelineModel::HourLabel::Placement::trailing:
                       placed.push_back(text.frame({.width = width, .height = height, .alignment = Alignment::trailing()}));
                       break;
                   case WindowTimelineModel::HourLabel::Placement::centered:
                       placed.push_back(text.frame(timelineStyle().hourLabelWidth, height)
                                            .offset(label.centerFraction * width - timelineStyle().hourLabelWidth / 2, 0));
                       break;
                   }
               }
               return ZStack(Alignment::topLeading(), std::move(placed));
           })
        .frame({.height = timelineStyle().hourAreaHeight, .maxWidth = kInfinity})
        .padding(edges::leading, timeline.hourLabelIndent());
}

View legend(const WindowTimelineModel& timeline) {
    Views items;
    for (const auto& item : timeline.legend()) {
        items.push_back(
            HStack(VerticalAlignment::center(), 6,
                   {View(Circle())
                        .foregroundColor(kindColor(item.kind))
                        .frame(timelineStyle().legendDotSize, timelineStyle().legendDotSize),
                    Text(item.label).font(designFont(13, Font::Weight::Regular)).foregroundColor(DSColor::fgSecondary())}));
    }
    return HStack(VerticalAlignment::center(), 16, std::move(items));
}

View windowRow(const TimeWindowsCardModel::WindowRow& row, std::function<void()> action) {
    return handCursor(Button(HStack(VerticalAlignment::center(), 12,
                                    {View(Circle())
                                         .foregroundColor(kindColor(row.kind))
                                         .frame(timelineStyle().dotSize, timelineStyle().dotSize),
                                     VStack(HorizontalAlignment::leading(), 2,
                                            {Text(row.title).font(DSFont::medium16()),
                                             Text(row.subtitle).font(DSFont::regular14()).fixedSize(false, true)})
                                         .foregroundColor(DSColor::fgSecondary()),
                                     Spacer(8), DSIconView(DSIcon::arrowRight, 16).foregroundColor(DSColor::fgSecondary())})
                                 .frame({.maxWidth = kInfinity, .minHeight = timelineStyle().rowMinHeight})
                                 .contentShape(Rectangle()),
                             std::move(action))
                          .buttonStyle(buttonstyles::plain()))
        .accessibilityElement(AccessibilityChildBehavior::Combine)
        .accessibilityHint(QStringLiteral("Edits this time window"));
}

}  // namespace

View WindowTimeline(const std::vector<ScheduleBucket>& buckets, const std::vector<int>& tickHours, double dayLabelWidth) {
    const WindowTimelineModel timeline(buckets, tickHours, dayLabelWidth);
    View bars;
    if (timeline.isPerDay()) {
        Views rows;
        for (const auto& row : timeline.dayRows()) {
            rows.push_back(HStack(VerticalAlignment::center(), WindowTimelineModel::kDayLabelGap,
                                  {Text(row.label)
                                       .font(DSFont::medium12())
                                       .foregroundColor(DSColor::fgSecondary())
                                       .lineLimit(1)
                                       .frame({.width = dayLabelWidth, .alignment = Alignment::leading()}),
                                   coverageBar(row.segments, timelineStyle().dayBarRadius, timelineStyle().dayBarHeight)})
                               .id(QString::number(int(row.day.rawValue()))));
        }
        bars = VStack(HorizontalAlignment::leading(), 6, std::move(rows));
    } else {
        bars = coverageBar(timeline.weekSegments(), timelineStyle().weekBarRadius, timelineStyle().weekBarHeight);
    }
    return VStack(HorizontalAlignment::leading(), 10, {bars, hourLabels(timeline), legend(timeline)})
        .accessibilityElement(AccessibilityChildBehavior::Ignore)
        .accessibilityLabel(WindowTimelineModel::accessibilityLabel());
}

TimeWindowsCard::TimeWindowsCard(std::shared_ptr<TimeWindowsCardModel> model, std::vector<ScheduleBucket> windows)
    : model_(this, std::move(model)), windows_(std::move(windows)) {}

View TimeWindowsCard::body() {
    TimeWindowsCardModel& model = *model_;
    Views content;
    if (model.showsEmptyState()) {
        content.push_back(
            VStack(HorizontalAlignment::leading(), 8,
                   {Text(QStringLiteral("Add a Time Window")).font(DSFont::medium20()).foregroundColor(DSColor::fgPrimary()),
                    Text(QStringLiteral("Set screen time limits or fully block access to these websites"))
                        .font(DSFont::regular16())
                        .foregroundColor(DSColor::fgSecondary())
                        .fixedSize(false, true)})
                .padding(edges::bottom, 4));
    } else {
        if (model.showsTimeline()) {
            content.push_back(WindowTimeline(model.buckets()));
            content.push_back(PLRowDivider(0).padding(edges::vertical, 4));
        }
        Views rows;
        for (const auto& row : model.windowRows()) {
            Views entry;
            if (row.hasRuleAbove) {
                entry.push_back(PLRowDivider(0));
            }
            entry.push_back(windowRow(row, [&model, row] { model.openEdit(row.kind, row.interval); }));
            rows.push_back(VStack(HorizontalAlignment::leading(), 0, std::move(entry)).id(row.interval.id));
        }
        content.push_back(VStack(HorizontalAlignment::leading(), 0, std::move(rows)));
    }
    content.push_back(PLAddButton(QStringLiteral("Add Time Window"), PLPillKind::tertiary, [&model] {
                          model.openAdd();
                      }).padding(edges::top, 4));
    using Route = TimeWindowsCardModel::EditorRoute;
    const Binding<std::optional<Route>> route([&model] { return model.editor.get(); },
                                              [&model](std::optional<Route> shown) {
                                                  if (!shown) {
                                                      model.editorDismissed();
                                                  }
                                              });
    return PLCard(16, {VStack(HorizontalAlignment::leading(), 10, std::move(content))})
        .sheet(
            route, [](const Route& shown) { return shown.identity(); }, std::function<View(const Route&)>([&model](const Route&) {
                return Make<TimeWindowEditorSheet>(
                    std::function<std::unique_ptr<TimeWindowEditorForm>()>([&model] { return model.makeEditorForm(); }));
            }));
}

}  // namespace plumloft
