#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/legacy-settings/legacy_group_edits.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class Defaults;
class NotificationCenter;

// The classic page of the engine's selected group without its pixels: the header (name, rename, enable,
// delete), saving the group list whenever it changes while the page is shown, the throttled review check, and
// the reaction to the group being switched on or off. The tabs edit through `edits()`. Main thread only.
class ShieldSettingsModel final : public ObservableObject {
public:
    struct Services {
        RizovOdurivState& engine;
        RequestAccess requestAccess;
        // The standard suite, where the review check keeps its date; Defaults::standard() unless given.
        Defaults* standardDefaults = nullptr;
        // The default center unless given.
        NotificationCenter* center = nullptr;
        // Told when the review check comes due, for a window that offers the review request then.
        std::function<void()> reviewDue = {};
    };

    static constexpr double kDeleteDelay = 0.5;
    static constexpr double kRefreshDelay = 1.0;
    static constexpr double kReviewInterval = 172800;
    static constexpr int kNameLimit = 30;

    ShieldSettingsModel(Services services, bool isNewGroup,
                        QString lastReviewRequestKey = QStringLiteral("lastReviewRequestDate"));
    ~ShieldSettingsModel() override;

    LegacyGroupEdits& edits() { return edits_; }
    const LegacyGroupEdits& edits() const { return edits_; }

    // The page came on screen / left it: only a shown page saves and reacts.
    void appeared();
    void disappeared();

    // The content shows while a group is selected and no deletion is under way.
    bool showsContent() const;
    bool hideDetailsView() const { return hideDetailsView_.get(); }
    bool shouldShowReviewView() const { return shouldShowReviewView_.get(); }

    // --- Header ---

    // The name, or "Group #2" for the second group without one.
    QString nameText() const;
    bool isEditingName() const { return showGroupNameEdit_.get(); }
    // The rename button: clears the limit message and switches between text and field.
    void renameButtonPressed();
    void nameFieldReturnPressed() { showGroupNameEdit_.set(false); }
    QString nameFieldText() const;
    // Every change of the field: cut to 30 characters and stored at once, with the limit message when cut.
    void setNameFieldText(const QString& typed);

    bool showsEnableToggle() const { return edits_.selectedIndex().has_value(); }
    bool isGroupEnabled() const;
    void setGroupEnabled(bool enabled);
    void deleteGroup();

private:
    void scheduleUpdate();
    void update();
    void groupDisabledChanged(const LegacyEditTarget& target, bool disabled);
    void saveSelectedGroup();
    void requestReviewIfDue();

    Services services_;
    LegacyGroupEdits edits_;
    QString lastReviewRequestKey_;
    Published<bool> hideDetailsView_{this};
    Published<bool> showGroupNameEdit_{this};
    Published<bool> shouldShowReviewView_{this};

    std::vector<Subscription> subscriptions_;
    bool updateScheduled_ = false;
    std::vector<RizovOdurivInstance> lastGroups_;
    // The shown group's id and disabled flag as last seen.
    std::optional<std::pair<QUuid, bool>> lastShown_;
    LivenessToken liveness_;
};

}  // namespace plumloft
