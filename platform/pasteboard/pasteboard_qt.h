#pragma once

// The general pasteboard on Linux: Qt's clipboard (the X11 CLIPBOARD selection, or the Wayland one). Without a
// GUI application there is no clipboard: writes are dropped and reads find nothing.

#include "platform/pasteboard/pasteboard.h"

namespace plumloft {

class QtPasteboard final : public Pasteboard {
public:
    void clearContents() override;
    void setString(const QString& text) override;
    std::optional<QString> string() const override;
};

}  // namespace plumloft
