#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "PlumLoft/older-main-window/older_window_delegate.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"

namespace plumloft {

class Defaults;
class NotificationCenter;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

// The page the older main window shows in its detail column.
struct SelectedPage {
    enum class Kind { globalSettings, urlTester, reportBug, instanceSettings, kivoScan, kivo };
    Kind kind = Kind::globalSettings;
    // instanceSettings: the group's position in the engine's list.
    int groupIndex = 0;
    // kivo: the Kivo's id.
    QString kivoId;

    static SelectedPage group(int index) { return {Kind::instanceSettings, index, {}}; }
    static SelectedPage kivo(QString id) { return {Kind::kivo, 0, std::move(id)}; }
    static SelectedPage of(Kind kind) { return {kind, 0, {}}; }
    bool operator==(const SelectedPage& other) const;
};

// What fills the detail column: one of the settings lock's screens, or the selected page.
enum class HomeDetail { passcode, lockTimer, kivoLock, page };

// The state and actions of the older main window: its pages, the settings lock's screens in the detail column,
// the sidebar's create and tool actions, and the window's hooks. Every way to the settings page goes through
// `selectPage` and so asks the settings lock. Main thread only; page changes chosen in the sidebar apply on the
// next turn of the main run loop.
class OlderHomeModel final : public ObservableObject {
public:
    struct Services {
        RizovOdurivState* engine = nullptr;
        RizovOdurivGlobalSettings* settings = nullptr;
        PasswordGateManager* gate = nullptr;
        Defaults* sharedDefaults = nullptr;
        NotificationCenter* center = nullptr;
        // Asks every browser whether PlumLoft can reach it.
        std::function<void()> checkAllBrowsers{};
        // The feedback survey's address, none when it cannot be made.
        std::function<std::optional<QString>()> feedbackURL{};
        std::function<void(const QString&)> openURL{};
        // Erases every setting and restarts the application.
        std::function<void()> eraseAllSettings{};
    };

    static constexpr int kMaxGroups = 10;
    static constexpr int kPasscodeLength = 4;

    explicit OlderHomeModel(Services services);
    ~OlderHomeModel() override;
    OlderHomeModel(const OlderHomeModel&) = delete;
    OlderHomeModel& operator=(const OlderHomeModel&) = delete;

    Published<SelectedPage> selectedPage{this};
    Published<SelectedPage> lastSelectedPage{this};
    Published<bool> showPermissionsView{this, false};
    Published<bool> showingAlwaysOn{this, false};
    Published<QString> passcode{this};
    // The four characters typed are being checked; typing is ignored until the answer.
    Published<bool> checkingPasscode{this, false};
    Published<bool> shouldShowReviewView{this, false};
    Published<int> newGroupIndex{this, 0};
    Published<bool> showResetAlert{this, false};
    Published<bool> isNewGroupSelected{this, false};
    Published<bool> showKivoPairing{this, false};

    WindowDelegate& windowDelegate() { return delegate_; }
    HomeDetail detail() const;

    // --- Pages ---
    void selectPage(const SelectedPage& page);
    // A sidebar group row: the group's page by its id; nothing when the group is gone.
    void selectGroup(const QUuid& groupId);
    // The Kivo detail page's delete: back to the settings page, through the settings lock.
    void kivoDeleted();

    // --- Window ---
    // `hasWindow`: the main window is registered, so this model's delegate serves it.
    void handleAppear(bool hasWindow);
    // The lock timer's one-second tick.
    void tick();
    void windowBecameKey();
    void windowClosed();

    // --- Sidebar actions ---
    void createGroup();
    void addKivo();
    void openFeedbackSurvey();
    void checkBrowserPermissions();

    // --- Settings lock screens ---
    // Keeps at most the first four characters; a fourth one has them checked on the passcode worker, and a
    // correct answer accepts the passcode.
    void setPasscode(const QString& text);
    // Only with four characters typed and checked: whether they are the passcode.
    std::optional<bool> passcodeResult() const { return *passcodeVerdict_; }
    void requestReset();
    void confirmErase();
    // Cancel (logged) on the passcode and lock-timer screens, OK (not logged) on the Kivo lock screen.
    void cancelLock(bool logged);

private:
    void acceptPasscode();
    void groupDeleted();

    Published<std::optional<bool>> passcodeVerdict_{this};

    Services services_;
    WindowDelegate delegate_;
    LivenessToken liveness_;
    ObserverToken groupDeletedObserver_;
};

}  // namespace plumloft
