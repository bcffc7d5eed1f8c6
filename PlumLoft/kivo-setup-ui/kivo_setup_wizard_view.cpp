#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_view.h"

#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"
#include "PlumLoft/kivo-setup-ui/kivo_browser_hint.h"
#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_day_picker.h"
#include "PlumLoft/kivo-setup-ui/kivo_radar_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_rows.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_model.h"
#include "PlumLoft/model/site_input.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
using Step = KivoSetupWizardModel::Step;
using ScheduleChoice = KivoSetupWizardModel::ScheduleChoice;

using namespace setuprows;

KivoSetupWizardView::KivoSetupWizardView(KivoSetupEngine& engine, QString kivoId, std::function<void(Kivo)> onFinished,
                                         std::function<void()> onCancel, KivoAppPicker pickApp,
                                         std::function<std::vector<BlockedAppInfo>()> installedBrowsers)
    : engine_(&engine),
      pickApp_(std::move(pickApp)),
      installedBrowsers_(std::move(installedBrowsers)),
      model_(this, [&engine, kivoId = std::move(kivoId), onFinished = std::move(onFinished), onCancel = std::move(onCancel)] {
          return std::make_shared<KivoSetupWizardModel>(engine, kivoId, onFinished, onCancel);
      }) {}

KivoSetupWizardView::KivoSetupWizardView(KivoSetupEngine& engine, std::shared_ptr<KivoSetupWizardModel> model,
                                         KivoAppPicker pickApp, std::function<std::vector<BlockedAppInfo>()> installedBrowsers)
    : engine_(&engine),
      pickApp_(std::move(pickApp)),
      installedBrowsers_(std::move(installedBrowsers)),
      model_(this, [model = std::move(model)] { return model; }) {}

View KivoSetupWizardView::primaryButton(const QString& title, bool enabled, std::function<void()> action) {
    const View label = Text(title)
                           .font(DSFont::semibold16())
                           .foregroundColor(theme().mainThemeDarkForegroundColor.get())
                           .padding(EdgeInsets{9, 0, 9, 0})
                           .frame({.maxWidth = kInfinity})
                           .background(View(Capsule()).foregroundColor(theme().mainThemeForegroundColor.get()))
                           .opacity(enabled ? 1.0 : 0.4);
    return plainButton(label, std::move(action), enabled);
}

View KivoSetupWizardView::optionCard(const QString& cardTitle, const std::optional<QString>& subtitle, bool selected, bool fills,
                                     std::function<void()> action) {
    Views lines{Text(cardTitle).font(DSFont::medium16()).foregroundColor(theme().mainThemeDarkForegroundColor.get())};
    if (subtitle) {
        lines.push_back(
            Text(*subtitle).font(DSFont::regular14()).foregroundColor(theme().grayColor.get()).fixedSize(false, true));
    }
    View column = VStack(HorizontalAlignment::leading(), 4, std::move(lines)).padding(12);
    column = fills ? column.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
                   : column.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    return plainButton(cardBackground(column, selected), std::move(action))
        .accessibilityAddTraits(selected ? traits::selected : traits::none);
}

View KivoSetupWizardView::body() {
    KivoSetupWizardModel& model = *model_;
    const auto [position, total] = model.progress();
    const double fraction = double(position) / double(total);
    const View bar =
        GeometryReader([fraction](const GeometryProxy& proxy) {
            return ZStack(Alignment::leading(),
                          {View(Capsule()).foregroundColor(theme().lightBackgroundColor.get()).frame(proxy.size.width(), 6),
                           View(Capsule())
                               .foregroundColor(theme().mainThemeForegroundColor.get())
                               .frame(proxy.size.width() * fraction, 6)});
        })
            .frame({.height = 6})
            .accessibilityLabel(QStringLiteral("Step %1 of %2").arg(position).arg(total));
    // The completion page keeps the bar's place without showing it.
    const View content = stepContent();
    const View page = GeometryReader([content](const GeometryProxy& proxy) {
        return ScrollView(
            content.frame({.maxWidth = kInfinity, .minHeight = proxy.size.height(), .alignment = Alignment::topLeading()}));
    });
    Views column{bar.opacity(model.step() == Step::completion ? 0.0 : 1.0), page};
    Views navigation;
    if (model.showsBack()) {
        navigation.push_back(
            textButton(QStringLiteral("Back"), theme().mainThemeDarkForegroundColor.get(), [&model] { model.goBack(); }));
    }
    navigation.push_back(Spacer());
    navigation.push_back(
        textButton(QStringLiteral("Cancel"), theme().mainThemeDarkForegroundColor.get(), [&model] { model.cancel(); }));
    column.push_back(HStack(VerticalAlignment::center(), std::nullopt, std::move(navigation)));
    return VStack(HorizontalAlignment::leading(), 16, std::move(column))
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .onChange(engine_->calibrationVersion(),
                  std::function<void(const int&, const int&)>(
                      [&model](const int&, const int& version) { model.calibrationVersionChanged(version); }));
}

View KivoSetupWizardView::stepContent() {
    switch (model_->step()) {
    case Step::location:
        return locationStep();
    case Step::adjacentFloors:
        return floorsStep();
    case Step::calibrate:
        return calibrateStep();
    case Step::walkthrough:
        return walkthroughStep();
    case Step::measure:
        return measureStep();
    case Step::apps:
        return appsStep();
    case Step::difficulty:
        return difficultyStep();
    case Step::schedule:
        return scheduleStep();
    case Step::completion:
        return completionStep();
    }
    return EmptyView();
}

View KivoSetupWizardView::locationStep() {
    KivoSetupWizardModel& model = *model_;
    const auto choose = [&model](KivoSetupLocation location) { return [&model, location] { model.chooseLocation(location); }; };
    const auto featured = [&](KivoSetupLocation location, std::optional<QString> ownImage, const QString& badge,
                              const Color& badgeColor, std::optional<QString> subtitle, std::optional<QString> cardTitle) {
        Views lines{HStack(VerticalAlignment::center(), 8,
                           {Text(cardTitle.value_or(displayName(location)))
                                .font(DSFont::medium16())
                                .foregroundColor(theme().mainThemeDarkForegroundColor.get()),
                            Text(badge)
                                .font(DSFont::medium12())
                                .foregroundColor(theme().mainThemeDarkForegroundColor.get())
                                .padding(EdgeInsets{2, 8, 2, 8})
                                .background(View(Capsule()).foregroundColor(badgeColor.opacity(0.35)))})};
        if (subtitle) {
            lines.push_back(
                Text(*subtitle).font(DSFont::regular14()).foregroundColor(theme().grayColor.get()).fixedSize(false, true));
        }
        const double side = ownImage ? 40 : 32;
        const View row = HStack(VerticalAlignment::center(), 12,
                                {Image(QStringLiteral("kivo/") + ownImage.value_or(imageName(location)))
                                     .resizable()
                                     .scaledToFit()
                                     .frame(side, side),
                                 VStack(HorizontalAlignment::leading(), 3, std::move(lines)), Spacer(0)})
                             .padding(12)
                             .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
        return plainButton(cardBackground(row, model.location() == location), choose(location));
    };
    const auto tile = [&](KivoSetupLocation location) {
        const View column = VStack(HorizontalAlignment::center(), 8,
                                   {Image(QStringLiteral("kivo/") + imageName(location)).resizable().scaledToFit().frame(32, 32),
                                    Text(displayName(location))
                                        .font(DSFont::medium16())
                                        .foregroundColor(theme().mainThemeDarkForegroundColor.get())})
                                .padding(EdgeInsets{14, 0, 14, 0})
                                .frame({.maxWidth = kInfinity});
        return plainButton(cardBackground(column, model.location() == location), choose(location));
    };
    Views places{
        featured(KivoSetupLocation::scrollChair, QString::fromLatin1(kKivoScrollChairSpotImage), QStringLiteral("New"),
                 theme().mainThemeForegroundColor.get(),
                 QStringLiteral("Create a scroll chair to make scrolling an intentional choice"),
                 QStringLiteral("Everywhere but one spot")),
        featured(KivoSetupLocation::bedroom, std::nullopt, QStringLiteral("Popular"),
                 theme().mainThemePositiveActionForegroundColor.get(), std::nullopt, std::nullopt),
        HStack(VerticalAlignment::center(), 12, {tile(KivoSetupLocation::workspace), tile(KivoSetupLocation::entireHome)})};
    if (model.showsMoreOptions()) {
        static const KivoSetupLocation kMore[] = {KivoSetupLocation::livingRoom, KivoSetupLocation::dinnerTable,
                                                  KivoSetupLocation::bathroom,   KivoSetupLocation::car,
                                                  KivoSetupLocation::classroom,  KivoSetupLocation::custom};
        for (size_t row = 0; row < std::size(kMore); row += 2) {
            places.push_back(HStack(VerticalAlignment::center(), 12, {tile(kMore[row]), tile(kMore[row + 1])}));
        }
        if (model.location() == KivoSetupLocation::custom) {
            places.push_back(TextField(QStringLiteral("Name this place"),
                                       Binding<QString>([&model] { return model.customName(); },
                                                        [&model](QString name) { model.setCustomName(name); }))
                                 .textFieldStyle(TextFieldStyle::RoundedBorder)
                                 .font(DSFont::regular16()));
        }
    } else {
        places.push_back(textButton(QStringLiteral("More options"), theme().mainThemeDarkForegroundColor.get(),
                                    [&model] { model.openMoreOptions(); }));
    }
    return stepColumn({title(QStringLiteral("Where would you like to reduce distractions?")),
                       scrolling(VStack(HorizontalAlignment::center(), 12, std::move(places)), false),
                       primaryButton(QStringLiteral("Continue"), model.locationCanContinue(), [&model] { model.advance(); })});
}

View KivoSetupWizardView::floorsStep() {
    KivoSetupWizardModel& model = *model_;
    Views items{title(QStringLiteral("Nearby floors?"))};
    for (const QString& choice : KivoSetupWizardModel::floorChoices()) {
        items.push_back(optionCard(choice, std::nullopt, model.adjacentFloorsChoice() == choice, false,
                                   [&model, choice] { model.chooseFloors(choice); }));
    }
    items.push_back(
        primaryButton(QStringLiteral("Continue"), model.adjacentFloorsChoice().has_value(), [&model] { model.advance(); }));
    return stepColumn(std::move(items));
}

View KivoSetupWizardView::walkthroughStep() {
    KivoSetupWizardModel& model = *model_;
    const auto pages = model.walkthroughPages();
    const int index = std::min(model.walkthroughPageIndex(), static_cast<int>(pages.size()) - 1);
    const auto& page = pages[static_cast<size_t>(index)];
    Views items{title(page.title)};
    if (!page.image.isEmpty()) {
        // The page's scroll view proposes no height: the ideal height stands in for it, so the picture is fitted
        // whole into 220 points rather than filling the width and being cut.
        items.push_back(Image(QStringLiteral("kivo/") + page.image)
                            .resizable()
                            .scaledToFit()
                            .frame({.idealHeight = 220, .maxHeight = 220})
                            .clipShape(RoundedRectangle(10))
                            .frame({.maxWidth = kInfinity}));
    }
    items.push_back(bodyText(page.body));
    items.push_back(Spacer(12));
    const bool last = index + 1 >= static_cast<int>(pages.size());
    items.push_back(primaryButton(last ? QStringLiteral("Continue") : QStringLiteral("Next"), true,
                                  [&model] { model.nextWalkthroughPage(); }));
    return stepColumn(std::move(items));
}

View KivoSetupWizardView::calibrateStep() {
    KivoSetupWizardModel& model = *model_;
    return Make<KivoComputerCalibrationStep>(std::ref(*engine_), model.kivoId(),
                                             std::function<void()>([&model] { model.advance(); }));
}

View KivoSetupWizardView::measureStep() {
    KivoSetupWizardModel& model = *model_;
    Views items{title(model.isScrollChair() ? QStringLiteral("Sit where you scroll, then measure")
                                            : QStringLiteral("Sit where you use this computer, then measure")),
                bodyText(QStringLiteral(
                             "Stay where you are for %1 seconds. The range is set around this spot, and you can adjust it later.")
                             .arg(KivoSetupWizardModel::kMeasureSeconds)),
                Spacer(8)};
    if (model.isMeasuring()) {
        items.push_back(Make<KivoRadarView>(model.measurePreviewKivo(), engine_->sightingDistance(model.kivoId()), false, true)
                            .frame({.maxWidth = kInfinity}));
        items.push_back(Text(QString::number(model.countdown()))
                            .font(DSFont::semibold24())
                            .foregroundColor(theme().mainThemeForegroundColor.get())
                            .frame({.maxWidth = kInfinity}));
    } else if (model.radiusMeters()) {
        items.push_back(
            HStack(VerticalAlignment::center(), 8,
                   {View(Image::system(QStringLiteral("checkmark.circle.fill")))
                        .foregroundColor(theme().mainThemePositiveActionForegroundColor.get()),
                    Text(QStringLiteral("Range set to about %1 size").arg(displayName(nearestRangePreset(*model.radiusMeters()))))
                        .font(DSFont::regular16())
                        .foregroundColor(theme().mainThemeDarkForegroundColor.get())}));
    } else if (model.measureFailed()) {
        items.push_back(Text(QStringLiteral("Couldn't hear your kivo. Move closer to it and try again."))
                            .font(DSFont::regular16())
                            .foregroundColor(theme().mainThemeHighlightColor.get())
                            .fixedSize(false, true));
    }
    items.push_back(Spacer(8));
    if (!model.isMeasuring() && !model.radiusMeters()) {
        items.push_back(primaryButton(QStringLiteral("Measure"), true, [&model] { model.startMeasuring(); }));
    } else if (model.radiusMeters()) {
        items.push_back(HStack(VerticalAlignment::center(), 12,
                               {textButton(QStringLiteral("Measure again"), theme().mainThemeForegroundColor.get(),
                                           [&model] { model.measureAgain(); }),
                                primaryButton(QStringLiteral("Continue"), true, [&model] { model.advance(); })}));
    }
    return stepColumn(std::move(items));
}

View KivoSetupWizardView::appsStep() {
    KivoSetupWizardModel& model = *model_;
    Views sections{
        HStack(
            VerticalAlignment::top(), 8,
            {optionCard(QStringLiteral("Block selected apps/websites"),
                        QStringLiteral("The lighter option. Everything else stays available"), !model.isAllowList(), true,
                        [&model] { model.setAllowList(false); }),
             optionCard(QStringLiteral("Allow selected apps"),
                        QStringLiteral("The strictest option. Everything except system apps and selected apps will be blocked"),
                        model.isAllowList(), true, [&model] { model.setAllowList(true); })})
            .fixedSize(false, true)};
    if (model.isAllowList()) {
        Views allowed{sectionHeader(QStringLiteral("Allowed websites"))};
        for (const QString& site : model.allowedSites()) {
            allowed.push_back(removableRow(site, [&model, site] { model.removeAllowedSite(site); }));
        }
        if (const auto suggestions = model.visibleSuggestions(); !suggestions.empty()) {
            Views chips;
            for (const QString& host : suggestions) {
                chips.push_back(
                    plainButton(Text(host)
                                    .font(DSFont::regular14())
                                    .foregroundColor(theme().mainThemeForegroundColor.get())
                                    .padding(EdgeInsets{4, 8, 4, 8})
                                    .overlay(View(Capsule().stroke(theme().mainThemeForegroundColor.get().opacity(0.5), 1))),
                                [&model, host] { model.addSuggestedSite(host); }));
            }
            allowed.push_back(HStack(VerticalAlignment::center(), 6, std::move(chips)));
        }
        allowed.push_back(siteInputRow(
            QStringLiteral("ex: docs.google.com"), model.newAllowedSite(),
            [&model](QString text) { model.setNewAllowedSite(text); }, [&model] { model.addAllowedSite(); }));
        if (model.showsBrowserHint()) {
            allowed.push_back(Make<KivoBrowserHint>(
                Binding<std::vector<BlockedAppInfo>>([&model] { return model.whitelisted(); },
                                                     [&model](std::vector<BlockedAppInfo> apps) { model.setWhitelisted(apps); }),
                KivoBrowserHint::Look::form, installedBrowsers_));
        }
        sections.push_back(VStack(HorizontalAlignment::leading(), 8, std::move(allowed)));
    }
    Views apps{sectionHeader(model.isAllowList() ? QStringLiteral("Block all except") : QStringLiteral("Apps"))};
    for (const BlockedAppInfo& app : model.isAllowList() ? model.whitelisted() : model.apps()) {
        apps.push_back(removableRow(app.appName, [&model, bundle = app.appBundle] { model.removeApp(bundle); }));
    }
    apps.push_back(plainButton(addButtonLabel(QStringLiteral("Add app…"))
                                   .font(DSFont::medium16())
                                   .foregroundColor(theme().mainThemeForegroundColor.get()),
                               [this, &model] {
                                   if (pickApp_) {
                                       pickApp_(model.appChosenHandler());
                                   }
                               }));
    sections.push_back(VStack(HorizontalAlignment::leading(), 8, std::move(apps)));
    if (!model.isAllowList()) {
        Views blocked{sectionHeader(QStringLiteral("Websites"))};
        for (const QString& site : model.blockedSites()) {
            blocked.push_back(removableRow(site, [&model, site] { model.removeBlockedSite(site); }));
        }
        blocked.push_back(siteInputRow(
            QStringLiteral("ex: youtube.com"), model.newBlockedSite(), [&model](QString text) { model.setNewBlockedSite(text); },
            [&model] { model.addBlockedSite(); }));
        sections.push_back(VStack(HorizontalAlignment::leading(), 8, std::move(blocked)));
    }
    return stepColumn(
        {title(QStringLiteral("How should kivo block distractions?")),
         scrolling(VStack(HorizontalAlignment::leading(), 12, std::move(sections))),
         primaryButton(QStringLiteral("Continue"), model.appsStepCanContinue(), [&model] { model.continueFromApps(); })});
}

View KivoSetupWizardView::difficultyStep() {
    KivoSetupWizardModel& model = *model_;
    return stepColumn(
        {title(QStringLiteral("Where should these apps be blocked?")),
         optionCard(QStringLiteral("Everywhere"), QStringLiteral("Blocked any time you're away from your scroll zone"),
                    model.awayScope() == KivoMacAwayScope::everywhere, false,
                    [&model] { model.setAwayScope(KivoMacAwayScope::everywhere); }),
         optionCard(QStringLiteral("Home"),
                    QStringLiteral("Blocked while you're near your kivo. Away from home, any existing app rules apply"),
                    model.awayScope() == KivoMacAwayScope::nearby, false,
                    [&model] { model.setAwayScope(KivoMacAwayScope::nearby); }),
         primaryButton(QStringLiteral("Continue"), true, [&model] { model.advance(); })});
}

View KivoSetupWizardView::scheduleStep() {
    KivoSetupWizardModel& model = *model_;
    Views cards;
    if (const auto recommended = recommendedSchedule(model.location())) {
        cards.push_back(optionCard(recommended->timeText, recommended->title,
                                   model.scheduleChoice() == ScheduleChoice::recommended, false,
                                   [&model] { model.chooseRecommendedSchedule(); }));
    }
    cards.push_back(optionCard(QStringLiteral("All the time"), std::nullopt, model.scheduleChoice() == ScheduleChoice::allTheTime,
                               false, [&model] { model.chooseAllTheTime(); }));
    cards.push_back(optionCard(QStringLiteral("Specific times"), std::nullopt,
                               model.scheduleChoice() == ScheduleChoice::specificTimes, false,
                               [&model] { model.chooseSpecificTimes(); }));
    if (model.scheduleChoice() == ScheduleChoice::specificTimes) {
        cards.push_back(HStack(VerticalAlignment::center(), 16,
                               {KivoTimeField(theme(), QStringLiteral("Start"),
                                              Binding<int>([&model] { return model.customStartMinute(); },
                                                           [&model](int minute) { model.setCustomStartMinute(minute); })),
                                KivoTimeField(theme(), QStringLiteral("End"),
                                              Binding<int>([&model] { return model.customEndMinute(); },
                                                           [&model](int minute) { model.setCustomEndMinute(minute); }))}));
        // A window needs at least one day: clearing the last one is refused.
        const Binding<DayFlags> days([&model] { return model.selectedDays(); },
                                     [&model](DayFlags next) {
                                         if (!next.isEmpty()) {
                                             model.setSelectedDays(next);
                                         }
                                     });
        cards.push_back(HStack({Spacer(), KivoDayPicker(theme(), days, 32), Spacer()}).frame({.maxWidth = kInfinity}));
        cards.push_back(Text(model.selectedDaysCaption()).font(DSFont::regular14()).foregroundColor(theme().grayColor.get()));
    }
    return stepColumn(
        {title(QStringLiteral("When should kivo block apps?")),
         scrolling(VStack(HorizontalAlignment::leading(), 12, std::move(cards))),
         primaryButton(QStringLiteral("Continue"), model.scheduleChoice().has_value(), [&model] { model.advance(); })});
}

View KivoSetupWizardView::completionStep() {
    KivoSetupWizardModel& model = *model_;
    return stepColumn(
        {title(QStringLiteral("You're all set!")),
         VStack(HorizontalAlignment::leading(), 8,
                {bodyText(model.completionSummary()), bodyText(QStringLiteral("Trying to open one shows loft screen")),
                 bodyText(QStringLiteral("You can always adjust how kivo works in settings"))}),
         primaryButton(QStringLiteral("Continue"), true, [&model] { model.finishSetup(); })});
}

}  // namespace plumloft
