#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace plumloft {

class AppWindow;

struct AlertSpec {
    QString message;
    QString informativeText;
    // First is the default button.
    QStringList buttons;
    // The button Escape and closing the alert answer, the one that leaves things as they are; -1 is the last.
    int cancelButton = -1;
};

// The application's own alerts (quit refused, icon removed, update ready, uninstall failed, the launch
// prompts). They do not block the event loop: the answer comes later. Main thread.
class Alerts {
public:
    // The chosen button's index (0 is the first), or -1 when nobody could answer (no display).
    using Answer = std::function<void(int button)>;

    virtual ~Alerts() = default;
    // An alert of its own, in front, the application activated first.
    virtual void runModal(const AlertSpec& alert, Answer answer) = 0;
    // An alert attached to `window` as a sheet.
    virtual void beginSheet(AppWindow& window, const AlertSpec& alert, Answer answer) = 0;
};

}  // namespace plumloft
