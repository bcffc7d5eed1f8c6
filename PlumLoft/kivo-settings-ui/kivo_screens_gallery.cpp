#include "PlumLoft/kivo-settings-ui/kivo_screens_gallery.h"

#include "PlumLoft/kivo-members-ui/kivo_invite_sheet.h"
#include "PlumLoft/kivo-members-ui/kivo_member_views.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_editor_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_kind_picker.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_page.h"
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

std::shared_ptr<testing::FakeKivoSettingsEngine> sampleEngine() {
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

}  // namespace

std::vector<GalleryEntry> kivoScreensGalleryEntries() {
    const auto engine = sampleEngine();
    std::vector<GalleryEntry> screens;
    for (const auto& [title, id] : {std::pair{QStringLiteral("Kivo settings page"), QStringLiteral("desk")},
                                    std::pair{QStringLiteral("Kivo settings page, locked"), QStringLiteral("study")}}) {
        screens.push_back({title, [engine, id] {
                               return Make<KivoSettingsPage>(id, std::function<void()>([] {}),
                                                             std::shared_ptr<KivoSettingsEngine>(engine))
                                   .frame({.width = 760, .height = 760});
                           }});
    }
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
