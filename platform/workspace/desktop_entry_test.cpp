#include "platform/workspace/desktop_entry.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(DesktopEntryTest, LocaleKeysGoFromMostToLeastSpecific) {
    struct Case {
        const char* locale;
        QStringList keys;
    };
    const Case cases[] = {
        {"de_DE.UTF-8@euro", {"de_DE@euro", "de_DE", "de@euro", "de"}},
        {"pt_BR.UTF-8", {"pt_BR", "pt"}},
        {"sr@latin", {"sr@latin", "sr"}},
        {"fr", {"fr"}},
        {"C", {}},
        {"C.UTF-8", {}},
        {"POSIX", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktopEntryLocaleKeys(QString::fromLatin1(c.locale)), c.keys) << c.locale;
    }
}

TEST(DesktopEntryTest, ReadsTheDesktopEntryGroupWithLocalisedNames) {
    const QByteArray file =
        "# a comment\n"
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Files\n"
        "Name[de]=Dateien\n"
        "Name[de_AT]=\n"
        "Icon=org.example.Files\n"
        "Exec=files --new-window %U\n"
        "StartupWMClass=Files\n"
        "NoDisplay=true\n"
        "Name=Second Name Ignored\n"
        "\n"
        "[Desktop Action new]\n"
        "Name=New Window\n"
        "Exec=other\n";
    // An empty localised value falls back to the next key.
    const auto entry = parseDesktopEntry(file, {"de_AT", "de"});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Dateien");
    EXPECT_EQ(entry->icon, "org.example.Files");
    EXPECT_EQ(entry->exec, "files --new-window %U");
    EXPECT_EQ(entry->startupWMClass, "Files");
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_TRUE(entry->isApplication());

    EXPECT_EQ(parseDesktopEntry(file, {})->name, "Files");
}

TEST(DesktopEntryTest, RefusesFilesWithoutAnEntryButKeepsDeletions) {
    EXPECT_FALSE(parseDesktopEntry("Type=Application\nName=Loose\n", {})) << "keys outside a group";
    EXPECT_FALSE(parseDesktopEntry("[Desktop Action x]\nType=Application\nName=X\n", {}));
    EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nType=Application\n", {})) << "no name";
    EXPECT_FALSE(parseDesktopEntry("", {}));
    const auto deletion = parseDesktopEntry("[Desktop Entry]\nHidden=true\n", {});
    ASSERT_TRUE(deletion);
    EXPECT_TRUE(deletion->hidden);
}

TEST(DesktopEntryTest, SplitsExecByTheQuotingRules) {
    struct Case {
        const char* value;  // as written in the file
        std::optional<QStringList> arguments;
    };
    const Case cases[] = {
        {"app --flag %U", QStringList{"app", "--flag", "%U"}},
        {"  app   two  ", QStringList{"app", "two"}},
        {R"("/opt/My App/run" --x)", QStringList{"/opt/My App/run", "--x"}},
        // Inside quotes \" \` \$ and \\ are escapes; in the file the backslash itself is written doubled.
        {R"(sh -c "echo \\"hi\\" \\$HOME")", QStringList{"sh", "-c", R"(echo "hi" $HOME)"}},
        // \s is undone at the value level first, so it separates arguments like any blank.
        {R"(a\sb)", QStringList{"a", "b"}},
        {R"("unterminated)", std::nullopt},
        {"", QStringList{}},
    };
    for (const Case& c : cases) {
        const QByteArray file = QByteArray("[Desktop Entry]\nType=Application\nName=A\nExec=") + c.value + "\n";
        const auto entry = parseDesktopEntry(file, {});
        ASSERT_TRUE(entry) << c.value;
        EXPECT_EQ(splitExecArguments(entry->exec), c.arguments) << c.value;
    }
}

TEST(DesktopEntryTest, ExpandsFieldCodes) {
    DesktopEntry entry;
    entry.name = QStringLiteral("Viewer");
    entry.icon = QStringLiteral("viewer");
    entry.path = QStringLiteral("/usr/share/applications/viewer.desktop");
    const QList<QUrl> urls = {QUrl(QStringLiteral("file:///tmp/a b.txt")), QUrl(QStringLiteral("https://example.org/x?y=1"))};
    struct Case {
        const char* exec;
        QList<QUrl> urls;
        std::optional<QStringList> command;
    };
    const Case cases[] = {
        {"viewer %U", urls, QStringList{"viewer", "file:///tmp/a%20b.txt", "https://example.org/x?y=1"}},
        {"viewer %F", urls, QStringList{"viewer", "/tmp/a b.txt"}},
        {"viewer %u", urls, QStringList{"viewer", "file:///tmp/a%20b.txt"}},
        {"viewer %f", {}, QStringList{"viewer"}},
        {"viewer --file=%f", {}, QStringList{"viewer", "--file="}},
        {"viewer %i --name %c %k 100%%",
         {},
         QStringList{"viewer", "--icon", "viewer", "--name", "Viewer", "/usr/share/applications/viewer.desktop", "100%"}},
        {"viewer %d %m", {}, QStringList{"viewer"}},
        {"", {}, std::nullopt},
        {"\"open", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        entry.exec = QString::fromLatin1(c.exec);
        EXPECT_EQ(expandExec(entry, c.urls), c.command) << c.exec;
    }
}

TEST(DesktopEntryTest, FindsTheStartAddressOfABrowserWebApplication) {
    EXPECT_EQ(webAppStartURLFromArguments(
                  {"/opt/google/chrome/google-chrome", "--profile-directory=Default", "--app=https://mail.example.com/"}),
              QStringLiteral("https://mail.example.com/"));
    EXPECT_FALSE(webAppStartURLFromArguments({"chrome", "--app-id=abcdefghijklmnopabcdefghijklmnop"}));
    EXPECT_FALSE(webAppStartURLFromArguments({"chrome", "--app="}));
}

}  // namespace
}  // namespace plumloft
