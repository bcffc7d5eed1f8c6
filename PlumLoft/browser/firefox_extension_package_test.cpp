#include "PlumLoft/browser/firefox_extension_package.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <map>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

// The package's files and their bytes, read back as Firefox reads it.
std::map<QString, QByteArray> entriesOf(const QString& path) {
    std::map<QString, QByteArray> entries;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        ADD_FAILURE() << "not a zip archive: " << path.toStdString();
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        entries[QString::fromUtf8(stat.name)] = bytes;
    }
    zip_close(archive);
    return entries;
}

class FirefoxExtensionPackageTest : public ::testing::Test {
protected:
    void put(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(testing::writeFile(folder_ + u'/' + name, bytes)); }
    testing::TemporaryHome home_;
    const QString folder_ = home_.path() + QStringLiteral("/extension");
    const QString output_ = home_.path() + QStringLiteral("/data/PlumLoft");
};

// The extension's own files go in at the package's root, as they are; the build tree's other files stay out; a
// new package replaces the old one whole.
TEST_F(FirefoxExtensionPackageTest, PacksTheExtensionsFilesAndReplacesAnOlderPackage) {
    ASSERT_TRUE(QDir().mkpath(folder_ + QStringLiteral("/CMakeFiles")));
    put(QStringLiteral("manifest.json"), R"({"manifest_version":3})");
    put(QStringLiteral("background.js"), "console.log(1);");
    put(QStringLiteral("popup.html"), "<p>");
    put(QStringLiteral("cmake_install.cmake"), "# not the extension's");
    QString error;
    const auto path = FirefoxExtensionPackage::make(folder_, output_, &error);
    ASSERT_TRUE(path) << error.toStdString();
    EXPECT_EQ(*path, output_ + QStringLiteral("/plumloft-blocker.xpi"));
    EXPECT_EQ(entriesOf(*path), (std::map<QString, QByteArray>{{QStringLiteral("background.js"), "console.log(1);"},
                                                               {QStringLiteral("manifest.json"), R"({"manifest_version":3})"},
                                                               {QStringLiteral("popup.html"), "<p>"}}));

    ASSERT_TRUE(QFile::remove(folder_ + QStringLiteral("/popup.html")));
    put(QStringLiteral("background.js"), "console.log(2);");
    ASSERT_TRUE(FirefoxExtensionPackage::make(folder_, output_, &error)) << error.toStdString();
    EXPECT_EQ(entriesOf(*path), (std::map<QString, QByteArray>{{QStringLiteral("background.js"), "console.log(2);"},
                                                               {QStringLiteral("manifest.json"), R"({"manifest_version":3})"}}));
    EXPECT_FALSE(QFile::exists(*path + QStringLiteral(".partial")));
}

// No manifest, or nowhere to write: no package, the reason said, and the package made before is kept.
TEST_F(FirefoxExtensionPackageTest, AFailureSaysWhyAndKeepsTheOlderPackage) {
    put(QStringLiteral("manifest.json"), "{}");
    const auto path = FirefoxExtensionPackage::make(folder_, output_);
    ASSERT_TRUE(path);

    QString error;
    ASSERT_TRUE(QFile::remove(folder_ + QStringLiteral("/manifest.json")));
    EXPECT_FALSE(FirefoxExtensionPackage::make(folder_, output_, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("no manifest.json in "))) << error.toStdString();

    put(QStringLiteral("manifest.json"), "{}");
    // A file where the output folder would be.
    const QString blocked = home_.path() + QStringLiteral("/blocked");
    ASSERT_TRUE(testing::writeFile(blocked, "x"));
    error.clear();
    EXPECT_FALSE(FirefoxExtensionPackage::make(folder_, blocked + QStringLiteral("/PlumLoft"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(entriesOf(*path).size(), 1u) << "the package made before is still whole";
}

}  // namespace
}  // namespace plumloft
