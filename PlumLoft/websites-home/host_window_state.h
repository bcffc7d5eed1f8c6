#pragma once

namespace plumloft {

// The window a screen lives in, as the main window's logic sees it: whether it is the key window and whether a
// sheet is attached to it. The Qt host answers for real windows; screen tests answer as the test says.
class HostWindowState {
public:
    virtual ~HostWindowState() = default;
    virtual bool isKeyWindow() const = 0;
    virtual bool hasAttachedSheet() const = 0;
};

}  // namespace plumloft
