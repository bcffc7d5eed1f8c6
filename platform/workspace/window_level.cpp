#include "platform/workspace/window_level.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>

namespace plumloft {

WindowLevel::~WindowLevel() {
    QObject::disconnect(visibility_);
}

QString WindowLevel::windowClass(const QString& suffix) {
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

void WindowLevel::showWithWindowClass(const QString& windowClass, const std::function<void()>& show) {
    const QString own = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(windowClass);
    show();
    QGuiApplication::setDesktopFileName(own);
}

void WindowLevel::showFullScreenWithPauseClass(QWindow* window) {
    // Qt sends the app id as a window is shown: a shown window keeps the one it has.
    if (window->isVisible()) {
        window->showFullScreen();
    } else {
        showWithWindowClass(pauseWindowClass(), [window] { window->showFullScreen(); });
    }
}

void WindowLevel::keepUntilHidden(QWindow* window, std::function<void()> released) {
    if (kept_ == window) {
        return;
    }
    QObject::disconnect(visibility_);
    kept_ = window;
    visibility_ =
        QObject::connect(window, &QWindow::visibleChanged, window, [this, window, released = std::move(released)](bool visible) {
            if (!visible && kept_ == window) {
                kept_.clear();
                QObject::disconnect(visibility_);
                released();
            }
        });
}

std::optional<size_t> screenIndexForPointer(const std::vector<QRect>& screens, std::optional<QPoint> pointer,
                                            std::optional<size_t> primary) {
    if (screens.empty()) {
        return std::nullopt;
    }
    if (pointer) {
        for (size_t i = 0; i < screens.size(); ++i) {
            if (screens[i].contains(*pointer)) {
                return i;
            }
        }
    }
    if (primary && *primary < screens.size()) {
        return primary;
    }
    return 0;
}

}  // namespace plumloft
