#include "PlumLoft/startup/gallery_arguments.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(GalleryArgumentsTest, APageAloneOpensTheGalleryOnIt) {
    struct Case {
        QStringList arguments;
        bool requested;
        QString page;
        bool error;
    };
    const QString lock = QStringLiteral("Lock: prompts");
    const Case cases[] = {
        {{}, false, {}, false},
        {{QStringLiteral("--unrelated")}, false, {}, false},
        {{QStringLiteral("--gallery")}, true, {}, false},
        {{QStringLiteral("--gallery-page"), lock}, true, lock, false},
        {{QStringLiteral("--gallery"), QStringLiteral("--gallery-page"), lock}, true, lock, false},
        {{QStringLiteral("--gallery-page"), lock, QStringLiteral("--gallery")}, true, lock, false},
        {{QStringLiteral("--gallery-page=") + lock}, true, lock, false},
        // The title left out, at the end or before another option, or given empty.
        {{QStringLiteral("--gallery-page")}, true, {}, true},
        {{QStringLiteral("--gallery-page"), QStringLiteral("--gallery")}, true, {}, true},
        {{QStringLiteral("--gallery-page"), QStringLiteral(" ")}, true, QStringLiteral(" "), true},
        {{QStringLiteral("--gallery-page=")}, true, {}, true},
    };
    for (const Case& c : cases) {
        const QStringList arguments = QStringList{QStringLiteral("plumloft")} + c.arguments;
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const GalleryArguments parsed = galleryArgumentsFrom(arguments);
        EXPECT_EQ(parsed.requested, c.requested);
        EXPECT_EQ(parsed.page, c.page);
        EXPECT_EQ(!parsed.error.isEmpty(), c.error) << parsed.error.toStdString();
        if (c.error) {
            EXPECT_TRUE(parsed.error.contains(QStringLiteral("--gallery-page"))) << "the error names the option";
        }
    }
}

}  // namespace
}  // namespace plumloft
