#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace plumloft {

// Puts PlumLoft's GNOME Shell extension where the Shell finds it and turns it on. Installed files are not enough:
// the Shell loads a new or updated extension only at the next log-in on Wayland, which is what callers tell the
// user until the extension answers on the bus.
class GnomeShellExtensionSetup {
public:
    static constexpr const char* kUuid = "plumloft@plumloft.app";

    struct Paths {
        // The built extension: <resources>/gnome-shell-extension, with a legacy/ and a modules/ form.
        QString source;
        // The user's extensions ($XDG_DATA_HOME/gnome-shell/extensions).
        QString userExtensions;
        // Folders where a package put the extension for every user (share/gnome-shell/extensions).
        QStringList systemExtensions;
    };
    static Paths defaultPaths();

    enum class Install { installed, upToDate, byPackage, failed };
    // Installs the form the Shell of `shellMajorVersion` loads (ES modules from 45 on) for the user, unless the same
    // version is already there or a package installed it (in the form of 45 and later, which a package ships);
    // replaces an older or unreadable copy as a whole.
    static Install install(const Paths& paths, int shellMajorVersion, const QString& version);

    // The version an extension folder says it is (its metadata's "version-name"); absent when unreadable.
    static std::optional<QString> versionAt(const QString& folder);
    // The Shell's major version as it says on the bus; absent when no Shell answers.
    static std::optional<int> shellMajorVersion(const QDBusConnection& bus);

    // `enabled-extensions` as gsettings prints it, with PlumLoft's added once, in the form gsettings takes; absent
    // when the text is not a list of strings.
    static std::optional<QString> enabledExtensionsWith(const QString& printed);

    // Turns the extension on: through the Shell when it knows the extension already, else in the Shell's settings,
    // which it reads at the next log-in. `done` is told whether it worked.
    static void enable(const QDBusConnection& bus, std::function<void(bool enabled)> done);
};

}  // namespace plumloft
