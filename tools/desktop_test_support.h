#pragma once

// What the desktop tests of the real application share: waiting on the desktop, the environment the application
// runs in, how it is ended, where a window lies on the screen, clicks, and buttons found by their colour.

#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/testing/xvfb_session.h"
#include "platform/x11/x11_connection.h"

namespace plumloft::testing {

// Waits on a condition of the desktop, looking every 10 ms (a look may run xdotool or take a screenshot). CI runs
// these tests beside others, so the ceiling is generous: it only matters when the test fails.
inline bool eventually(const std::function<bool()>& condition, int milliseconds = 30000) {
    return waitFor(condition, milliseconds, 10);
}

// Starts a system tray at `edge` ("top", "bottom") and `align` ("left", "right") of the screen, so that the
// status item docks there and is no window of its own that could take the focus; whether the tray came up.
inline bool startTray(XvfbSession& session, const QString& edge, const QString& align) {
    session.startClient(QStringLiteral("trayer"),
                        {QStringLiteral("--edge"), edge, QStringLiteral("--align"), align, QStringLiteral("--widthtype"),
                         QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24")});
    return eventually([&] { return session.clientWindow(QStringLiteral("panel")) != 0; });
}

// Where a program started with `environment` writes what the sanitizers find, one file per process named
// `prefix`.<pid>: an instrumented build then reports there rather than on a standard error a test may not read.
inline void writeSanitizerReportsTo(QProcessEnvironment& environment, const QString& prefix) {
    for (const QString& name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS")}) {
        const QString options = environment.value(name);
        environment.insert(name,
                           (options.isEmpty() ? QString() : options + QLatin1Char(':')) + QStringLiteral("log_path=") + prefix);
    }
}

// The reports the sanitizers wrote about programs started with `environment`; empty when there are none (always
// in a build without them).
inline QByteArray sanitizerReports(const QProcessEnvironment& environment) {
    QString prefix;
    for (const QString& option : environment.value(QStringLiteral("ASAN_OPTIONS")).split(QLatin1Char(':'))) {
        if (option.startsWith(QStringLiteral("log_path="))) {
            prefix = option.mid(9);
        }
    }
    if (prefix.isEmpty()) {
        return {};
    }
    const QFileInfo info(prefix);
    QByteArray reports;
    for (const QFileInfo& file : info.dir().entryInfoList({info.fileName() + QStringLiteral(".*")}, QDir::Files, QDir::Name)) {
        QFile f(file.filePath());
        if (f.open(QIODevice::ReadOnly)) {
            reports += f.readAll();
        }
    }
    return reports;
}

// Fails the running test with what the sanitizers reported about `app`, if anything.
inline void expectNoSanitizerReport(const QProcess& app) {
    const QByteArray reports = sanitizerReports(app.processEnvironment());
    EXPECT_TRUE(reports.isEmpty()) << "the sanitizers reported about the application:\n" << reports.toStdString();
}

// The session's environment on its display only (no session bus, no Wayland, no forced Qt platform), with a
// `systemctl` in `home`/bin ahead of the PATH that
// refuses everything (no user service manager: no relaunch after a forced quit); none when it cannot be written.
inline std::optional<QProcessEnvironment> applicationEnvironment(XvfbSession& session, const QString& home) {
    const QString bin = home + QStringLiteral("/bin");
    if (!writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n")) {
        return std::nullopt;
    }
    QFile::setPermissions(bin + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = session.environment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    writeSanitizerReportsTo(environment, home + QStringLiteral("/sanitizer"));
    return environment;
}

// Ends the application as a session does, with SIGTERM (so that what it wrote reaches us), and kills it when it
// has not ended in time (an instrumented build checks for leaks on the way out, which takes a while); the test
// fails when the sanitizers reported anything about it.
inline void endApplication(QProcess& app) {
    if (app.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
        const bool checksLeaks =
            app.processEnvironment().value(QStringLiteral("ASAN_OPTIONS")).contains(QStringLiteral("detect_leaks=1"));
        if (!app.waitForFinished(checksLeaks ? 60000 : 5000)) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    expectNoSanitizerReport(app);
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

inline std::optional<Geometry> geometryOnRoot(XvfbSession& session, uint32_t window) {
    xcb_connection_t* c = session.inspector().raw();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, session.inspector().root(), 0, 0), nullptr);
    std::optional<Geometry> result;
    if (geometry && origin) {
        result = Geometry{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }
    free(geometry);
    free(origin);
    return result;
}

// The centre of the pixels of `color` in `image`; absent when there are too few to be a button.
inline std::optional<QPoint> centreOf(const QImage& image, QRgb color) {
    QRect found;
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if ((image.pixel(x, y) & 0xFFFFFF) == color) {
                found |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return count > 200 ? std::optional<QPoint>(found.center()) : std::nullopt;
}

// A word that OCR read on the screen, with where it lies in screen pixels.
struct ScreenWord {
    QString text;
    QRect rect;
};

// The words that tesseract reads in `area` of a screenshot, in reading order. The area is enlarged and made dark
// on light first, which is what the reader was trained on; small interface text reads reliably that way. Sparse
// reading finds words scattered over a window; reading as one block suits a small area of rows.
enum class OcrLayout { sparse, block };

// The words tesseract reads in `page`, an enlarged grey image of the screen area whose top-left is `origin`.
inline std::vector<ScreenWord> ocrWords(const QImage& page, int scale, QPoint origin, OcrLayout layout) {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("shot.png"));
    if (!page.save(input)) {
        return {};
    }
    QProcess ocr;
    // Its worker threads only contend with each other on a busy machine; one reads a screen in about a second.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    ocr.setProcessEnvironment(environment);
    ocr.start(QStringLiteral("tesseract"), {input, QStringLiteral("stdout"), QStringLiteral("--psm"),
                                            layout == OcrLayout::sparse ? QStringLiteral("11") : QStringLiteral("6"),
                                            QStringLiteral("-l"), QStringLiteral("eng"), QStringLiteral("tsv")});
    if (!ocr.waitForFinished(60000) || ocr.exitCode() != 0) {
        return {};
    }
    // level page_num block_num par_num line_num word_num left top width height conf text
    std::vector<ScreenWord> words;
    for (const QByteArray& line : ocr.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() < 12 || f[0] != "5" || f[11].trimmed().isEmpty()) {
            continue;
        }
        const QRect r(f[6].toInt() / scale, f[7].toInt() / scale, f[8].toInt() / scale, f[9].toInt() / scale);
        words.push_back({QString::fromUtf8(f[11].trimmed()), r.translated(origin)});
    }
    return words;
}

inline std::vector<ScreenWord> wordsIn(const QImage& shot, const QRect& area, OcrLayout layout = OcrLayout::sparse) {
    constexpr int kScale = 2;
    const QRect crop = area.intersected(shot.rect());
    if (crop.isEmpty()) {
        return {};
    }
    const QImage gray = shot.copy(crop)
                            .convertToFormat(QImage::Format_Grayscale8)
                            .scaled(crop.size() * kScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage page = gray;
    QImage bright = gray;
    qint64 sum = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        uchar* ink = bright.scanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            sum += line[x];
            // White text on a coloured button reads as its only ink.
            ink[x] = line[x] >= 200 ? 0 : 255;
        }
    }
    if (sum < qint64(gray.width()) * gray.height() * 128) {
        page.invertPixels();
    }
    std::vector<ScreenWord> words = ocrWords(page, kScale, crop.topLeft(), layout);
    if (layout == OcrLayout::sparse) {
        const auto onButtons = ocrWords(bright, kScale, crop.topLeft(), layout);
        words.insert(words.end(), onButtons.begin(), onButtons.end());
    }
    return words;
}

// The words read in `area`, as one block of rows, joined by single blanks: the text a person sees there.
inline QString textIn(const QImage& shot, const QRect& area) {
    QStringList all;
    for (const ScreenWord& w : wordsIn(shot, area, OcrLayout::block)) {
        all << w.text;
    }
    return all.join(QLatin1Char(' '));
}

// Where the words of `phrase` stand one after the other in `area`: the rectangle around them, or none. Of several,
// the lowest, which is the button when a title above it says the same word.
inline std::optional<QRect> phraseIn(const QImage& shot, const QRect& area, const QString& phrase) {
    const QStringList wanted = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const size_t count = size_t(wanted.size());
    const auto words = wordsIn(shot, area);
    std::optional<QRect> last;
    for (size_t i = 0; count > 0 && i + count <= words.size(); ++i) {
        QRect found;
        bool all = true;
        for (size_t k = 0; k < count && all; ++k) {
            all = words[i + k].text == wanted[qsizetype(k)];
            found |= words[i + k].rect;
        }
        if (all && (!last || found.top() > last->top())) {
            last = found;
        }
    }
    return last;
}

// Where the words of a control's `title` stand one after the other in `area`, each compared without the
// punctuation around it, which OCR reads one way or another ("blocking…", "passcode?"); the lowest of several.
inline std::optional<QRect> titleIn(const QImage& shot, const QRect& area, const QString& title) {
    const auto bare = [](QString word) {
        while (!word.isEmpty() && !word.back().isLetterOrNumber()) {
            word.chop(1);
        }
        while (!word.isEmpty() && !word.front().isLetterOrNumber()) {
            word.remove(0, 1);
        }
        return word;
    };
    QStringList wanted;
    for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        wanted << bare(word);
    }
    const auto words = wordsIn(shot, area);
    std::optional<QRect> last;
    for (size_t i = 0; !wanted.isEmpty() && i + size_t(wanted.size()) <= words.size(); ++i) {
        QRect found;
        bool all = true;
        for (qsizetype k = 0; k < wanted.size() && all; ++k) {
            all = bare(words[i + size_t(k)].text) == wanted[k];
            found |= words[i + size_t(k)].rect;
        }
        if (all && (!last || found.top() > last->top())) {
            last = found;
        }
    }
    return last;
}

// The visible windows of the process `pid` on the session's display, popups included.
inline std::vector<uint32_t> visibleWindowsOf(XvfbSession& session, qint64 pid) {
    // Every condition must hold (xdotool's default is any one of them).
    const auto out = session.run(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), QStringLiteral(".*")});
    std::vector<uint32_t> windows;
    for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
        if (const uint32_t window = line.trimmed().toUInt()) {
            windows.push_back(window);
        }
    }
    return windows;
}

// Waits until `phrase` can be read on the screen in `area`; where it stands.
inline std::optional<QRect> waitForPhrase(XvfbSession& session, const QRect& area, const QString& phrase,
                                          int milliseconds = 30000) {
    std::optional<QRect> found;
    eventually([&] { return (found = phraseIn(session.screenshot(), area, phrase)).has_value(); }, milliseconds);
    return found;
}

// A user past the first run who may quit: the main window opens on the Websites page, and nothing relaunches the
// application after the test ends it.
inline void seedReturningUser(Defaults& shared) {
    shared.setBool(QStringLiteral("disableQuit"), false);
    shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
    shared.setBool(QStringLiteral("redesign.firstRunCompleted"), true);
    shared.setBool(QStringLiteral("redesign.launchAtLoginPromptAnswered"), true);
    shared.setBool(QStringLiteral("onboardingSettings"), true);
}

// The main window's sidebar: the middle of its first navigation row (Websites) and the pitch of its rows (the
// Kivo row is the second).
inline constexpr QPoint kSidebarFirstRow{80, 97};
inline constexpr int kSidebarRowPitch = 36;

// Moves the pointer to `at`, rests a moment as a person would, and clicks the left button.
inline bool click(XvfbSession& session, QPoint at) {
    return session
        .run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
              QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

// The middle of the tallest band of rows in `area` of `image` that have at least `minWidth` pixels of one of
// `colors`: a full-width pill. Absent when no band is `minHeight` rows high (a card's outline is as wide but a
// row or two high).
inline std::optional<QPoint> pillBand(const QImage& image, const QRect& area, std::initializer_list<QRgb> colors, int minWidth,
                                      int minHeight) {
    const QRect bounded = area.intersected(image.rect());
    QRect best;
    QRect run;
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        QRect row;
        int filled = 0;
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            if (std::find(colors.begin(), colors.end(), image.pixel(x, y) & 0xFFFFFF) != colors.end()) {
                row |= QRect(x, y, 1, 1);
                ++filled;
            }
        }
        run = filled >= minWidth ? (run.isNull() ? row : run | row) : QRect();
        if (run.height() > best.height()) {
            best = run;
        }
    }
    return best.height() >= minHeight ? std::optional<QPoint>(best.center()) : std::nullopt;
}

}  // namespace plumloft::testing
