#include "PlumLoft/kivo-settings-ui/kivo_time_interval_view.h"

#include <QLocale>

#include "PlumLoft/kivo-settings-ui/kivo_interval_bar.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "shared-core/schedule_interval.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct IntervalBarStyle {
    double spacing = 4;
    double labelWidth = 36;
    double tickWidth = 34;
    double rowSpacing = 8;
    double rowHeight = 20;
    double trackHeight = 12;
    double trackRadius = 6;
    double legendSpacing = 20;
    double legendItemSpacing = 6;
    double legendDot = 8;
    double legendTop = 8;
};

const IntervalBarStyle& intervalBarStyle() {
    static const IntervalBarStyle shared;
    return shared;
}

View track(const AppConfig& theme, const std::vector<KivoIntervalBarSegment>& segments) {
    const Color gap = *theme.darkGrayColor;
    return GeometryReader([segments](const GeometryProxy& proxy) {
               const double width = proxy.size.width();
               Views pieces;
               for (const auto& segment : segments) {
                   // A break is the track showing through; drawing it again would darken it under opacity.
                   if (segment.fill != KivoIntervalBarSegment::Fill::block) {
                       continue;
                   }
                   pieces.push_back(View(Rectangle())
                                        .foregroundColor(DSColor::fgWarning())
                                        .frame(segment.widthFrac * width, intervalBarStyle().trackHeight)
                                        .offset(segment.startFrac * width, 0));
               }
               return ZStack(Alignment::topLeading(), std::move(pieces));
           })
        .frame({.height = intervalBarStyle().trackHeight})
        .background(View(RoundedRectangle(intervalBarStyle().trackRadius)).foregroundColor(gap))
        .clipShape(RoundedRectangle(intervalBarStyle().trackRadius));
}

View legendItem(const AppConfig& theme, const QString& title, const Color& dot) {
    return HStack(VerticalAlignment::center(), intervalBarStyle().legendItemSpacing,
                  {View(Circle()).foregroundColor(dot).frame(intervalBarStyle().legendDot, intervalBarStyle().legendDot),
                   Text(title).font(theme.regularSmallFont).foregroundColor(*theme.grayColor)});
}

}  // namespace

std::array<QString, 7> shortWeekdaySymbols() {
    std::array<QString, 7> symbols;
    for (int index = 0; index < 7; ++index) {
        symbols[index] = QLocale().dayName(index == 0 ? 7 : index, QLocale::ShortFormat);
    }
    return symbols;
}

View KivoTimeIntervalView(const AppConfig& theme, const std::vector<ScheduleInterval>& blocks,
                          const std::vector<ScheduleInterval>& breaks, const std::vector<int>& tickHours,
                          const std::array<QString, 7>& daySymbols) {
    Views ticks{Spacer().frame({.width = intervalBarStyle().labelWidth})};
    for (const int hour : tickHours) {
        ticks.push_back(Text(intervalBarHourLabel(hour))
                            .font(theme.regularSmallFont)
                            .foregroundColor(*theme.lightGrayColor)
                            .frame({.width = intervalBarStyle().tickWidth}));
        if (hour != 24) {
            ticks.push_back(Spacer());
        }
    }
    Views rows{HStack(VerticalAlignment::center(), 0, std::move(ticks))};
    for (const KivoIntervalBarRow& row : intervalBarRows(blocks, breaks, daySymbols)) {
        rows.push_back(HStack(VerticalAlignment::center(), intervalBarStyle().rowSpacing,
                              {Text(row.label)
                                   .font(theme.regularSmallFont)
                                   .foregroundColor(*theme.grayColor)
                                   .frame({.width = intervalBarStyle().labelWidth, .alignment = Alignment::leading()}),
                               track(theme, row.segments)})
                           .frame({.height = intervalBarStyle().rowHeight})
                           .id(row.label));
    }
    Views legend;
    if (!blocks.empty()) {
        legend.push_back(legendItem(theme, QStringLiteral("Block"), DSColor::fgWarning()));
    }
    if (!breaks.empty()) {
        legend.push_back(legendItem(theme, QStringLiteral("Break"), DSColor::fgQuaternary()));
    }
    rows.push_back(HStack(VerticalAlignment::center(), intervalBarStyle().legendSpacing, std::move(legend))
                       .frame({.maxWidth = kInfinity})
                       .padding(edges::top, intervalBarStyle().legendTop));
    return VStack(HorizontalAlignment::leading(), intervalBarStyle().spacing, std::move(rows));
}

}  // namespace plumloft
