// A plain Qt window shown at the highest level, for the window-level test: it prints its X11 window id and
// then runs until it is ended.
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>

#include "platform/foundation/qt_run_loop.h"
#include "platform/workspace/window_level_x11.h"

int main(int argc, char** argv) {
    // The test reads the log as it is written, through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication app(argc, argv);
    plumloft::QtRunLoop mainLoop;
    // The raises held back past a burst are scheduled on the main loop.
    plumloft::RunLoop::setMain(&mainLoop);
    plumloft::WindowLevelX11 level;
    QWindow window;
    window.setTitle(QStringLiteral("block window"));
    level.showAtHighestLevel(&window);
    std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
    const int status = app.exec();
    plumloft::RunLoop::setMain(nullptr);
    return status;
}
