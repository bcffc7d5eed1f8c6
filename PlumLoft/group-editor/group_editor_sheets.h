#pragma once

// The group editor's small sheets and its tool pill. None of them changes a group: every control calls one of
// the actions the page handed in, once per click or key press, and the page decides what follows.

#include <QString>
#include <functional>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/component.h"

namespace plumloft {

// A heading with "Cancel" (Escape) and a destructive confirm button; Return does nothing.
viewkit::View GroupConfirmSheet(const QString& title, const QString& confirmTitle, std::function<void()> onCancel,
                                std::function<void()> onConfirm);

// "Add a Time Window" (Return), "Cancel" (Escape) and "Remove group", for a group that blocks nothing yet.
viewkit::View GroupNoWindowSheet(std::function<void()> onAdd, std::function<void()> onRemove, std::function<void()> onCancel);

// "Test a website": the URL tester under a header whose close control (Escape) calls `onClose`.
viewkit::View WebsiteTesterSheet(viewkit::View tester, std::function<void()> onClose);

// One field for the group's new name, focused as soon as the sheet shows. Return and the check button save the
// text as typed (the page trims and cuts it); the header's close control (Escape) cancels.
class GroupRenameSheet : public viewkit::Component {
public:
    GroupRenameSheet(QString name, QString placeholder, std::function<void()> onCancel, std::function<void(QString)> onSave);
    viewkit::View body() override;

private:
    viewkit::State<QString> name_;
    QString placeholder_;
    std::function<void()> onCancel_;
    std::function<void(QString)> onSave_;
    viewkit::FocusState<bool> focused_{this};
};

// The websites card's small capsule tool: an icon and a title that brighten while the pointer is over them.
class WebsitesToolPill : public viewkit::Component {
public:
    WebsitesToolPill(DSIcon icon, QString title, std::function<void()> action);
    viewkit::View body() override;

private:
    DSIcon icon_;
    QString title_;
    std::function<void()> action_;
    viewkit::State<bool> isHovering_{this, false};
};

}  // namespace plumloft
