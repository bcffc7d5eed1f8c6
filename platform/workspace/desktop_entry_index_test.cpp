#include "platform/workspace/desktop_entry_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/workspace/application_id_table.h"
#include "platform/workspace/workspace_x11.h"
#include "platform/x11/testing/xvfb_session.h"

namespace plumloft {
namespace {

QByteArray entryText(const char* name, const char* extra = "") {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\n" + extra;
}

// Two application folders, user first, as on a real system.
class DesktopEntryIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        user_ = dir_.path() + QStringLiteral("/user/applications");
        system_ = dir_.path() + QStringLiteral("/system/applications");
        QDir().mkpath(user_);
        QDir().mkpath(system_);
    }
    void write(const QString& folder, const QString& relative, const QByteArray& text) {
        const QString path = folder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(testing::writeFile(path, text));
    }
    DesktopEntryIndex index() { return DesktopEntryIndex({user_, system_}, {}); }

    QTemporaryDir dir_;
    QString user_;
    QString system_;
};

TEST_F(DesktopEntryIndexTest, UserEntriesWinAndDeletionsHideSystemOnes) {
    write(system_, "editor.desktop", entryText("System Editor", "Exec=editor\n"));
    write(user_, "editor.desktop", entryText("My Editor", "Exec=editor --mine\n"));
    write(system_, "removed.desktop", entryText("Removed"));
    write(user_, "removed.desktop", "[Desktop Entry]\nHidden=true\n");
    write(system_, "kde/konsole.desktop", entryText("Konsole"));
    write(system_, "link.desktop", "[Desktop Entry]\nType=Link\nName=A link\nURL=https://example.org\n");
    auto entries = index();

    ASSERT_TRUE(entries.entryForId("editor"));
    EXPECT_EQ(entries.entryForId("editor")->name, "My Editor");
    EXPECT_FALSE(entries.entryForId("removed"));
    ASSERT_TRUE(entries.entryForId("kde-konsole")) << "sub-folders become part of the id";
    EXPECT_FALSE(entries.entryForId("link")) << "only applications count";

    QStringList ids;
    for (const auto& entry : entries.applications()) {
        ids << entry.id;
    }
    EXPECT_EQ(ids, (QStringList{"editor", "kde-konsole"}));
}

TEST_F(DesktopEntryIndexTest, MatchesWindowsByClassIdAndProgram) {
    write(system_, "org.example.Mail.desktop", entryText("Mail", "Exec=mailer\nStartupWMClass=Mailer-main\n"));
    write(system_, "google-chrome.desktop", entryText("Google Chrome", "Exec=/usr/bin/google-chrome-stable %U\n"));
    write(system_, "notes.desktop", entryText("Notes", "Exec=env GDK_BACKEND=x11 /opt/notes/notes-bin %F\n"));
    write(system_, "gimp.desktop", entryText("GIMP", "Exec=gimp-2.10\nStartupWMClass=Gimp-2.10\n"));
    write(system_, "a-viewer.desktop", entryText("Viewer", "Exec=viewer\nStartupWMClass=Viewer\n"));
    write(system_, "b-viewer.desktop", entryText("Other Viewer", "Exec=viewer2\nStartupWMClass=viewer\n"));
    auto entries = index();
    struct Case {
        const char* instance;
        const char* windowClass;
        std::optional<QString> id;
    };
    const Case cases[] = {
        {"mailer", "Mailer-main", QStringLiteral("org.example.Mail")},
        {"google-chrome", "Google-chrome", QStringLiteral("google-chrome")},
        {"notes-bin", "Notes-bin", QStringLiteral("notes")},
        // An entry that names its window class does not claim windows of other classes by program name.
        {"gimp-2.10", "Other", std::nullopt},
        // KWin reports an Xwayland window's instance and class in lower case.
        {"mailer", "mailer-main", QStringLiteral("org.example.Mail")},
        {"gimp-2.10", "gimp-2.10", QStringLiteral("gimp")},
        // A class as an entry spells it goes to that entry, before one that spells it otherwise.
        {"viewer", "Viewer", QStringLiteral("a-viewer")},
        {"viewer", "viewer", QStringLiteral("b-viewer")},
        {"unknown", "Unknown", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto entry = entries.entryForWindowClass(c.instance, c.windowClass);
        EXPECT_EQ(entry ? std::optional<QString>(entry->id) : std::nullopt, c.id) << c.instance;
    }
    EXPECT_EQ(entries.entryForExecutable("/opt/notes/notes-bin")->id, "notes");
    EXPECT_EQ(entries.entryForExecutable("/usr/local/bin/mailer")->id, "org.example.Mail") << "same file name";
    EXPECT_FALSE(entries.entryForExecutable("/usr/bin/env"));
}

TEST_F(DesktopEntryIndexTest, SeesApplicationsInstalledLater) {
    auto entries = index();
    EXPECT_FALSE(entries.entryForId("late"));
    // Within the same second of the folder's time, as on a file system that keeps whole seconds only: the
    // folder's time is put back to what it was before the install.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(user_).constData(), &before), 0);
    write(user_, "late.desktop", entryText("Late"));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(user_).constData(), times, 0), 0);
    ASSERT_TRUE(entries.entryForId("late"));
    EXPECT_EQ(entries.entryForId("late")->name, "Late");
    write(user_, "tools/later.desktop", entryText("Later"));
    EXPECT_TRUE(entries.entryForId("tools-later")) << "in a new subfolder";
    ASSERT_TRUE(QFile::remove(user_ + QStringLiteral("/late.desktop")));
    EXPECT_FALSE(entries.entryForId("late")) << "removed";
}

TEST_F(DesktopEntryIndexTest, FindsIconFilesByName) {
    const QString data = dir_.path() + QStringLiteral("/system");
    write(data, "icons/hicolor/48x48/apps/small.png", "png");
    write(data, "icons/hicolor/256x256/apps/small.png", "png");
    write(data, "pixmaps/legacy.xpm", "xpm");
    EXPECT_EQ(iconFilePath("small", {data}), data + "/icons/hicolor/256x256/apps/small.png") << "the largest size";
    EXPECT_EQ(iconFilePath("legacy", {data}), data + "/pixmaps/legacy.xpm");
    EXPECT_EQ(iconFilePath(data + "/pixmaps/legacy.xpm", {}), data + "/pixmaps/legacy.xpm");
    EXPECT_FALSE(iconFilePath("missing", {data}));
    EXPECT_FALSE(iconFilePath("", {data}));
}

TEST(ApplicationIdTableTest, MapsDesktopIdsToTheProductsIdentifiers) {
    struct Case {
        const char* desktopId;
        const char* bundleIdentifier;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {"google-chrome", "com.google.Chrome", QStringLiteral("Google Chrome")},
        {"com.google.Chrome", "com.google.Chrome", QStringLiteral("Google Chrome")},
        {"brave-browser", "com.brave.Browser", QStringLiteral("Brave Browser")},
        {"microsoft-edge", "com.microsoft.edgemac", QStringLiteral("Microsoft Edge")},
        {"vivaldi-stable", "com.vivaldi.Vivaldi", QStringLiteral("Vivaldi")},
        {"opera", "com.operasoftware.Opera", QStringLiteral("Opera")},
        {"firefox-esr", "org.mozilla.firefox", QStringLiteral("Firefox")},
        // Chromium stands for Chrome, which has no Linux build in distributions.
        {"chromium", "com.google.Chrome", QStringLiteral("Google Chrome")},
        {"code", "com.microsoft.VSCode", std::nullopt},
        {"chrome-abcdefghijklmnopabcdefghijklmnop-Default", "com.google.Chrome.app.abcdefghijklmnopabcdefghijklmnop",
         std::nullopt},
        // Not a Chrome application id (letters beyond p), and a product of its own: both stay as they are.
        {"chrome-abcdefghijklmnopqrstuvwxyzabcdef-Default", "chrome-abcdefghijklmnopqrstuvwxyzabcdef-Default", std::nullopt},
        {"google-chrome-canary", "com.google.Chrome.canary", QStringLiteral("Google Chrome Canary")},
        // The beta and development channels are products of their own, not the stable browser nor Canary.
        {"google-chrome-beta", "google-chrome-beta", std::nullopt},
        {"google-chrome-unstable", "google-chrome-unstable", std::nullopt},
        {"org.gnome.Nautilus", "org.gnome.Nautilus", std::nullopt},
    };
    for (const Case& c : cases) {
        const MappedIdentity identity = mappedIdentityForDesktopId(QString::fromLatin1(c.desktopId));
        EXPECT_EQ(identity.bundleIdentifier, c.bundleIdentifier) << c.desktopId;
        EXPECT_EQ(identity.name, c.name) << c.desktopId;
    }
}

// Installed applications and their locations work without any display.
TEST_F(DesktopEntryIndexTest, WorkspaceListsAndLocatesInstalledApplications) {
    testing::TemporaryHome home;
    write(system_, "google-chrome.desktop", entryText("Chrome (distribution)", "Icon=google-chrome\nExec=chrome\n"));
    write(system_, "zeta.desktop", entryText("zeta"));
    write(system_, "Alpha.desktop", entryText("Alpha"));
    write(system_, "helper.desktop", entryText("Helper", "NoDisplay=true\n"));
    WorkspaceX11Options options;
    options.displayName = QByteArray(":65000");  // no such display
    options.applicationDirs = {user_, system_};
    options.dataDirs = {dir_.path() + QStringLiteral("/system")};
    WorkspaceX11 workspace(options);

    QStringList names;
    for (const auto& application : workspace.installedApplications()) {
        names << application.localizedName;
    }
    EXPECT_EQ(names, (QStringList{"Alpha", "Google Chrome", "zeta"})) << "by name, browsers under the product's name";
    EXPECT_EQ(workspace.applicationLocation("com.google.Chrome"), system_ + "/google-chrome.desktop");
    EXPECT_EQ(workspace.applicationLocation("helper"), system_ + "/helper.desktop") << "hidden from lists, still installed";
    EXPECT_FALSE(workspace.applicationLocation("google-chrome")) << "the desktop id is not the identity";
    EXPECT_FALSE(workspace.applicationLocation(""));
    const auto chrome = workspace.installedApplication("com.google.Chrome");
    ASSERT_TRUE(chrome);
    EXPECT_EQ(chrome->localizedName, "Google Chrome");
    EXPECT_EQ(chrome->iconName, "google-chrome");
    EXPECT_EQ(workspace.installedApplication("helper")->localizedName, "Helper");
    EXPECT_FALSE(workspace.installedApplication("org.example.Missing"));
    EXPECT_FALSE(workspace.iconForFile(system_ + "/google-chrome.desktop")) << "no icon file installed";
    write(dir_.path() + "/system", "icons/hicolor/64x64/apps/google-chrome.png", "png");
    EXPECT_TRUE(workspace.iconForFile(system_ + "/google-chrome.desktop"));
}

// Opening runs the entry's program itself, each address one argument whatever it holds, and without
// activation the program's windows are asked not to take the focus.
TEST_F(DesktopEntryIndexTest, WorkspaceOpensAnApplicationWithoutAShell) {
    testing::TemporaryHome home;
    const QString program = dir_.path() + QStringLiteral("/my apps/record");
    write(dir_.path(), QStringLiteral("my apps/record"),
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\"\nprintf '%s' \"$DESKTOP_STARTUP_ID\" > \"$0.startup\"\n"
          "mv \"$0.args.tmp\" \"$0.args\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(user_, "recorder.desktop",
          entryText("Recorder", QStringLiteral("Exec=\"%1\" --open %U\n").arg(program).toUtf8().constData()));
    write(user_, "broken.desktop", entryText("Broken", "Exec=\"unterminated %U\n"));
    WorkspaceX11Options options;
    options.displayName = QByteArray(":65000");  // no such display
    options.applicationDirs = {user_, system_};
    WorkspaceX11 workspace(options);

    const QList<QUrl> urls = {QUrl(QStringLiteral("https://example.com/a b?q=1;touch x")),
                              QUrl(QStringLiteral("file:///tmp/$(id)"))};
    for (const bool activates : {true, false}) {
        SCOPED_TRACE(activates ? "activating" : "in the background");
        QFile::remove(program + QStringLiteral(".args"));
        std::optional<QString> error;
        workspace.openApplication(user_ + QStringLiteral("/recorder.desktop"), urls, OpenConfiguration{activates},
                                  [&](const QString& text) { error = text; });
        ASSERT_TRUE(testing::waitFor([&] { return error.has_value() && QFile::exists(program + QStringLiteral(".args")); }));
        EXPECT_EQ(*error, QString());
        EXPECT_EQ(testing::readFile(program + QStringLiteral(".args")),
                  "--open\nhttps://example.com/a%20b?q=1;touch%20x\nfile:///tmp/$(id)\n");
        const QByteArray startupId = testing::readFile(program + QStringLiteral(".startup"));
        EXPECT_EQ(startupId.endsWith("_TIME0"), !activates) << startupId.toStdString();
    }

    struct Failure {
        QString location;
        const char* error;
    };
    const Failure failures[] = {
        {user_ + QStringLiteral("/missing.desktop"), "No application at "},
        {user_ + QStringLiteral("/broken.desktop"), "has no usable Exec line"},
    };
    for (const Failure& f : failures) {
        std::optional<QString> error;
        workspace.openApplication(f.location, {}, OpenConfiguration{}, [&](const QString& text) { error = text; });
        ASSERT_TRUE(testing::waitFor([&] { return error.has_value(); })) << f.error;
        EXPECT_TRUE(error->contains(QLatin1String(f.error))) << error->toStdString();
    }
}

}  // namespace
}  // namespace plumloft
