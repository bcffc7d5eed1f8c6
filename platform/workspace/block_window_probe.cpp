// A plain Qt window shown at the highest level, for the window-level test: it prints its X11 window id and
// then runs until it is ended.
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>

#include "platform/foundation/qt_run_loop.h"
#include "platform/workspace/window_level_x11.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    plumloft::QtRunLoop mainLoop;
    plumloft::WindowLevelX11 level;
    QWindow window;
    window.setTitle(QStringLiteral("block window"));
    level.showAtHighestLevel(&window);
    std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return app.exec();
}
