#include "PlumLoft/kivo-settings-ui/kivo_screens_gallery.h"

#include "PlumLoft/kivo-members-ui/kivo_invite_sheet.h"
#include "PlumLoft/kivo-members-ui/kivo_member_views.h"
#include "PlumLoft/kivo-settings-ui/kivo_apps_section.h"
#include "PlumLoft/kivo-settings-ui/kivo_apps_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_browser_hint.h"
#include "PlumLoft/kivo-settings-ui/kivo_lock_section.h"
#include "PlumLoft/kivo-settings-ui/kivo_radar_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_editor_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_kind_picker.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_section.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_page.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_sections.h"
#include "PlumLoft/kivo-settings-ui/kivo_websites_card.h"
#include "PlumLoft/kivo-settings-ui/kivo_zone_radar_card.h"
#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_settings_engine.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

ScheduleInterval window(const char* id, int start, int end, uint8_t days) {
    ScheduleInterval made = ScheduleInterval::defaultInterval(ScheduleKind::strict);
    made.id = QString::fromLatin1(id);
    made.startMinute = uint16_t(start);
    made.endMinute = uint16_t(end);
    made.days = DayFlags(days);
    return made;
}

Kivo sampleKivo(const char* id, const char* name) {
    Kivo kivo;
    kivo.id = QString::fromLatin1(id);
    kivo.name = QString::fromLatin1(name);
    kivo.modeRaw = QStringLiteral("inside");
    kivo.radiusMeters = 2.4;
    kivo.blockIntervalsRaw = std::vector{window("night", 1320, 480, 127), window("work", 540, 1020, 62)};
    kivo.breakIntervalsRaw = std::vector{window("lunch", 720, 780, 62)};
    return kivo;
}

std::shared_ptr<testing::FakeKivoSettingsEngine> sampleSettingsEngine() {
    auto engine = std::make_shared<testing::FakeKivoSettingsEngine>();
    engine->put(sampleKivo("desk", "Desk"));
    Kivo locked = sampleKivo("study", "Study");
    locked.lockSettings = true;
    locked.lockTypeRaw = QStringLiteral("passcode");
    locked.lockPasscode = QStringLiteral("2468");
    engine->put(locked);
    return engine;
}

KivoMemberDisplay member(const char* id, const char* user, const char* name, const char* platform, bool owner, bool thisDevice) {
    return {QString::fromLatin1(id),
            QString::fromLatin1(user),
            QString::fromLatin1(name),
            QString::fromLatin1(id),
            QString::fromLatin1(platform),
            owner,
            thisDevice};
}

View row(Views items) {
    return HStack(VerticalAlignment::top(), 24, std::move(items)).padding(24);
}

// A section over a Kivo of its own, so that its controls work in the gallery.
class HeldKivo : public Component {
public:
    HeldKivo(Kivo kivo, std::function<View(Binding<Kivo>)> make) : make_(std::move(make)), kivo_(this, std::move(kivo)) {}
    View body() override { return make_(kivo_.binding()); }

private:
    std::function<View(Binding<Kivo>)> make_;
    State<Kivo> kivo_;
};

View held(Kivo kivo, std::function<View(Binding<Kivo>)> make) {
    return Make<HeldKivo>(std::move(kivo), std::move(make));
}

Kivo withLock(Kivo kivo, const char* type) {
    kivo.lockSettings = true;
    kivo.lockTypeRaw = QString::fromLatin1(type);
    kivo.lockPasscode = QStringLiteral("2468");
    kivo.lockTimerSeconds = 600;
    return kivo;
}

View lockSection(Kivo kivo, bool isLocked, bool canEdit, const QString& warning) {
    return held(std::move(kivo), [isLocked, canEdit, warning](Binding<Kivo> record) {
        return Make<KivoLockSection>(record, isLocked, canEdit, warning, std::function<void()>([] {}),
                                     std::function<void(const Kivo&)>([](const Kivo&) {}));
    });
}

std::vector<BlockedAppInfo> sampleBrowsers() {
    return {BlockedAppInfo::make(QString(), QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome")),
            BlockedAppInfo::make(QString(), QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"))};
}

// A Kivo with something in each list: sites and apps blocked, one allowed site.
Kivo listedKivo(const char* id, const char* name, bool allowList) {
    Kivo kivo = sampleKivo(id, name);
    kivo.sites = {QStringLiteral("youtube.com"), QStringLiteral("reddit.com")};
    kivo.apps = {BlockedAppInfo::make(QString(), QStringLiteral("Chat"), QStringLiteral("org.example.Chat")),
                 BlockedAppInfo::make(QString(), QStringLiteral("Games"), QStringLiteral("org.example.Games"))};
    kivo.allowedSitesLocal = std::vector{QStringLiteral("wikipedia.org")};
    kivo.whitelistedAppsRaw =
        std::vector{BlockedAppInfo::make(QString(), QStringLiteral("Notes"), QStringLiteral("org.example.Notes"))};
    kivo.loftPhoneMode = allowList;
    return kivo;
}

// The websites card as the settings page builds it, over a Kivo kept in the gallery's memory.
View websitesCardOf(Kivo kivo) {
    auto record = std::make_shared<Kivo>(std::move(kivo));
    KivoWebsitesCard::Inputs inputs = kivoWebsitesCardInputs(
        *record, Binding<Kivo>([record] { return *record; }, [record](Kivo edited) { *record = std::move(edited); }));
    inputs.onApps = [] {};
    inputs.installedBrowsers = sampleBrowsers;
    return Make<KivoWebsitesCard>(std::move(inputs)).frame({.width = 600});
}

}  // namespace

std::vector<GalleryEntry> kivoScreensGalleryEntries() {
    const auto engine = sampleSettingsEngine();
    engine->put(listedKivo("lounge", "Lounge", true));
    KivoSettingsPageServices services;
    services.engine = engine;
    services.kivoList = std::make_shared<testing::FakeKivoPageListEngine>(engine);
    services.installedBrowsers = sampleBrowsers;
    std::vector<GalleryEntry> screens;
    for (const auto& [title, id] : {std::pair{QStringLiteral("Kivo settings page"), QStringLiteral("desk")},
                                    std::pair{QStringLiteral("Kivo settings page, locked"), QStringLiteral("study")},
                                    std::pair{QStringLiteral("Kivo settings page, allow list"), QStringLiteral("lounge")}}) {
        // A named copy: clang does not capture structured bindings.
        const QString kivoId = id;
        screens.push_back(
            {title, [services, id = kivoId] {
                 return Make<KivoSettingsPage>(id, std::function<void()>([] {}), services).frame({.width = 760, .height = 760});
             }});
    }
    screens.push_back({QStringLiteral("Kivo websites card"), [] {
                           return ScrollView(VStack(HorizontalAlignment::leading(), 16,
                                                    {websitesCardOf(sampleKivo("desk", "Desk")),
                                                     websitesCardOf(listedKivo("desk", "Desk", false)),
                                                     websitesCardOf(listedKivo("desk", "Desk", true))})
                                                 .padding(24));
                       }});
    screens.push_back(
        {QStringLiteral("Kivo apps sheet"), [engine] {
             return row({Make<KivoAppsSheet>(std::shared_ptr<KivoSettingsEngine>(engine), QStringLiteral("lounge"),
                                             std::function<void()>([] {}), std::function<void(const Kivo&)>([](const Kivo&) {}),
                                             PresentApplicationPicker()),
                         Make<KivoAppsSheet>(std::shared_ptr<KivoSettingsEngine>(engine), QStringLiteral("desk"),
                                             std::function<void()>([] {}), std::function<void(const Kivo&)>([](const Kivo&) {}),
                                             PresentApplicationPicker())});
         }});
    screens.push_back({QStringLiteral("Kivo apps and websites section"), [] {
                           const auto blockList = std::make_shared<Kivo>(listedKivo("desk", "Desk", false));
                           const auto allowList = std::make_shared<Kivo>(listedKivo("desk", "Desk", true));
                           const auto bind = [](std::shared_ptr<Kivo> kivo) {
                               return Binding<Kivo>([kivo] { return *kivo; }, [kivo](Kivo edited) { *kivo = std::move(edited); });
                           };
                           return ScrollView(
                               VStack(HorizontalAlignment::leading(), 16,
                                      {Make<KivoAppsSection>(bind(blockList), PresentApplicationPicker(),
                                                             std::function<std::vector<BlockedAppInfo>()>(sampleBrowsers)),
                                       Make<KivoAppsSection>(bind(allowList), PresentApplicationPicker(),
                                                             std::function<std::vector<BlockedAppInfo>()>(sampleBrowsers))})
                                   .frame({.width = 520})
                                   .padding(24));
                       }});
    screens.push_back({QStringLiteral("Kivo name and advanced sections"), [] {
                           const auto kivo = Binding<Kivo>::constant(sampleKivo("desk", "Desk"));
                           return VStack(HorizontalAlignment::leading(), 16,
                                         {KivoNameSection(kivo), Make<KivoAdvancedSection>(kivo, true)})
                               .frame({.width = 600});
                       }});
    screens.push_back({QStringLiteral("Kivo schedule section"), [] {
                           Kivo empty = sampleKivo("desk", "Desk");
                           empty.blockIntervalsRaw.reset();
                           empty.breakIntervalsRaw.reset();
                           const auto section = [](Binding<Kivo> kivo) { return Make<KivoScheduleSection>(kivo); };
                           return VStack(HorizontalAlignment::leading(), 16,
                                         {held(sampleKivo("desk", "Desk"), section), held(empty, section)})
                               .frame({.width = 520});
                       }});
    screens.push_back({QStringLiteral("Kivo zone radar card"), [engine] {
                           Kivo nearby = sampleKivo("desk", "Desk");
                           nearby.modeRaw = QStringLiteral("outside");
                           nearby.awayScopeRaw = QStringLiteral("nearby");
                           nearby.radiusMeters = 4;
                           const auto card = [engine](std::optional<double> distance, bool isBlocking, bool inRange) {
                               return [engine, distance, isBlocking, inRange](Binding<Kivo> kivo) {
                                   return Make<KivoZoneRadarCard>(std::shared_ptr<KivoSettingsEngine>(engine), kivo, distance,
                                                                  isBlocking, inRange);
                               };
                           };
                           return row({held(sampleKivo("desk", "Desk"), card(1.5, true, true)).frame({.width = 440}),
                                       held(nearby, card(12, false, false)).frame({.width = 440})});
                       }});
    screens.push_back({QStringLiteral("Kivo radar"), [] {
                           Kivo outside = sampleKivo("desk", "Desk");
                           outside.modeRaw = QStringLiteral("outside");
                           Kivo nearby = outside;
                           nearby.awayScopeRaw = QStringLiteral("nearby");
                           nearby.radiusMeters = 1;
                           return row({Make<KivoRadarView>(sampleKivo("desk", "Desk"), 1.5, false, true).frame({.width = 320}),
                                       Make<KivoRadarView>(outside, 12, true, false).frame({.width = 320}),
                                       Make<KivoRadarView>(nearby, 3, false, false).frame({.width = 320})});
                       }});
    screens.push_back({QStringLiteral("Kivo lock section"), [] {
                           const Kivo desk = sampleKivo("desk", "Desk");
                           return VStack(HorizontalAlignment::leading(), 16,
                                         {lockSection(desk, false, true, QString()),
                                          lockSection(withLock(desk, "passcode"), true, true,
                                                      QStringLiteral("Settings are locked. Enter your passcode to unlock.")),
                                          lockSection(withLock(desk, "timer"), false, true, QString()),
                                          lockSection(withLock(desk, "kivo"), true, false, QString())})
                               .frame({.width = 520});
                       }});
    screens.push_back(
        {QStringLiteral("Kivo browser hint"), [] {
             const auto allowed = Binding<std::vector<BlockedAppInfo>>::constant({});
             const auto browsers = [] {
                 return std::vector{
                     BlockedAppInfo::make(QString(), QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome")),
                     BlockedAppInfo::make(QString(), QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"))};
             };
             return VStack(HorizontalAlignment::leading(), 16,
                           {Make<KivoBrowserHint>(allowed, KivoBrowserHint::Look::card, browsers),
                            Make<KivoBrowserHint>(allowed, KivoBrowserHint::Look::form, browsers)})
                 .frame({.width = 420});
         }});
    screens.push_back({QStringLiteral("Kivo schedule sheets"), [] {
                           return row(
                               {Make<KivoScheduleKindPicker>(false, std::function<void(ScheduleKind)>([](ScheduleKind) {}),
                                                             std::function<void()>([] {})),
                                Make<KivoScheduleEditorView>(ScheduleKind::breakTime, true,
                                                             std::function<void(ScheduleInterval)>([](ScheduleInterval) {}),
                                                             std::function<void(ScheduleInterval)>([](ScheduleInterval) {}),
                                                             std::function<void()>([] {}), window("lunch", 720, 780, 62))});
                       }});
    screens.push_back({QStringLiteral("Kivo members"), [] {
                           const auto groups = memberGroups({member("ann-mac", "A", "Ann Lee", "macos", true, true),
                                                             member("ann-phone", "A", "Ann Lee", "ios", true, false),
                                                             member("bo-phone", "B", "Bo Ray", "ios", false, false)},
                                                            std::nullopt);
                           const KivoDeviceStatusLookup status = [](const QString& id) -> std::optional<DeviceStatusValue> {
                               if (id == QLatin1String("bo-phone")) {
                                   return DeviceStatusValue::outside;
                               }
                               return DeviceStatusValue::inside;
                           };
                           const Kivo kivo = sampleKivo("desk", "Desk");
                           return row({VStack(HorizontalAlignment::leading(), 24,
                                              {HStack(VerticalAlignment::top(), 16,
                                                      {KivoMemberAvatar(groups[0], true, true, QStringLiteral("Inside")),
                                                       KivoMemberAvatar(groups[1], false, false, QStringLiteral("Outside"))}),
                                               KivoInviteSheet(kivo, QStringLiteral("join.example"), [] {})}),
                                       KivoMemberDetailsSheet(groups[0], kivo, true, status, [] {})});
                       }});
    return screens;
}

}  // namespace plumloft
