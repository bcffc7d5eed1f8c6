#include "platform/pasteboard/pasteboard_qt.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "platform/pasteboard/fake_pasteboard.h"

namespace plumloft {
namespace {

TEST(QtPasteboardTest, TextGoesToTheClipboardAndComesBack) {
    QtPasteboard pasteboard;
    pasteboard.setString(QStringLiteral("https://invite.example/k/42"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://invite.example/k/42"));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("https://invite.example/k/42"));
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("from elsewhere"));
    pasteboard.clearContents();
    EXPECT_FALSE(pasteboard.string().has_value() && !pasteboard.string()->isEmpty());
}

TEST(QtPasteboardTest, AFakeTakesTheGeneralPasteboardsPlaceWhileItLives) {
    Pasteboard* system = &Pasteboard::general();
    {
        FakePasteboard fake;
        EXPECT_EQ(&Pasteboard::general(), &fake);
        Pasteboard::general().clearContents();
        Pasteboard::general().setString(QStringLiteral("copied"));
        EXPECT_EQ(fake.writes(), std::vector<QString>{QStringLiteral("copied")});
        EXPECT_EQ(fake.clears(), 1);
        EXPECT_EQ(fake.string(), QStringLiteral("copied"));
    }
    EXPECT_EQ(&Pasteboard::general(), system);
}

}  // namespace
}  // namespace plumloft

// Qt's clipboard needs a GUI application; the offscreen platform keeps one inside the process.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
