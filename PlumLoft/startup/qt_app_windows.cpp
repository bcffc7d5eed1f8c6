#include "PlumLoft/startup/qt_app_windows.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "PlumLoft/blocking/pause_session.h"
#include "PlumLoft/startup/launch_prompts.h"
#include "PlumLoft/startup/overlay_app_window.h"
#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/request_review_view.h"
#include "PlumLoft/ui-kit/shortcut_recorder.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/workspace/workspace.h"
#include "viewkit/views.h"

namespace plumloft {

using viewkit::qt::HostWindowLevel;
using viewkit::qt::WindowOptions;

namespace {

struct MainWindowStyle {
    QSizeF classicSize{960, 580};
    QSizeF redesignSize{1180, 760};
    QSizeF redesignMinimum{900, 600};
    viewkit::Color classicBackground = viewkit::Color::black();
    viewkit::Color redesignBackground = viewkit::Color::rgb(29 / 255.0, 29 / 255.0, 29 / 255.0);
};

const MainWindowStyle& mainWindowStyle() {
    static const MainWindowStyle s;
    return s;
}

}  // namespace

// --- HostAppWindow ---

HostAppWindow::HostAppWindow(std::function<viewkit::View()> root, WindowOptions options, bool closableByUser,
                             std::function<void()> onClose, viewkit::EnvironmentValues environment)
    : host_(std::move(root), std::move(options), withAppAccent(std::move(environment))),
      closableByUser_(closableByUser),
      onClose_(std::move(onClose)) {
    host_.setDelegate(this);
}

HostAppWindow::~HostAppWindow() {
    host_.setDelegate(nullptr);
}

QString HostAppWindow::identifier() const {
    return host_.identifier();
}

QString HostAppWindow::description() const {
    return QStringLiteral("<window \"%1\">").arg(host_.identifier());
}

void HostAppWindow::close() {
    host_.close();
}

bool HostAppWindow::isVisible() const {
    return host_.isVisible();
}

bool HostAppWindow::isKeyWindow() const {
    return host_.isKeyWindow();
}

bool HostAppWindow::hasAttachedSheet() const {
    return !host_.presentationWindows().empty();
}

bool HostAppWindow::holdsKeyWindow() const {
    const QWidget* active = QApplication::activeWindow();
    if (!active) {
        return false;
    }
    if (active == host_.widget()) {
        return true;
    }
    const std::vector<QWidget*> presented = host_.presentationWindows();
    return std::find(presented.begin(), presented.end(), active) != presented.end();
}

bool HostAppWindow::isFrontSheetKey() const {
    const std::vector<QWidget*> presented = host_.presentationWindows();
    return !presented.empty() && presented.back() == QApplication::activeWindow();
}

void HostAppWindow::setLevel(AppWindowLevel level) {
    if (host_.level() == HostWindowLevel::Highest) {
        return;  // a block window keeps its level
    }
    host_.setLevel(level == AppWindowLevel::floating ? HostWindowLevel::Floating : HostWindowLevel::Normal);
}

void HostAppWindow::makeKeyAndOrderFront() {
    host_.makeKeyAndOrderFront();
}

std::optional<double> HostAppWindow::contentHeight() const {
    const QWidget* widget = host_.widget();
    if (!widget) {
        return std::nullopt;
    }
    return double(widget->height());
}

void HostAppWindow::windowDidBecomeKey(viewkit::qt::HostWindow&) {
    if (events_.becameKey) {
        events_.becameKey();
    }
}

void HostAppWindow::handleResignKey() {
    if (events_.applicationResignedActive) {
        events_.applicationResignedActive();
    }
}

void HostAppWindow::windowDidResignKey(viewkit::qt::HostWindow&) {
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kWindowDidResignKey));
}

void HostAppWindow::windowWillClose(viewkit::qt::HostWindow&) {
    if (onClose_) {
        onClose_();
    }
    if (events_.closed) {
        events_.closed();
    }
    if (observer_) {
        // The observer may drop the last reference to this window: call a copy.
        const std::function<void()> observer = observer_;
        observer();
    }
}

// --- QtAppWindows ---

QtAppWindows::QtAppWindows(RizovOdurivState& engine, Workspace& workspace, NotificationCenter& center)
    : engine_(engine), workspace_(workspace), center_(center) {}

QRect QtAppWindows::screenUnderPointer() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->geometry() : QRect();
}

std::shared_ptr<AppWindow> QtAppWindows::makeBlockWindow(const PauseConfig& config) {
    auto window = std::make_shared<std::weak_ptr<AppWindow>>();
    auto session = std::make_shared<PauseSession>(config, PauseSession::Environment{engine_, workspace_, center_, [window] {
                                                                                        if (auto open = window->lock()) {
                                                                                            open->close();
                                                                                        }
                                                                                    }});
    const PauseContent content = pauseContent_;
    std::function<viewkit::View()> root = [session, content]() -> viewkit::View {
        return content ? content(session) : viewkit::EmptyView();
    };
    const QString identifier = QStringLiteral("block:") + config.bundleId;
    if (overlayConnection_ && WaylandOverlay::isOfferedBy(*overlayConnection_)) {
        // The countdown ends with the window, whoever closed it.
        auto made = std::make_shared<OverlayAppWindow>(*overlayConnection_, identifier, std::move(root), pauseBackground_,
                                                       [session] { session->stop(); });
        *window = made;
        return made;
    }
    WindowOptions options;
    options.identifier = identifier;
    options.title = QStringLiteral("PlumLoft");
    options.style = viewkit::qt::WindowStyleMask{false, false, false, false, false};
    options.titleVisible = false;
    options.level = HostWindowLevel::Highest;
    const QRect screen = screenUnderPointer();
    // Without a screen the window still exists, at a size of its own; the level service places it anyway.
    options.contentSize = screen.isEmpty() ? QSizeF(1280, 800) : QSizeF(screen.size());
    options.background = pauseBackground_;
    auto made = std::make_shared<HostAppWindow>(std::move(root), options, false,
                                                // The countdown ends with the window, whoever closed it.
                                                [session] { session->stop(); });
    *window = made;
    return made;
}

void QtAppWindows::setMainWindowRoot(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment,
                                     HostAppWindow::Events events) {
    mainRoot_ = std::move(root);
    mainEnvironment_ = std::move(environment);
    mainEvents_ = std::move(events);
}

std::shared_ptr<AppWindow> QtAppWindows::makeMainWindow(bool redesign) {
    if (!mainRoot_) {
        return nullptr;
    }
    const MainWindowStyle& s = mainWindowStyle();
    WindowOptions options;
    options.identifier = QStringLiteral("settings");
    options.title = QStringLiteral("PlumLoft");
    options.titlebarAppearsTransparent = true;
    if (redesign) {
        options.style.fullSizeContentView = true;
        options.titleVisible = false;
        options.contentSize = s.redesignSize;
        options.minSize = s.redesignMinimum;
        options.background = s.redesignBackground;
    } else {
        options.contentSize = s.classicSize;
        options.minSize = s.classicSize;
        options.background = s.classicBackground;
    }
    viewkit::EnvironmentValues environment = mainEnvironment_;
    // The review request of the older main window: its page opens in the default browser.
    environment.set<RequestReviewKey>([&workspace = workspace_] {
        ReviewRequest::viewShown([&workspace](const QUrl& page) { return workspace.openURL(page); });
    });
    auto window = std::make_shared<HostAppWindow>(mainRoot_, options, true, std::function<void()>{}, environment);
    window->setEvents(mainEvents_);
    window->host().center();
    return window;
}

}  // namespace plumloft
