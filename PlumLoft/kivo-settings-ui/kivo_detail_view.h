#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_detail_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_detail_lock.h"
#include "PlumLoft/model/kivo_status.h"
#include "platform/foundation/liveness.h"
#include "viewkit/component.h"

namespace plumloft {

class AppConfig;

// The older main window's page of one paired Kivo: its name with the enable switch, its status, streak, lock and
// break notices, the editing sections of its settings, the members card and the leave or forget action. It owns
// no Kivo data: it reads the engine and the cloud's members at every redraw and changes the Kivo only through the
// engine. While the Kivo's settings lock holds, everything but the lock section and the members card is dimmed
// and does not react. Takes the theme (AppConfig) from the environment.
class KivoDetailView : public viewkit::Component {
public:
    struct Services {
        std::shared_ptr<KivoDetailEngine> engine;
        std::shared_ptr<KivoMembersSource> members;
        // The account row on top of the members card; by default the row of the process's sign-in session.
        std::function<viewkit::View()> accountRow{};
        // Analytics events; the default sends them through the application's logger.
        KivoDetailLockCountdown::EventSink logEvent{};
        // Puts the invite link on the pasteboard; the default uses the general pasteboard.
        std::function<void(const Kivo&)> copyInviteLink{};
        // What the apps section offers: the application chooser and the browsers on this computer.
        PresentApplicationPicker pickApp{};
        std::function<std::vector<BlockedAppInfo>()> installedBrowsers{};
    };

    // `onDelete` runs after the Kivo was removed here; `onOpenDebug` opens the signal graphs.
    KivoDetailView(QString kivoId, Services services, std::function<void()> onDelete, std::function<void()> onOpenDebug);
    viewkit::View body() override;

    // The enable switch: off while the Kivo is switched off or on a break that has not ended.
    static bool isEnabledSwitchOn(const Kivo& kivo, Date now);
    // "Streak: 12 days"; none below one day or while streaks are hidden.
    static std::optional<QString> streakText(const Kivo& kivo, bool hideStreaks, Date now);
    // The leave or forget texts: "Leave kivo" when two people or more share the Kivo, else "Forget kivo" (one
    // person's second computer leaves no group behind).
    struct ExitTexts {
        QString button;
        QString title;
        QString message;
        QString action;
    };
    static ExitTexts exitTexts(int people);

private:
    viewkit::View page(const Kivo& kivo);
    viewkit::View statusBlock(const Kivo& kivo, bool isLocked);
    viewkit::View leftColumn(bool isLocked);
    viewkit::View rightColumn(const Kivo& kivo, bool isLocked);
    viewkit::View statusChip(const KivoMacStatus& status);
    viewkit::View membersCard(const Kivo& kivo);
    viewkit::View disableDialog();
    viewkit::View inviteSheet();
    // The page's Kivo as the sections edit it: the engine's record, or the last one drawn once it has gone.
    viewkit::Binding<Kivo> record();
    void shareInvite(const Kivo& kivo);
    std::shared_ptr<KivoDetailLockCountdown> countdown();
    void logEvent(const QString& name, const QVariantMap& properties);

    QString kivoId_;
    Services services_;
    std::function<void()> onDelete_;
    std::function<void()> onOpenDebug_;
    viewkit::ObservedObject<KivoDetailEngine> engine_;
    viewkit::ObservedObject<KivoMembersSource> members_;
    viewkit::State<bool> confirmingDelete_{this, false};
    viewkit::State<bool> showDisableConfirmation_{this, false};
    viewkit::State<bool> showInviteQR_{this, false};
    viewkit::State<int> lockTimerRemaining_{this, 0};
    viewkit::State<Date> now_;
    viewkit::State<std::set<QString>> expandedMemberUserIds_{this};
    viewkit::Retained<std::optional<Kivo>> lastDrawn_;
    viewkit::Retained<std::shared_ptr<KivoDetailLockCountdown>> countdown_;
    viewkit::Retained<LivenessToken> liveness_;
};

}  // namespace plumloft
