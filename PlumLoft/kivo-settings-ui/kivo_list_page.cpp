#include "PlumLoft/kivo-settings-ui/kivo_list_page.h"

#include <QUrl>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-kit-ui/kivo_disable_sheet.h"
#include "PlumLoft/kivo-kit-ui/kivo_exit_copy.h"
#include "PlumLoft/kivo-kit-ui/kivo_focus_controls.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_card.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"
#include "PlumLoft/kivo-kit-ui/kivo_report_issue.h"
#include "PlumLoft/kivo-settings-ui/kivo_exit_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "PlumLoft/kivo-setup-ui/kivo_pairing_model.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/accessibility.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct KivoPagesStyle {
    double topStrip = 52;
    double pageWidth = 640;
    TimeInterval memberRefresh = 60;
    // Empty page.
    double pictureWidth = 300;
    // Our picture is 3:2.
    double pictureHeight = 200;
    double pictureTop = 32;
    double pitchSpacing = 12;
    double pitchColumn = 340;
    double pitchTop = 16;
    double pitchWidth = 300;
    double pitchLineSpacing = 4;
    double minGap = 32;
    double buttonSpacing = 16;
    double buttonsBottom = 40;
    double buttonWidth = 300;
    double buttonHeight = 50;
};

const KivoPagesStyle& kivoPagesStyle() {
    static const KivoPagesStyle shared;
    return shared;
}

}  // namespace

QString KivoListSheet::id() const {
    switch (kind) {
    case Kind::disable:
        return QStringLiteral("disable-") + kivoId;
    case Kind::exit:
        return QStringLiteral("exit-") + kivoId;
    case Kind::report:
        break;
    }
    return QStringLiteral("report");
}

KivoListPage::KivoListPage(KivoPageServices services, std::function<void(const QString&)> onOpenKivo,
                           std::function<void()> onAddKivo)
    : services_(std::move(services)),
      onOpenKivo_(std::move(onOpenKivo)),
      onAddKivo_(std::move(onAddKivo)),
      engine_(this, services_.engine) {}

qint64 KivoListPage::shownStreakDays(const Kivo& kivo, bool hideStreaks, Date now) {
    if (kivo.publicMode.value_or(false) || hideStreaks) {
        return 0;
    }
    return kivo.streakDays(now, Calendar::current());
}

std::vector<KivoMenuItem> KivoListPage::menuItems(const Kivo& kivo) {
    std::vector<KivoMenuItem> items;
    KivoListEngine* engine = engine_.get().get();
    const auto sheet = sheet_.binding();
    if (kivo.isCloudOwner.value_or(true)) {
        const bool isOn = !kivo.isDisabled && !kivo.isTemporarilyDisabled(Clock::current().now());
        KivoMenuItem enabled{.title = QStringLiteral("Kivo enabled"), .isOn = isOn};
        if (isOn) {
            // Switching off takes the sheet, which offers a break and checks the lock.
            enabled.action = [sheet, id = kivo.id] { sheet.set(KivoListSheet{KivoListSheet::Kind::disable, id}); };
        } else {
            enabled.action = [engine, id = kivo.id] { engine->enableKivo(id); };
        }
        items.push_back(std::move(enabled));
    }
    KivoMenuItem exit{.title = kivoExitCopy(*engine, kivo).rowTitle, .icon = DSIcon::linkBroken, .isDestructive = true};
    exit.action = [sheet, id = kivo.id] { sheet.set(KivoListSheet{KivoListSheet::Kind::exit, id}); };
    items.push_back(std::move(exit));
    return items;
}

void KivoListPage::showLockPrompt(const Kivo& kivo) {
    engine_->showKivoLockPrompt(kivo);
}

View KivoListPage::card(const Kivo& kivo, Date now, double focusSpace) {
    KivoListEngine& engine = *engine_.get();
    KivoListCardContent content;
    content.kivo = kivo;
    content.chip = engine.statusChip(kivo, now);
    content.members = engine.presenceCountText(kivo, now);
    content.streakDays = shownStreakDays(kivo, engine.hideStreaks(), now);
    content.isSyncing = engine.showsSyncing(kivo);
    content.onOpen = [open = onOpenKivo_, id = kivo.id] { open(id); };
    content.focusSpace = focusSpace;
    if (!kivo.lockSettings.value_or(false)) {
        content.menuItems = [this, id = kivo.id] {
            // The menu shows the Kivo as it is when it opens.
            const auto stored = engine_->kivo(id);
            return stored ? menuItems(*stored) : std::vector<KivoMenuItem>{};
        };
    }
    return KivoListCard(std::move(content));
}

View KivoListPage::sheetContent(const KivoListSheet& sheet) {
    const auto close = [binding = sheet_.binding()] { binding.set(std::nullopt); };
    const auto onLocked = [this](const Kivo& kivo) { showLockPrompt(kivo); };
    KivoListEngine& engine = *engine_.get();
    switch (sheet.kind) {
    case KivoListSheet::Kind::disable:
        if (const auto kivo = engine.kivo(sheet.kivoId)) {
            return Make<KivoDisableSheet>(services_.engine, *kivo, engine.hideStreaks(), std::function<void()>(close),
                                          std::function<void(const Kivo&)>(onLocked));
        }
        break;
    case KivoListSheet::Kind::exit:
        if (const auto kivo = engine.kivo(sheet.kivoId)) {
            const std::optional<QString> lockMessage =
                engine.isSettingsLocked(*kivo) ? std::optional(engine.settingsLockMessage(*kivo)) : std::nullopt;
            return Make<KivoExitSheet>(services_.engine, *kivo, lockMessage, std::function<void()>(close),
                                       std::function<void()>([] {}), std::function<void(const Kivo&)>(onLocked));
        }
        break;
    case KivoListSheet::Kind::report:
        return Make<KivoReportIssueSheet>(services_.reportFlow, std::function<void()>(close));
    }
    // The Kivo went while its menu was open: an empty sheet the user dismisses.
    return EmptyView().frame(400, 120).onAppear(close);
}

View KivoListPage::body() {
    KivoListEngine* engine = engine_.get().get();
    const Date now = Clock::current().now();
    const std::vector<Kivo> kivos = engine->kivos();
    const auto showPairing = showPairing_.binding();
    Views content{PLPageTitle(QStringLiteral("Kivo"), PLAddButton(QStringLiteral("Add kivo"), PLPillKind::secondaryAccent,
                                                                  [showPairing] { showPairing.set(true); }))};
    if (!engine->bluetoothEnabled() && !kivos.empty()) {
        content.push_back(Make<KivoBluetoothWarning>(kivoBluetoothIssueNow(services_.bluetooth), services_.bluetooth));
    }
    for (const Kivo& kivo : kivos) {
        content.push_back(Make<KivoCardFocusStart>(
                              kivo, std::shared_ptr<KivoFocusStarter>(services_.engine),
                              std::function<View(double)>([this, kivo, now](double room) { return card(kivo, now, room); }), now)
                              .id(kivo.id));
    }
    if (services_.reportFlow) {
        content.push_back(KivoReportIssueCard([sheet = sheet_.binding()] {
            sheet.set(KivoListSheet{KivoListSheet::Kind::report, QString()});
        }));
    }
    const auto pairedKivoId = pairedKivoId_.binding();
    const auto openKivo = onOpenKivo_;
    return VStack(HorizontalAlignment::center(), 0,
                  {View(Color::clear()).frame({.height = kivoPagesStyle().topStrip}),
                   ScrollView(PLPage(kivoPagesStyle().pageWidth, std::move(content)).frame({.maxWidth = kInfinity}))})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .onAppear([engine, openKivo] {
            engine->refreshMemberStatuses();
            if (const auto recent = takeRecentlyPairedKivoId()) {
                // On the next turn, so that this page is on screen first.
                RunLoop::main().post([openKivo, id = *recent] { openKivo(id); });
            }
        })
        .onReceive(TimerPublisher::every(kivoPagesStyle().memberRefresh), [engine](Date) { engine->refreshMemberStatuses(); })
        .sheet(
            showPairing,
            [this, showPairing, pairedKivoId] {
                return services_.pairingSheet
                           ? services_.pairingSheet([pairedKivoId](const QString& id) { pairedKivoId.set(id); },
                                                    [showPairing] { showPairing.set(false); })
                           : EmptyView();
            },
            [pairedKivoId, openKivo] {
                if (const auto id = pairedKivoId.get()) {
                    pairedKivoId.set(std::nullopt);
                    openKivo(*id);
                }
            })
        .sheet(
            sheet_.binding(), [](const KivoListSheet& sheet) { return sheet.id(); },
            std::function<View(const KivoListSheet&)>([this](const KivoListSheet& sheet) { return sheetContent(sheet); }));
}

std::optional<QUrl> KivoEmptyPage::shopAddress(const QString& host) {
    return kivoShopAddress(host);
}

KivoEmptyPage::KivoEmptyPage(KivoPageServices services, std::function<void()> onPair)
    : services_(std::move(services)), onPair_(std::move(onPair)) {}

View KivoEmptyPage::body() {
    const auto showPairing = showPairing_.binding();
    const auto pill = [](const QString& title, PLPillKind kind, std::function<void()> action) {
        return Button(fullWidthButtonLabel(title), std::move(action))
            .buttonStyle(PLPillButtonStyle(kind, kivoPagesStyle().buttonHeight))
            .cursor(CursorShape::PointingHand)
            .frame({.width = kivoPagesStyle().buttonWidth});
    };
    const auto openURL = services_.openURL;
    const std::optional<QUrl> shop = shopAddress(services_.shopHost);
    // Without a web store set up there is no page to show: say so where the button would be.
    const View learnMore =
        shop ? pill(QStringLiteral("See how kivo works"), PLPillKind::primary,
                    [openURL, address = *shop] {
                        Logger::logEvent(QStringLiteral("kivoBuyLinkOpened"),
                                         {{QStringLiteral("source"), QStringLiteral("macKivoPromo")}});
                        if (openURL) {
                            openURL(address);
                        }
                    })
             : Text(QStringLiteral("The Kivo web page is not available: no web store is set up for this copy of PlumLoft."))
                   .font(DSFont::regular14())
                   .foregroundColor(DSColor::fgTertiary())
                   .multilineTextAlignment(TextAlignment::Center)
                   .fixedSize(false, true)
                   .frame({.width = kivoPagesStyle().buttonWidth})
                   .accessibilityIdentifier(QStringLiteral("shopUnavailable"));
    const View stack =
        VStack(HorizontalAlignment::center(), 0,
               {View(Color::clear()).frame({.height = kivoPagesStyle().topStrip}),
                Image(QStringLiteral("kivo/kivo_dome_dark_bg"))
                    .resizable()
                    .scaledToFit()
                    .frame(kivoPagesStyle().pictureWidth, kivoPagesStyle().pictureHeight)
                    .padding(edges::top, kivoPagesStyle().pictureTop)
                    .accessibilityHidden(),
                VStack(HorizontalAlignment::center(), kivoPagesStyle().pitchSpacing,
                       {Text(QStringLiteral("Add a physical boundary"))
                            .font(designFont(30, Font::Weight::Medium))
                            .foregroundColor(DSColor::fgPrimary())
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true)
                            .accessibilityAddTraits(traits::header),
                        Text(QStringLiteral("PlumLoft stops you before opening apps. Kivo stops those apps in your room, without "
                                            "relying on willpower."))
                            .font(DSFont::regular16())
                            .foregroundColor(DSColor::fgSecondary())
                            .lineSpacing(kivoPagesStyle().pitchLineSpacing)
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true)
                            .frame({.width = kivoPagesStyle().pitchWidth})})
                    .frame({.width = kivoPagesStyle().pitchColumn})
                    .padding(edges::top, kivoPagesStyle().pitchTop),
                Spacer(kivoPagesStyle().minGap),
                VStack(HorizontalAlignment::center(), kivoPagesStyle().buttonSpacing,
                       {learnMore, pill(QStringLiteral("Pair kivo"), PLPillKind::secondary,
                                        [showPairing] {
                                            Logger::logEvent(QStringLiteral("kivoPromoAction"),
                                                             {{QStringLiteral("action"), QStringLiteral("pairKivo")}});
                                            showPairing.set(true);
                                        })})
                    .padding(edges::bottom, kivoPagesStyle().buttonsBottom)});
    return GeometryReader([stack](const GeometryProxy& proxy) {
               return ScrollView(
                   stack.frame(
                       {.width = proxy.size.width(), .minHeight = proxy.size.height(), .idealHeight = proxy.size.height()}),
                   scrollaxes::vertical, true);
           })
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .sheet(showPairing, [this, showPairing] {
            return services_.pairingSheet
                       ? services_.pairingSheet([](const QString& id) { storeRecentlyPairedKivoId(id, Clock::current().now()); },
                                                [showPairing] { showPairing.set(false); })
                       : EmptyView();
        });
}

KivoHomePage::KivoHomePage(KivoPageServices services, std::function<void(const QString&)> onOpenKivo,
                           std::function<void()> onAddKivo)
    : services_(std::move(services)),
      onOpenKivo_(std::move(onOpenKivo)),
      onAddKivo_(std::move(onAddKivo)),
      engine_(this, services_.engine) {}

View KivoHomePage::body() {
    if (engine_->kivos().empty()) {
        return Make<KivoEmptyPage>(services_, onAddKivo_);
    }
    return Make<KivoListPage>(services_, onOpenKivo_, onAddKivo_);
}

}  // namespace plumloft
