#include <gmock/gmock.h>

#include <QGuiApplication>

// Views measure text with Qt's font machinery, which needs a GUI application; the offscreen platform needs
// no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
