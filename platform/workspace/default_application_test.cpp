#include "platform/workspace/default_application.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

namespace plumloft {
namespace {

// A user and a system folder of each kind, filled with the files a case names (path below the root: content).
class DefaultApplicationTest : public ::testing::Test {
protected:
    MimeAppsFolders folders() const {
        return {{root(QStringLiteral("config")), root(QStringLiteral("etc"))},
                {root(QStringLiteral("data/applications")), root(QStringLiteral("usr/applications"))}};
    }
    QString root(const QString& below) const { return dir_.path() + QLatin1Char('/') + below; }
    void write(const std::map<QString, QByteArray>& files) const {
        for (const auto& [path, content] : files) {
            const QString full = root(path);
            QDir().mkpath(QFileInfo(full).path());
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }

    QTemporaryDir dir_;
};

const QByteArray kEntry = "[Desktop Entry]\nType=Application\nName=Files\n";

TEST_F(DefaultApplicationTest, TheFolderHandlerIsChosenAsTheDesktopsWould) {
    struct Case {
        const char* name;
        std::map<QString, QByteArray> files;
        const char* desktop;
        std::optional<const char*> expected;
    };
    const Case cases[] = {
        {"the user's choice over the system's",
         {{"usr/applications/org.gnome.Nautilus.desktop", kEntry},
          {"usr/applications/thunar.desktop", kEntry},
          {"etc/mimeapps.list", "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\n"},
          {"config/mimeapps.list",
           "[Added Associations]\ninode/directory=org.gnome.Nautilus.desktop\n"
           "[Default Applications]\ntext/plain=gedit.desktop\ninode/directory = thunar.desktop;\n"}},
         "GNOME",
         "thunar"},
        {"the desktop's own list before the shared one, in every folder",
         {{"usr/applications/org.kde.dolphin.desktop", kEntry},
          {"usr/applications/org.gnome.Nautilus.desktop", kEntry},
          {"config/mimeapps.list", "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\n"},
          {"config/kde-mimeapps.list", "[Default Applications]\ninode/directory=org.kde.dolphin.desktop\n"}},
         "KDE",
         "org.kde.dolphin"},
        {"an entry that is not installed gives way to the next",
         {{"data/applications/kde/dolphin.desktop", kEntry},
          {"config/mimeapps.list", "[Default Applications]\ninode/directory=gone.desktop;kde-dolphin.desktop\n"}},
         "",
         "kde-dolphin"},
        {"no default: the first installed handler of the cache",
         {{"usr/applications/nemo.desktop", kEntry},
          {"usr/applications/mimeinfo.cache", "[MIME Cache]\ninode/directory=gone.desktop;nemo.desktop;\n"}},
         "X-Cinnamon",
         "nemo"},
        {"nothing handles folders",
         {{"usr/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=gedit.desktop;\n"}},
         "",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(dir_.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(dir_.path()));
        write(c.files);
        const std::optional<QString> found =
            defaultApplicationForMimeType(QStringLiteral("inode/directory"), folders(), QString::fromLatin1(c.desktop));
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(*found, QString::fromLatin1(*c.expected));
        }
    }
}

}  // namespace
}  // namespace plumloft
