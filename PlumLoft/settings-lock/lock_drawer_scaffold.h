#pragma once

// The pieces the lock settings sheet and its two drawers share: the drawer's frame, the footer of a chosen method,
// the full-width primary pill, the confirmation card and the red pill style. Stateless: they run the closures they
// are given.
//
//   LockDrawerScaffold("Timer", "Wait out a countdown to get into settings.", onClose, content,
//                      LockArmedFooter(remove, onClose))

#include <functional>
#include <memory>

#include "PlumLoft/settings-lock/lock_drawer_support.h"
#include "viewkit/view.h"

namespace plumloft::viewkit {
class ButtonStyle;
}

namespace plumloft {

// The sheet header with `title` (its close button runs `onClose`), `description` centred under it, the content and
// then the footer, 420 wide on bgPrimary.
viewkit::View LockDrawerScaffold(const QString& title, const QString& description, std::function<void()> onClose,
                                 viewkit::View content, viewkit::View footer);

// "Remove" as an outlined red pill beside the "Done" pill, which Return presses.
viewkit::View LockArmedFooter(std::function<void()> onRemove, std::function<void()> onDone);

// `title` across a 48-point primary pill, pressed by Return.
viewkit::View LockPrimaryPill(const QString& title, std::function<void()> action);

// The question, an optional sentence and two pills, 380 wide: Escape cancels; Return confirms a primary question,
// a destructive one needs a click.
viewkit::View LockConfirmDialog(const LockConfirmContent& content, std::function<void()> onCancel,
                                std::function<void()> onConfirm);

// A pill in fgPrimary on bgNegative (`filled`) or fgNegative on bgSecondary, `height` high.
std::shared_ptr<const viewkit::ButtonStyle> SystemDestructivePillStyle(bool filled, double height);

}  // namespace plumloft
