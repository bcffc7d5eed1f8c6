#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"
#include "PlumLoft/kivo-kit-ui/kivo_menu_button.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_lock.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "platform/foundation/liveness.h"
#include "shared-core/schedule_interval.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoMembersSource;
class KivoSettingsEngine;
struct KivoMemberDisplay;

// The one sheet the settings page shows at a time. Its id decides whether a new sheet is presented: editing two
// different windows one after the other presents two sheets.
struct KivoSettingsSheet {
    enum class Case { editInterval, apps, range, members, lock, unlockPasscode, rename, disable, exit, chooseKind, focus };
    Case kind = Case::chooseKind;
    ScheduleKind windowKind = ScheduleKind::strict;
    ScheduleInterval interval;
    bool isNew = false;

    QString id() const;
    bool operator==(const KivoSettingsSheet&) const = default;
};

// What the settings page works with besides its Kivo's id.
struct KivoSettingsPageServices {
    // Reads the Kivo and stores every edit through the guarded store.
    std::shared_ptr<KivoSettingsEngine> engine;
    // The members sheet's source; without one (no cloud in this run) there is no Members row.
    std::shared_ptr<KivoMembersSource> members;
    // The member presence, the streak setting and the engine operations of the disable and leave sheets.
    std::shared_ptr<KivoListEngine> kivoList;
    // The range sheet of a Kivo.
    std::function<viewkit::View(const QString& kivoId, std::function<void()> onClose)> rangeSheet;
    // The application picker of the apps sheet.
    PresentApplicationPicker pickApp;
    // The installed known browsers, the browser hint's one-click choices.
    std::function<std::vector<BlockedAppInfo>()> installedBrowsers;
    // The focus sheet of a Kivo; `onChange` is empty while the user may not change the setting.
    std::function<viewkit::View(const QString& kivoId, std::function<void(bool)> onChange, std::function<void()> onClose)>
        focusSheet;
    // What the Bluetooth warning offers.
    KivoBluetoothHelp bluetooth;
};

// The page of one paired Kivo: its status, the banners that explain why it does not block, the websites and apps it
// blocks or allows, its range and members, its schedule and its settings lock; larger edits happen in sheets. There
// is no Save: every change is stored at once through the engine's guarded store, and while the Kivo's lock holds
// the controls that could loosen it are dimmed and do not react. A Kivo that disappears (removed, left) makes the
// page leave by itself.
class KivoSettingsPage : public viewkit::Component {
public:
    KivoSettingsPage(QString kivoId, std::function<void()> onBack, KivoSettingsPageServices services);
    viewkit::View body() override;

    // The title of a Kivo: its name, else its id.
    static QString title(const Kivo& kivo);
    // The break banner's text; `isOwner` chooses between the owner's and a member's wording.
    static QString breakText(const Kivo& kivo, bool isOwner, Date now);
    // The first owner's first name among the members, not counting the cloud's placeholder "Member".
    static std::optional<QString> ownerFirstName(const std::vector<KivoMemberDisplay>& members);

    // The "Kivo options" menu as it is when it opens.
    std::vector<KivoMenuItem> optionsMenu(const Kivo& kivo);
    // What the focus sheet may do with its setting: store it in the Kivo, checked again at each change; empty
    // unless the Kivo exists, the user owns it and its settings lock does not hold.
    std::function<void(bool)> focusChangeAction();

private:
    viewkit::View content(const Kivo& kivo);
    viewkit::View banners(const Kivo& kivo, bool isOwner, bool isLocked);
    viewkit::View websitesCard(const Kivo& kivo);
    viewkit::View rangeAndMembers(const Kivo& kivo);
    viewkit::View sheetContent(const KivoSettingsSheet& sheet);
    // The page's Kivo behind its lock: read from the engine, loosening edits refused with the Kivo-lock prompt.
    viewkit::Binding<Kivo> lockAwareRecord(const Kivo& fallback);
    // Stores the edit; a refusal shows the Kivo-lock prompt. Says whether the edit was stored.
    bool store(const Kivo& edited);
    void saveWindow(ScheduleKind kind, const ScheduleInterval& window, bool isNew);
    void deleteWindow(ScheduleKind kind, const QString& windowId);
    void lockRowTapped(const Kivo& kivo);
    void showLockPrompt(const Kivo& kivo);
    void open(KivoSettingsSheet::Case sheet);
    void closeSheet();

    QString kivoId_;
    std::function<void()> onBack_;
    KivoSettingsPageServices services_;
    viewkit::ObservedObject<KivoSettingsEngine> engine_;
    viewkit::ObservedObject<KivoListEngine> kivoList_;
    viewkit::State<std::optional<KivoSettingsSheet>> sheet_{this};
    viewkit::State<int> lockTimerRemaining_{this, 0};
    viewkit::Retained<std::shared_ptr<KivoLockTimer>> lockTimer_;
    // Sheets may answer after the page has gone (a picker, the cloud): what they call back reaches the page only
    // while it lives.
    viewkit::Retained<LivenessToken> liveness_;
};

}  // namespace plumloft
