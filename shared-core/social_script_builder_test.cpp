#include "shared-core/social_script_builder.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/testing/headless_chromium.h"

namespace plumloft {
namespace {

using testing::TestSite;

TEST(SocialScriptBuilderPageTest, Smoke) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    TestSite::Page page;
    page.body = "<p>hi</p>";
    page.probe = "return {path: location.pathname, host: location.hostname, errors: window.__plErrors};";
    site.addPage("/a/b", page);
    const QJsonObject result = site.load("www.site.test", "/a/b", 2000);
    EXPECT_EQ(result.value("path").toString(), "/a/b");
    EXPECT_EQ(result.value("host").toString(), "www.site.test");
}

}  // namespace
}  // namespace plumloft
