#include "viewkit/qt/palette.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>

#include "viewkit/testing/golden_image.h"

namespace plumloft::viewkit::qt {
namespace {

// A desktop with a light palette and a style of its own leaks into nothing the application shows: every native
// widget takes the dark appearance.
TEST(AppearanceTest, ADesktopsLightPaletteDoesNotReachNativeWidgets) {
    const QPalette desktop = QApplication::palette();
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    QApplication::setPalette(light);

    useAppearance(ColorScheme::Dark);
    QMenu menu;
    QMessageBox box;
    for (QWidget* w : {static_cast<QWidget*>(&menu), static_cast<QWidget*>(&box)}) {
        EXPECT_LT(w->palette().color(QPalette::Window).lightness(), 80) << w->metaObject()->className();
        EXPECT_GT(w->palette().color(QPalette::WindowText).lightness(), 180) << w->metaObject()->className();
    }
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QApplication::setPalette(desktop);
}

// An alert's sentences read as a paragraph of a few lines, not as a narrow column; the box is dark.
TEST(AppearanceTest, AlertsAreDarkAndWideEnoughToRead) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("PlumLoft"), QStringLiteral("PlumLoft stays open"),
                    QMessageBox::NoButton);
    box.setInformativeText(
        QStringLiteral("PlumLoft keeps running so blocking stays on, as on your phone. To pause blocking, use Disable "
                       "blocking. To quit or uninstall, open Settings."));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Open Settings"), QMessageBox::RejectRole);
    styleMessageBox(box, ColorScheme::Dark);
    box.show();
    QApplication::processEvents();

    auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    const QFontMetrics metrics = informative->fontMetrics();
    const int lines =
        metrics.boundingRect(QRect(0, 0, informative->contentsRect().width(), 10000), Qt::TextWordWrap, informative->text())
            .height() /
        metrics.lineSpacing();
    EXPECT_LE(lines, 3) << "the message wraps into " << lines << " lines";
    const QImage shot = box.grab().toImage();
    EXPECT_LT(shot.pixelColor(4, shot.height() / 2).lightness(), 80) << "a dark box";
    const auto result = testing::compareWithGolden(shot, testing::goldenPath(__FILE__, QStringLiteral("alert_dark")));
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

}  // namespace
}  // namespace plumloft::viewkit::qt
