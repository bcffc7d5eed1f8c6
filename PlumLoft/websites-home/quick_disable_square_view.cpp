#include "PlumLoft/websites-home/quick_disable_square_view.h"

#include <cmath>
#include <numbers>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/square_chrome.h"
#include "PlumLoft/ui-kit/websites_pickers.h"
#include "PlumLoft/websites-home/quick_disable.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "PlumLoft/websites-home/websites_kit.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

View shieldIcon() {
    return designIcon(QStringLiteral("ds-shield-slash"), 28, DSColor::fgSecondary());
}

}  // namespace

QuickDisableSquare::QuickDisableSquare()
    : model_(this, [this] {
          return std::make_shared<QuickDisableSquareModel>(environment_->settings, environment_->gate,
                                                           QuickDisableDrawerState::shared(), environment_->suite);
      }) {}

View QuickDisableSquare::body() {
    QuickDisableSquareModel* model = model_.get().get();
    QuickDisableDrawerState& state = QuickDisableDrawerState::shared();
    WebsitesEnvironment* environment = environment_.get().get();
    const View tile = Observing(&state, &environment->settings, model, [model] {
        return TimelineView(TimelineSchedule::periodic(Clock::current().now(), 1), [model](Date now) {
            View chrome;
            switch (model->face(now)) {
            case QuickDisableSquareModel::Face::running:
                chrome = SquareChrome({DSColor::bgAccentInverse(), QStringLiteral("Blocking disabled"), DSColor::fgPrimary(),
                                       model->status(now), DSColor::fgAccent(),
                                       SquarePill(model->remainingText(), DSColor::fgPrimary())});
                return Button(chrome, [model] { model->cancelDisable(); })
                    .buttonStyle(buttonstyles::plain())
                    .cursor(CursorShape::PointingHand)
                    .accessibilityHint(QStringLiteral("Turns blocking back on"));
            case QuickDisableSquareModel::Face::waiting: {
                chrome = SquareChrome({DSColor::bgSecondary(), QStringLiteral("Disable blocking"), DSColor::fgPrimary(),
                                       model->status(now), DSColor::fgSecondary(), shieldIcon()});
                const double shake = 6 * std::sin(6 * std::numbers::pi * *model->refusedTaps);
                return Button(chrome, [model] { model->refuseTap(); })
                    .buttonStyle(buttonstyles::plain())
                    .cursor(CursorShape::PointingHand)
                    .offset(shake, 0)
                    .animation(Animation::easeInOut(0.4), *model->refusedTaps)
                    .accessibilityValue(model->status(now));
            }
            case QuickDisableSquareModel::Face::ready:
                break;
            }
            chrome = SquareChrome({DSColor::bgSecondary(), QStringLiteral("Disable blocking"), DSColor::fgPrimary(),
                                   model->durationLabel(), DSColor::fgSecondary(), shieldIcon()});
            return Button(chrome, [model] { model->requestDrawer(); })
                .buttonStyle(buttonstyles::plain())
                .cursor(CursorShape::PointingHand)
                .accessibilityValue(model->durationLabel());
        });
    });
    return tile.accessibilityIdentifier(QStringLiteral("quickDisable.tile"))
        .onAppear([model, environment] {
            model->armDelay();
            model->setHostWindow(environment->window);
        })
        .onDisappear([&state] { state.isOpen.set(false); })
        .onReceive(NotificationPublisher::named(QString::fromLatin1(kLocksReengagedNotification)),
                   [&state](const Notification&) { state.isOpen.set(false); })
        // The wait is owed each time the application is opened, not only when the tile is first made.
        .onReceive(NotificationPublisher::named(QString::fromLatin1(kApplicationBecameActiveNotification)),
                   [model](const Notification&) { model->armDelay(); })
        .onReceive(NotificationPublisher::named(QString::fromLatin1(kMainWindowBecameKeyNotification)),
                   [model](const Notification&) { model->hostWindowBecameKey(); })
        .sheet(bindingOf(state.isOpen), [] { return Make<QuickDisableDrawer>(); });
}

QuickDisableDrawer::QuickDisableDrawer()
    : model_(this, [this] {
          return std::make_shared<QuickDisableDrawerModel>(environment_->settings, environment_->gate, environment_->suite,
                                                           [] { QuickDisableDrawerState::shared().isOpen.set(false); });
      }) {}

View QuickDisableDrawer::body() {
    QuickDisableDrawerModel* model = model_.get().get();
    RizovOdurivGlobalSettings& settings = environment_->settings;
    // Redrawn when the settings change: the switch, the wait and the duration shown are the settings' own values.
    return Observing(&settings, nullptr, nullptr, [model, &settings] {
        const View durationButton =
            Button(
                HStack(
                    VerticalAlignment::center(), 6,
                    {Text(model->currentDurationLabel()).font(DSFont::medium16()).lineLimit(1).fixedSize(),
                     View(Image::system(QStringLiteral("chevron.up.chevron.down"))).font(designFont(12, Font::Weight::Medium))})
                    .foregroundColor(DSColor::fgAccent())
                    .padding(edges::vertical, 10)
                    .contentShape(Rectangle()),
                [model] { model->showDurations.set(true); })
                .buttonStyle(buttonstyles::plain())
                .cursor(CursorShape::PointingHand)
                .accessibilityLabel(QStringLiteral("Duration"))
                .popover(bindingOf(model->showDurations), Edge::Bottom, [model, &settings] {
                    return WebsitesOptionList(settings.disableBlockingTimeLabels(), *settings.disableBlockingTimesIndex,
                                              [model](int index) { model->selectDuration(index); });
                });

        Views lockRows{PLToggleRow(QStringLiteral("Lock Quick Disable button"), std::nullopt, std::nullopt,
                                   Binding<bool>([&settings] { return *settings.lockQuickDisableButtonEnabled; },
                                                 [model](bool on) { model->setLockEnabled(on); }))};
        if (*settings.lockQuickDisableButtonEnabled) {
            lockRows.push_back(PLRowDivider(16));
            // A longer wait goes through the model, which asks first; the row shows the stored wait meanwhile.
            lockRows.push_back(WebsitesPickerRow(QStringLiteral("Timer"), settings.lockQuickDisableTimeLabels(),
                                                 Binding<int>([&settings] { return *settings.lockQuickDisableTimesIndex; },
                                                              [model](int index) { model->chooseLockWait(index); })));
        }

        return VStack(HorizontalAlignment::center(), 0,
                      {sheetHeader(QString(), [model] { model->close(); }),
                       VStack(HorizontalAlignment::center(), 40,
                              {VStack(HorizontalAlignment::center(), 16,
                                      {Text(model->headline())
                                           .font(DSFont::regular16())
                                           .foregroundColor(DSColor::fgSecondary())
                                           .multilineTextAlignment(TextAlignment::Center)
                                           .lineSpacing(4)
                                           .fixedSize(false, true)
                                           .padding(edges::horizontal, 24),
                                       HStack(VerticalAlignment::center(), 12,
                                              {durationButton, Spacer(),
                                               pillButton(QStringLiteral("Disable blocking"), PillKind::primary, 40,
                                                          [model] { model->disableTapped(); })})
                                           .padding(EdgeInsets{12, 16, 12, 16})
                                           .background(View(RoundedRectangle(16)).foregroundColor(DSColor::bgSecondary()))}),
                               VStack(HorizontalAlignment::center(), 16,
                                      {Text(QStringLiteral("Make it harder to disable blocking on impulse"))
                                           .font(DSFont::regular16())
                                           .foregroundColor(DSColor::fgSecondary())
                                           .multilineTextAlignment(TextAlignment::Center)
                                           .fixedSize(false, true)
                                           .padding(edges::horizontal, 24),
                                       VStack(HorizontalAlignment::leading(), 0, std::move(lockRows))
                                           .padding(edges::vertical, 4)
                                           .background(View(RoundedRectangle(16)).foregroundColor(DSColor::bgSecondary()))})})
                           .padding(edges::horizontal, 16),
                       pillButton(
                           QStringLiteral("Done"), PillKind::primary, 48, [model] { model->close(); }, true)
                           .keyboardShortcut(KeyboardShortcut::defaultAction())
                           .padding(EdgeInsets{24, 16, 24, 16})})
            .frame({.width = 420})
            .background(View(DSColor::bgPrimary()).ignoresSafeArea())
            .alert(QStringLiteral("Lock Quick Disable button?"), bindingOf(model->showLongWait),
                   {AlertButton::cancel(QStringLiteral("Never mind"), [model] { model->pendingDelayIndex.set(std::nullopt); }),
                    AlertButton::normal(QStringLiteral("Use this wait"),
                                        [model] {
                                            if (const std::optional<int> index = *model->pendingDelayIndex) {
                                                model->saveLockWaitIndex(*index);
                                            }
                                        })},
                   model->longWaitMessage())
            .alert(QStringLiteral("Should Quick Disable apply to kivos?"), bindingOf(model->showKivoQuestion),
                   {AlertButton::normal(QStringLiteral("No"), [model] { model->declineKivoQuestion(); }),
                    AlertButton::destructive(QStringLiteral("Disable kivos"), [model] { model->answerKivoQuestion(); })},
                   QStringLiteral("You can change this later in the kivo's Range settings, under Customize blocking."));
    });
}

}  // namespace plumloft
