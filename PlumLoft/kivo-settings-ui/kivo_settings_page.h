#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/kivo-kit-ui/kivo_menu_button.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_lock.h"
#include "shared-core/schedule_interval.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoMembersSource;
class KivoSettingsEngine;
struct KivoMemberDisplay;

// The one sheet the settings page shows at a time. Its id decides whether a new sheet is presented: editing two
// different windows one after the other presents two sheets.
struct KivoSettingsSheet {
    enum class Case { editInterval, members, lock, unlockPasscode, chooseKind };
    Case kind = Case::chooseKind;
    ScheduleKind windowKind = ScheduleKind::strict;
    ScheduleInterval interval;
    bool isNew = false;

    QString id() const;
    bool operator==(const KivoSettingsSheet&) const = default;
};

// The page of one paired Kivo: its status, the banners that explain why it does not block, its schedule and its
// settings lock. There is no Save: every change is stored at once through the engine's guarded store, and while
// the Kivo's lock holds the controls that could loosen it are dimmed and do not react. A Kivo that disappears
// (removed, left) makes the page leave by itself.
class KivoSettingsPage : public viewkit::Component {
public:
    // Without `members` (no cloud in this run) the page has no Members row.
    KivoSettingsPage(QString kivoId, std::function<void()> onBack, std::shared_ptr<KivoSettingsEngine> engine,
                     std::shared_ptr<KivoMembersSource> members = nullptr);
    viewkit::View body() override;

    // The title of a Kivo: its name, else its id.
    static QString title(const Kivo& kivo);
    // The break banner's text; `isOwner` chooses between the owner's and a member's wording.
    static QString breakText(const Kivo& kivo, bool isOwner, Date now);
    // The first owner's first name among the members, not counting the cloud's placeholder "Member".
    static std::optional<QString> ownerFirstName(const std::vector<KivoMemberDisplay>& members);

private:
    viewkit::View content(const Kivo& kivo);
    viewkit::View banners(const Kivo& kivo, bool isOwner, bool isLocked);
    viewkit::View sheetContent(const KivoSettingsSheet& sheet);
    std::vector<KivoMenuItem> optionsMenu(const Kivo& kivo);
    void store(const Kivo& edited);
    void saveWindow(ScheduleKind kind, const ScheduleInterval& window, bool isNew);
    void deleteWindow(ScheduleKind kind, const QString& windowId);
    void lockRowTapped(const Kivo& kivo);
    void closeSheet();

    QString kivoId_;
    std::function<void()> onBack_;
    viewkit::ObservedObject<KivoSettingsEngine> engine_;
    std::shared_ptr<KivoMembersSource> members_;
    viewkit::State<std::optional<KivoSettingsSheet>> sheet_{this};
    viewkit::State<int> lockTimerRemaining_{this, 0};
    viewkit::Retained<std::shared_ptr<KivoLockTimer>> lockTimer_;
};

}  // namespace plumloft
