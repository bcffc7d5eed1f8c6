// PlumLoft's KWin script in a JavaScript engine of its own, against a stand-in of KWin's scripting API in both
// forms (Plasma 5's clients and Plasma 6's windows), since the test desktop runs Plasma 5 only.
#include <gtest/gtest.h>

#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>

namespace plumloft {
namespace {

// The stand-in: signals with connect/emit, windows with the properties the script reads and writes, and callDBus
// recording each call (a poll keeps its callback for the test to answer).
const char* const kHarness = R"JS(
function Signal() { this.handlers = []; }
Signal.prototype.connect = function (f) { this.handlers.push(f); };
Signal.prototype.emit = function () {
    var args = arguments;
    this.handlers.forEach(function (h) { h.apply(null, args); });
};
// KWin's internalId is a QUuid: each read gives a new wrapper, equal to no other, that reads as its text.
function Win(id, cls, pid) {
    var w = { resourceClass: cls, desktopFileName: cls, caption: "caption " + id, pid: pid, managed: true,
              minimized: false, minimizable: true, normalWindow: true, keepAbove: false, fullScreen: false,
              onAllDesktops: false, captionChanged: new Signal(), minimizedChanged: new Signal(),
              fullScreenChanged: new Signal(), keepAboveChanged: new Signal() };
    w[PLASMA6 ? "desktopsChanged" : "desktopChanged"] = new Signal();
    Object.defineProperty(w, "internalId", { get: function () { return { toString: function () { return id; } }; } });
    return w;
}
var calls = [];
var answer = null;
function callDBus(service, path, iface, method) {
    var args = Array.prototype.slice.call(arguments, 4);
    if (method === "NextRequest") {
        answer = args[0];
        calls.push(["NextRequest"]);
        return;
    }
    calls.push([service, method].concat(args));
}
function print() {}
var wins = [Win("a", "org.example.Editor", 10), Win("b", "xclock", 11)];
var workspace = PLASMA6 ? {
    windowList: function () { return wins; }, activeWindow: wins[0],
    windowAdded: new Signal(), windowRemoved: new Signal(), windowActivated: new Signal()
} : {
    clientList: function () { return wins; }, activeClient: wins[0],
    clientAdded: new Signal(), clientRemoved: new Signal(), clientActivated: new Signal()
};
function active() { return PLASMA6 ? workspace.activeWindow : workspace.activeClient; }
function activeId() { var w = active(); return w ? String(w.internalId) : ""; }
function activated() { return PLASMA6 ? workspace.windowActivated : workspace.clientActivated; }
function added() { return PLASMA6 ? workspace.windowAdded : workspace.clientAdded; }
function removed() { return PLASMA6 ? workspace.windowRemoved : workspace.clientRemoved; }
function makeActiveForTest(w) { if (PLASMA6) { workspace.activeWindow = w; } else { workspace.activeClient = w; } }
function appear(w) { wins.push(w); added().emit(w); return w; }
function vanish(w) { wins.splice(wins.indexOf(w), 1); removed().emit(w); }
function covered(w) { return w.keepAbove && w.fullScreen && w.onAllDesktops && !w.minimized; }
function takeCalls() { var taken = calls; calls = []; return JSON.stringify(taken); }
)JS";

class KWinBridgeScriptTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        QFile file(qEnvironmentVariable("PLUMLOFT_SOURCE_DIR") + QStringLiteral("/Resources/kwin-script/plumloft-bridge.js"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString script = QString::fromUtf8(file.readAll());
        script.replace(QStringLiteral("@BRIDGE_SERVICE@"), QStringLiteral(":1.42"));
        run(QStringLiteral("var PLASMA6 = %1;").arg(GetParam() ? QStringLiteral("true") : QStringLiteral("false")) +
            QString::fromLatin1(kHarness));
        run(script);
    }
    QJSValue run(const QString& code) {
        const QJSValue result = engine_.evaluate(code);
        EXPECT_FALSE(result.isError()) << result.toString().toStdString() << " in " << code.left(80).toStdString();
        return result;
    }
    QJsonArray takeCalls() { return QJsonDocument::fromJson(run(QStringLiteral("takeCalls()")).toString().toUtf8()).array(); }
    QString activeId() { return run(QStringLiteral("activeId()")).toString(); }

    QJSEngine engine_;
};

TEST_P(KWinBridgeScriptTest, ReportsTheWindowsToThisProcessAndPolls) {
    const QJsonArray calls = takeCalls();
    const QString plasma = GetParam() ? QStringLiteral("6") : QStringLiteral("5");
    const QJsonArray expected = QJsonDocument::fromJson(QStringLiteral(R"([[":1.42","Hello",2,"%1"],
        [":1.42","WindowAdded","a","org.example.Editor","org.example.Editor","caption a",10,false],
        [":1.42","WindowAdded","b","xclock","xclock","caption b",11,false],
        [":1.42","WindowActivated","a"],["NextRequest"]])")
                                                            .arg(plasma)
                                                            .toUtf8())
                                    .array();
    EXPECT_EQ(calls, expected);
}

TEST_P(KWinBridgeScriptTest, AWindowActivatedBeforeItIsAnnouncedIsReportedFirst) {
    takeCalls();
    run(QStringLiteral("var c = Win('c', 'late', 12); wins.push(c); activated().emit(c); added().emit(c);"));
    const QJsonArray calls = takeCalls();
    ASSERT_EQ(calls.size(), 2) << QJsonDocument(calls).toJson().toStdString();
    EXPECT_EQ(calls[0].toArray()[1].toString(), QStringLiteral("WindowAdded"));
    EXPECT_EQ(calls[1].toArray(), (QJsonArray{QStringLiteral(":1.42"), QStringLiteral("WindowActivated"), QStringLiteral("c")}));
    // The null window every switch reports first is not reported.
    run(QStringLiteral("activated().emit(null);"));
    EXPECT_TRUE(takeCalls().isEmpty());
}

TEST_P(KWinBridgeScriptTest, CarriesOutRequestsAndPollsAgain) {
    takeCalls();
    run(QStringLiteral("answer('activate', 'b')"));
    EXPECT_EQ(activeId(), QStringLiteral("b"));
    run(QStringLiteral("answer('minimize', 'a')"));
    EXPECT_TRUE(run(QStringLiteral("wins[0].minimized")).toBool());
    run(QStringLiteral("answer('minimize', 'nope'); answer('none', '')"));
    EXPECT_EQ(takeCalls().size(), 4) << "one poll after each answer";
    // The pause window is kept above, full screen and in focus until it closes.
    run(QStringLiteral("answer('cover', 'a')"));
    EXPECT_TRUE(
        run(QStringLiteral("wins[0].keepAbove && wins[0].fullScreen && wins[0].onAllDesktops && !wins[0].minimized")).toBool());
    EXPECT_EQ(activeId(), QStringLiteral("a"));
    takeCalls();
    run(QStringLiteral("activated().emit(wins[1])"));
    EXPECT_EQ(activeId(), QStringLiteral("a")) << "the focus went back to the pause window";
    run(QStringLiteral("answer('uncover', 'a')"));
    EXPECT_FALSE(run(QStringLiteral("wins[0].keepAbove || wins[0].fullScreen")).toBool());
    takeCalls();
    run(QStringLiteral("answer('quit', '')"));
    EXPECT_TRUE(takeCalls().isEmpty()) << "no poll after quit";
}

// Plasma 6 lists and announces every window, also those KWin does not manage (an X11 program's override-redirect
// menus and tooltips, which often carry the normal type): they belong to no application the user switches to.
TEST_P(KWinBridgeScriptTest, WindowsKWinDoesNotManageAreNotReported) {
    takeCalls();
    run(
        QStringLiteral("var u = Win('u', 'xclock', 11); u.managed = false; wins.push(u); added().emit(u);"
                       "activated().emit(u); answer('list', '');"));
    const QJsonArray calls = takeCalls();
    for (const QJsonValue& call : calls) {
        const QJsonArray arguments = call.toArray();
        EXPECT_FALSE(arguments.size() > 2 && arguments[2].toString() == QStringLiteral("u"))
            << QJsonDocument(arguments).toJson(QJsonDocument::Compact).toStdString();
    }
    // Nor can it be made the pause window or activated.
    run(QStringLiteral("answer('activate', 'u'); answer('cover', 'u');"));
    EXPECT_EQ(activeId(), QStringLiteral("a"));
    EXPECT_FALSE(run(QStringLiteral("u.keepAbove")).toBool());
}

// PlumLoft's windows share its process and title: the pause window is asked for by its class, and only the newest
// of that class that is not closing is kept above; it stays above and full screen whatever tries to change that.
TEST_P(KWinBridgeScriptTest, KeepsTheNewestPauseWindowOfThisProcessAboveByItsClass) {
    run(
        QStringLiteral("var main = appear(Win('main', 'plumloft', 20)); main.caption = 'PlumLoft';"
                       "var closing = Win('closing', 'plumloft-pause', 20); closing.deleted = true; appear(closing);"
                       "var stranger = appear(Win('stranger', 'plumloft-pause', 99));"
                       "var nobodys = appear(Win('nobodys', 'plumloft-pause', 0));"
                       "answer('cover-class', 'plumloft-pause'); answer('cover-class', '0 plumloft-pause');"
                       "answer('cover-class', '20 plumloft-pause');"));
    EXPECT_FALSE(run(QStringLiteral("main.keepAbove || closing.keepAbove || stranger.keepAbove || nobodys.keepAbove")).toBool())
        << "a window of another class, one closing, another program's or one of no known process was taken";
    EXPECT_EQ(activeId(), QStringLiteral("a"));

    // The window appears after it was asked for; a newer one takes its place.
    run(QStringLiteral("var pause = Win('pause', 'x', 20); pause.desktopFileName = 'plumloft-pause'; appear(pause);"));
    EXPECT_TRUE(run(QStringLiteral("covered(pause)")).toBool());
    EXPECT_EQ(activeId(), QStringLiteral("pause"));
    run(QStringLiteral("var again = appear(Win('again', 'plumloft-pause', 20));"));
    EXPECT_TRUE(run(QStringLiteral("covered(again)")).toBool());
    EXPECT_EQ(activeId(), QStringLiteral("again"));

    // A key or another script taking its place back is undone while the pause lasts.
    const struct {
        const char* change;
        const char* signal;
    } changes[] = {{"again.fullScreen = false", "fullScreenChanged"},
                   {"again.keepAbove = false", "keepAboveChanged"},
                   {"again.minimized = true", "minimizedChanged"},
                   {"again.onAllDesktops = false", nullptr}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // Plasma 6 names the desktops signal in the plural.
        const QString signal = c.signal     ? QString::fromLatin1(c.signal)
                               : GetParam() ? QStringLiteral("desktopsChanged")
                                            : QStringLiteral("desktopChanged");
        run(QString::fromLatin1(c.change) + QStringLiteral("; again.") + signal + QStringLiteral(".emit();"));
        EXPECT_TRUE(run(QStringLiteral("covered(again)")).toBool());
    }

    // Asked again while it shows: the newest is kept at once. Once it closes, the one still shown is kept.
    run(QStringLiteral("makeActiveForTest(wins[0]); answer('cover-class', '20 plumloft-pause');"));
    EXPECT_EQ(activeId(), QStringLiteral("again"));
    run(QStringLiteral("vanish(again);"));
    EXPECT_EQ(activeId(), QStringLiteral("pause"));
    EXPECT_TRUE(run(QStringLiteral("covered(pause)")).toBool());
}

INSTANTIATE_TEST_SUITE_P(PlasmaVersions, KWinBridgeScriptTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Plasma6" : "Plasma5"; });

}  // namespace
}  // namespace plumloft
