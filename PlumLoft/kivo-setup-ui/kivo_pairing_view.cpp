#include "PlumLoft/kivo-setup-ui/kivo_pairing_view.h"

#include "PlumLoft/kivo-setup-ui/kivo_apps_section.h"
#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_section_card.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_rows.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
using namespace setuprows;
using Page = KivoPairingModel::Page;

namespace {

Color toneColor(KivoPairingModel::ClaimTone tone) {
    switch (tone) {
    case KivoPairingModel::ClaimTone::positive:
        return theme().mainThemePositiveActionForegroundColor.get();
    case KivoPairingModel::ClaimTone::highlight:
        return theme().mainThemeHighlightColor.get();
    case KivoPairingModel::ClaimTone::accent:
        return theme().mainThemeForegroundColor.get();
    case KivoPairingModel::ClaimTone::muted:
        break;
    }
    return theme().grayColor.get();
}

View radioWaves() {
    return View(Image::system(QStringLiteral("dot.radiowaves.left.and.right")))
        .foregroundColor(theme().mainThemeForegroundColor.get());
}

}  // namespace

KivoPairingView::KivoPairingView(Services services, std::shared_ptr<KivoPairingModel> model, double sheetHeight)
    : services_(std::move(services)),
      sheetHeight_(sheetHeight),
      model_(this, [model = std::move(model)] { return model; }),
      now_(this, Clock::current().now()) {}

View KivoPairingView::body() {
    KivoPairingModel& model = *model_;
    View page;
    switch (model.page()) {
    case Page::signIn:
        page = VStack(HorizontalAlignment::center(), 16,
                      {Spacer(),
                       services_.signInPanel ? services_.signInPanel([&model](bool signedIn) {
                           // A completed sign-in moves on by itself; a cancel closes the sheet.
                           if (!signedIn) {
                               model.cancelSheet();
                           }
                       })
                                             : View(),
                       Spacer(), buyButton()});
        break;
    case Page::wizard:
        page = Make<KivoSetupWizardView>(std::ref(*services_.engine), *model.wizardKivoId(),
                                         std::function<void(Kivo)>([&model](Kivo kivo) { model.finishWizard(kivo); }),
                                         std::function<void()>([&model] { model.cancelWizard(); }), services_.pickApp,
                                         services_.installedBrowsers)
                   .id(*model.wizardKivoId());
        break;
    case Page::discovery:
        page = discoveryPage(now_.get());
        break;
    case Page::calibration:
        page = calibrationPage();
        break;
    case Page::join:
        page = joinPage();
        break;
    }
    KivoSetupEngine* engine = services_.engine;
    auto now = now_.binding();
    return VStack(HorizontalAlignment::leading(), 16, {page})
        .padding(24)
        .frame(640, sheetHeight_, Alignment::topLeading())
        .background(View(theme().mainThemeBackgroundColor.get()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark)
        .onAppear([engine] { engine->startPairingDiscovery(); })
        .onDisappear([engine] { engine->endPairingDiscovery(); })
        .onReceive(TimerPublisher{1}, [now](Date date) { now.set(date); });
}

View KivoPairingView::buyButton() {
    KivoPairingModel& model = *model_;
    if (!model.shopAddress()) {
        return Text(QStringLiteral("No shop is set up for this copy of PlumLoft, so kivo cannot be bought from here."))
            .font(DSFont::regular14())
            .foregroundColor(theme().grayColor.get())
            .multilineTextAlignment(TextAlignment::Center)
            .frame({.maxWidth = kInfinity});
    }
    return plainButton(Text(QStringLiteral("Buy kivo"))
                           .font(DSFont::semibold16())
                           .foregroundColor(theme().mainThemeDarkForegroundColor.get())
                           .padding(EdgeInsets{7, 22, 7, 22})
                           .frame({.maxWidth = kInfinity})
                           .overlay(View(Capsule().stroke(theme().grayColor.get(), 1))),
                       [&model] { model.openBuyLink(); });
}

View KivoPairingView::candidateRow(const KivoPairingModel::Candidate& candidate, Date now) {
    KivoPairingModel& model = *model_;
    const QString id = candidate.id;
    const View lines =
        VStack(
            HorizontalAlignment::leading(), 2,
            {Text(model.candidateTitle(id)).font(DSFont::medium16()).foregroundColor(theme().mainThemeDarkForegroundColor.get()),
             Text(KivoPairingModel::proximityText(candidate.sighting, now))
                 .font(DSFont::regular14())
                 .foregroundColor(theme().grayColor.get()),
             Text(model.claimLabel(id)).font(DSFont::regular14()).foregroundColor(toneColor(model.claimTone(id)))})
            .onAppear([&model, id] { model.lookUpClaim(id); });
    const View label = HStack(VerticalAlignment::center(), 12, {radioWaves(), lines, Spacer()})
                           .padding(12)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                           .contentShape(Rectangle())
                           .background(View(RoundedRectangle(10)).foregroundColor(theme().lightBackgroundColor.get()));
    return plainButton(label, [&model, id] { model.selectCandidate(id); }).id(id);
}

View KivoPairingView::discoveryPage(Date now) {
    KivoPairingModel& model = *model_;
    Views items{title(QStringLiteral("Add your kivo")), bodyText(model.bluetoothLine())};
    const auto candidates = model.candidates();
    if (!candidates.empty()) {
        Views rows;
        for (const auto& candidate : candidates) {
            rows.push_back(candidateRow(candidate, now));
        }
        items.push_back(ScrollView(VStack(HorizontalAlignment::center(), 8, std::move(rows)))
                            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
    } else {
        items.push_back(Spacer());
        if (const QString notice = model.existingKivosNotice(); !notice.isEmpty()) {
            items.push_back(
                HStack(
                    VerticalAlignment::center(), 12,
                    {radioWaves(),
                     Text(notice).font(DSFont::medium16()).foregroundColor(theme().mainThemeDarkForegroundColor.get()), Spacer()})
                    .padding(12)
                    .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                    .background(View(RoundedRectangle(10)).foregroundColor(theme().lightBackgroundColor.get())));
            items.push_back(Spacer());
        }
        if (model.isListening()) {
            items.push_back(HStack({Spacer(), ProgressView().progressViewStyle(ProgressViewStyle::Circular), Spacer()}));
        }
        items.push_back(Spacer());
        items.push_back(Text(QStringLiteral("Not seeing it? Remember to pull the tab to activate your new kivo"))
                            .font(DSFont::regular14())
                            .foregroundColor(theme().grayColor.get())
                            .multilineTextAlignment(TextAlignment::Center)
                            .frame({.maxWidth = kInfinity}));
        items.push_back(buyButton());
    }
    items.push_back(HStack({Spacer(), textButton(QStringLiteral("Cancel"), theme().mainThemeDarkForegroundColor.get(), [&model] {
                                          model.cancelSheet();
                                      }).keyboardShortcut(KeyboardShortcut::cancelAction())}));
    return VStack(HorizontalAlignment::leading(), 12, std::move(items)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

View KivoPairingView::calibrationPage() {
    KivoPairingModel& model = *model_;
    return VStack(HorizontalAlignment::leading(), 16,
                  {Make<KivoComputerCalibrationStep>(std::ref(*services_.engine), model.draft()->id,
                                                     std::function<void()>([&model] { model.calibrationDone(); })),
                   Spacer(0),
                   HStack({Spacer(), plainButton(Text(QStringLiteral("Cancel"))
                                                     .font(theme().regularMediumFont)
                                                     .foregroundColor(theme().mainThemeDarkForegroundColor.get()),
                                                 [&model] { model.cancelCalibration(); })
                                         .keyboardShortcut(KeyboardShortcut::cancelAction())})})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

View KivoPairingView::joinPage() {
    KivoPairingModel& model = *model_;
    const Kivo draft = *model.draft();
    Views items{title(QStringLiteral("Join ") + draft.name)};
    if (model.showsNoBatteryNotice()) {
        items.push_back(
            Text(QStringLiteral(
                     "This computer does not move, so Kivo cannot tell when you walk away. Near mode still works as an on and "
                     "off switch for this room."))
                .font(DSFont::regular14())
                .foregroundColor(theme().mainThemeHighlightColor.get())
                .fixedSize(false, true)
                .padding(10)
                .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                .background(View(RoundedRectangle(8)).foregroundColor(theme().lightBackgroundColor.get())));
    }
    const auto gray = [](const QString& text) {
        return Text(text).font(DSFont::regular14()).foregroundColor(theme().grayColor.get()).fixedSize(false, true);
    };
    items.push_back(KivoSectionCard(
        QStringLiteral("This Kivo"),
        VStack(HorizontalAlignment::leading(), 6,
               {Text(draft.name).font(DSFont::medium16()).foregroundColor(theme().mainThemeDarkForegroundColor.get()),
                gray(kivoJoinModeSummary(draft)), gray(kivoJoinScheduleSummary(draft)),
                gray(QStringLiteral("Choose what this computer blocks. The owner controls the zone and range."))})));
    // The draft may be gone while this page is still drawn (the sheet signed out); it then reads as drawn.
    const Binding<Kivo> kivo([&model, draft] { return model.draft().value_or(draft); },
                             [&model](Kivo edited) {
                                 if (model.draft()) {
                                     model.setDraft(edited);
                                 }
                             });
    // The chooser may answer after the sheet has gone; its answer then goes nowhere.
    const KivoAppPicker pick = services_.pickApp;
    const PresentApplicationPicker pickWhileShown = [&model, pick](std::function<void(std::optional<BlockedAppInfo>)> done) {
        if (pick) {
            pick(model.whileAlive(std::move(done)));
        }
    };
    items.push_back(Make<KivoAppsSection>(
        kivo, pickWhileShown, services_.installedBrowsers,
        Binding<QString>([&model] { return model.newAllowedSite(); }, [&model](QString text) { model.setNewAllowedSite(text); }),
        Binding<QString>([&model] { return model.newBlockedSite(); },
                         [&model](QString text) { model.setNewBlockedSite(text); })));

    const bool canJoin = model.canJoin();
    const View join = plainButton(
        Text(QStringLiteral("Join"))
            .font(DSFont::semibold16())
            .foregroundColor(theme().mainThemeDarkForegroundColor.get())
            .padding(EdgeInsets{7, 22, 7, 22})
            .background(View(Capsule()).foregroundColor(theme().mainThemeForegroundColor.get()))
            .opacity(canJoin ? 1.0 : 0.4),
        [&model] { model.completeJoin(); }, canJoin);
    return VStack(HorizontalAlignment::leading(), 16,
                  {ScrollView(VStack(HorizontalAlignment::leading(), 16, std::move(items)).frame({.maxWidth = kInfinity}))
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                   HStack(VerticalAlignment::center(), std::nullopt,
                          {textButton(QStringLiteral("Back"), theme().mainThemeDarkForegroundColor.get(),
                                      [&model] { model.backToDiscovery(); }),
                           Spacer(),
                           textButton(QStringLiteral("Cancel"), theme().mainThemeDarkForegroundColor.get(),
                                      [&model] { model.cancelSheet(); })
                               .keyboardShortcut(KeyboardShortcut::cancelAction()),
                           join})})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

}  // namespace plumloft
