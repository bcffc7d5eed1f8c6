#pragma once

#include <QUuid>
#include <functional>
#include <memory>

#include "PlumLoft/group-editor/group_apps_sheet.h"
#include "PlumLoft/group-editor/settings_access.h"
#include "viewkit/component.h"

namespace plumloft {

class GroupDrafts;

class GroupEditorModel;
class NotificationCenter;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class RizovOdurivState;
class TimeWindowsCardModel;
struct RizovOdurivInstance;

// What the group editor page needs of its window: the engine with its groups, the app-wide settings, the
// window's settings-lock gate (its lock state and its access requests), the application picker, and the lock
// screen shown in place of the cards while the settings are locked. All of them outlive the page.
struct GroupEditorServices {
    RizovOdurivState* engine = nullptr;
    RizovOdurivGlobalSettings* settings = nullptr;
    PasswordGateManager* gate = nullptr;
    PresentApplicationPicker presentApplicationPicker;
    // The icons of the apps sheet's rows; rows show no icon without it.
    AppIconLookup appIcon;
    // The default center unless given.
    NotificationCenter* center = nullptr;
    // The settings lock's full page; a "Settings locked" title when not given.
    std::function<viewkit::View()> lockScreen;
    // A fresh URL tester for the websites card's "Test" sheet; the "Test" pill is absent without it.
    std::function<viewkit::View()> websiteTester;
    // Where the sidebar sees a change the daily limit sheet is still making; the page's rows show it without.
    std::shared_ptr<GroupDrafts> drafts;
};

// The page that edits one group: a top bar with the group's title and its options menu over a column of cards
// (the disabled banner, websites, apps, limits and time windows) with the editor's sheets over it. The window
// opens it with the group's id and the action that leaves the page:
//
//   Make<GroupEditorView>(services, groupID, [this] { route = Route::websitesHome; })
//
// Giving the live page another id ends the old group's visit and starts the new one's. All the page's
// decisions are GroupEditorModel's; this draws it.
class GroupEditorView : public viewkit::Component {
public:
    GroupEditorView(GroupEditorServices services, QUuid groupID, std::function<void()> onBack);
    viewkit::View body() override;

    // The page's model, for tests and for the window's own routing.
    GroupEditorModel& model() const { return *model_; }

private:
    viewkit::View topBar(const RizovOdurivInstance& group, bool locked);
    viewkit::View cards(const RizovOdurivInstance& group);
    viewkit::View disabledBanner();
    viewkit::View websitesCard(const RizovOdurivInstance& group);
    viewkit::View appsCard();
    viewkit::View limitsCard();
    // The editor sheets are presented by a host behind the page that alone follows them.
    viewkit::View attachEditorSheet(viewkit::View page);
    viewkit::View editorSheet(viewkit::View host);

    GroupEditorServices services_;
    QUuid groupID_;
    std::function<void()> onBack_;
    // The latest leave action, for the model made with the first one.
    viewkit::Retained<std::shared_ptr<std::function<void()>>> back_{std::make_shared<std::function<void()>>()};
    viewkit::StateObject<GroupEditorModel> model_;
    // The engine's group list, which the page draws; not the rest of the engine. Made once, as the model is, for the
    // engine the page was made with.
    viewkit::StateObject<ObservableObject> groupList_;
    viewkit::ObservedObject<RizovOdurivGlobalSettings> settings_;
    viewkit::ObservedObject<PasswordGateManager> gate_;
    viewkit::FocusState<bool> patternFocus_{this};
};

}  // namespace plumloft
