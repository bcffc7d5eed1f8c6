#pragma once

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWindow;

namespace plumloft {

// The level of the block window: above every other window, full-screen ones included, on every workspace,
// covering the screen under the pointer. The window keeps that level while it is shown; closing it ends it.
class WindowLevel {
public:
    virtual ~WindowLevel();

    // Moves `window` onto the screen under the pointer, covers that screen, shows it at the highest level and
    // gives it the focus. Calling it again for a shown window raises it once more.
    virtual void showAtHighestLevel(QWindow* window) = 0;

    // PlumLoft's own window class (Wayland app id) with `suffix` after it ("-pause"): a class no other window of
    // PlumLoft has, where its windows share one process and may share a title.
    static QString windowClass(const QString& suffix);
    // The class the block window is shown with, for the desktop to find it by.
    static QString pauseWindowClass() { return windowClass(QStringLiteral("-pause")); }
    // Runs `show`, which shows a window that is hidden, so that the window gets `windowClass` as its app id: Qt
    // sends the app id from the desktop entry's name as a window is shown.
    static void showWithWindowClass(const QString& windowClass, const std::function<void()>& show);

protected:
    // Shows `window` full screen; a hidden one appears with the block window's class, for the desktop to find it
    // among PlumLoft's windows, which share one process and may share a title (a closing main window is still
    // listed as the block window appears).
    static void showFullScreenWithPauseClass(QWindow* window);
    // Remembers `window` as the one kept at the highest level; `released` is called once it hides, which ends its
    // level. Another window asked for replaces it.
    void keepUntilHidden(QWindow* window, std::function<void()> released);

private:
    QPointer<QWindow> kept_;
    QMetaObject::Connection visibility_;
};

// Index of the first screen whose rectangle holds `pointer`; else `primary` when it is a valid index; else the
// first screen; absent when there is no screen at all.
std::optional<size_t> screenIndexForPointer(const std::vector<QRect>& screens, std::optional<QPoint> pointer,
                                            std::optional<size_t> primary);

}  // namespace plumloft
