#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;

namespace plumloft {
class X11Connection;
}

namespace plumloft::testing {

// A private X11 desktop for one test: Xvfb on a display number it picks itself, Openbox as the window
// manager, and helpers to start real X clients and look at the display from outside. Everything it started
// ends with it.
class XvfbSession {
public:
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // The reason to skip when one of `programs` is not installed; absent when all are.
    static std::optional<QString> missingPrograms(const QStringList& programs);

    // Starts the display and the window manager; false with `error` set when either did not come up.
    bool start(QString* error);
    QByteArray displayName() const { return displayName_; }
    QProcessEnvironment environment() const;

    // Starts an X client on the display; the session ends it at the latest.
    QProcess* startClient(const QString& program, const QStringList& arguments = {});
    // Runs a tool (xdotool) on the display to its end; its standard output, or absent when it failed.
    std::optional<QByteArray> run(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

    // A connection of its own for looking at windows, as another client would.
    X11Connection& inspector();
    // The managed client window whose WM_CLASS instance is `instance`; 0 when none.
    uint32_t clientWindow(const QString& instance);
    std::vector<uint32_t> stackingOrder();
    uint32_t activeWindow();
    // The ICCCM WM_STATE of a client (1 normal, 3 iconic); 0 when it has none.
    uint32_t wmState(uint32_t window);
    // The whole screen as it is shown now; a null image when the server would not give it.
    QImage screenshot();

private:
    QProcess server_;
    QProcess windowManager_;
    std::vector<std::unique_ptr<QProcess>> clients_;
    QByteArray displayName_;
    std::unique_ptr<X11Connection> inspector_;
};

}  // namespace plumloft::testing
