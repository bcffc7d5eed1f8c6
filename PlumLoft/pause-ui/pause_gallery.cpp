#include "PlumLoft/pause-ui/pause_gallery.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/pause-ui/pause_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

viewkit::View pauseScreen(std::shared_ptr<PauseSession> session, std::shared_ptr<AppConfig> theme,
                          std::shared_ptr<RizovOdurivGlobalSettings> settings) {
    return viewkit::Make<PauseView>(std::move(session))
        .environmentObject(std::move(theme))
        .environmentObject(std::move(settings));
}

std::vector<PauseSample> pauseSamples() {
    PauseConfig chat;
    chat.activePause = true;
    chat.name = QStringLiteral("Chat");
    chat.bundleId = QStringLiteral("org.example.Chat");
    chat.groupId = QStringLiteral("7D1C6E0A-3B8F-4A52-9C1E-2F6B8D4A1E90");
    chat.message = QStringLiteral("Is this worth it right now?");
    chat.pauseTimeSeconds = 15;
    chat.unlockTimeSeconds = 300;
    chat.todaysOpens = 2;
    chat.dailyOpenGoal = 5;
    chat.streak = 3;

    PauseConfig over = chat;
    over.todaysOpens = 5;
    over.dailyOpenGoal = 3;

    PauseConfig noGoal = chat;
    noGoal.dailyOpenGoal = 999;
    noGoal.streak = 1;

    PauseConfig blocked = chat;
    blocked.blocked = true;
    blocked.message = QStringLiteral("Chat is off limits until 17:00");
    blocked.todaysOpens = 5;

    PauseConfig kivo = chat;
    kivo.blocked = true;
    kivo.ruleType = QStringLiteral("kivo");
    kivo.groupId = QStringLiteral("PL-4F2A");
    kivo.name = QStringLiteral("Desk Kivo");
    kivo.message = QStringLiteral("Take the Kivo off its dock to use Chat.");
    kivo.streak = 0;

    return {
        {QStringLiteral("Pause: waiting"), QStringLiteral("pause_waiting"), chat, false},
        {QStringLiteral("Pause: counting down"), QStringLiteral("pause_counting_down"), chat, true},
        {QStringLiteral("Pause: past the goal"), QStringLiteral("pause_past_goal"), over, false},
        {QStringLiteral("Pause: no goal"), QStringLiteral("pause_no_goal"), noGoal, false},
        {QStringLiteral("Pause: fully blocked"), QStringLiteral("pause_fully_blocked"), blocked, false},
        {QStringLiteral("Pause: blocked by a Kivo"), QStringLiteral("pause_kivo"), kivo, false},
    };
}

std::vector<GalleryEntry> pauseGalleryEntries(PauseSession::Environment environment, std::shared_ptr<AppConfig> theme,
                                              std::shared_ptr<RizovOdurivGlobalSettings> settings) {
    environment.closeWindow = {};
    std::vector<GalleryEntry> entries;
    for (const PauseSample& sample : pauseSamples()) {
        entries.push_back({sample.title, [sample, environment, theme, settings] {
                               auto session = std::make_shared<PauseSession>(sample.config, environment);
                               if (sample.tapped) {
                                   // After the screen's own appearance, which resets the button.
                                   RunLoop::main().post([session] { session->tapUnlock(); });
                               }
                               return pauseScreen(session, theme, settings);
                           }});
    }
    return entries;
}

}  // namespace plumloft
