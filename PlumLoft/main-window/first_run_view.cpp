#include "PlumLoft/main-window/first_run_view.h"

#include <numbers>

#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/flow_layout.h"
#include "PlumLoft/ui-kit/system_browser_card.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "PlumLoft/websites-home/websites_kit.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

View SystemSiteChip(const QString& site, bool isOn, std::function<void()> action) {
    Views row;
    if (isOn) {
        row.push_back(designIcon(QStringLiteral("ds-checkmark"), 16, DSColor::fgAccent()));
    }
    row.push_back(Text(site).font(designFont(15, Font::Weight::Regular)).foregroundColor(DSColor::fgPrimary()).lineLimit(1));
    View label = HStack(VerticalAlignment::center(), 8, std::move(row))
                     .padding(edges::horizontal, 18)
                     .frame({.height = 44})
                     .background(View(Capsule()).foregroundColor(isOn ? DSColor::bgAccentInverse() : DSColor::bgSecondary()))
                     .contentShape(Capsule());
    View chip = Button(label, std::move(action)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
    return isOn ? chip.accessibilityAddTraits(traits::selected) : chip;
}

View SystemFirstRunButtons(const QString& continueTitle, bool continueEnabled, bool returnContinues,
                           std::function<void()> onContinue, std::function<void()> onNotNow) {
    View next = pillButton(continueTitle, PillKind::primary, 50, std::move(onContinue), true)
                    .frame({.width = 268})
                    .disabled(!continueEnabled)
                    .opacity(continueEnabled ? 1 : 0.5);
    if (returnContinues) {
        next = next.keyboardShortcut(KeyboardShortcut::defaultAction());
    }
    const View notNow = Button(Text(QStringLiteral("Not now"))
                                   .font(DSFont::semibold16())
                                   .foregroundColor(DSColor::fgSecondary())
                                   .padding(edges::horizontal, 16)
                                   .frame({.height = 44})
                                   .contentShape(Rectangle()),
                               std::move(onNotNow))
                            .buttonStyle(buttonstyles::plain())
                            .cursor(CursorShape::PointingHand);
    return VStack(HorizontalAlignment::center(), 4, {next, notNow});
}

FirstRunView::FirstRunView(std::function<void()> onFinish)
    : onFinish_(std::move(onFinish)), model_(this, [this] {
          return std::make_shared<FirstRunModel>(environment_->engine, environment_->suite, [this] { onFinish_(); });
      }) {}

View FirstRunView::websiteStep() {
    FirstRunModel* model = model_.get().get();
    Views chips;
    for (const QString& site : model->sites.get()) {
        chips.push_back(SystemSiteChip(site, model->picked->contains(site), [model, site] { model->toggleSite(site); }).id(site));
    }
    const View field = withAppAccent(TextField(QStringLiteral("Add another website"), bindingOf(model->newSite))
                                         .textFieldStyle(TextFieldStyle::Plain)
                                         .font(designFont(15, Font::Weight::Regular))
                                         .foregroundColor(DSColor::fgPrimary())
                                         .multilineTextAlignment(TextAlignment::Center)
                                         .padding(edges::horizontal, 18)
                                         .frame(360, 44)
                                         .background(View(Capsule()).foregroundColor(DSColor::bgSecondary()))
                                         .overlay(View(Capsule().stroke(DSColor::bgTertiary(), 1)))
                                         .accessibilityLabel(QStringLiteral("Another website"))
                                         .onSubmit([model] { model->addTypedSite(); }));
    Views items{Text(QStringLiteral("Pick websites to limit"))
                    .font(SystemFont::stepTitle())
                    .foregroundColor(DSColor::fgPrimary())
                    .multilineTextAlignment(TextAlignment::Center),
                Text(QStringLiteral("You can add apps and change this later."))
                    .font(DSFont::regular16())
                    .lineSpacing(4)
                    .foregroundColor(DSColor::fgSecondary())
                    .multilineTextAlignment(TextAlignment::Center),
                CustomLayout(std::make_shared<SystemFlowLayout>(10, false), std::move(chips)).padding(edges::top, 28 - 12),
                field.padding(edges::top, 16 - 12)};
    if (const QString message = model->typedSiteMessage(); !message.isEmpty()) {
        items.push_back(Text(message)
                            .font(DSFont::regular14())
                            .foregroundColor(DSColor::fgWarning())
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true)
                            .frame({.width = 360})
                            .accessibilityIdentifier(QStringLiteral("typedSiteMessage")));
    }
    return VStack(HorizontalAlignment::center(), 12, std::move(items)).frame({.width = 560});
}

View FirstRunView::browserStep() {
    SystemBrowserAccess* access = shell_->browserAccess.get();
    Views content{Text(QStringLiteral("Allow browser access"))
                      .font(SystemFont::stepTitle())
                      .foregroundColor(DSColor::fgPrimary())
                      .multilineTextAlignment(TextAlignment::Center),
                  Text(systemBrowserAccessExplanation())
                      .font(DSFont::regular16())
                      .lineSpacing(4)
                      .foregroundColor(DSColor::fgSecondary())
                      .multilineTextAlignment(TextAlignment::Center)
                      .frame({.width = 360})
                      .fixedSize(false, true)};
    if (access) {
        content.push_back(Make<SystemBrowserCard>(shell_->browserAccess).padding(edges::top, 28 - 12));
        content.push_back(Make<SystemBrowserNotes>(shell_->browserAccess));
    }
    content.push_back(shellExtensionOffer());
    return VStack(HorizontalAlignment::center(), 12, std::move(content)).frame({.width = 440}).onAppear([access] {
        if (access) {
            access->startObserving();
        }
    });
}

View FirstRunView::shellExtensionOffer() {
    ShellEnvironment& shell = *shell_;
    const bool offered = *shell.shellExtensionOff && shell.enableShellExtension;
    if (!offered && *extensionRequest_ == ShellExtensionRequest::notAsked) {
        return EmptyView();
    }
    // Apps are seen and paused on GNOME only through the extension, which GNOME loads at the next log-in.
    const QString lead = QStringLiteral(
        "On GNOME, PlumLoft sees the app in front and keeps the pause window above it "
        "through its GNOME Shell extension. Turn it on, then log out and back in.");
    const ThisDesktopRow row = thisDesktopRow(lead, offered, *extensionRequest_);
    Views items{Text(row.text)
                    .font(DSFont::regular14())
                    .lineSpacing(3)
                    .foregroundColor(DSColor::fgSecondary())
                    .multilineTextAlignment(TextAlignment::Center)
                    .frame({.width = 360})
                    .fixedSize(false, true)
                    .accessibilityIdentifier(QStringLiteral("shellExtensionOffer"))};
    if (row.offersTurnOn) {
        items.push_back(pillButton(QStringLiteral("Turn On Extension"), PillKind::secondary, 36,
                                   turnOnShellExtension(extensionRequest_.binding(), std::weak_ptr<const bool>(*alive_),
                                                        shell.enableShellExtension))
                            .disabled(!row.turnOnEnabled));
    }
    return VStack(HorizontalAlignment::center(), 10, std::move(items)).padding(edges::top, 20);
}

View FirstRunView::body() {
    FirstRunModel* model = model_.get().get();
    const bool websites = *model->step == FirstRunModel::Step::websites;
    const View buttons = websites ? SystemFirstRunButtons(
                                        QStringLiteral("Continue"), model->continueEnabled(), false,
                                        [model] { model->continueFromWebsites(); }, [model] { model->skipWebsites(); })
                                  : SystemFirstRunButtons(
                                        QStringLiteral("Continue"), true, true, [model] { model->finish(false); },
                                        [model] { model->finish(true); });
    const double topMax = websites ? 140 : 150;
    const View content = websites ? websiteStep() : browserStep();
    const View scroll = GeometryReader([=](const GeometryProxy& proxy) {
        return ScrollView(VStack(HorizontalAlignment::center(), 0,
                                 {Spacer(56).frame({.maxHeight = topMax}).layoutPriority(1), content, Spacer(24),
                                  buttons.padding(edges::bottom, 36)})
                              .frame({.maxWidth = kInfinity, .minHeight = proxy.size.height()}));
    });
    Views layers{scroll};
    if (!websites) {
        layers.push_back(Button(designIcon(dsicon::assetName(DSIcon::arrowRight), 20, DSColor::fgSecondary())
                                    .rotationEffect(Angle::fromRadians(std::numbers::pi))
                                    .frame(40, 40)
                                    .background(View(Circle()).foregroundColor(DSColor::bgTertiary()))
                                    .contentShape(Circle()),
                                [model] { model->back(); })
                             .buttonStyle(buttonstyles::plain())
                             .cursor(CursorShape::PointingHand)
                             .keyboardShortcut(QStringLiteral("["), modifiers::command)
                             .accessibilityLabel(QStringLiteral("Back"))
                             .padding(EdgeInsets{56, 20, 0, 0}));
    }
    return ZStack(Alignment::topLeading(), std::move(layers))
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .onAppear([model] { model->shown(); });
}

}  // namespace plumloft
