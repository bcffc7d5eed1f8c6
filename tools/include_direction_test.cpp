// Every #include "…" of the tree points the way the dependency rule allows:
//   platform/foundation ← platform/x11, platform/dbus, platform/wayland (bases the services share) ← platform/<service>
//   ← viewkit
//   ← shared-contracts ← shared-core ← PlumLoftMacCore ← PlumLoft/* and relaunch-helper ← PlumLoft/startup;
// a service never includes another service's implementation (but platform/session, which chooses each service's
// backend for the session, includes them all); engines never include a screen's directory; and product code sees
// the interfaces of the services, never their Linux implementations, which only the programs' composition roots
// (PlumLoft/startup, a main.cpp) and viewkit's Qt host choose. Tests and testing helpers may use
// implementations, in the same direction (the helper's integration tests also run a stand-in of the
// application). tools/, bench/ and fuzz/ drive everything and are not checked.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <optional>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

struct Module {
    QString dir;  // "platform/workspace", "PlumLoft/blocking", "viewkit"
    int layer = 0;
};

const QSet<QString> kEngines = {QStringLiteral("model"),      QStringLiteral("blocking"), QStringLiteral("browser"),
                                QStringLiteral("screentime"), QStringLiteral("cloud"),    QStringLiteral("kivo-engine")};

// The module a path belongs to; none for what is not checked.
std::optional<Module> moduleOf(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2) {
        return std::nullopt;
    }
    const QString& top = parts[0];
    if (top == QLatin1String("platform") && parts.size() >= 3) {
        const QString& service = parts[1];
        const QString dir = top + QLatin1Char('/') + service;
        if (service == QLatin1String("foundation")) {
            return Module{dir, 0};
        }
        if (service == QLatin1String("x11") || service == QLatin1String("dbus") || service == QLatin1String("wayland")) {
            return Module{dir, 1};
        }
        return Module{dir, 2};
    }
    if (top == QLatin1String("viewkit")) {
        return Module{top, 3};
    }
    if (top == QLatin1String("shared-contracts")) {
        return Module{top, 4};
    }
    if (top == QLatin1String("shared-core")) {
        return Module{top, 5};
    }
    if (top == QLatin1String("PlumLoftMacCore")) {
        return Module{top, 6};
    }
    if (top == QLatin1String("relaunch-helper")) {
        return Module{top, 7};
    }
    if (top == QLatin1String("PlumLoft") && parts.size() >= 3) {
        const QString dir = top + QLatin1Char('/') + parts[1];
        return Module{dir, parts[1] == QLatin1String("startup") ? 8 : 7};
    }
    return std::nullopt;
}

bool isTestCode(const QString& path) {
    return path.endsWith(QLatin1String("_test.cpp")) || path.contains(QLatin1String("/testing/"));
}

// A service's Linux implementation, as the headers are named: "<service>_x11.h", "processes_linux.h",
// "curl_http_client.h", "x11_connection.h", ...
bool isLinuxImplementation(const QString& include) {
    static const QRegularExpression pattern(QStringLiteral(
        R"re(^platform/[a-z-]+/(.*_(x11|wayland|gnome|kwin|linux|logind|dbus|stub)|curl_.*|systemd_.*|systemctl|xdg_.*|x11_.*|proc_files)\.h$)re"));
    return !include.startsWith(QLatin1String("platform/foundation/")) && pattern.match(include).hasMatch();
}

bool mayChooseImplementations(const QString& path) {
    return path.startsWith(QLatin1String("PlumLoft/startup/")) || path.endsWith(QLatin1String("/main.cpp")) ||
           path.startsWith(QLatin1String("viewkit/qt/")) || path.startsWith(QLatin1String("platform/"));
}

// What is wrong with `path` including `include`; empty when nothing is.
QString violation(const QString& path, const QString& include) {
    const auto from = moduleOf(path);
    const auto to = moduleOf(include);
    if (!from || !to || from->dir == to->dir) {
        return QString();
    }
    // The helper's integration tests run a stand-in of the application, made of the application's own parts.
    const bool standsInForTheApplication = from->dir == QLatin1String("relaunch-helper") && isTestCode(path);
    if (to->layer > from->layer && !standsInForTheApplication) {
        return QStringLiteral("includes a layer above its own");
    }
    // A service may build on another's interface (cloud and updates on the HTTP client); only its tests may use
    // the other's implementation.
    if (from->layer == 2 && to->layer == 2 && !isTestCode(path) && isLinuxImplementation(include) &&
        from->dir != QLatin1String("platform/session")) {
        return QStringLiteral("a service includes another service's implementation (share it through foundation, x11 or dbus)");
    }
    if (from->layer == 7 && to->layer == 7) {
        const QString fromName = from->dir.section(QLatin1Char('/'), 1);
        const QString toName = to->dir.section(QLatin1Char('/'), 1);
        if (kEngines.contains(fromName) && (toName.endsWith(QLatin1String("-ui")) || toName == QLatin1String("ui-kit"))) {
            return QStringLiteral("an engine includes a screen's directory");
        }
    }
    if (!isTestCode(path) && !mayChooseImplementations(path) && isLinuxImplementation(include)) {
        return QStringLiteral("product code includes a Linux implementation");
    }
    return QString();
}

TEST(IncludeDirectionTest, TheRuleItself) {
    const struct {
        const char* path;
        const char* include;
        bool allowed;
    } cases[] = {
        {"PlumLoft/blocking/rule_index.cpp", "PlumLoft/model/url_matcher.h", true},
        {"PlumLoft/model/url_matcher.cpp", "PlumLoft/startup/app_services.h", false},
        {"relaunch-helper/relaunch_helper.cpp", "PlumLoft/startup/relaunch_status.h", false},
        {"relaunch-helper/testing/stand_in_main_app.cpp", "PlumLoft/startup/relaunch_status.h", true},
        {"PlumLoft/screentime/daily_goal_model.cpp", "PlumLoft/daily-goal-ui/goal_view.h", false},
        {"PlumLoft/daily-goal-ui/goal_view.cpp", "PlumLoft/screentime/daily_goal_model.h", true},
        {"PlumLoft/blocking/kivo_mac.cpp", "platform/process/processes_linux.h", false},
        {"PlumLoft/blocking/kivo_mac_test.cpp", "platform/process/processes_linux.h", true},
        {"PlumLoft/startup/app_services.cpp", "platform/workspace/workspace_x11.h", true},
        {"PlumLoft/startup/app_services.cpp", "viewkit/view.h", true},
        {"relaunch-helper/main.cpp", "platform/process/processes_linux.h", true},
        {"platform/hotkey/global_hotkey_x11.cpp", "platform/x11/x11_connection.h", true},
        {"platform/hotkey/global_hotkey_x11.cpp", "platform/workspace/workspace_x11.h", false},
        {"platform/session/desktop_session.cpp", "platform/workspace/workspace_x11.h", true},
        {"PlumLoft/screentime/screen_time_recorder.cpp", "platform/workspace/workspace_wayland.h", false},
        {"platform/input-state/input_state_wayland.cpp", "platform/wayland/wayland_connection.h", true},
        {"platform/wayland/wayland_connection.cpp", "platform/workspace/workspace.h", false},
        {"platform/cloud/rest_cloud_auth.cpp", "platform/network/http_client.h", true},
        {"platform/cloud/rest_cloud_auth.cpp", "platform/network/curl_http_client.h", false},
        {"platform/cloud/cloud_services_test.cpp", "platform/network/curl_http_client.h", true},
        {"platform/foundation/defaults.cpp", "platform/x11/x11_connection.h", false},
        {"viewkit/qt/x11_window_hints.cpp", "platform/x11/x11_connection.h", true},
        {"viewkit/view_graph.cpp", "shared-core/schedule.h", false},
        {"shared-core/schedule.cpp", "PlumLoftMacCore/time_windows.h", false},
        {"tools/pack_adult_sites.cpp", "PlumLoft/startup/app_services.h", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(violation(QLatin1String(c.path), QLatin1String(c.include)).isEmpty(), c.allowed)
            << c.path << " -> " << c.include;
    }
}

TEST(IncludeDirectionTest, EveryIncludeOfTheTreePointsDownward) {
    const QString root = testing::sourceDir();
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                                QRegularExpression::MultilineOption);
    QStringList problems;
    int files = 0;
    for (const char* top :
         {"platform", "viewkit", "shared-contracts", "shared-core", "PlumLoftMacCore", "PlumLoft", "relaunch-helper"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString path = file.mid(root.size() + 1);
            QFile source(file);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            auto matches = includeLine.globalMatch(QString::fromUtf8(source.readAll()));
            while (matches.hasNext()) {
                const QString include = matches.next().captured(1);
                if (const QString why = violation(path, include); !why.isEmpty()) {
                    problems << path + QStringLiteral(" -> ") + include + QStringLiteral(": ") + why;
                }
            }
        }
    }
    EXPECT_GT(files, 100) << "the source tree was not found at " << root.toStdString();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace plumloft
