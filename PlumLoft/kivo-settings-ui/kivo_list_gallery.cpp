#include "PlumLoft/kivo-settings-ui/kivo_list_gallery.h"

#include "PlumLoft/kivo-kit-ui/kivo_disable_sheet.h"
#include "PlumLoft/kivo-kit-ui/testing/fake_kivo_list_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_exit_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_list_page.h"
#include "platform/foundation/clock.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

Kivo sampleKivo(const char* id, const char* name, int sites, int apps) {
    Kivo kivo;
    kivo.id = QString::fromLatin1(id);
    kivo.name = QString::fromLatin1(name);
    kivo.modeRaw = QStringLiteral("inside");
    kivo.radiusMeters = 2.4;
    for (int i = 0; i < sites; ++i) {
        kivo.sites.push_back(
            QStringList{"video.example", "news.example", "social.example", "shop.example", "games.example"}.value(i % 5));
    }
    for (int i = 0; i < apps; ++i) {
        kivo.apps.push_back(BlockedAppInfo::make(QString(), QStringLiteral("App %1").arg(i), QStringLiteral("org.app%1").arg(i)));
    }
    // Streaks of a couple of weeks.
    kivo.streakStartDate = qint64(Clock::current().now().timeIntervalSince1970()) - 14 * 86400;
    return kivo;
}

std::shared_ptr<testing::FakeKivoListEngine> sampleEngine() {
    auto engine = std::make_shared<testing::FakeKivoListEngine>();
    Kivo shared = sampleKivo("desk", "Desk", 7, 2);
    Kivo bedroom = sampleKivo("bedroom", "Bedroom", 0, 3);
    bedroom.isDisabled = true;
    Kivo member = sampleKivo("studio", "Studio", 0, 0);
    member.isCloudOwner = false;
    engine->setPaired({shared, bedroom, member});
    engine->presence[QStringLiteral("desk")] = QStringLiteral("2 / 3");
    KivoMemberDisplay a;
    a.userId = QStringLiteral("U1");
    KivoMemberDisplay b;
    b.userId = QStringLiteral("U2");
    engine->membersByKivo[QStringLiteral("desk")] = {a, b};
    engine->blocking = {QStringLiteral("studio")};
    // The desk may offer a focus session: its card carries the start pill.
    engine->offersFocus = {QStringLiteral("desk")};
    return engine;
}

KivoPageServices services(std::shared_ptr<KivoListEngine> engine) {
    KivoPageServices made;
    made.engine = std::move(engine);
    made.reportFlow = [] { return EmptyView(); };
    return made;
}

}  // namespace

std::vector<GalleryEntry> kivoListGalleryEntries() {
    const auto engine = sampleEngine();
    const auto empty = std::make_shared<testing::FakeKivoListEngine>();
    std::vector<GalleryEntry> screens;
    screens.push_back({QStringLiteral("Kivo list page"), [engine] {
                           return Make<KivoHomePage>(services(engine), std::function<void(const QString&)>([](const QString&) {}),
                                                     std::function<void()>([] {}))
                               .frame({.width = 760, .height = 640});
                       }});
    screens.push_back({QStringLiteral("Kivo empty page"), [empty] {
                           return Make<KivoHomePage>(services(empty), std::function<void(const QString&)>([](const QString&) {}),
                                                     std::function<void()>([] {}))
                               .frame({.width = 760, .height = 760});
                       }});
    screens.push_back(
        {QStringLiteral("Kivo disable and exit sheets"), [engine] {
             const Kivo desk = *engine->kivo(QStringLiteral("desk"));
             const Kivo studio = *engine->kivo(QStringLiteral("studio"));
             const auto none = [](const Kivo&) {};
             return HStack(
                        VerticalAlignment::top(), 24,
                        {Make<KivoDisableSheet>(std::shared_ptr<KivoListEngine>(engine), desk, false,
                                                std::function<void()>([] {}), std::function<void(const Kivo&)>(none)),
                         Make<KivoExitSheet>(std::shared_ptr<KivoListEngine>(engine), desk, std::nullopt,
                                             std::function<void()>([] {}), std::function<void()>([] {}),
                                             std::function<void(const Kivo&)>(none)),
                         Make<KivoExitSheet>(
                             std::shared_ptr<KivoListEngine>(engine), studio,
                             std::optional<QString>(QStringLiteral("Settings are locked. Walk away from the kivo to unlock.")),
                             std::function<void()>([] {}), std::function<void()>([] {}), std::function<void(const Kivo&)>(none))})
                 .padding(24);
         }});
    return screens;
}

}  // namespace plumloft
