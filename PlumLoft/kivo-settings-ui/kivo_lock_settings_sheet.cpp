#include "PlumLoft/kivo-settings-ui/kivo_lock_settings_sheet.h"

#include <QStringList>

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-settings-ui/kivo_lock_settings_form.h"
#include "PlumLoft/kivo-settings-ui/kivo_passcode_entry.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "PlumLoft/model/kivo_status.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/system_controls.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct LockSheetStyle {
    double width = 440;
    double spacing = 16;
    double radius = 16;
    double descriptionRadius = 12;
    double icon = 32;
    double confirmCircle = 56;
    double pillHeight = 40;
    double confirmPillHeight = 48;
    double timerRowHeight = 40;
};

const LockSheetStyle& lockSheetStyle() {
    static const LockSheetStyle shared;
    return shared;
}

DSIcon iconOf(KivoLockType type) {
    switch (type) {
    case KivoLockType::passcode:
        return DSIcon::lock;
    case KivoLockType::timer:
        return DSIcon::customStopwatch;
    case KivoLockType::kivo:
        break;
    }
    return DSIcon::customKivo;
}

}  // namespace

KivoLockSettingsSheet::KivoLockSettingsSheet(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId,
                                             std::optional<QString> warningMessage,
                                             std::function<void(const Kivo&)> onLockEngaged, std::function<void()> onClose)
    : engine_(engine),
      warningMessage_(std::move(warningMessage)),
      observed_(this, engine),
      form_(std::make_shared<KivoLockSettingsForm>(engine, std::move(kivoId), std::move(onLockEngaged), std::move(onClose))) {
    (*form_)->load();
}

KivoLockSettingsSheet::~KivoLockSettingsSheet() = default;

std::function<void()> KivoLockSettingsSheet::act(std::function<void(KivoLockSettingsForm&)> action) {
    const auto form = *form_;
    const auto redraw = revision_.binding();
    return [form, redraw, action = std::move(action)] {
        action(*form);
        redraw.set(redraw.get() + 1);
    };
}

View KivoLockSettingsSheet::settings() {
    const auto form = *form_;
    const auto stored = form->kivo();
    const bool locked = form->isLocked();
    const bool owner = form->isOwner();
    const bool lockOn = stored->lockSettings.value_or(false);
    const auto redraw = revision_.binding();

    Views rows{VStack(HorizontalAlignment::center(), 8,
                      {Text(QStringLiteral("Lock settings"))
                           .font(DSFont::medium20())
                           .foregroundColor(DSColor::fgPrimary())
                           .accessibilityAddTraits(traits::header),
                       Text(QStringLiteral("Prevent impulsive changes with kivo"))
                           .font(DSFont::regular16())
                           .foregroundColor(DSColor::fgSecondary())
                           .multilineTextAlignment(TextAlignment::Center)})
                   .frame({.maxWidth = kInfinity})};
    if (locked && warningMessage_) {
        rows.push_back(KivoWarningNote(*warningMessage_, stored->lockTypeRaw == QLatin1String("passcode")
                                                             ? act([](KivoLockSettingsForm& f) { f.unlockWithPasscode(); })
                                                             : std::function<void()>()));
    }
    const Binding<bool> enabled([stored] { return stored->lockSettings.value_or(false); },
                                [form, redraw](bool on) {
                                    form->setLockEnabled(on);
                                    redraw.set(redraw.get() + 1);
                                });
    rows.push_back(PLCard(0, {PLToggleRow(QStringLiteral("Lock enabled"), std::nullopt, std::nullopt, enabled)})
                       .disabled(locked || !owner)
                       .opacity(locked || !owner ? 0.4 : 1.0));

    const Binding<KivoLockType> type([form] { return form->draftType(); },
                                     [form, redraw](KivoLockType chosen) {
                                         form->setDraftType(chosen);
                                         redraw.set(redraw.get() + 1);
                                     });
    std::vector<PLChoice<KivoLockType>> types;
    for (const KivoLockType option : kAllKivoLockTypes) {
        types.push_back({option, kivoLockTypeTitle(option)});
    }
    Views details{
        PLSegmentedChoice<KivoLockType>(std::move(types), type),
        VStack(HorizontalAlignment::center(), 8,
               {DSIconView(iconOf(form->draftType()), lockSheetStyle().icon).foregroundColor(DSColor::fgPrimary()),
                Text(form->lockDescription())
                    .font(DSFont::regular14())
                    .foregroundColor(DSColor::fgSecondary())
                    .multilineTextAlignment(TextAlignment::Center)})
            .padding(EdgeInsets{24, 16, 24, 16})
            .frame({.maxWidth = kInfinity})
            .background(View(RoundedRectangle(lockSheetStyle().descriptionRadius)).foregroundColor(DSColor::bgTertiary()))
            .accessibilityElement(AccessibilityChildBehavior::Combine)};
    if (form->draftType() == KivoLockType::passcode) {
        details.push_back(
            Button(form->draftPasscode().isEmpty() ? QStringLiteral("Create passcode") : QStringLiteral("Change passcode"),
                   act([](KivoLockSettingsForm& f) { f.choosePasscode(); }))
                .buttonStyle(PLPillButtonStyle(PLPillKind::primary, lockSheetStyle().pillHeight))
                .cursor(CursorShape::PointingHand));
    } else if (form->draftType() == KivoLockType::timer) {
        QStringList titles;
        int selected = 0;
        for (size_t i = 0; i < kAllKivoLockTimerOptions.size(); ++i) {
            titles.append(title(kAllKivoLockTimerOptions[i]));
            if (kAllKivoLockTimerOptions[i] == form->draftTimer()) {
                selected = int(i);
            }
        }
        details.push_back(
            HStack(VerticalAlignment::center(), 12,
                   {Text(QStringLiteral("Timer")).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()), Spacer(12),
                    SystemMenuPicker(QStringLiteral("Timer"), titles, selected,
                                     [form, redraw](int index) {
                                         if (index >= 0 && size_t(index) < kAllKivoLockTimerOptions.size()) {
                                             form->setDraftTimer(kAllKivoLockTimerOptions[size_t(index)]);
                                         }
                                         redraw.set(redraw.get() + 1);
                                     })})
                .frame({.minHeight = lockSheetStyle().timerRowHeight})
                .padding(edges::horizontal, 4));
    }
    const bool editable = owner && !lockOn;
    rows.push_back(VStack(HorizontalAlignment::leading(), lockSheetStyle().spacing, std::move(details))
                       .padding(16)
                       .frame({.maxWidth = kInfinity})
                       .background(View(RoundedRectangle(lockSheetStyle().radius)).foregroundColor(DSColor::bgSecondary()))
                       .disabled(!editable)
                       .opacity(editable ? 1.0 : 0.5));
    rows.push_back(KivoSheetDoneRow(act([](KivoLockSettingsForm& f) { f.done(); })));
    return KivoSheetFrame(lockSheetStyle().width, std::move(rows));
}

View KivoLockSettingsSheet::confirm() {
    return KivoSheetFrame(
        lockSheetStyle().width,
        {VStack(HorizontalAlignment::center(), lockSheetStyle().spacing,
                {DSIconView(DSIcon::lock, lockSheetStyle().icon)
                     .foregroundColor(DSColor::fgWarning())
                     .frame(lockSheetStyle().confirmCircle, lockSheetStyle().confirmCircle)
                     .background(View(Circle()).foregroundColor(DSColor::bgWarning()))
                     .accessibilityHidden(),
                 VStack(HorizontalAlignment::center(), 8,
                        {Text(QStringLiteral("Lock settings?"))
                             .font(DSFont::medium20())
                             .foregroundColor(DSColor::fgPrimary())
                             .accessibilityAddTraits(traits::header),
                         Text(QStringLiteral("You will not be able to change any settings once the lock is on."))
                             .font(DSFont::regular16())
                             .foregroundColor(DSColor::fgSecondary())
                             .multilineTextAlignment(TextAlignment::Center)
                             .fixedSize(false, true)})})
             .frame({.maxWidth = kInfinity})
             .padding(edges::top, 8),
         VStack(HorizontalAlignment::center(), lockSheetStyle().spacing,
                {KivoSheetPill(QStringLiteral("Lock"), PLPillButtonStyle(PLPillKind::primary, lockSheetStyle().confirmPillHeight),
                               act([](KivoLockSettingsForm& f) { f.engage(); })),
                 KivoSheetPill(QStringLiteral("Cancel"),
                               PLPillButtonStyle(PLPillKind::secondary, lockSheetStyle().confirmPillHeight),
                               act([](KivoLockSettingsForm& f) { f.cancelConfirmation(); }))
                     .keyboardShortcut(KeyboardShortcut::cancelAction())})
             .padding(edges::top, 8)});
}

View KivoLockSettingsSheet::body() {
    const auto form = *form_;
    if (!form->kivo()) {
        return KivoSheetFrame(lockSheetStyle().width, {});
    }
    switch (form->step()) {
    case KivoLockSettingsForm::Step::passcode: {
        const auto mode = form->passcodeMode().value_or(KivoPasscodeFlow::Mode::set(std::nullopt));
        const auto redraw = revision_.binding();
        return KivoSheetFrame(
            lockSheetStyle().width,
            {Make<KivoPasscodeEntry>(mode, std::function<void(QString)>([form, redraw](const QString& passcode) {
                                         form->passcodeAccepted(passcode);
                                         redraw.set(redraw.get() + 1);
                                     }),
                                     act([](KivoLockSettingsForm& f) { f.passcodeCancelled(); }))
                 .id(QString::number(int(mode.kind)) + mode.expected.value_or(QStringLiteral("-")))});
    }
    case KivoLockSettingsForm::Step::confirm:
        return confirm();
    case KivoLockSettingsForm::Step::settings:
        break;
    }
    return settings();
}

}  // namespace plumloft
