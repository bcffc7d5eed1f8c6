#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/gallery_page.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"

namespace plumloft {
namespace {

using viewkit::ColorScheme;
using viewkit::testing::HeadlessHost;

QString slug(const QString& title) {
    QString s = title.toLower();
    s.replace(QStringLiteral(": "), QStringLiteral("_"));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return s;
}

// Every component of the kit in its main states, on both appearances; a person has looked at each picture.
TEST(KitGalleryTest, EveryPageMatchesItsPictureInLightAndDark) {
    testing::registerScreenResources();
    for (const GalleryPage& page : kitGalleryPages()) {
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            const QString name =
                slug(page.title) + (scheme == ColorScheme::Dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            SCOPED_TRACE(name.toStdString());
            HeadlessHost host(page.make, page.size, plumloft::testing::appEnvironment(scheme));
            if (auto ring = host.findId(QStringLiteral("gallery.focusRing"))) {
                ring.focus();
            }
            testing::expectMatchesGolden(host, __FILE__, name);
        }
    }
}

}  // namespace
}  // namespace plumloft
