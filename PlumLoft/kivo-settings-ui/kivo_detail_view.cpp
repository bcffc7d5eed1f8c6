#include "PlumLoft/kivo-settings-ui/kivo_detail_view.h"

#include <cmath>

#include "PlumLoft/account-ui/sign_in_panel_view.h"
#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/kivo-kit-ui/kivo_disable_sheet.h"
#include "PlumLoft/kivo-members-ui/kivo_detail_members.h"
#include "PlumLoft/kivo-members-ui/kivo_invite_link.h"
#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_lock_section.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_section.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_sections.h"
#include "PlumLoft/kivo-settings-ui/kivo_zone_radar_card.h"
#include "PlumLoft/kivo-setup-ui/kivo_apps_section.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/pasteboard/pasteboard.h"
#include "viewkit/controls.h"
#include "viewkit/presentation.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct DetailPageStyle {
    double pageSpacing = 16;
    double pagePadding = 24;
    double statusSpacing = 8;
    double columnsSpacing = 16;
    double columnSpacing = 16;
    double rightColumnWidth = 380;
    double lockedOpacity = 0.4;
    double debugIcon = 14;
    double statusLineSpacing = 10;
    double updatingSpacing = 8;
    double chipSpacing = 6;
    double chipDot = 8;
    double chipHorizontal = 10;
    double chipVertical = 4;
    double noticePadding = 10;
    double noticeRadius = 8;
    double exitTop = 8;
    double sectionRadius = 10;
    TimeInterval oneHour = 3600;
};

const DetailPageStyle& detailPageStyle() {
    static const DetailPageStyle shared;
    return shared;
}

Color statusColor(const AppConfig& theme, KivoMacStatus::Case status) {
    switch (status) {
    case KivoMacStatus::Case::onTemporaryBreak:
    case KivoMacStatus::Case::outOfRange:
        return *theme.mainThemeHighlightColor;
    case KivoMacStatus::Case::blocking:
        return *theme.mainThemeNegativeActionForegroundColor;
    case KivoMacStatus::Case::inRangeIdle:
        return *theme.mainThemePositiveActionForegroundColor;
    case KivoMacStatus::Case::outsideSchedule:
    case KivoMacStatus::Case::disabled:
    case KivoMacStatus::Case::updatingPosition:
    case KivoMacStatus::Case::noSignal:
        break;
    }
    return *theme.grayColor;
}

// A hosted settings section. Its card is drawn in the new design's colours, which lie too close to the older
// page's background to tell apart, so a faint outline marks its edge.
View hosted(View section) {
    return std::move(section).overlay(
        RoundedRectangle(detailPageStyle().sectionRadius).strokeBorder(Color::white().opacity(0.1), 1));
}

// A group the lock dims and switches off.
View lockable(View content, bool isLocked) {
    return std::move(content).opacity(isLocked ? detailPageStyle().lockedOpacity : 1).disabled(isLocked);
}

}  // namespace

KivoDetailView::KivoDetailView(QString kivoId, Services services, std::function<void()> onDelete,
                               std::function<void()> onOpenDebug)
    : kivoId_(std::move(kivoId)),
      services_(std::move(services)),
      onDelete_(std::move(onDelete)),
      onOpenDebug_(std::move(onOpenDebug)),
      engine_(this, services_.engine),
      members_(this, services_.members),
      now_(this, Clock::current().now()) {}

bool KivoDetailView::isEnabledSwitchOn(const Kivo& kivo, Date now) {
    if (kivo.isDisabled) {
        return false;
    }
    return !kivo.disabledUntil || qint64(std::floor(now.timeIntervalSince1970())) >= *kivo.disabledUntil;
}

std::optional<QString> KivoDetailView::streakText(const Kivo& kivo, bool hideStreaks, Date now) {
    const qint64 days = kivo.streakDays(now, Calendar::current());
    if (days < 1 || hideStreaks) {
        return std::nullopt;
    }
    return QStringLiteral("Streak: %1 %2").arg(days).arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days"));
}

KivoDetailView::ExitTexts KivoDetailView::exitTexts(int people) {
    if (people >= 2) {
        return {QStringLiteral("Leave kivo"), QStringLiteral("Leave kivo?"),
                QStringLiteral("You will be removed from this kivo group."), QStringLiteral("Yes, leave")};
    }
    return {QStringLiteral("Forget kivo"), QStringLiteral("Forget kivo?"), QStringLiteral("Kivo will need to be set up again"),
            QStringLiteral("Yes, forget")};
}

void KivoDetailView::logEvent(const QString& name, const QVariantMap& properties) {
    if (services_.logEvent) {
        services_.logEvent(name, properties);
    } else {
        Logger::logEvent(name, properties);
    }
}

std::shared_ptr<KivoDetailLockCountdown> KivoDetailView::countdown() {
    if (!*countdown_) {
        auto sink = services_.logEvent;
        *countdown_ =
            std::make_shared<KivoDetailLockCountdown>(*engine_, [sink](const QString& name, const QVariantMap& properties) {
                sink ? sink(name, properties) : Logger::logEvent(name, properties);
            });
    }
    return *countdown_;
}

Binding<Kivo> KivoDetailView::record() {
    // The sections hand the binding on to pickers and sheets that may answer after this page has gone, so it
    // holds the engine itself, and writes only while the page lives.
    const std::shared_ptr<KivoDetailEngine> engine = engine_.get();
    return Binding<Kivo>(
        [engine, id = kivoId_, fallback = lastDrawn_->value_or(Kivo{})] { return engine->kivo(id).value_or(fallback); },
        [engine, id = kivoId_, alive = liveness_->watch()](Kivo edited) {
            if (!alive) {
                return;
            }
            // Edits of a Kivo that has gone change nothing; a refused loosening edit explains the lock.
            if (engine->storeKivo(edited) == KivoSettingsEngine::StoreResult::refusedByLock) {
                if (const auto stored = engine->kivo(id)) {
                    engine->showKivoLockPrompt(*stored);
                }
            }
        });
}

View KivoDetailView::statusChip(const KivoMacStatus& status) {
    const auto& s = detailPageStyle();
    const AppConfig& theme = themeOf(environment());
    const Color color = statusColor(theme, status.status);
    return HStack(VerticalAlignment::center(), s.chipSpacing,
                  {Circle().fill(color).frame(s.chipDot, s.chipDot),
                   Text(status.title(*now_, Calendar::current())).font(theme.smallBoldFont).foregroundColor(color)})
        .padding(EdgeInsets{s.chipVertical, s.chipHorizontal, s.chipVertical, s.chipHorizontal})
        .background(RoundedRectangle(s.noticeRadius).fill(*theme.lightBackgroundColor));
}

View KivoDetailView::statusBlock(const Kivo& kivo, bool isLocked) {
    const auto& s = detailPageStyle();
    const AppConfig& theme = themeOf(environment());
    KivoDetailEngine* engine = engine_.get().get();
    const QString id = kivo.id;
    const bool switchOn = isEnabledSwitchOn(kivo, *now_);
    const auto showDialog = showDisableConfirmation_.binding();
    // Switching off asks first; the switch keeps showing the stored state until a choice is made.
    const Binding<bool> enabled([switchOn] { return switchOn; },
                                [engine, id, showDialog](bool on) {
                                    if (on) {
                                        engine->enableKivo(id);
                                    } else {
                                        showDialog.set(true);
                                    }
                                });
    const View header =
        HStack(VerticalAlignment::center(), std::nullopt,
               {Text(kivo.name).font(theme.boldSuperLargeFont).foregroundColor(*theme.mainThemeDarkForegroundColor), Spacer(),
                handCursor(Button(View(Image::system(QStringLiteral("waveform.path.ecg")))
                                      .font(Font::system(s.debugIcon, Font::Weight::Semibold))
                                      .foregroundColor(*theme.grayColor),
                                  onOpenDebug_)
                               .buttonStyle(buttonstyles::plain()))
                    .accessibilityLabel(QStringLiteral("Open signal graphs")),
                handCursor(Toggle(QString(), enabled).toggleStyle(ClassicSwitchStyle()).labelsHidden())
                    .disabled(isLocked)
                    .accessibilityLabel(QStringLiteral("Kivo enabled"))});

    Views block{header};
    if (isLocked) {
        block.push_back(KivoDetailLockBanner(theme, kivoLockMessage(kivo, engine->bluetoothEnabled(), countdown()->remaining())));
    }
    Views line{statusChip(engine->status(kivo))};
    if (engine->isUpdatingPosition(id)) {
        line.push_back(
            HStack(VerticalAlignment::center(), s.updatingSpacing,
                   {Text(QStringLiteral("Updating position...")).font(theme.regularMediumFont).foregroundColor(*theme.grayColor),
                    ProgressView().progressViewStyle(ProgressViewStyle::Circular).controlSize(ControlSize::Small)}));
    } else if (const auto position = engine->positionText(kivo)) {
        line.push_back(Text(*position).font(theme.regularMediumFont).foregroundColor(*theme.grayColor));
    }
    if (const auto streak = streakText(kivo, engine->hideStreaks(), *now_)) {
        line.push_back(Text(*streak).font(theme.regularMediumFont).foregroundColor(*theme.grayColor));
    }
    block.push_back(HStack(VerticalAlignment::center(), s.statusLineSpacing, std::move(line)));
    if (!engine->bluetoothEnabled()) {
        block.push_back(Text(QStringLiteral("Kivo cannot detect your location while Bluetooth is disabled."))
                            .font(theme.regularSmallFont)
                            .foregroundColor(*theme.mainThemeHighlightColor)
                            .fixedSize(false, true)
                            .padding(s.noticePadding)
                            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                            .background(RoundedRectangle(s.noticeRadius).fill(*theme.lightBackgroundColor)));
    }
    if (kivo.isDisabled || kivo.isTemporarilyDisabled(*now_)) {
        block.push_back(KivoDetailBreakNotice(theme, kivoBreakNoticeText(kivo, *now_, Calendar::current()),
                                              [engine, id] { engine->enableKivo(id); }));
    }
    return VStack(HorizontalAlignment::leading(), s.statusSpacing, std::move(block));
}

View KivoDetailView::membersCard(const Kivo& kivo) {
    const AppConfig& theme = themeOf(environment());
    KivoMembersSource& source = *members_;
    const auto expanded = expandedMemberUserIds_.binding();
    KivoDetailMembersInput input{
        kivo,
        source.members(kivo.id),
        source.isPendingSync(kivo.id),
        source.isBusy(kivo.id),
        *expandedMemberUserIds_,
        [expanded](const QString& userId) {
            std::set<QString> ids = expanded.get();
            if (!ids.erase(userId)) {
                ids.insert(userId);
            }
            expanded.set(std::move(ids));
        },
        [this, kivo] { shareInvite(kivo); },
        services_.accountRow ? services_.accountRow() : View(Make<AccountStatusView>(sharedAccountSession()))};
    return KivoDetailMembersCard(theme, input);
}

void KivoDetailView::shareInvite(const Kivo& kivo) {
    // Without an invite host there is no link: nothing is copied or counted as shared, and the sheet says why.
    if (!kivoInviteLink(kivo, members_->inviteLinkHost())) {
        showInviteQR_ = true;
        return;
    }
    if (services_.copyInviteLink) {
        services_.copyInviteLink(kivo);
    } else {
        copyKivoInviteLink(kivo, members_->inviteLinkHost(), Pasteboard::general());
    }
    showInviteQR_ = true;
    logEvent(QStringLiteral("kivoInviteShared"), {{QStringLiteral("platform"), QStringLiteral("macos")}});
}

View KivoDetailView::rightColumn(const Kivo& kivo, bool isLocked) {
    const auto& s = detailPageStyle();
    const AppConfig& theme = themeOf(environment());
    const Binding<Kivo> bound = record();
    const ExitTexts exit = exitTexts(kivoPeopleCount(members_->members(kivo.id)));
    KivoDetailEngine* engine = engine_.get().get();
    const QString id = kivo.id;
    const auto onDelete = onDelete_;
    const View exitButton =
        handCursor(
            Button(Text(exit.button).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeNegativeActionForegroundColor),
                   [confirming = confirmingDelete_.binding()] { confirming.set(true); })
                .buttonStyle(buttonstyles::plain()))
            .accessibilityLabel(exit.button)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::trailing()})
            .padding(edges::top, s.exitTop)
            .alert(exit.title, confirmingDelete_.binding(),
                   {AlertButton::cancel(), AlertButton::destructive(exit.action,
                                                                    [engine, id, onDelete] {
                                                                        engine->removeKivo(id);
                                                                        if (onDelete) {
                                                                            onDelete();
                                                                        }
                                                                    })},
                   exit.message);
    const auto timer = countdown();
    const auto remaining = lockTimerRemaining_.binding();
    const bool isBlocking = engine->status(kivo).status == KivoMacStatus::Case::blocking;
    const View lockSection = Make<KivoLockSection>(bound, isLocked, kivo.isCloudOwner.value_or(true),
                                                   kivoLockMessage(kivo, engine->bluetoothEnabled(), timer->remaining()),
                                                   std::function<void()>([timer, engine, id] {
                                                       if (const auto stored = engine->kivo(id)) {
                                                           timer->unlockedWithPasscode(*stored);
                                                       }
                                                   }),
                                                   std::function<void(const Kivo&)>([timer, remaining](const Kivo& engaged) {
                                                       timer->lockEngaged(engaged);
                                                       remaining.set(timer->remaining());
                                                   }));
    return VStack(HorizontalAlignment::center(), s.columnSpacing,
                  {lockable(VStack(HorizontalAlignment::center(), s.columnSpacing,
                                   {hosted(Make<KivoZoneRadarCard>(std::shared_ptr<KivoSettingsEngine>(engine_.get()), bound,
                                                                   engine->distance(kivo), isBlocking, engine->isInRange(kivo))),
                                    hosted(KivoNameSection(bound)), hosted(Make<KivoAdvancedSection>(bound))}),
                            isLocked),
                   hosted(lockSection), membersCard(kivo), lockable(exitButton, isLocked)})
        .frame({.width = s.rightColumnWidth});
}

View KivoDetailView::leftColumn(bool isLocked) {
    const Binding<Kivo> bound = record();
    return lockable(VStack(HorizontalAlignment::center(), detailPageStyle().columnSpacing,
                           {hosted(Make<KivoAppsSection>(bound, services_.pickApp, services_.installedBrowsers)),
                            hosted(Make<KivoScheduleSection>(bound))})
                        .frame({.maxWidth = kInfinity}),
                    isLocked);
}

View KivoDetailView::disableDialog() {
    const AppConfig& theme = themeOf(environment());
    const auto stored = engine_->kivo(kivoId_);
    if (!stored) {
        return EmptyView();
    }
    KivoDetailEngine* engine = engine_.get().get();
    const QString id = kivoId_;
    const auto shown = showDisableConfirmation_.binding();
    // Each choice closes the dialog before it acts, so a refusal by the lock leaves nothing open.
    const auto closingThen = [shown](std::function<void()> action) {
        return [shown, action = std::move(action)] {
            shown.set(false);
            action();
        };
    };
    const QString message = kivoDisableDialogMessage(*stored, kivoPeopleCount(members_->members(id)), engine->hideStreaks(),
                                                     Clock::current().now(), Calendar::current());
    return KivoDetailDisableDialog(
        theme, message,
        {closingThen([engine, id] { engine->startBreak(id, detailPageStyle().oneHour); }), closingThen([engine, id] {
             // Measured at the click, so a dialog left open over midnight still ends the break at the next one.
             engine->startBreak(id, secondsUntilTomorrow(Clock::current().now(), Calendar::current()));
         }),
         closingThen([] {}), closingThen([engine, id] { engine->disableKivo(id); })});
}

View KivoDetailView::inviteSheet() {
    const AppConfig& theme = themeOf(environment());
    const auto stored = engine_->kivo(kivoId_);
    if (!stored) {
        return EmptyView();
    }
    const Kivo kivo = *stored;
    auto copy = services_.copyInviteLink;
    const QString host = members_->inviteLinkHost();
    return KivoDetailInviteSheet(
        theme, kivo, host, [copy, kivo, host] { copy ? copy(kivo) : copyKivoInviteLink(kivo, host, Pasteboard::general()); },
        [shown = showInviteQR_.binding()] { shown.set(false); });
}

View KivoDetailView::page(const Kivo& kivo) {
    const auto& s = detailPageStyle();
    const bool isLocked = engine_->isSettingsLocked(kivo);
    return VStack(HorizontalAlignment::leading(), s.pageSpacing,
                  {statusBlock(kivo, isLocked),
                   HStack(VerticalAlignment::top(), s.columnsSpacing, {leftColumn(isLocked), rightColumn(kivo, isLocked)})})
        .padding(s.pagePadding);
}

View KivoDetailView::body() {
    const AppConfig& theme = themeOf(environment());
    const auto kivo = engine_->kivo(kivoId_);
    if (!kivo) {
        return Text(QStringLiteral("This Kivo was removed."))
            .font(theme.regularMediumFont)
            .foregroundColor(*theme.grayColor)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }
    *lastDrawn_ = *kivo;
    const auto timer = countdown();
    KivoDetailEngine* engine = engine_.get().get();
    const QString id = kivoId_;
    const auto remaining = lockTimerRemaining_.binding();
    const auto now = now_.binding();
    return ScrollView(page(*kivo))
        .onAppear([timer, engine, id, remaining] {
            if (const auto stored = engine->kivo(id)) {
                timer->startIfNeeded(*stored);
            }
            remaining.set(timer->remaining());
        })
        .onReceive(TimerPublisher::every(1),
                   [timer, engine, id, remaining, now](Date date) {
                       now.set(date);
                       if (const auto stored = engine->kivo(id)) {
                           timer->advance(*stored);
                       }
                       remaining.set(timer->remaining());
                   })
        .sheet(showDisableConfirmation_.binding(), [this] { return disableDialog(); })
        .sheet(showInviteQR_.binding(), [this] { return inviteSheet(); })
        // The older design is dark, also where the hosted sections would follow a light window.
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
