#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_view.h"

#include "PlumLoft/kivo-engine/kivo_advert_rate_meter.h"
#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"
#include "PlumLoft/kivo-engine/kivo_window_suggestion.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_texts.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "platform/foundation/clock.h"
#include "viewkit/chart.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

View card(View content, double padding, const AppConfig& theme) {
    return content.padding(padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(10).fill(*theme.lightBackgroundColor));
}

View cell(const QString& label, const QString& value, const Font& valueFont, Color valueColor, const AppConfig& theme) {
    return VStack(HorizontalAlignment::leading(), 2,
                  {Text(label).font(theme.regularSmallFont).foregroundColor(*theme.grayColor),
                   Text(value).font(valueFont).foregroundColor(valueColor)});
}

// The probe's latest comparison, readable here and not only in the log; kept after the probe stops.
View probeResult(const KivoTwoScannerProbe* probe, const AppConfig& theme) {
    if (!probe || (!*probe->isRunning && !probe->lastSummary.get())) {
        return EmptyView();
    }
    const QString text =
        probe->lastSummary.get().value_or(QStringLiteral("No comparison yet: one comes each minute in which a Kivo was heard."));
    return Text(text)
        .font(theme.regularSmallFont)
        .foregroundColor(*theme.mainThemeDarkForegroundColor)
        .textSelection()
        .accessibilityIdentifier(QStringLiteral("kivoScanProbeResult"));
}

View statusPill(const KivoScanDebugSession& session, const AppConfig& theme) {
    QString title = QStringLiteral("Idle");
    Color color = *theme.grayColor;
    if (!*session.sharedMeter()->bluetoothEnabled) {
        title = QStringLiteral("Bluetooth off");
        color = *theme.mainThemeNegativeActionForegroundColor;
    } else if (*session.isScanning) {
        title = QStringLiteral("Scanning");
        color = *theme.mainThemePositiveActionForegroundColor;
    }
    return Text(title)
        .font(theme.regularSmallFont)
        .foregroundColor(color)
        .padding(EdgeInsets{3, 8, 3, 8})
        .background(RoundedRectangle(6).fill(*theme.lightBackgroundColor))
        .accessibilityIdentifier(QStringLiteral("kivoScanStatus"));
}

View kivoCard(const KivoAdvertStats& stats, Date now, const AppConfig& theme) {
    const Font& font = theme.regularMediumFont;
    const Color value = *theme.mainThemeDarkForegroundColor;
    return card(VStack(
                    HorizontalAlignment::leading(), 6,
                    {HStack({Text(stats.kivoId).font(theme.mediumBoldFont).foregroundColor(value), Spacer(),
                             Text(QString::asprintf("%.0f dBm", stats.lastRSSI))
                                 .font(font)
                                 .foregroundColor(*theme.mainThemeForegroundColor)}),
                     HStack(
                         18,
                         {cell(QStringLiteral("rate"), kivoScanValueText(stats.rate(), "%.2f Hz"), font, value, theme),
                          cell(QStringLiteral("session"), kivoScanValueText(stats.sessionRate(), "%.2f Hz"), font, value, theme),
                          cell(QStringLiteral("median"), kivoScanValueText(stats.medianRSSI(), "%.0f dBm"), font, value, theme),
                          cell(QStringLiteral("samples"), QString::number(stats.totalSamples), font, value, theme),
                          cell(QStringLiteral("age"), QString::asprintf("%.0fs", now - stats.lastSeen), font, value, theme)}),
                     Text(kivoScanGapText(stats)).font(theme.regularSmallFont).foregroundColor(*theme.grayColor)}),
                12, theme)
        .accessibilityIdentifier(QStringLiteral("kivoScanCard.") + stats.kivoId);
}

View suggestionCard(double worst, const AppConfig& theme) {
    const KivoWindowSuggestion suggestion(worst, KivoAdvertRateMeter::kSilenceTimeout);
    const Font& font = theme.boldLargeFont;
    const Color value = *theme.mainThemeForegroundColor;
    Views rows{
        Text(QStringLiteral("Suggested Phase 2 constants"))
            .font(theme.smallBoldFont)
            .foregroundColor(*theme.mainThemeDarkForegroundColor),
        Text(QString::asprintf("From the worst observed rate (%.2f Hz) against a %.0fs silence timeout", worst,
                               KivoAdvertRateMeter::kSilenceTimeout))
            .font(theme.regularSmallFont)
            .foregroundColor(*theme.grayColor),
        HStack(VerticalAlignment::center(), 18,
               {cell(QStringLiteral("minFill"), QString::number(suggestion.minFill), font, value, theme),
                cell(QStringLiteral("N"), QString::number(suggestion.windowSize), font, value, theme),
                cell(QStringLiteral("refill"), QString::asprintf("%.1fs", suggestion.refillSeconds), font, value, theme)})};
    if (suggestion.refillWarning) {
        rows.push_back(Text(QStringLiteral("Even a 5-sample window cannot refill inside half the timeout at this rate. "
                                           "Lengthen the silence timeout rather than shrinking the window below 5."))
                           .font(theme.regularSmallFont)
                           .foregroundColor(*theme.mainThemeHighlightColor));
    }
    return card(VStack(HorizontalAlignment::leading(), 6, std::move(rows)), 14, theme)
        .accessibilityIdentifier(QStringLiteral("kivoScanSuggestion"));
}

View distanceChart(const std::vector<KivoSignalPoint>& points, const AppConfig& theme) {
    std::vector<ChartMark> marks;
    for (const KivoSignalPoint& point : points) {
        marks.push_back(ChartMark::line(point.time, kivoScanPlottedDistance(point.rssi), QStringLiteral("Raw"))
                            .foreground(theme.grayColor->opacity(0.45))
                            .width(1));
    }
    for (const KivoSignalPoint& point : points) {
        if (point.medianRssi) {
            marks.push_back(ChartMark::line(point.time, kivoScanPlottedDistance(*point.medianRssi), QStringLiteral("Median"))
                                .foreground(*theme.mainThemeForegroundColor)
                                .width(2));
        }
    }
    return Chart(std::move(marks), ChartOptions{.yDomain = std::pair(0.0, kivoScanDistanceAxisTop(points))})
        .frame({.height = 140})
        .accessibilityIdentifier(QStringLiteral("kivoScanDistanceChart"));
}

View signalChart(const std::vector<KivoSignalPoint>& points, const AppConfig& theme) {
    std::vector<ChartMark> marks;
    for (const KivoSignalPoint& point : points) {
        marks.push_back(
            ChartMark::point(point.time, point.rssi).symbol(8).foreground(theme.mainThemeHighlightColor->opacity(0.7)));
    }
    return Chart(std::move(marks)).frame({.height = 100}).accessibilityIdentifier(QStringLiteral("kivoScanSignalChart"));
}

}  // namespace

KivoScanDebugView::KivoScanDebugView()
    : session_(
          this,
          [] { return std::make_shared<KivoScanDebugSession>(KivoScanDebugSession::radio(), KivoTwoScannerProbe::shared()); }),
      now_(this, Clock::current().now()) {}

KivoScanDebugView::KivoScanDebugView(std::shared_ptr<KivoScanDebugSession> session)
    : session_(this, [session] { return session; }), now_(this, Clock::current().now()) {}

View KivoScanDebugView::body() {
    const AppConfig& theme = themeOf(environment());
    const std::shared_ptr<KivoScanDebugSession>& session = session_.get();
    KivoAdvertRateMeter& meter = session->meter();
    const auto& stats = meter.stats.get();
    const auto& history = meter.history.get();
    const Date now = *now_;

    Views page;
    page.push_back(VStack(
        HorizontalAlignment::leading(), 4,
        {Text(QStringLiteral("Kivo scan")).font(theme.boldSuperLargeFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
         Text(QStringLiteral("Measures the advertisement rate. The result sets the ranging window size."))
             .font(theme.regularMediumFont)
             .foregroundColor(*theme.grayColor)}));

    const bool scanning = *session->isScanning;
    KivoTwoScannerProbe* probe = session->probe();
    const Binding<bool> probeOn([probe] { return probe && *probe->isRunning; },
                                [probe](bool on) {
                                    if (!probe) {
                                        return;
                                    }
                                    on ? probe->start() : probe->stop();
                                });
    const Binding<QString> label([meter = session->sharedMeter()] { return meter->captureLabel.get(); },
                                 [meter = session->sharedMeter()](QString text) { meter->captureLabel.set(std::move(text)); });
    page.push_back(
        VStack(HorizontalAlignment::leading(), 10,
               {HStack(VerticalAlignment::center(), 10,
                       {Button(Text(scanning ? QStringLiteral("Stop scanning") : QStringLiteral("Start scanning"))
                                   .font(theme.regularMediumFont),
                               [session, scanning] { scanning ? session->stopScanning(true) : session->startScanning(); }),
                        Button(Text(QStringLiteral("Reset")).font(theme.regularMediumFont),
                               [meter = session->sharedMeter()] { meter->reset(); }),
                        Button(Text(*session->copiedConfirmation ? QStringLiteral("Copied") : QStringLiteral("Copy report"))
                                   .font(theme.regularMediumFont),
                               [session] { session->copyReport(); }),
                        statusPill(*session, theme)}),
                HStack(VerticalAlignment::center(), 8,
                       {Toggle(QStringLiteral("Second scanner probe"), probeOn)
                            .toggleStyle(togglestyles::switchStyle())
                            .font(theme.regularMediumFont)
                            .foregroundColor(*theme.grayColor)
                            .accessibilityIdentifier(QStringLiteral("kivoScanProbeSwitch")),
                        Text(QStringLiteral("logs matched vs unique callbacks each minute"))
                            .font(theme.regularSmallFont)
                            .foregroundColor(*theme.grayColor)}),
                probeResult(probe, theme),
                HStack(VerticalAlignment::center(), 8,
                       {Text(QStringLiteral("Conditions")).font(theme.regularSmallFont).foregroundColor(*theme.grayColor),
                        TextField(QStringLiteral("e.g. one room away"), label)
                            .textFieldStyle(TextFieldStyle::RoundedBorder)
                            .font(theme.regularMediumFont)
                            .frame({.maxWidth = 260})}),
                Text(kivoScanElapsedText(now, meter.startedAt(), meter.sleepCount()))
                    .font(theme.regularSmallFont)
                    .foregroundColor(*theme.grayColor)})
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}));

    const auto charted = kivoScanChartedKivoId(*chartKivoId_, stats, history);
    const auto points = charted ? history.find(*charted) : history.end();
    if (points != history.end() && points->second.size() >= 2) {
        View chooser;
        if (history.size() < 2) {
            chooser = Text(*charted).font(theme.regularSmallFont).foregroundColor(*theme.grayColor);
        } else {
            std::vector<PickerOption<QString>> options;
            for (const auto& [id, entries] : history) {
                options.push_back({id, id});
            }
            const Binding<QString> selection([charted] { return *charted; },
                                             [choice = chartKivoId_.binding()](QString id) { choice.set(std::move(id)); });
            chooser = Picker(QStringLiteral("Kivo"), selection, std::move(options)).labelsHidden().frame({.maxWidth = 220});
        }
        page.push_back(
            card(VStack(HorizontalAlignment::leading(), 8,
                        {HStack({Text(QStringLiteral("Signal"))
                                     .font(theme.smallBoldFont)
                                     .foregroundColor(*theme.mainThemeDarkForegroundColor),
                                 Spacer(), chooser}),
                         Text(QStringLiteral("Distance (m)")).font(theme.regularSmallFont).foregroundColor(*theme.grayColor),
                         distanceChart(points->second, theme),
                         Text(QStringLiteral("RSSI (dBm)")).font(theme.regularSmallFont).foregroundColor(*theme.grayColor),
                         signalChart(points->second, theme)}),
                 14, theme)
                .accessibilityIdentifier(QStringLiteral("kivoScanChartCard")));
    }

    if (const auto worst = meter.worstRate()) {
        page.push_back(suggestionCard(*worst, theme));
    }

    if (stats.empty()) {
        page.push_back(Text(scanning ? QStringLiteral("Listening. Nothing heard yet.")
                                     : QStringLiteral("Start scanning to discover Kivos in range."))
                           .font(theme.regularMediumFont)
                           .foregroundColor(*theme.grayColor)
                           .padding(edges::top, 4));
    } else {
        page.push_back(VStack(HorizontalAlignment::center(), 8,
                              {ForEach(
                                  stats, [](const auto& entry) { return entry.first; },
                                  [&](const auto& entry) { return kivoCard(entry.second, now, theme); })}));
    }
    page.push_back(Spacer(0));

    return ScrollView(VStack(HorizontalAlignment::leading(), 16, std::move(page))
                          .padding(20)
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()}),
                      scrollaxes::vertical, true)
        // The theme's palette is dark only: the controls and the charts' axes must be drawn for it in any window.
        .colorScheme(ColorScheme::Dark)
        .onReceive(TimerPublisher::every(1), [this](Date tick) { now_ = tick; })
        .onAppear([session] { session->appeared(); })
        .onDisappear([session] { session->disappeared(); });
}

}  // namespace plumloft
