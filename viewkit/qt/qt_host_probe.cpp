// A program for the desktop tests: shows the host's windows on the display it is given and reports what
// happens on its standard output, one line per fact, while the test drives it from outside with X events.
//
//   qt_host_probe gallery   the gallery window; reports "text <id> <words>" when a text changes, "windows <kind> <count>" when
//   presented
//                           windows appear or go; reads "grab <file>" (the window), "screen <file>" (the
//                           display), "where <id>" (answered "at <id> <x> <y>", the control's centre on
//                           screen) and "level normal|floating" (answered "level <level>") on standard input.
//   qt_host_probe tray      the status item; reports "tray system <0|1>", "anchor <x> <y> <w> <h>" and
//                           "click primary|secondary".
//   qt_host_probe panel     a focused front window and the floating panel; "show" and "hide" fade the panel
//                           ("faded in", "faded out"), its button reports "panel clicked".
//   qt_host_probe menu      a window at the foot of the screen with a menu button; reports "menu <x> <y> <w> <h>"
//                           when its menu shows and "chose <title>" when an item runs; answers "where <id>".
//   qt_host_probe desktop   reports what a plain Qt program gets from the desktop, "desktop window <lightness>
//                           text <lightness> style <name>" (lightness 0-255 of the palette's window and text
//                           colours), and ends.

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTextStream>
#include <cstdio>
#include <map>

#include "platform/foundation/qt_run_loop.h"
#include "viewkit/controls.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/qt/floating_panel.h"
#include "viewkit/qt/host_gallery.h"
#include "viewkit/qt/host_test_support.h"
#include "viewkit/qt/host_window.h"
#include "viewkit/qt/status_item.h"
#include "viewkit/qt/x11_window_hints.h"
#include "viewkit/testing/gallery.h"
#include "viewkit/testing/headless_host.h"

using namespace plumloft;
using namespace plumloft::viewkit;

namespace {
void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Reads commands from standard input, one per line.
void onCommands(QObject* owner, std::function<void(const QString&)> handle) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, owner);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [buffer, handle, notifier] {
        char chunk[512];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            notifier->setEnabled(false);
            QApplication::quit();
            return;
        }
        buffer->append(chunk, int(n));
        qsizetype end;
        while ((end = buffer->indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer->left(end)).trimmed();
            buffer->remove(0, end + 1);
            if (!line.isEmpty()) {
                handle(line);
            }
        }
    });
}

// Reports every press of a mouse button and where it landed, for the test's failure messages.
class PressReporter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            const auto* press = static_cast<QMouseEvent*>(event);
            say(QStringLiteral("press %1 %2 %3")
                    .arg(press->globalPosition().x())
                    .arg(press->globalPosition().y())
                    .arg(QString::fromLatin1(watched->metaObject()->className())));
        }
        return false;
    }
};

int runGallery(QApplication& app) {
    testing::registerGalleryImages();
    qt::WindowOptions options;
    options.identifier = QStringLiteral("gallery");
    options.title = QStringLiteral("viewkit gallery");
    options.contentSize = qt::hostGallerySize();
    qt::HostWindow window([] { return qt::HostGalleryView(); }, options);
    window.setTopLeft(QPoint(0, 0));
    window.makeKeyAndOrderFront();

    auto where = [&](const QString& id) {
        if (Element* e = qt::testsupport::findIdentifier(window.graph(), id)) {
            const QPoint c = window.globalRect(e->frame, e).center();
            say(QStringLiteral("at %1 %2 %3").arg(id).arg(c.x()).arg(c.y()));
        } else {
            say(QStringLiteral("missing %1").arg(id));
        }
    };
    std::map<QString, QString> texts;
    std::map<QString, int> windows;
    auto report = [&] {
        for (const char* id : {qt::galleryids::countText, qt::galleryids::echo}) {
            if (Element* e = qt::testsupport::findIdentifier(window.graph(), QString::fromLatin1(id))) {
                const QString words = textOf(*e);
                if (texts[QString::fromLatin1(id)] != words) {
                    texts[QString::fromLatin1(id)] = words;
                    say(QStringLiteral("text %1 %2").arg(QString::fromLatin1(id), words));
                }
            }
        }
        std::map<QString, int> now{{QStringLiteral("sheet"), 0}, {QStringLiteral("popover"), 0}, {QStringLiteral("alert"), 0}};
        for (QWidget* w : window.presentationWindows()) {
            if (w->isVisible()) {
                ++now[w->objectName()];
            }
        }
        for (const auto& [kind, count] : now) {
            if (windows[kind] != count) {
                windows[kind] = count;
                say(QStringLiteral("windows %1 %2").arg(kind).arg(count));
            }
        }
    };
    auto updated = window.host().didUpdate.connect([&] { QMetaObject::invokeMethod(&app, report, Qt::QueuedConnection); });
    QMetaObject::invokeMethod(
        &app,
        [&] {
            say(QStringLiteral("window %1").arg(window.widget()->winId()));
            report();
            say(QStringLiteral("ready"));
        },
        Qt::QueuedConnection);
    onCommands(&app, [&](const QString& line) {
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (line.startsWith(QLatin1String("grab "))) {
            // What the window shows now, as the display composes it.
            window.widget()->repaint();
            const bool ok = window.widget()->grab().save(argument, "PNG");
            say(QStringLiteral("grabbed %1 %2").arg(ok ? 1 : 0).arg(argument));
        } else if (line.startsWith(QLatin1String("screen "))) {
            // The whole display, the window's sheets and popovers included.
            QScreen* screen = QGuiApplication::primaryScreen();
            const bool ok = screen && screen->grabWindow(0).save(argument, "PNG");
            say(QStringLiteral("grabbed %1 %2").arg(ok ? 1 : 0).arg(argument));
        } else if (line.startsWith(QLatin1String("where "))) {
            where(argument);
        } else if (line.startsWith(QLatin1String("level "))) {
            window.setLevel(argument == QLatin1String("floating") ? qt::HostWindowLevel::Floating : qt::HostWindowLevel::Normal);
            say(QStringLiteral("level ") + argument);
        } else if (line == QLatin1String("quit")) {
            QApplication::quit();
        }
    });
    return QApplication::exec();
}

// A front window that holds the focus, and the floating panel over it.
int runPanel(QApplication& app) {
    qt::WindowOptions options;
    options.identifier = QStringLiteral("front");
    options.title = QStringLiteral("front");
    options.contentSize = QSizeF(400, 300);
    qt::HostWindow front([] { return Text(QStringLiteral("The application in front")); }, options);
    front.setTopLeft(QPoint(100, 200));
    front.makeKeyAndOrderFront();
    qt::FloatingPanel panel(
        [] {
            return VStack(10, {Text(QStringLiteral("Focus")).font(Font::headline()),
                               Button(QStringLiteral("Stop focus"), [] { say(QStringLiteral("panel clicked")); })
                                   .accessibilityIdentifier(QStringLiteral("panel.stop"))})
                .padding(16)
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                .background(RoundedRectangle(22).fill(Color::black()));
        },
        QSizeF(364, 150));
    if (auto area = qt::FloatingPanel::visibleFrameOfScreenUnderPointer()) {
        panel.setFrame(QRect(area->right() + 1 - 364 + 12, area->top() - 16 + 12, 364, 150));
    }
    QMetaObject::invokeMethod(
        &app,
        [&] {
            say(QStringLiteral("front %1").arg(front.widget()->winId()));
            say(QStringLiteral("ready"));
        },
        Qt::QueuedConnection);
    onCommands(&app, [&](const QString& line) {
        if (line == QLatin1String("show")) {
            panel.setAlpha(0);
            panel.orderFrontWithoutActivating();
            say(QStringLiteral("panel %1").arg(panel.widget()->winId()));
            panel.animateAlpha(1, 0.2, [] { say(QStringLiteral("faded in")); });
        } else if (line == QLatin1String("hide")) {
            panel.animateAlpha(0, 0.2, [&] {
                panel.orderOut();
                say(QStringLiteral("faded out"));
            });
        } else if (line.startsWith(QLatin1String("where "))) {
            const QString id = line.section(QLatin1Char(' '), 1);
            if (Element* e = qt::testsupport::findIdentifier(panel.host().graph(), id)) {
                const QPoint c = qt::mapToScreen(panel.widget(), e->frame.center().toPoint());
                say(QStringLiteral("at %1 %2 %3").arg(id).arg(c.x()).arg(c.y()));
            }
        } else if (line == QLatin1String("quit")) {
            QApplication::quit();
        }
    });
    return QApplication::exec();
}

// Reports where a menu shows on screen.
class MenuReporter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                const QRect r = menu->geometry();
                say(QStringLiteral("menu %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
            }
        }
        return false;
    }
};

// A window whose menu button sits at the foot of the screen, where a menu has no room under it.
int runMenu(QApplication& app) {
    MenuReporter menus;
    app.installEventFilter(&menus);
    qt::WindowOptions options;
    options.identifier = QStringLiteral("menu");
    options.title = QStringLiteral("menu");
    options.contentSize = QSizeF(300, 120);
    qt::HostWindow window(
        [] {
            const auto item = [](const QString& title) {
                return MenuItem::item(title, [title] { say(QStringLiteral("chose ") + title); });
            };
            return VStack({Spacer(), Menu(QStringLiteral("Actions"),
                                          [item] {
                                              return std::vector<MenuItem>{item(QStringLiteral("First")),
                                                                           item(QStringLiteral("Second")),
                                                                           item(QStringLiteral("Third"))};
                                          })
                                         .accessibilityIdentifier(QStringLiteral("menu.button"))
                                         .padding(10)})
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        },
        options);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.setTopLeft(QPoint(200, screen.bottom() - 160));
    window.makeKeyAndOrderFront();
    QMetaObject::invokeMethod(
        &app,
        [&] {
            say(QStringLiteral("window %1").arg(window.widget()->winId()));
            say(QStringLiteral("ready"));
        },
        Qt::QueuedConnection);
    onCommands(&app, [&](const QString& line) {
        if (line.startsWith(QLatin1String("where "))) {
            const QString id = line.section(QLatin1Char(' '), 1);
            if (Element* e = qt::testsupport::findIdentifier(window.graph(), id)) {
                const QRect r = window.globalRect(e->frame, e);
                say(QStringLiteral("at %1 %2 %3 %4 %5")
                        .arg(id)
                        .arg(r.center().x())
                        .arg(r.center().y())
                        .arg(r.top())
                        .arg(r.bottom()));
            }
        } else if (line == QLatin1String("quit")) {
            QApplication::quit();
        }
    });
    return QApplication::exec();
}

int runTray(QApplication& app) {
    qt::StatusItem item(QStringLiteral("PlumLoft"));
    // The gallery's glyph stands in for the application's logo.
    testing::registerGalleryImages();
    item.setImage(ImageCatalog::shared().image(QStringLiteral("gallery.glyph"), 2.0), true);
    item.setTitle({{QStringLiteral(" 2m"), std::nullopt}});
    item.setClickHandler([](qt::StatusItemClick click) {
        say(click == qt::StatusItemClick::Primary ? QStringLiteral("click primary") : QStringLiteral("click secondary"));
    });
    item.show();
    QMetaObject::invokeMethod(
        &app,
        [&] {
            say(QStringLiteral("tray system %1").arg(item.usesSystemTray() ? 1 : 0));
            say(QStringLiteral("visible %1").arg(item.isVisible() ? 1 : 0));
            say(QStringLiteral("ready"));
        },
        Qt::QueuedConnection);
    onCommands(&app, [&](const QString& line) {
        if (line == QLatin1String("anchor")) {
            const QRect r = item.anchorRect();
            say(QStringLiteral("anchor %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        } else if (line == QLatin1String("quit")) {
            QApplication::quit();
        }
    });
    return QApplication::exec();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("desktop")) {
        // Before anything of ours is loaded: the desktop's own palette and style.
        const QPalette palette = QApplication::palette();
        std::printf("desktop window %d text %d style %s\n", palette.color(QPalette::Window).lightness(),
                    palette.color(QPalette::WindowText).lightness(), qPrintable(QApplication::style()->name()));
        return 0;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QtRunLoop loop;
    RunLoop::setMain(&loop);
    qt::registerApplicationResources();
    PressReporter presses;
    app.installEventFilter(&presses);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int status = 2;
    if (mode == QLatin1String("gallery")) {
        status = runGallery(app);
    } else if (mode == QLatin1String("tray")) {
        status = runTray(app);
    } else if (mode == QLatin1String("panel")) {
        status = runPanel(app);
    } else if (mode == QLatin1String("menu")) {
        status = runMenu(app);
    } else {
        std::fprintf(stderr, "usage: %s gallery|tray|panel|menu|desktop\n", argv[0]);
    }
    RunLoop::setMain(nullptr);
    return status;
}
