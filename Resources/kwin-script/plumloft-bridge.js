// PlumLoft's eyes and hands in KWin: reports the windows and the active one to PlumLoft over D-Bus, and carries
// out what PlumLoft asks (activate, minimise, keep its pause window above and full screen). PlumLoft loads it
// through KWin's scripting interface at start, with its own unique bus name filled in below, and unloads it at
// quit. The interface it calls is described in platform/workspace/kwin_script_bridge.h.
//
// Requests travel as a long poll: the script calls NextRequest, PlumLoft answers when it has something to ask (or
// with "none" before the call would time out), and the script calls again. That keeps one script loaded for the
// whole session and a request acted on within a bus round trip, where a one-shot script per request would cost a
// load, a run and an unload each time.
"use strict";

var BRIDGE = "@BRIDGE_SERVICE@";
var PATH = "/org/plumloft/KWinBridge";
var IFACE = "org.plumloft.KWinBridge1";
var VERSION = 2;
// A poll answered by nobody for this long is taken as lost (a failed call never calls back).
var POLL_LOST_MS = 40000;

// Plasma 6 renamed the client API: windowList/activeWindow/windowActivated for clientList/activeClient/
// clientActivated.
var plasma6 = typeof workspace.windowList === "function";

function allWindows() {
    return plasma6 ? workspace.windowList() : workspace.clientList();
}
function activeWindow() {
    return plasma6 ? workspace.activeWindow : workspace.activeClient;
}
function makeActive(w) {
    if (plasma6) {
        workspace.activeWindow = w;
    } else {
        workspace.activeClient = w;
    }
}
function signalOf(name5, name6) {
    return plasma6 ? workspace[name6] : workspace[name5];
}
function idOf(w) {
    return String(w.internalId);
}
// Plasma 6 lists and announces every window, also those KWin does not manage (override-redirect menus and tooltips
// of X11 programs, often of the normal type) and, while they fade out, closed ones: neither is an application's.
function reported(w) {
    return w && w.managed !== false && w.deleted !== true && (w.normalWindow || w.dialog);
}
function findWindow(id) {
    var list = allWindows();
    for (var i = 0; i < list.length; i++) {
        if (reported(list[i]) && idOf(list[i]) === id) {
            return list[i];
        }
    }
    return null;
}

function sendAdded(w) {
    callDBus(BRIDGE, PATH, IFACE, "WindowAdded", idOf(w), String(w.resourceClass || ""),
             String(w.desktopFileName || ""), String(w.caption || ""), Number(w.pid || 0), w.minimized === true);
}
function sendActive(w) {
    // KWin may activate a new window before it announces it: the window is reported first, then its activation.
    if (reported(w) && !watched[idOf(w)]) {
        watch(w);
    }
    callDBus(BRIDGE, PATH, IFACE, "WindowActivated", reported(w) ? idOf(w) : "");
}

var covering = null;
// The window PlumLoft asked to keep above by its process and class, while it asks: { pid, cls }.
var wanted = null;
// The order the windows were seen in, by id: a later one is newer.
var watched = {};
var seen = 0;

function watch(w) {
    if (!reported(w) || watched[idOf(w)]) {
        return;
    }
    watched[idOf(w)] = ++seen;
    sendAdded(w);
    if (wanted && isWanted(w)) {
        cover(w);
    }
    if (w.captionChanged) {
        w.captionChanged.connect(function () { sendAdded(w); });
    }
    if (w.minimizedChanged) {
        w.minimizedChanged.connect(function () { sendAdded(w); });
    }
}

function isWanted(w) {
    return reported(w) && Number(w.pid || 0) === wanted.pid &&
           (String(w.resourceClass || "") === wanted.cls || String(w.desktopFileName || "") === wanted.cls);
}
// PlumLoft's windows share its process and may share a title; the pause window alone has its class, and a window
// of it that is closing (a pause that just ended) is left for the one appearing.
function newestWanted() {
    var list = allWindows();
    var newest = null;
    for (var i = 0; i < list.length; i++) {
        var w = list[i];
        if (isWanted(w) && watched[idOf(w)] && (!newest || watched[idOf(w)] > watched[idOf(newest)])) {
            newest = w;
        }
    }
    return newest;
}

// Puts the covering window back where the pause holds it, whatever changed it (a key, a menu, another script).
function hold(w) {
    if (covering !== w) {
        return;
    }
    if (w.minimized) {
        w.minimized = false;
    }
    if (!w.onAllDesktops) {
        w.onAllDesktops = true;
    }
    if (!w.keepAbove) {
        w.keepAbove = true;
    }
    if (!w.fullScreen) {
        w.fullScreen = true;
    }
}
var held = {};

function cover(w) {
    covering = w;
    hold(w);
    makeActive(w);
    if (held[idOf(w)]) {
        return;
    }
    held[idOf(w)] = true;
    ["fullScreenChanged", "keepAboveChanged", "minimizedChanged", "desktopChanged", "desktopsChanged"].forEach(
        function (name) {
            if (w[name]) {
                w[name].connect(function () { hold(w); });
            }
        });
}

function perform(action, id) {
    if (action === "list") {
        var list = allWindows();
        for (var i = 0; i < list.length; i++) {
            if (reported(list[i])) {
                sendAdded(list[i]);
            }
        }
        sendActive(activeWindow());
        return;
    }
    if (action === "cover-class") {
        // "<pid> <class>": kept above now if that window is there, else as soon as it appears.
        var space = id.indexOf(" ");
        var pid = Number(id.substring(0, space));
        // A window whose process KWin does not know is nobody's: no request without a process matches it.
        wanted = space > 0 && pid > 0 ? { pid: pid, cls: id.substring(space + 1) } : null;
        var found = wanted ? newestWanted() : null;
        if (found) {
            cover(found);
        }
        return;
    }
    var w = findWindow(String(id));
    if (!w) {
        return;
    }
    if (action === "activate") {
        w.minimized = false;
        makeActive(w);
    } else if (action === "minimize") {
        if (w.minimizable !== false) {
            w.minimized = true;
        }
    } else if (action === "cover") {
        wanted = null;
        cover(w);
    } else if (action === "uncover") {
        if (covering === w) {
            covering = null;
            wanted = null;
        }
        w.fullScreen = false;
        w.keepAbove = false;
    }
}

var pollStarted = 0;
function poll() {
    pollStarted = Date.now();
    callDBus(BRIDGE, PATH, IFACE, "NextRequest", function (action, id) {
        pollStarted = 0;
        if (action === "quit") {
            return;
        }
        perform(String(action), String(id));
        poll();
    });
}
function keepPolling() {
    if (pollStarted === 0 || Date.now() - pollStarted > POLL_LOST_MS) {
        poll();
    }
}

signalOf("clientAdded", "windowAdded").connect(function (w) {
    watch(w);
    keepPolling();
});
signalOf("clientRemoved", "windowRemoved").connect(function (w) {
    delete watched[idOf(w)];
    delete held[idOf(w)];
    if (w === covering) {
        covering = null;
        // The pause window may have been shown anew while this one closed: the newer one is kept above.
        var next = wanted ? newestWanted() : null;
        if (next) {
            cover(next);
        }
    }
    callDBus(BRIDGE, PATH, IFACE, "WindowRemoved", idOf(w));
});
signalOf("clientActivated", "windowActivated").connect(function (w) {
    // While the pause window is up it keeps the focus: another window taking it hands it straight back.
    if (covering && w && w !== covering) {
        makeActive(covering);
        return;
    }
    // Every switch first reports no window at all; only the window that follows matters.
    if (w) {
        sendActive(w);
    }
    keepPolling();
});

callDBus(BRIDGE, PATH, IFACE, "Hello", VERSION, plasma6 ? "6" : "5");
var initial = allWindows();
for (var k = 0; k < initial.length; k++) {
    watch(initial[k]);
}
sendActive(activeWindow());
poll();
