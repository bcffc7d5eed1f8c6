#include "platform/workspace/window_level_gnome.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include "platform/workspace/gnome_shell_bridge.h"

namespace plumloft {

WindowLevelGnome::WindowLevelGnome(GnomeShellBridge& bridge) : bridge_(bridge) {}

WindowLevelGnome::~WindowLevelGnome() {
    QObject::disconnect(visibility_);
}

QString WindowLevelGnome::titleFor(const QWindow& window) {
    // The Shell matches PlumLoft's process and this title; an untitled window gets one, as the Shell lists it.
    return window.title().isEmpty() ? QStringLiteral("PlumLoft") : window.title();
}

QString WindowLevelGnome::windowClass() {
    return windowClass(QStringLiteral("-pause"));
}

QString WindowLevelGnome::windowClass(const QString& suffix) {
    // The app id Qt gives a window: the desktop entry's name, else the program's.
    QString own = QGuiApplication::desktopFileName();
    if (own.endsWith(QLatin1String(".desktop"))) {
        own.chop(8);
    }
    if (own.isEmpty()) {
        own = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    }
    return own + suffix;
}

void WindowLevelGnome::showWithWindowClass(const QString& windowClass, const std::function<void()>& show) {
    const QString own = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(windowClass);
    show();
    QGuiApplication::setDesktopFileName(own);
}

void WindowLevelGnome::showAtHighestLevel(QWindow* window) {
    if (!window) {
        return;
    }
    if (window->title().isEmpty()) {
        window->setTitle(titleFor(*window));
    }
    window->setFlag(Qt::WindowStaysOnTopHint, true);
    // The Shell must find this window and no other: PlumLoft's windows share its process and may share the title
    // (a closing main window is still listed as the pause window appears). Qt sends the app id from the desktop
    // entry's name as a window is shown, so the pause window is shown under a class of its own.
    if (window->isVisible()) {
        window->showFullScreen();
    } else {
        showWithWindowClass(windowClass(), [window] { window->showFullScreen(); });
    }
    // The Shell gives it the focus: a Wayland window asking for it unasked only gets a "ready" notice.
    if (kept_ != window) {
        QObject::disconnect(visibility_);
        kept_ = window;
        // A window that hides ends its level: the Shell lets go of it and the next window may take the top.
        visibility_ = QObject::connect(window, &QWindow::visibleChanged, window, [this, window](bool visible) {
            if (!visible && kept_ == window) {
                kept_.clear();
                QObject::disconnect(visibility_);
                bridge_.releaseAbove();
            }
        });
    }
    bridge_.keepAbove(windowClass(), titleFor(*window));
}

}  // namespace plumloft
