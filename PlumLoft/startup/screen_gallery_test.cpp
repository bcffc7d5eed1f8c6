#include "PlumLoft/startup/screen_gallery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "PlumLoft/kivo-settings-ui/kivo_list_gallery.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_gallery.h"
#include "PlumLoft/settings-lock/settings_lock_gallery.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

// What the process holds in memory now, in bytes.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// The gallery's pages with the largest pictures, shown as the gallery window shows them and painted, cost what their
// pixels cost: a picture rendered far larger than it is drawn would take hundreds of megabytes (a gigabyte and more
// for the placement page).
TEST(ScreenGalleryTest, PicturePagesPaintWithinTheirMemory) {
    plumloft::testing::TemporaryHome home;
    ManualRunLoop loop;
    plumloft::testing::registerScreenResources();
    std::vector<GalleryEntry> entries = kivoSetupGalleryEntries();
    for (GalleryEntry& entry : kivoListGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    for (const GalleryPage& page : settingsLockGalleryPages()) {
        entries.push_back({page.title, page.make});
    }
    const auto find = [&entries](const QString& title) -> const GalleryEntry* {
        for (const GalleryEntry& entry : entries) {
            if (entry.title == title) {
                return &entry;
            }
        }
        return nullptr;
    };
    constexpr qint64 kAllowedGrowth = 200 * 1024 * 1024;
    // The gallery window below its bar.
    const QSizeF window(1180, 780);
    const char* const pages[] = {"Kivo set-up: placement", "Kivo set-up: placement, last page",
                                 "Kivo empty page",        "Lock: prompts",
                                 "Lock: lock screen",      "Lock: dialogs"};
    for (const char* title : pages) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(::testing::Message() << title << " at " << scale << "x");
            const GalleryEntry* entry = find(QString::fromUtf8(title));
            ASSERT_TRUE(entry) << "no such gallery page";
            // What the page before kept does not stand in for what this one needs.
            viewkit::ImageCatalog::shared().dropRenderings();
            const qint64 before = residentBytes();
            ASSERT_GT(before, 0);
            viewkit::testing::HeadlessHost host(entry->make, window, plumloft::testing::appEnvironment());
            const QImage painted = host.snapshot(scale);
            const qint64 growth = residentBytes() - before;
            EXPECT_FALSE(painted.isNull());
            EXPECT_LT(growth, kAllowedGrowth) << growth / (1024 * 1024) << " MB";
        }
    }
}

}  // namespace
}  // namespace plumloft
