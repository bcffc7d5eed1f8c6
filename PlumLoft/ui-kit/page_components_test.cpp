#include "PlumLoft/ui-kit/page_components.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/text_layout.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

double naturalWidth(const viewkit::Font& font, const QString& text) {
    return viewkit::measureAdvance(viewkit::measuringFont(font, 0), text);
}

// In a sidebar as wide as the main window's, a row's title and its meta both show whole where they fit together;
// the spacer between them gives way first.
TEST(PLSidebarRowTest, TitleAndMetaShowWholeWhereTheyFit) {
    testing::registerScreenResources();
    const struct {
        PLSidebarLeading leading;
        QString title;
        QString meta;
    } rows[] = {
        {PLSidebarLeading::icon(DSIcon::goal), QStringLiteral("Daily goal"), QStringLiteral("1h 15m left")},
        {PLSidebarLeading::icon(DSIcon::goal), QStringLiteral("Daily goal"), QStringLiteral("23h 45m over")},
        {PLSidebarLeading::dot(DSColor::fgWarning()), QStringLiteral("Study desk"), QStringLiteral("Blocking")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.title + QLatin1Char(' ') + row.meta).toStdString());
        HeadlessHost host([&row] { return PLSidebarRow(row.leading, row.title, row.meta, false); }, QSizeF(228, 34),
                          testing::appEnvironment());
        const auto title = host.findText(row.title);
        const auto meta = host.findText(row.meta);
        ASSERT_TRUE(title);
        ASSERT_TRUE(meta);
        EXPECT_GE(title.frame().width(), naturalWidth(DSFont::sidebar(), row.title) - 0.5) << "the title is cut short";
        EXPECT_GE(meta.frame().width(), naturalWidth(DSFont::regular12(), row.meta) - 0.5) << "the meta is cut short";
        EXPECT_LE(title.frame().right(), meta.frame().left());
    }
}

}  // namespace
}  // namespace plumloft
