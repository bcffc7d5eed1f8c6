#include "shared-core/social_script_texts.h"

namespace plumloft::social_script_texts {

// Locks the vertically paging viewer a site opens over a page and, where the guard asks for it, sends a
// vertical swipe back to the page beneath by reloading it (the URL is still that page's).
const QString& overlayGuardTemplate() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  var CFG = __PL_CONFIG__;
  if (!CFG.host) return;
  var missReported = {};
  var returning = false;

  function post(message) {
    try { window.webkit.messageHandlers.plBrowser.postMessage(message); } catch (e) {}
  }

  function onSite() {
    var h = location.hostname;
    return h === CFG.host || h.slice(-(CFG.host.length + 1)) === '.' + CFG.host;
  }

  function pagerOf(element) {
    var node = element.parentElement;
    for (var i = 0; node && i < 20; i++, node = node.parentElement) {
      if (node.hasAttribute('data-pl-overlay-lock')) return node;
      var snap = getComputedStyle(node).scrollSnapType || '';
      if (snap.indexOf('y') === 0 || snap.indexOf('both') === 0) return node;
    }
    return null;
  }

  function lock(pager) {
    if (pager.getAttribute('data-pl-overlay-lock') === '1') return;
    pager.setAttribute('data-pl-overlay-lock', '1');
    pager.style.setProperty('overflow-y', 'hidden', 'important');
    pager.style.setProperty('scroll-snap-type', 'none', 'important');
  }

  function startReturn(message) {
    if (returning) return;
    returning = true;
    post({ type: 'overlayReturn', path: location.pathname });
    var scrim = null;
    if (message) {
      scrim = document.createElement('div');
      scrim.setAttribute('data-pl-overlay-return', '1');
      scrim.style.cssText = 'position:fixed;inset:0;z-index:2147483647;display:flex;align-items:center;' +
        'justify-content:center;background:#000;color:#fff;font:600 17px -apple-system,system-ui,sans-serif;' +
        'text-align:center;padding:24px;box-sizing:border-box;user-select:none;-webkit-user-select:none;';
      scrim.textContent = message;
      (document.body || document.documentElement).appendChild(scrim);
    }
    // Hand the page back if the reload never commits (offline, say).
    setTimeout(function () {
      if (scrim && scrim.parentNode) scrim.parentNode.removeChild(scrim);
      returning = false;
    }, 6000);
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        if (CFG.returnDelayMs > 0) setTimeout(function () { location.reload(); }, CFG.returnDelayMs);
        else location.reload();
      });
    });
  }

  function watch(pager, message) {
    if (pager.hasAttribute('data-pl-overlay-watch')) return;
    pager.setAttribute('data-pl-overlay-watch', '1');
    var startX = 0, startY = 0, tracking = false;
    pager.addEventListener('touchstart', function (event) {
      var touch = event.touches && event.touches[0];
      if (!touch) return;
      startX = touch.clientX;
      startY = touch.clientY;
      tracking = true;
    }, { passive: true });
    pager.addEventListener('touchmove', function (event) {
      var touch = event.touches && event.touches[0];
      if (!tracking || !touch) return;
      var dy = Math.abs(touch.clientY - startY);
      var dx = Math.abs(touch.clientX - startX);
      if (dy > 40 && dy > dx) {
        tracking = false;
        startReturn(message);
      }
    }, { passive: true });
  }

  function scan() {
    try {
      if (!onSite()) return;
      var path = location.pathname;
      CFG.guards.forEach(function (guard) {
        var matches;
        try { matches = document.querySelectorAll(guard.marker); } catch (e) { return; }
        if (matches.length === 0) return;
        var wantsReturn = guard.returnOnSwipe &&
          (guard.returnPathPrefix === '' || path.indexOf(guard.returnPathPrefix) === 0);
        var found = false;
        for (var i = 0; i < matches.length; i++) {
          var pager = pagerOf(matches[i]);
          if (!pager) continue;
          found = true;
          lock(pager);
          if (wantsReturn) watch(pager, guard.returnMessage);
        }
        if (!found && !missReported[guard.marker]) {
          missReported[guard.marker] = true;
          post({ type: 'overlayGuardMiss', marker: guard.marker, path: path });
        }
      });
    } catch (e) {}
  }

  scan();
  try {
    new MutationObserver(scan).observe(document, { childList: true, subtree: true });
  } catch (e) {}
})();
)JS");
    return text;
}

// Confines a site to an allow list of paths (or keeps it off a deny list), sending everything else home.
// A breaker stops redirect loops with a site that bounces the guard's own redirect straight back: after more
// than three fast bounces it sends the page to the sign-in path and stands down for a while. Runs in the
// page's own world so it can follow the page's history calls.
const QString& pathGuardTemplate() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  var G = __PL_GUARD__;
  var KEY = 'pl-path-guard:' + JSON.stringify(G);
  var BOUNCE_LIMIT = 3, BOUNCE_WINDOW = 10000, STAND_DOWN = 30000, STAND_DOWN_MAX = 60000;
  var RECHECK = 2000, REDIRECT_GRACE = 5000, LOOP_WINDOW = 1500;
  var documentState = null;
  var shownAllowed = false;
  var lastRedirect = 0;

  function endsWith(text, suffix) {
    return text.length >= suffix.length && text.slice(text.length - suffix.length) === suffix;
  }
  function sameSite(host) {
    return host === G.host || endsWith(host, '.' + G.host);
  }
  function allowed(path) {
    if (G.blockExact.indexOf(path) >= 0) return false;
    for (var i = 0; i < G.blockPrefix.length; i++) {
      if (path.indexOf(G.blockPrefix[i]) === 0) return false;
    }
    if (G.allow.length === 0) return true;
    for (var j = 0; j < G.allow.length; j++) {
      if (path.indexOf(G.allow[j]) === 0) return true;
    }
    return false;
  }
  function readState() {
    try {
      var text = sessionStorage.getItem(KEY);
      return text ? JSON.parse(text) : null;
    } catch (e) {
      return documentState;
    }
  }
  function writeState(state) {
    try { sessionStorage.setItem(KEY, JSON.stringify(state)); } catch (e) { documentState = state; }
  }
  function standDownLength(trips) {
    if (trips < 2) return STAND_DOWN;
    return Math.min(STAND_DOWN * Math.pow(2, Math.min(trips - 1, 4)), STAND_DOWN_MAX);
  }
  function redirect(target) {
    lastRedirect = Date.now();
    location.replace(target);
  }

  function enforce() {
    try {
      if (!sameSite(location.hostname)) return;
      var path = location.pathname;
      var now = Date.now();
      var state;
      if (allowed(path)) {
        shownAllowed = true;
        if (path.indexOf(G.login) !== 0) {
          // Clear the bounce count but keep trips and stand-down, so alternating pages cannot reset the breaker.
          state = readState();
          if (state && (state.n || state.r)) {
            state.n = 0; state.t = now; state.r = 0;
            writeState(state);
          }
        }
        return;
      }
      if (shownAllowed && G.graceExact.indexOf(path) >= 0) return;
      if (lastRedirect && now - lastRedirect < REDIRECT_GRACE) return;
      state = readState() || { n: 0, t: now, down: 0, trips: 0, r: 0 };
      if (state.down && now - state.down < standDownLength(state.trips)) return;
      if (now - state.t > BOUNCE_WINDOW) { state.n = 0; state.t = now; }
      if (state.r && now - state.r < LOOP_WINDOW) state.n += 1;
      if (state.n > BOUNCE_LIMIT) {
        state.down = now; state.trips += 1; state.n = 0; state.r = now;
        writeState(state);
        document.documentElement.setAttribute('data-pl-guard-tripped', '1');
        redirect(G.login);
      } else {
        state.r = now;
        writeState(state);
        redirect(G.home);
      }
    } catch (e) {}
  }

  var lastSweep = 0, sweepTimer = null;
  function sweep() {
    if (!G.hideBounced) return;
    try {
      if (!sameSite(location.hostname)) return;
      lastSweep = Date.now();
      if (!document.getElementById('pl-guard-hide')) {
        var style = document.createElement('style');
        style.id = 'pl-guard-hide';
        style.textContent = '[data-pl-bounced] { display: none !important; }';
        (document.head || document.documentElement).appendChild(style);
      }
      var links = document.querySelectorAll('a[href]');
      for (var i = 0; i < links.length; i++) {
        var link = links[i], url = null;
        try { url = new URL(link.getAttribute('href'), location.href); } catch (e) { url = null; }
        if (url && sameSite(url.hostname) && !allowed(url.pathname)) {
          if (link.getAttribute('data-pl-bounced') !== '1') link.setAttribute('data-pl-bounced', '1');
        } else if (link.hasAttribute('data-pl-bounced')) {
          link.removeAttribute('data-pl-bounced');
        }
      }
    } catch (e) {}
  }
  function throttledSweep() {
    var wait = 400 - (Date.now() - lastSweep);
    if (wait <= 0) { sweep(); return; }
    if (!sweepTimer) sweepTimer = setTimeout(function () { sweepTimer = null; sweep(); }, wait);
  }

  function wrap(name) {
    var original = history[name];
    if (typeof original !== 'function') return;
    history[name] = function () {
      var result = original.apply(this, arguments);
      enforce();
      sweep();
      return result;
    };
  }

  enforce();
  sweep();
  wrap('pushState');
  wrap('replaceState');
  window.addEventListener('popstate', function () { enforce(); sweep(); });
  setInterval(function () { try { enforce(); } catch (e) {} }, RECHECK);
  if (G.hideBounced) {
    try {
      new MutationObserver(throttledSweep).observe(document, { childList: true, subtree: true });
    } catch (e) {}
    setInterval(sweep, 1000);
  }
})();
)JS");
    return text;
}

namespace {

// Keeps a site off one path surface: `matchPath` returns the path to go to, or null to stay.
QString surfaceRedirect(const QString& domainLiteral, const QString& matchPath) {
    return QStringLiteral(R"JS((function () {
  'use strict';
  var HOST = )JS") +
           domainLiteral + QStringLiteral(R"JS(;
  function onSite() {
    var h = location.hostname;
    return h === HOST || h.slice(-(HOST.length + 1)) === '.' + HOST;
  }
)JS") + matchPath +
           QStringLiteral(R"JS(
  function check() {
    try {
      if (!onSite()) return;
      var target = destination(location.pathname);
      if (target !== null) location.replace(target);
    } catch (e) {}
  }
  ['pushState', 'replaceState'].forEach(function (name) {
    var original = history[name];
    if (typeof original !== 'function') return;
    history[name] = function () {
      var result = original.apply(this, arguments);
      check();
      return result;
    };
  });
  window.addEventListener('popstate', check);
  check();
})();
)JS");
}

const QString& suggestedPrune() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  var SUGGESTION_KEYS = ['explore_story', 'suggested_users', 'stories_netego', 'bloks_netego',
    'ad4ad_in_webfeed', 'abra_icebreakers_in_feed_unit'];

  function isSuggestion(node) {
    if (!node || typeof node !== 'object') return false;
    if (node.media != null || node.ad != null) return false;
    for (var i = 0; i < SUGGESTION_KEYS.length; i++) {
      if (node[SUGGESTION_KEYS[i]] != null) return true;
    }
    return false;
  }

  function prune(value, depth) {
    if (depth > 25 || !value || typeof value !== 'object') return;
    if (Array.isArray(value)) {
      for (var i = 0; i < value.length; i++) prune(value[i], depth + 1);
      return;
    }
    for (var key in value) {
      if (!Object.prototype.hasOwnProperty.call(value, key)) continue;
      var child = value[key];
      if (key.indexOf('feed__timeline__connection') >= 0 && child && typeof child === 'object' &&
          Array.isArray(child.edges)) {
        for (var j = child.edges.length - 1; j >= 0; j--) {
          var edge = child.edges[j];
          var node = edge && typeof edge === 'object' && edge.node && typeof edge.node === 'object' ? edge.node : edge;
          if (isSuggestion(node)) child.edges.splice(j, 1);
        }
      }
      prune(child, depth + 1);
    }
  }

  function pruned(value) {
    try { prune(value, 0); } catch (e) {}
    return value;
  }

  var parse = JSON.parse;
  JSON.parse = function () { return pruned(parse.apply(this, arguments)); };
  if (window.Response && Response.prototype.json) {
    var json = Response.prototype.json;
    Response.prototype.json = function () { return json.apply(this, arguments).then(pruned); };
  }
})();
)JS");
    return text;
}

}  // namespace

QString redirectScript(const QString& name, const QString& domainLiteral) {
    if (name == QLatin1String("ytShortsRedirect")) {
        // A channel's shorts page goes to the channel page; a bare shorts page to the start page.
        return surfaceRedirect(domainLiteral, QStringLiteral(R"JS(  function destination(path) {
    var match = /\/shorts(\/|$)/.exec(path);
    if (!match) return null;
    return path.slice(0, match.index) || '/';
  })JS"));
    }
    if (name == QLatin1String("fbReelsRedirect")) {
        return surfaceRedirect(domainLiteral, QStringLiteral(R"JS(  function destination(path) {
    return /^\/reels?(\/|$)/.test(path) ? '/' : null;
  })JS"));
    }
    if (name == QLatin1String("igSuggestedPrune")) {
        return suggestedPrune();
    }
    return QString();
}

}  // namespace plumloft::social_script_texts
