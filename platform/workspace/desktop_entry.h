#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace plumloft {

// The "[Desktop Entry]" group of one desktop file (the XDG description of an installed application), with
// its localised texts already chosen for the current language.
struct DesktopEntry {
    // The desktop-file id: the path below the applications folder, "/" turned into "-", without ".desktop".
    QString id;
    QString path;
    QString type;
    QString name;
    QString icon;
    QString exec;
    QString tryExec;
    QString startupWMClass;
    bool noDisplay = false;
    // A deletion: the entry hides every entry with the same id further down the search path.
    bool hidden = false;

    bool isApplication() const { return type == QLatin1String("Application"); }
};

// The locale suffixes to try for "Name[...]", most specific first, from a POSIX locale name such as
// "de_DE.UTF-8@euro": "de_DE@euro", "de_DE", "de@euro", "de". Empty for "C" and "POSIX".
QStringList desktopEntryLocaleKeys(const QString& localeName);
// The locale of the user's messages: LC_ALL, else LC_MESSAGES, else LANG.
QString messagesLocaleName();

// Reads the desktop-entry group; absent when the file has none or no "Type" and "Name".
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& content, const QStringList& localeKeys);

// Splits an Exec value into arguments by the desktop-entry quoting rules (string escapes already undone by the
// parser). Absent when a quote is left open.
std::optional<QStringList> splitExecArguments(const QString& exec);

// The program and arguments to start for `entry` with `urls`: field codes replaced (%f %F with local paths,
// %u %U with addresses, %i %c %k from the entry), deprecated codes dropped. Absent when Exec is empty or
// malformed.
std::optional<QStringList> expandExec(const DesktopEntry& entry, const QList<QUrl>& urls);

// The value of a "--app=<address>" argument of a browser launcher, the start address of a web application.
std::optional<QString> webAppStartURLFromArguments(const QStringList& arguments);

}  // namespace plumloft
