#pragma once

// What the desktop tests of the real application share: waiting on the desktop, the environment the application
// runs in, how it is ended, where a window lies on the screen, clicks, and buttons found by their colour.

#include <signal.h>
#include <xcb/xcb.h>

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/testing/xvfb_session.h"
#include "platform/x11/x11_connection.h"

namespace plumloft::testing {

// Waits on a condition of the desktop, looking every 10 ms (a look may run xdotool or take a screenshot). CI runs
// these tests beside others, so the ceiling is generous: it only matters when the test fails.
inline bool eventually(const std::function<bool()>& condition, int milliseconds = 30000) {
    return waitFor(condition, milliseconds, 10);
}

// Starts a system tray at `edge` ("top", "bottom") and `align` ("left", "right") of the screen, so that the
// status item docks there and is no window of its own that could take the focus; whether the tray came up.
inline bool startTray(XvfbSession& session, const QString& edge, const QString& align) {
    session.startClient(QStringLiteral("trayer"),
                        {QStringLiteral("--edge"), edge, QStringLiteral("--align"), align, QStringLiteral("--widthtype"),
                         QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24")});
    return eventually([&] { return session.clientWindow(QStringLiteral("panel")) != 0; });
}

// The session's environment on its display only (no session bus, no Wayland, no forced Qt platform), with a
// `systemctl` in `home`/bin ahead of the PATH that
// refuses everything (no user service manager: no relaunch after a forced quit); none when it cannot be written.
inline std::optional<QProcessEnvironment> applicationEnvironment(XvfbSession& session, const QString& home) {
    const QString bin = home + QStringLiteral("/bin");
    if (!writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n")) {
        return std::nullopt;
    }
    QFile::setPermissions(bin + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = session.environment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    return environment;
}

// Ends the application as a session does, with SIGTERM (so that what it wrote reaches us), and kills it when it
// has not ended five seconds later.
inline void endApplication(QProcess& app) {
    if (app.state() == QProcess::NotRunning) {
        return;
    }
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    if (!app.waitForFinished(5000)) {
        app.kill();
        app.waitForFinished(5000);
    }
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

inline std::optional<Geometry> geometryOnRoot(XvfbSession& session, uint32_t window) {
    xcb_connection_t* c = session.inspector().raw();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, session.inspector().root(), 0, 0), nullptr);
    std::optional<Geometry> result;
    if (geometry && origin) {
        result = Geometry{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }
    free(geometry);
    free(origin);
    return result;
}

// The centre of the pixels of `color` in `image`; absent when there are too few to be a button.
inline std::optional<QPoint> centreOf(const QImage& image, QRgb color) {
    QRect found;
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if ((image.pixel(x, y) & 0xFFFFFF) == color) {
                found |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return count > 200 ? std::optional<QPoint>(found.center()) : std::nullopt;
}

// A user past the first run who may quit: the main window opens on the Websites page, and nothing relaunches the
// application after the test ends it.
inline void seedReturningUser(Defaults& shared) {
    shared.setBool(QStringLiteral("disableQuit"), false);
    shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
    shared.setBool(QStringLiteral("redesign.firstRunCompleted"), true);
    shared.setBool(QStringLiteral("redesign.launchAtLoginPromptAnswered"), true);
    shared.setBool(QStringLiteral("onboardingSettings"), true);
}

// The main window's sidebar: the middle of its first navigation row (Websites) and the pitch of its rows (the
// Kivo row is the second).
inline constexpr QPoint kSidebarFirstRow{80, 97};
inline constexpr int kSidebarRowPitch = 36;

// Moves the pointer to `at`, rests a moment as a person would, and clicks the left button.
inline bool click(XvfbSession& session, QPoint at) {
    return session
        .run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
              QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

// The middle of the tallest band of rows in `area` of `image` that have at least `minWidth` pixels of one of
// `colors`: a full-width pill. Absent when no band is `minHeight` rows high (a card's outline is as wide but a
// row or two high).
inline std::optional<QPoint> pillBand(const QImage& image, const QRect& area, std::initializer_list<QRgb> colors, int minWidth,
                                      int minHeight) {
    const QRect bounded = area.intersected(image.rect());
    QRect best;
    QRect run;
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        QRect row;
        int filled = 0;
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            if (std::find(colors.begin(), colors.end(), image.pixel(x, y) & 0xFFFFFF) != colors.end()) {
                row |= QRect(x, y, 1, 1);
                ++filled;
            }
        }
        run = filled >= minWidth ? (run.isNull() ? row : run | row) : QRect();
        if (run.height() > best.height()) {
            best = run;
        }
    }
    return best.height() >= minHeight ? std::optional<QPoint>(best.center()) : std::nullopt;
}

}  // namespace plumloft::testing
