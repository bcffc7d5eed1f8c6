#pragma once

// The application picker's window: a search field over the installed applications and the open ones without a
// desktop entry (icon, name, identifier), one of them selected; "Choose File…" takes a desktop entry or a program
// by its path (and says under the list why a file cannot be taken); "Cancel" and "Select Application" end it.
// Typing narrows the list and keeps the first match selected, so a name and Return choose an application; Escape
// cancels. It answers through its model and then calls `onFinished`, which closes the window.
//
//   Make<ApplicationPickerView>(model, [window] { window->close(); })

#include <functional>
#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class ApplicationPickerModel;

class ApplicationPickerView final : public viewkit::Component {
public:
    ApplicationPickerView(std::shared_ptr<ApplicationPickerModel> model, std::function<void()> onFinished);
    viewkit::View body() override;

private:
    struct Icons;

    void finish();

    std::shared_ptr<ApplicationPickerModel> model_;
    std::function<void()> onFinished_;
    viewkit::State<QString> query_{this};
    // The chosen row by its desktop file; none, or a row the search hid: the first match.
    viewkit::State<std::optional<QString>> selected_{this};
    viewkit::State<bool> choosingFile_{this, false};
    // Why the file chosen last cannot be taken.
    viewkit::State<std::optional<QString>> fileProblem_{this};
    viewkit::FocusState<bool> searchFocused_{this};
    viewkit::Retained<std::shared_ptr<Icons>> icons_;
};

}  // namespace plumloft
