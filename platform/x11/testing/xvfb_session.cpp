#include "platform/x11/testing/xvfb_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/x11_connection.h"

namespace plumloft::testing {

XvfbSession::XvfbSession() = default;

XvfbSession::~XvfbSession() {
    inspector_.reset();
    for (auto& client : clients_) {
        if (client->state() != QProcess::NotRunning) {
            client->kill();
            client->waitForFinished(3000);
        }
    }
    for (QProcess* process : {&windowManager_, &server_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
}

std::optional<QString> XvfbSession::missingPrograms(const QStringList& programs) {
    QStringList missing;
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            missing << program;
        }
    }
    if (missing.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("not installed: ") + missing.join(QStringLiteral(", ")) +
           QStringLiteral(" (Debian packages xvfb, openbox, x11-apps, xdotool)");
}

QProcessEnvironment XvfbSession::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(displayName_));
    // Qt clients draw on this display, not on the off-screen platform the tests themselves use.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

bool XvfbSession::start(QString* error) {
    // -displayfd makes the server take the first free display number and tell it once it accepts clients, so
    // tests running side by side never share a display.
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start();
    if (!server_.waitForStarted(5000)) {
        *error = QStringLiteral("Xvfb did not start");
        return false;
    }
    QByteArray announced;
    QElapsedTimer timer;
    timer.start();
    while (!announced.contains('\n') && timer.elapsed() < 15000) {
        server_.waitForReadyRead(200);
        announced += server_.readAllStandardOutput();
        if (server_.state() == QProcess::NotRunning) {
            break;
        }
    }
    if (!announced.contains('\n')) {
        *error = QStringLiteral("Xvfb did not announce its display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
        return false;
    }
    displayName_ = ':' + announced.trimmed();
    inspector_ = X11Connection::open(displayName_);
    if (!inspector_) {
        *error = QStringLiteral("cannot connect to ") + QString::fromLatin1(displayName_);
        return false;
    }
    windowManager_.setProgram(QStringLiteral("openbox"));
    windowManager_.setArguments({QStringLiteral("--sm-disable")});
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    windowManager_.setStandardErrorFile(QProcess::nullDevice());
    windowManager_.setProcessEnvironment(environment());
    windowManager_.start();
    // Openbox announces itself before it manages windows; a window mapped in between stays unmanaged. A probe
    // window that shows up in the client list proves it is ready.
    xcb_connection_t* c = inspector_->raw();
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, inspector_->root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const bool managed = waitFor([&] {
        xcb_unmap_window(c, probe);
        xcb_map_window(c, probe);
        inspector_->flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
        auto list = inspector_->cardinalProperty(inspector_->root(), inspector_->atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        return list && std::find(list->begin(), list->end(), probe) != list->end();
    });
    xcb_destroy_window(c, probe);
    inspector_->flush();
    // Wait for the probe to leave the client list too: a watcher started after us would otherwise see it go
    // and report an application that ended.
    waitFor([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        auto list = inspector_->cardinalProperty(inspector_->root(), inspector_->atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        return !list || std::find(list->begin(), list->end(), probe) == list->end();
    });
    if (!managed) {
        *error = QStringLiteral("openbox did not manage the display");
        return false;
    }
    return true;
}

QProcess* XvfbSession::startClient(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(environment());
    process->start();
    process->waitForStarted(5000);
    clients_.push_back(std::move(process));
    return clients_.back().get();
}

std::optional<QByteArray> XvfbSession::run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment());
    process.start();
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

X11Connection& XvfbSession::inspector() {
    return *inspector_;
}

uint32_t XvfbSession::clientWindow(const QString& instance) {
    auto list = inspector_->cardinalProperty(inspector_->root(), inspector_->atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    for (const uint32_t window : list.value_or(std::vector<uint32_t>{})) {
        auto hint = inspector_->byteProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        if (hint && QString::fromLocal8Bit(hint->split('\0').value(0)) == instance) {
            return window;
        }
    }
    return 0;
}

std::vector<uint32_t> XvfbSession::stackingOrder() {
    return inspector_->cardinalProperty(inspector_->root(), inspector_->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)
        .value_or(std::vector<uint32_t>{});
}

uint32_t XvfbSession::activeWindow() {
    auto active = inspector_->cardinalProperty(inspector_->root(), inspector_->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return active && !active->empty() ? active->front() : 0;
}

uint32_t XvfbSession::wmState(uint32_t window) {
    const xcb_atom_t state = inspector_->atom("WM_STATE");
    auto value = inspector_->cardinalProperty(window, state, state);
    return value && !value->empty() ? value->front() : 0;
}

QImage XvfbSession::screenshot() {
    xcb_connection_t* c = inspector().raw();
    const xcb_screen_t* screen = inspector().screen();
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels, screen->height_in_pixels, ~0u),
        nullptr);
    if (!image) {
        return {};
    }
    const QImage shot =
        QImage(xcb_get_image_data(image), screen->width_in_pixels, screen->height_in_pixels, QImage::Format_RGB32).copy();
    free(image);
    return shot;
}

}  // namespace plumloft::testing
