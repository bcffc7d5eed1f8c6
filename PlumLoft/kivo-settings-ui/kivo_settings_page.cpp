#include "PlumLoft/kivo-settings-ui/kivo_settings_page.h"

#include <QLocale>
#include <QStringList>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-kit-ui/kivo_chip_display.h"
#include "PlumLoft/kivo-kit-ui/kivo_disable_sheet.h"
#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"
#include "PlumLoft/kivo-kit-ui/kivo_lock_aware_binding.h"
#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_apps_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_exit_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_lock_settings_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_passcode_entry.h"
#include "PlumLoft/kivo-settings-ui/kivo_rename_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_card.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_editor_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_edits.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_kind_picker.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "PlumLoft/kivo-settings-ui/kivo_websites_card.h"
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
    double membersDividerInset = 50;
    TimeInterval memberRefresh = 60;
    // The kind picker closes before the editor opens, so the two never overlap.
    TimeInterval editorDelay = 0.3;
};

const SettingsPageStyle& settingsPageStyle() {
    static const SettingsPageStyle shared;
    return shared;
}

bool isOwner(const Kivo& kivo) {
    return kivo.isCloudOwner.value_or(true);
}

// Dimmed and inert while the Kivo's lock holds.
View lockableSection(View content, bool isLocked) {
    return std::move(content)
        .opacity(isLocked ? settingsPageStyle().lockedOpacity : 1.0)
        .disabled(isLocked)
        .allowsHitTesting(!isLocked);
}

}  // namespace

QString KivoSettingsSheet::id() const {
    switch (kind) {
    case Case::editInterval:
        return scheduleEditSheetId(windowKind, interval.id);
    case Case::apps:
        return QStringLiteral("apps");
    case Case::range:
        return QStringLiteral("range");
    case Case::members:
        return QStringLiteral("members");
    case Case::lock:
        return QStringLiteral("lock");
    case Case::unlockPasscode:
        return QStringLiteral("unlockPasscode");
    case Case::rename:
        return QStringLiteral("rename");
    case Case::disable:
        return QStringLiteral("disable");
    case Case::exit:
        return QStringLiteral("exit");
    case Case::focus:
        return QStringLiteral("focus");
    case Case::chooseKind:
        break;
    }
    return QStringLiteral("chooseKind");
}

KivoSettingsPage::KivoSettingsPage(QString kivoId, std::function<void()> onBack, KivoSettingsPageServices services)
    : kivoId_(std::move(kivoId)),
      onBack_(std::move(onBack)),
      services_(std::move(services)),
      engine_(this, services_.engine),
      kivoList_(this, services_.kivoList) {}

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

void KivoSettingsPage::open(KivoSettingsSheet::Case sheet) {
    KivoSettingsSheet opened;
    opened.kind = sheet;
    sheet_ = opened;
}

void KivoSettingsPage::closeSheet() {
    sheet_ = std::nullopt;
}

void KivoSettingsPage::showLockPrompt(const Kivo& kivo) {
    engine_->showKivoLockPrompt(kivo);
}

Binding<Kivo> KivoSettingsPage::lockAwareRecord(const Kivo& fallback) {
    const std::shared_ptr<KivoSettingsEngine> engine = engine_.get();
    return kivoLockAwareBinding({[engine](const QString& id) { return engine->kivo(id); },
                                 [engine](const Kivo& kivo) { return engine->isSettingsLocked(kivo); },
                                 [engine](const Kivo& kivo) { engine->storeKivo(kivo); }},
                                kivoId_, fallback, [engine](const Kivo& stored) { engine->showKivoLockPrompt(stored); });
}

bool KivoSettingsPage::store(const Kivo& edited) {
    const auto result = engine_->storeKivo(edited);
    if (result == KivoSettingsEngine::StoreResult::refusedByLock) {
        if (const auto stored = engine_->kivo(kivoId_)) {
            showLockPrompt(*stored);
        }
    }
    return result == KivoSettingsEngine::StoreResult::stored;
}

void KivoSettingsPage::saveWindow(ScheduleKind kind, const ScheduleInterval& window, bool isNew) {
    if (const auto stored = engine_->kivo(kivoId_)) {
        const auto edit = saveScheduleWindow(*stored, engine_->isSettingsLocked(*stored), kind, window, isNew);
        if (edit.outcome == KivoScheduleEdit::Outcome::refusedByLock) {
            showLockPrompt(*stored);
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
            showLockPrompt(*stored);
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
        // While the lock holds the store refuses and the prompt says why; the row keeps showing the lock on.
        if (!store(edited)) {
            return;
        }
        Logger::logEvent(QStringLiteral("kivoLockDisabled"), {{QStringLiteral("lockType"), QStringLiteral("kivo")}});
        return;
    }
    open(KivoSettingsSheet::Case::lock);
}

std::vector<KivoMenuItem> KivoSettingsPage::optionsMenu(const Kivo& kivo) {
    std::vector<KivoMenuItem> items;
    const bool locked = engine_->isSettingsLocked(kivo);
    if (locked) {
        KivoMenuItem message;
        message.title = kivoLockMessage(kivo, engine_->bluetoothEnabled(), *lockTimerRemaining_);
        if (lockType(kivo) == KivoLockType::passcode) {
            message.action = [this] { open(KivoSettingsSheet::Case::unlockPasscode); };
        }
        items.push_back(std::move(message));
    }
    if (isOwner(kivo)) {
        const bool isOn = !kivo.isDisabled && !kivo.isTemporarilyDisabled(Clock::current().now());
        // Switching off asks how long for; a Kivo that is off (or on a break) comes back at once.
        KivoMenuItem enabled;
        enabled.title = QStringLiteral("Kivo enabled");
        enabled.isOn = isOn;
        enabled.isEnabled = !locked;
        if (isOn) {
            enabled.action = [this] { open(KivoSettingsSheet::Case::disable); };
        } else {
            enabled.action = [this, id = kivo.id] { engine_->enableKivo(id); };
        }
        items.push_back(std::move(enabled));
        items.push_back({QStringLiteral("Rename"), DSIcon::pencil, std::nullopt, !locked, false,
                         [this] { open(KivoSettingsSheet::Case::rename); }});
    }
    const QString exitTitle =
        kivoList_.get() ? kivoExitCopy(*kivoList_, kivo).rowTitle : KivoExitCopy::make(kivo, {}, false).rowTitle;
    items.push_back(
        {exitTitle, DSIcon::linkBroken, std::nullopt, !locked, true, [this] { open(KivoSettingsSheet::Case::exit); }});
    return items;
}

std::function<void(bool)> KivoSettingsPage::focusChangeAction() {
    KivoSettingsEngine* engine = engine_.get().get();
    const auto mayChange = [engine](const std::optional<Kivo>& kivo) {
        return kivo && isOwner(*kivo) && !engine->isSettingsLocked(*kivo);
    };
    if (!mayChange(engine->kivo(kivoId_))) {
        return {};
    }
    return [engine, id = kivoId_, mayChange](bool holds) {
        std::optional<Kivo> kivo = engine->kivo(id);
        if (mayChange(kivo)) {
            kivo->focusHoldsRaw = holds;
            engine->storeKivo(*kivo);
        }
    };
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
            onTap = [this] { open(KivoSettingsSheet::Case::unlockPasscode); };
        }
        cards.push_back(KivoWarningNote(kivoLockMessage(kivo, engine_->bluetoothEnabled(), *lockTimerRemaining_), onTap)
                            .accessibilityIdentifier(QStringLiteral("kivoLockNote")));
    }
    if (!isLocked && !engine_->bluetoothEnabled()) {
        cards.push_back(Make<KivoBluetoothWarning>(kivoBluetoothIssueNow(services_.bluetooth), services_.bluetooth));
    }
    if (!engine_->isPortable()) {
        cards.push_back(KivoWarningNote(
            QStringLiteral("This computer does not move, so Kivo cannot tell when you walk away. Near mode still works as an on "
                           "and off switch for this room.")));
    }
    return VStack(HorizontalAlignment::leading(), settingsPageStyle().spacing, std::move(cards));
}

View KivoSettingsPage::websitesCard(const Kivo& kivo) {
    KivoWebsitesCard::Inputs inputs = kivoWebsitesCardInputs(kivo, lockAwareRecord(kivo));
    inputs.onApps = [this] { open(KivoSettingsSheet::Case::apps); };
    inputs.installedBrowsers = services_.installedBrowsers;
    return Make<KivoWebsitesCard>(std::move(inputs));
}

View KivoSettingsPage::rangeAndMembers(const Kivo& kivo) {
    Views rows{PLListRow({.icon = DSIcon::customKivo,
                          .title = QStringLiteral("Range"),
                          .value = zoneSummaryText(kivo),
                          .showsChevron = true,
                          .action = [this] { open(KivoSettingsSheet::Case::range); }})};
    if (services_.members) {
        rows.push_back(PLRowDivider(settingsPageStyle().membersDividerInset));
        rows.push_back(
            PLListRow({.icon = DSIcon::customSocial,
                       .title = QStringLiteral("Members"),
                       .value = kivoList_.get() ? kivoList_->presenceCountText(kivo, Clock::current().now()) : std::nullopt,
                       .showsChevron = true,
                       .action = [this] { open(KivoSettingsSheet::Case::members); }}));
    }
    return KivoRowCard(std::move(rows));
}

View KivoSettingsPage::content(const Kivo& kivo) {
    const bool owner = isOwner(kivo);
    const bool isLocked = engine_->isSettingsLocked(kivo);
    const AppConfig& theme = themeOf(environment());
    const KivoChipDisplay chip =
        kivoStatusChip(engine_->status(kivo), kivo, engine_->bluetoothEnabled(), BluetoothAuthorization::allowedAlways,
                       Clock::current().now(), Calendar::current());

    const View header = HStack(VerticalAlignment::center(), settingsPageStyle().titleSpacing,
                               {Text(title(kivo)).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()).lineLimit(1),
                                PLStatusChip(chip.title, chip.color)})
                            .frame({.maxWidth = settingsPageStyle().titleMaxWidth})
                            .accessibilityElement(AccessibilityChildBehavior::Combine)
                            .accessibilityAddTraits(traits::header);
    // The menu is built when it opens, from the record as the page last drew it.
    const View options =
        KivoMenuButton(KivoMenuButtonStyle::circle, QStringLiteral("Kivo options"), [this, kivo] { return optionsMenu(kivo); });

    const auto onEdit = [this](ScheduleKind kind, ScheduleInterval window) {
        sheet_ = KivoSettingsSheet{KivoSettingsSheet::Case::editInterval, kind, std::move(window), false};
    };
    const View schedule =
        VStack(HorizontalAlignment::leading(), settingsPageStyle().spacing,
               {KivoScheduleCard(
                    theme, kivo, owner, ownerFirstName(engine_->members(kivo.id)),
                    [this] { open(KivoSettingsSheet::Case::chooseKind); }, onEdit),
                KivoRowCard({KivoLockRow(kivo.lockSettings.value_or(false), [this, kivo] { lockRowTapped(kivo); })
                                 .disabled(!owner)
                                 .allowsHitTesting(owner)
                                 .opacity(owner ? 1.0 : settingsPageStyle().memberLockRowOpacity)})});

    // The range and members stay reachable while locked: the range sheet guards its own edits, members change
    // nothing.
    const View column = VStack(HorizontalAlignment::leading(), settingsPageStyle().spacing,
                               {banners(kivo, owner, isLocked), lockableSection(websitesCard(kivo), isLocked),
                                rangeAndMembers(kivo), lockableSection(schedule, isLocked)})
                            .frame({.width = settingsPageStyle().columnWidth, .alignment = Alignment::leading()})
                            .padding(EdgeInsets{settingsPageStyle().top, 0, settingsPageStyle().bottom, 0})
                            .frame({.maxWidth = kInfinity});

    return VStack(HorizontalAlignment::center(), 0,
                  {PLTopBar(QStringLiteral("Kivo"), onBack_, header, options), ScrollView(column)});
}

View KivoSettingsPage::sheetContent(const KivoSettingsSheet& sheet) {
    const std::function<void()> close = liveness_->guard([this] { closeSheet(); });
    const std::function<void(const Kivo&)> lockPrompt = liveness_->guard([this](const Kivo& kivo) { showLockPrompt(kivo); });
    const auto stored = engine_->kivo(kivoId_);
    switch (sheet.kind) {
    case KivoSettingsSheet::Case::apps:
        return Make<KivoAppsSheet>(engine_.get(), kivoId_, std::function<void()>(close), lockPrompt, services_.pickApp);
    case KivoSettingsSheet::Case::range:
        return services_.rangeSheet ? services_.rangeSheet(kivoId_, close) : EmptyView();
    case KivoSettingsSheet::Case::rename:
        return Make<KivoRenameSheet>(engine_.get(), kivoId_, std::function<void()>(close),
                                     std::function<std::optional<QString>()>([] { return plumloft::ownerFirstName(); }));
    case KivoSettingsSheet::Case::disable:
        if (!stored || !kivoList_.get()) {
            return EmptyView();
        }
        return Make<KivoDisableSheet>(kivoList_.get(), *stored, kivoList_->hideStreaks(), std::function<void()>(close),
                                      lockPrompt);
    case KivoSettingsSheet::Case::exit: {
        if (!stored || !kivoList_.get()) {
            return EmptyView();
        }
        std::optional<QString> lockMessage;
        if (engine_->isSettingsLocked(*stored)) {
            lockMessage = kivoLockMessage(*stored, engine_->bluetoothEnabled(), *lockTimerRemaining_);
        }
        // Once the Kivo is gone the page leaves by itself.
        return Make<KivoExitSheet>(kivoList_.get(), *stored, lockMessage, std::function<void()>(close),
                                   std::function<void()>([] {}), lockPrompt);
    }
    case KivoSettingsSheet::Case::focus: {
        if (!services_.focusSheet) {
            return EmptyView();
        }
        return services_.focusSheet(kivoId_, focusChangeAction(), close);
    }
    case KivoSettingsSheet::Case::chooseKind:
        return Make<KivoScheduleKindPicker>(stored && stored->isSingleAllDayInterval(),
                                            std::function<void(ScheduleKind)>([this](ScheduleKind kind) {
                                                closeSheet();
                                                const auto state = sheet_.binding();
                                                RunLoop::main().postAfter(settingsPageStyle().editorDelay, [state, kind] {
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
        return services_.members ? Make<KivoMembersSheet>(services_.members, kivoId_, std::function<void()>(close)) : EmptyView();
    case KivoSettingsSheet::Case::lock: {
        const auto timer = *lockTimer_;
        const auto remaining = lockTimerRemaining_.binding();
        const QString warning = stored ? kivoLockMessage(*stored, engine_->bluetoothEnabled(), *lockTimerRemaining_) : QString();
        return Make<KivoLockSettingsSheet>(
            engine_.get(), kivoId_, std::optional<QString>(warning),
            std::function<void(const Kivo&)>(liveness_->guard([this, timer, remaining](const Kivo&) {
                // The new lock holds at once, and a timer lock counts down anew.
                timer->restart();
                remaining.set(timer->remaining());
                closeSheet();
            })),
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
    const auto kivoList = kivoList_.get();
    const auto refreshStatuses = [kivoList] {
        if (kivoList) {
            kivoList->refreshMemberStatuses();
        }
    };
    View page =
        kivo ? content(*kivo)
             : VStack(HorizontalAlignment::center(), 0,
                      {PLTopBar(QStringLiteral("Kivo"), onBack_), View(Color::clear()).onAppear([back = onBack_] { back(); })});
    return std::move(page)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .onAppear([timer, remaining, refreshStatuses] {
            timer->appear();
            remaining.set(timer->remaining());
            refreshStatuses();
        })
        .onDisappear([timer] { timer->disappear(); })
        .onReceive(TimerPublisher::every(1),
                   [timer, remaining](Date) {
                       timer->tick();
                       remaining.set(timer->remaining());
                   })
        .onReceive(TimerPublisher::every(settingsPageStyle().memberRefresh), [refreshStatuses](Date) { refreshStatuses(); })
        .sheet(
            sheet_.binding(), [](const KivoSettingsSheet& sheet) { return sheet.id(); },
            std::function<View(const KivoSettingsSheet&)>(
                [this](const KivoSettingsSheet& sheet) { return sheetContent(sheet); }));
}

}  // namespace plumloft
