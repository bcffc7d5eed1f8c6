#include "PlumLoft/kivo-settings-ui/kivo_settings_page.h"

#include <QLocale>
#include <QStringList>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-kit-ui/kivo_chip_display.h"
#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_lock_settings_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_passcode_entry.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_card.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_editor_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_edits.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_kind_picker.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SettingsPageStyle {
    double titleSpacing = 10;
    double titleMaxWidth = 360;
    double columnWidth = 600;
    double top = 12;
    double bottom = 40;
    double spacing = 16;
    double lockedOpacity = 0.4;
    double memberLockRowOpacity = 0.6;
    // The kind picker closes before the editor opens, so the two never overlap.
    TimeInterval editorDelay = 0.3;
};

const SettingsPageStyle& style() {
    static const SettingsPageStyle shared;
    return shared;
}

bool isOwner(const Kivo& kivo) {
    return kivo.isCloudOwner.value_or(true);
}

// Dimmed and inert while the Kivo's lock holds.
View lockable(View content, bool isLocked) {
    return std::move(content).opacity(isLocked ? style().lockedOpacity : 1.0).disabled(isLocked).allowsHitTesting(!isLocked);
}

}  // namespace

QString KivoSettingsSheet::id() const {
    switch (kind) {
    case Case::editInterval:
        return scheduleEditSheetId(windowKind, interval.id);
    case Case::members:
        return QStringLiteral("members");
    case Case::lock:
        return QStringLiteral("lock");
    case Case::unlockPasscode:
        return QStringLiteral("unlockPasscode");
    case Case::chooseKind:
        break;
    }
    return QStringLiteral("chooseKind");
}

KivoSettingsPage::KivoSettingsPage(QString kivoId, std::function<void()> onBack, std::shared_ptr<KivoSettingsEngine> engine,
                                   std::shared_ptr<KivoMembersSource> members)
    : kivoId_(std::move(kivoId)), onBack_(std::move(onBack)), engine_(this, std::move(engine)), members_(std::move(members)) {}

QString KivoSettingsPage::title(const Kivo& kivo) {
    return kivo.name.isEmpty() ? kivo.id : kivo.name;
}

QString KivoSettingsPage::breakText(const Kivo& kivo, bool owner, Date now) {
    const Date end = Date::fromSecondsSince1970(double(kivo.disabledUntil.value_or(0)));
    const Calendar calendar = Calendar::current();
    const QString when = calendar.isSameDay(end, now) ? QLocale().toString(calendar.toDateTime(end).time(), QLocale::ShortFormat)
                                                      : calendar.format(end, QStringLiteral("MMM d"));
    return QStringLiteral("Kivo disabled until ") + when +
           (owner ? QStringLiteral(".\nRe-enable now to turn blocks back on.")
                  : QStringLiteral(".\nOwner will re-enable to turn blocks back on."));
}

std::optional<QString> KivoSettingsPage::ownerFirstName(const std::vector<KivoMemberDisplay>& members) {
    for (const KivoMemberDisplay& member : members) {
        if (member.isOwner && member.personName != QLatin1String("Member")) {
            const QStringList parts = member.personName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            return parts.isEmpty() ? std::nullopt : std::optional(parts.first());
        }
    }
    return std::nullopt;
}

void KivoSettingsPage::closeSheet() {
    sheet_ = std::nullopt;
}

void KivoSettingsPage::store(const Kivo& edited) {
    if (engine_->storeKivo(edited) == KivoSettingsEngine::StoreResult::refusedByLock) {
        if (const auto stored = engine_->kivo(kivoId_)) {
            engine_->showKivoLockPrompt(*stored);
        }
    }
}

void KivoSettingsPage::saveWindow(ScheduleKind kind, const ScheduleInterval& window, bool isNew) {
    if (const auto stored = engine_->kivo(kivoId_)) {
        const auto edit = saveScheduleWindow(*stored, engine_->isSettingsLocked(*stored), kind, window, isNew);
        if (edit.outcome == KivoScheduleEdit::Outcome::refusedByLock) {
            engine_->showKivoLockPrompt(*stored);
        } else if (edit.record) {
            store(*edit.record);
        }
    }
    closeSheet();
}

void KivoSettingsPage::deleteWindow(ScheduleKind kind, const QString& windowId) {
    if (const auto stored = engine_->kivo(kivoId_)) {
        const auto edit = deleteScheduleWindow(*stored, engine_->isSettingsLocked(*stored), kind, windowId);
        if (edit.outcome == KivoScheduleEdit::Outcome::refusedByLock) {
            engine_->showKivoLockPrompt(*stored);
        } else if (edit.record) {
            store(*edit.record);
        }
    }
    closeSheet();
}

void KivoSettingsPage::lockRowTapped(const Kivo& kivo) {
    if (lockRowAction(kivo) == KivoLockRowAction::switchOff) {
        Kivo edited = kivo;
        edited.lockSettings = false;
        store(edited);
        Logger::logEvent(QStringLiteral("kivoLockDisabled"), {{QStringLiteral("lockType"), QStringLiteral("kivo")}});
        return;
    }
    sheet_ = KivoSettingsSheet{KivoSettingsSheet::Case::lock};
}

std::vector<KivoMenuItem> KivoSettingsPage::optionsMenu(const Kivo& kivo) {
    std::vector<KivoMenuItem> items;
    const bool locked = engine_->isSettingsLocked(kivo);
    if (locked) {
        KivoMenuItem message{kivoLockMessage(kivo, engine_->bluetoothEnabled(), *lockTimerRemaining_)};
        if (lockType(kivo) == KivoLockType::passcode) {
            message.action = [this] { sheet_ = KivoSettingsSheet{KivoSettingsSheet::Case::unlockPasscode}; };
        }
        items.push_back(std::move(message));
    }
    if (isOwner(kivo)) {
        const bool isOn = !kivo.isDisabled && !kivo.isTemporarilyDisabled();
        // A Kivo that is off is switched back on at once; switching it off takes the disable sheet.
        KivoMenuItem enabled{QStringLiteral("Kivo enabled"), std::nullopt, isOn, !locked && !isOn};
        if (!isOn) {
            enabled.action = [this, id = kivo.id] { engine_->enableKivo(id); };
        }
        items.push_back(std::move(enabled));
    }
    return items;
}

View KivoSettingsPage::banners(const Kivo& kivo, bool owner, bool isLocked) {
    Views cards;
    const auto reEnable = [this, id = kivo.id] { engine_->enableKivo(id); };
    if (kivo.isDisabled) {
        cards.push_back(
            owner ? KivoWarningCard(QStringLiteral("Kivo is disabled. Re-enable to turn blocking back on."),
                                    QStringLiteral("Re-enable"), reEnable)
                  : KivoWarningCard(QStringLiteral("Kivo is disabled. Owner will re-enable to turn blocking back on.")));
    }
    const Date now = Clock::current().now();
    if (kivo.isTemporarilyDisabled(now)) {
        cards.push_back(owner ? KivoWarningCard(breakText(kivo, true, now), QStringLiteral("Re-enable"), reEnable)
                              : KivoWarningCard(breakText(kivo, false, now)));
    }
    if (isLocked) {
        std::function<void()> onTap;
        if (lockType(kivo) == KivoLockType::passcode) {
            onTap = [this] { sheet_ = KivoSettingsSheet{KivoSettingsSheet::Case::unlockPasscode}; };
        }
        cards.push_back(KivoWarningNote(kivoLockMessage(kivo, engine_->bluetoothEnabled(), *lockTimerRemaining_), onTap)
                            .accessibilityIdentifier(QStringLiteral("kivoLockNote")));
    }
    if (!isLocked && !engine_->bluetoothEnabled()) {
        cards.push_back(KivoBluetoothWarning());
    }
    if (!engine_->isPortable()) {
        cards.push_back(KivoWarningNote(
            QStringLiteral("This Mac does not move, so Kivo cannot tell when you walk away. Near mode still works as an on "
                           "and off switch for this room.")));
    }
    return VStack(HorizontalAlignment::leading(), style().spacing, std::move(cards));
}

View KivoSettingsPage::content(const Kivo& kivo) {
    const bool owner = isOwner(kivo);
    const bool isLocked = engine_->isSettingsLocked(kivo);
    const AppConfig& theme = themeOf(environment());
    const KivoChipDisplay chip =
        kivoStatusChip(engine_->status(kivo), kivo, engine_->bluetoothEnabled(), BluetoothAuthorization::allowedAlways,
                       Clock::current().now(), Calendar::current());

    const View header = HStack(VerticalAlignment::center(), style().titleSpacing,
                               {Text(title(kivo)).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()).lineLimit(1),
                                PLStatusChip(chip.title, chip.color)})
                            .frame({.maxWidth = style().titleMaxWidth})
                            .accessibilityElement(AccessibilityChildBehavior::Combine)
                            .accessibilityAddTraits(traits::header);
    const View options =
        KivoMenuButton(KivoMenuButtonStyle::circle, QStringLiteral("Kivo options"), [this, kivo] { return optionsMenu(kivo); });

    const auto onEdit = [this](ScheduleKind kind, ScheduleInterval window) {
        sheet_ = KivoSettingsSheet{KivoSettingsSheet::Case::editInterval, kind, std::move(window), false};
    };
    const View schedule = VStack(HorizontalAlignment::leading(), style().spacing,
                                 {KivoScheduleCard(
                                      theme, kivo, owner, ownerFirstName(engine_->members(kivo.id)),
                                      [this] { sheet_ = KivoSettingsSheet{KivoSettingsSheet::Case::chooseKind}; }, onEdit),
                                  PLCard(0, {KivoLockRow(kivo.lockSettings.value_or(false), [this, kivo] { lockRowTapped(kivo); })
                                                 .disabled(!owner)
                                                 .opacity(owner ? 1.0 : style().memberLockRowOpacity)})});

    Views blocks{banners(kivo, owner, isLocked)};
    if (members_) {
        // Reachable while locked: the members and their presence change nothing.
        blocks.push_back(PLCard(
            0,
            {PLListRow({.icon = DSIcon::customSocial, .title = QStringLiteral("Members"), .showsChevron = true, .action = [this] {
                            sheet_ = KivoSettingsSheet{KivoSettingsSheet::Case::members};
                        }})}));
    }
    blocks.push_back(lockable(schedule, isLocked));
    const View column = VStack(HorizontalAlignment::leading(), style().spacing, std::move(blocks))
                            .frame({.width = style().columnWidth, .alignment = Alignment::leading()})
                            .padding(EdgeInsets{style().top, 0, style().bottom, 0})
                            .frame({.maxWidth = kInfinity});

    return VStack(HorizontalAlignment::center(), 0,
                  {PLTopBar(QStringLiteral("Kivo"), onBack_, header, options), ScrollView(column)});
}

View KivoSettingsPage::sheetContent(const KivoSettingsSheet& sheet) {
    const auto close = [this] { closeSheet(); };
    const auto stored = engine_->kivo(kivoId_);
    switch (sheet.kind) {
    case KivoSettingsSheet::Case::chooseKind:
        return Make<KivoScheduleKindPicker>(stored && stored->isSingleAllDayInterval(),
                                            std::function<void(ScheduleKind)>([this](ScheduleKind kind) {
                                                closeSheet();
                                                const auto state = sheet_.binding();
                                                RunLoop::main().postAfter(style().editorDelay, [state, kind] {
                                                    state.set(KivoSettingsSheet{KivoSettingsSheet::Case::editInterval, kind,
                                                                                ScheduleInterval::defaultInterval(kind), true});
                                                });
                                            }),
                                            std::function<void()>(close));
    case KivoSettingsSheet::Case::editInterval: {
        const bool canDelete = !sheet.isNew && stored && canDeleteScheduleWindow(*stored, sheet.windowKind);
        std::function<void(ScheduleInterval)> onDelete;
        if (!sheet.isNew) {
            onDelete = [this, kind = sheet.windowKind](ScheduleInterval window) { deleteWindow(kind, window.id); };
        }
        return Make<KivoScheduleEditorView>(
            sheet.windowKind, canDelete,
            std::function<void(ScheduleInterval)>([this, kind = sheet.windowKind, isNew = sheet.isNew](ScheduleInterval window) {
                saveWindow(kind, window, isNew);
            }),
            onDelete, std::function<void()>(close), sheet.interval);
    }
    case KivoSettingsSheet::Case::members:
        return members_ ? Make<KivoMembersSheet>(members_, kivoId_, std::function<void()>(close)) : EmptyView();
    case KivoSettingsSheet::Case::lock: {
        const auto timer = *lockTimer_;
        const auto remaining = lockTimerRemaining_.binding();
        const QString warning = stored ? kivoLockMessage(*stored, engine_->bluetoothEnabled(), *lockTimerRemaining_) : QString();
        return Make<KivoLockSettingsSheet>(engine_.get(), kivoId_, std::optional<QString>(warning),
                                           std::function<void(const Kivo&)>([this, timer, remaining](const Kivo&) {
                                               // The new lock holds at once, and a timer lock counts down anew.
                                               timer->restart();
                                               remaining.set(timer->remaining());
                                               closeSheet();
                                           }),
                                           std::function<void()>(close));
    }
    case KivoSettingsSheet::Case::unlockPasscode:
        return Make<KivoPasscodeUnlockSheet>(engine_.get(), kivoId_, std::function<void()>(close));
    }
    return EmptyView();
}

View KivoSettingsPage::body() {
    if (!*lockTimer_) {
        KivoSettingsEngine* engine = engine_.get().get();
        *lockTimer_ = std::make_shared<KivoLockTimer>(
            kivoId_, [engine, id = kivoId_] { return engine->kivo(id); }, *engine,
            [](const QString& name, const QVariantMap& properties) { Logger::logEvent(name, properties); });
    }
    const auto timer = *lockTimer_;
    const auto remaining = lockTimerRemaining_.binding();
    const auto kivo = engine_->kivo(kivoId_);
    View page =
        kivo ? content(*kivo)
             : VStack(HorizontalAlignment::center(), 0,
                      {PLTopBar(QStringLiteral("Kivo"), onBack_), View(Color::clear()).onAppear([back = onBack_] { back(); })});
    return std::move(page)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .onAppear([timer, remaining] {
            timer->appear();
            remaining.set(timer->remaining());
        })
        .onDisappear([timer] { timer->disappear(); })
        .onReceive(TimerPublisher::every(1),
                   [timer, remaining](Date) {
                       timer->tick();
                       remaining.set(timer->remaining());
                   })
        .sheet(
            sheet_.binding(), [](const KivoSettingsSheet& sheet) { return sheet.id(); },
            std::function<View(const KivoSettingsSheet&)>(
                [this](const KivoSettingsSheet& sheet) { return sheetContent(sheet); }));
}

}  // namespace plumloft
