#pragma once

namespace plumloft {

class Workspace;

// Shows every application picker in a window of its own: modal over the application's key window, else over the
// main window, else on its own. The window goes when the picker has answered; closing it cancels the picker.
// `workspace` lists the applications and must outlive the installation. Main thread.
void installApplicationPickerWindows(Workspace& workspace);
// Removes the presenter and closes open pickers, which answer nothing.
void removeApplicationPickerWindows();

}  // namespace plumloft
