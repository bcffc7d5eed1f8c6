#include "PlumLoft/legacy-settings/legacy_settings_gallery.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/testing/screen_test_support.h"

namespace plumloft {
namespace {

using viewkit::ColorScheme;
using viewkit::testing::HeadlessHost;

// Each page of the older group pages in its main states; a person has looked at each picture.
TEST(LegacySettingsGalleryTest, EveryPageMatchesItsPictureInLightAndDark) {
    testing::registerScreenResources();
    for (const GalleryPage& page : legacySettingsGalleryPages()) {
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            QString name = page.title.toLower().replace(QLatin1Char(' '), QLatin1Char('_')) +
                           (scheme == ColorScheme::Dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            SCOPED_TRACE(name.toStdString());
            HeadlessHost host(page.make, page.size, plumloft::testing::appEnvironment(scheme));
            testing::expectMatchesGolden(host, __FILE__, name);
        }
    }
}

}  // namespace
}  // namespace plumloft
