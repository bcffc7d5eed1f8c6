#pragma once

#include <memory>

namespace plumloft {

class KivoFocusPanel;
class KivoFocusPanelWindow;

// The focus panel's window on the desktop: viewkit's floating panel, which never takes focus.
std::unique_ptr<KivoFocusPanelWindow> makeQtKivoFocusPanelWindow(KivoFocusPanel& panel);

}  // namespace plumloft
