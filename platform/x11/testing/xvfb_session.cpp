#include "platform/x11/testing/xvfb_session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/x11_connection.h"

namespace plumloft::testing {

XvfbSession::XvfbSession() = default;

XvfbSession::~XvfbSession() {
    inspector_.reset();
    for (auto& client : clients_) {
        if (client->state() != QProcess::NotRunning) {
            client->kill();
            client->waitForFinished(kDeadlineMs);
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
    const QStringList missing = programsNotInstalled(programs);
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
    if (!framebuffer_.isValid()) {
        *error = QStringLiteral("no folder for the framebuffer");
        return false;
    }
    // -displayfd makes the server take the first free display number and tell it once it accepts clients, so
    // tests running side by side never share a display. -fbdir keeps the screen in a file that screenshot() reads;
    // without a drawn pointer it holds what the windows show, not where the last click was.
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("-fbdir"), framebuffer_.path(), QStringLiteral("-nocursor")});
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start();
    if (!server_.waitForStarted(kDeadlineMs)) {
        *error = QStringLiteral("Xvfb did not start");
        return false;
    }
    QByteArray announced;
    QDeadlineTimer announcing(kDeadlineMs);
    while (!announced.contains('\n') && !announcing.hasExpired() && server_.state() != QProcess::NotRunning) {
        server_.waitForReadyRead(200);
        announced += server_.readAllStandardOutput();
    }
    if (!announced.contains('\n')) {
        *error = QStringLiteral("Xvfb did not announce its display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
        return false;
    }
    displayName_ = ':' + announced.trimmed();
    // The server keeps the file's size for its life and writes the pixels in place, so one shared mapping shows the
    // screen as it is at every look. Mapped here, before any waiting thread may take a screenshot.
    framebufferFile_.setFileName(QDir(framebuffer_.path()).filePath(QStringLiteral("Xvfb_screen0")));
    if (framebufferFile_.open(QIODevice::ReadOnly)) {
        framebufferSize_ = framebufferFile_.size();
        framebufferPixels_ = framebufferFile_.map(0, framebufferSize_);
    }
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
    // window that shows up in the client list proves it is ready. It is mapped again only after a while without
    // an answer: mapping it again unmanages a window that the window manager was about to take.
    xcb_connection_t* c = inspector_->raw();
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, inspector_->root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const auto listed = [&] {
        auto list = inspector_->cardinalProperty(inspector_->root(), inspector_->atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        return list && std::find(list->begin(), list->end(), probe) != list->end();
    };
    QDeadlineTimer managing(kDeadlineMs);
    bool managed = false;
    while (!managed && !managing.hasExpired() && windowManager_.state() != QProcess::NotRunning) {
        xcb_unmap_window(c, probe);
        xcb_map_window(c, probe);
        inspector_->flush();
        managed = waitFor(listed, 2000, 20);
    }
    xcb_destroy_window(c, probe);
    inspector_->flush();
    // Wait for the probe to leave the client list too: a watcher started after us would otherwise see it go
    // and report an application that ended.
    waitFor([&] { return !listed(); }, kDeadlineMs, 20);
    if (!managed) {
        *error = QStringLiteral("openbox did not manage the display");
        return false;
    }
    return true;
}

bool XvfbSession::startTray(const QString& edge, const QString& align) {
    startClient(QStringLiteral("trayer"),
                {QStringLiteral("--edge"), edge, QStringLiteral("--align"), align, QStringLiteral("--widthtype"),
                 QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24")});
    return eventually([&] {
        const uint32_t panel = clientWindow(QStringLiteral("panel"));
        return panel != 0 && viewable(panel);
    });
}

QProcess* XvfbSession::startClient(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(environment());
    process->start();
    process->waitForStarted(kDeadlineMs);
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

uint32_t XvfbSession::clientWindow(const QString& name) {
    auto list = inspector_->cardinalProperty(inspector_->root(), inspector_->atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    for (const uint32_t window : list.value_or(std::vector<uint32_t>{})) {
        const QList<QByteArray> hint =
            inspector_->byteProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).value_or(QByteArray()).split('\0');
        if (QString::fromLocal8Bit(hint.value(0)) == name || QString::fromLocal8Bit(hint.value(1)) == name) {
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

std::vector<XvfbSession::Window> XvfbSession::windowsOf(qint64 pid) {
    xcb_connection_t* c = inspector_->raw();
    const xcb_atom_t pidAtom = inspector_->atom("_NET_WM_PID");
    const auto owned = [&](xcb_window_t window) {
        const auto owner = inspector_->cardinalProperty(window, pidAtom, XCB_ATOM_CARDINAL);
        return owner && !owner->empty() && owner->front() == pid;
    };
    // The managed windows, as the window manager stacks them: a window is there once it was framed.
    std::vector<xcb_window_t> candidates = stackingOrder();
    const size_t managed = candidates.size();
    // Then the popups (menus, popovers) the client placed itself, which stand over the managed windows.
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, inspector_->root()), nullptr)) {
        const xcb_window_t* top = xcb_query_tree_children(tree);
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            cookies.push_back(xcb_get_window_attributes(c, top[i]));
        }
        for (size_t i = 0; i < cookies.size(); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, cookies[i], nullptr);
            if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                candidates.push_back(top[i]);
            }
            free(attributes);
        }
        free(tree);
    }
    std::vector<Window> windows;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (owned(candidates[i])) {
            if (auto shown = viewable(candidates[i])) {
                shown->popup = i >= managed;
                windows.push_back(std::move(*shown));
            }
        }
    }
    return windows;
}

std::optional<XvfbSession::Window> XvfbSession::viewable(uint32_t window) {
    xcb_connection_t* c = inspector_->raw();
    const auto attributesCookie = xcb_get_window_attributes(c, window);
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto originCookie = xcb_translate_coordinates(c, window, inspector_->root(), 0, 0);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(c, originCookie, nullptr);
    std::optional<Window> shown;
    if (attributes && geometry && origin && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
        shown = Window{window, {}, QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)};
    }
    free(attributes);
    free(geometry);
    free(origin);
    if (shown) {
        shown->name = inspector_->utf8Property(window, "_NET_WM_NAME")
                          .value_or(QString::fromLocal8Bit(
                              inspector_->byteProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING).value_or(QByteArray())));
    }
    return shown;
}

void XvfbSession::requestActivation(uint32_t window) {
    inspector_->sendRootMessage(window, inspector_->atom("_NET_ACTIVE_WINDOW"), {kEwmhSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    // Fails (and is ignored) when the window manager keeps the focus elsewhere or the window went meanwhile.
    xcb_discard_reply(inspector_->raw(),
                      xcb_set_input_focus_checked(inspector_->raw(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME).sequence);
    inspector_->flush();
}

bool XvfbSession::activate(uint32_t window, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    // The window manager takes a mapped window only after it has framed it; asked before, it forgets the request.
    if (!waitFor([&] { return viewable(window) && wmState(window) == 1; }, milliseconds, 20)) {
        return false;
    }
    do {
        requestActivation(window);
        // Asked again after a while without an answer: a loaded window manager may have dropped the request in
        // the middle of its own work on the window (framing it, placing it).
        if (waitFor([&] { return activeWindow() == window; }, int(std::min<qint64>(2000, deadline.remainingTime())), 20)) {
            return true;
        }
    } while (!deadline.hasExpired() && viewable(window));
    return activeWindow() == window;
}

bool XvfbSession::click(QPoint at, int button) {
    // Not --sync: it waits for the pointer to move, which never happens when it is already there. No rest between
    // the move and the press is needed: the server delivers them in order.
    return run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                           QStringLiteral("click"), QString::number(button)})
        .has_value();
}

QImage XvfbSession::screenshot() {
    if (!framebufferPixels_) {
        return {};
    }
    return imageFromXwd(QByteArrayView(framebufferPixels_, framebufferSize_));
}

bool eventually(const std::function<bool()>& condition, int milliseconds) {
    return waitFor(condition, milliseconds, 20);
}

QImage imageFromXwd(QByteArrayView file) {
    // The header: big-endian 32-bit fields, the window's name, then a colour map of 12-byte entries; the pixels
    // follow in rows of `bytesPerLine`.
    enum Field {
        headerSize,
        fileVersion,
        pixmapFormat,
        depth,
        width,
        height,
        byteOrder = 7,
        bitsPerPixel = 11,
        bytesPerLine,
        visualClass,
        redMask,
        greenMask,
        blueMask,
        colorCount = 19,
        fieldCount = 25
    };
    constexpr uint32_t kZPixmap = 2;
    constexpr uint32_t kTrueColor = 4;
    constexpr uint32_t kLeastSignificantFirst = 0;
    if (file.size() < fieldCount * 4) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const uchar*>(file.data());
    const auto field = [bytes](int index) { return qFromBigEndian<uint32_t>(bytes + index * 4); };
    const qint64 pixels = qint64(field(headerSize)) + qint64(field(colorCount)) * 12;
    const int w = int(field(width));
    const int h = int(field(height));
    const qint64 stride = field(bytesPerLine);
    // Xvfb's own layout on a little-endian machine, which is QImage's RGB32; anything else is not read.
    const bool ours = field(fileVersion) == 7 && field(pixmapFormat) == kZPixmap && field(visualClass) == kTrueColor &&
                      field(bitsPerPixel) == 32 && (field(depth) == 24 || field(depth) == 32) &&
                      field(byteOrder) == kLeastSignificantFirst && QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
                      field(redMask) == 0xFF0000 && field(greenMask) == 0xFF00 && field(blueMask) == 0xFF;
    if (!ours || w <= 0 || h <= 0 || stride < qint64(w) * 4 || pixels + stride * h > file.size()) {
        return {};
    }
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        std::memcpy(image.scanLine(y), bytes + pixels + stride * y, size_t(w) * 4);
    }
    return image;
}

}  // namespace plumloft::testing
