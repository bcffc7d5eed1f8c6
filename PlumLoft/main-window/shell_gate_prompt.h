#pragma once

#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class PasswordGateManager;
class ShellGatePresenter;
class SystemSettingsGateModel;

// The main window's settings-lock sheet: the prompt the gate asks for (Kivo lock, passcode, lock timer) in the dark
// scheme on the page colour; while the sheet closes, an empty timer prompt. Every cancel goes to the presenter.
class ShellGatePrompt final : public viewkit::Component {
public:
    explicit ShellGatePrompt(std::shared_ptr<ShellGatePresenter> presenter);
    viewkit::View body() override;

private:
    std::shared_ptr<ShellGatePresenter> presenter_;
    viewkit::ObservedObject<PasswordGateManager> gate_;
    viewkit::Retained<std::shared_ptr<SystemSettingsGateModel>> model_;
};

// The main window's content with the presenter's sheet in front of every sheet the content presents.
class ShellGateSheetHost final : public viewkit::Component {
public:
    ShellGateSheetHost(std::shared_ptr<ShellGatePresenter> presenter, viewkit::View content);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<ShellGatePresenter> presenter_;
    viewkit::View content_;
};

}  // namespace plumloft
