#include "shared-core/social_script_texts.h"

namespace plumloft::social_script_texts {

// Development builds inject these to learn how a site's pages changed when a rule stops working. They only
// read the page and report structure; no content the user typed or received is recorded.

const QString& domProbe() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  function post(message) {
    try { window.webkit.messageHandlers.plBrowser.postMessage(message); } catch (e) {}
  }
  function cut(text, length) {
    text = text == null ? '' : String(text);
    return text.length > length ? text.slice(0, length) : text;
  }
  function visible(element) {
    try {
      var style = getComputedStyle(element);
      if (style.display === 'none' || style.visibility === 'hidden') return false;
      var box = element.getBoundingClientRect();
      return box.width > 1 && box.height > 1;
    } catch (e) { return false; }
  }
  function describe(element) {
    var cls = element.className;
    if (cls && typeof cls === 'object' && 'baseVal' in cls) cls = cls.baseVal;
    return {
      tag: element.tagName.toLowerCase(),
      id: element.id || null,
      cls: cut(typeof cls === 'string' ? cls : '', 100),
      role: element.getAttribute('role'),
      testid: element.getAttribute('data-testid'),
      pos: getComputedStyle(element).position
    };
  }
  function selectorReport(selector) {
    var matches;
    try { matches = document.querySelectorAll(selector); } catch (e) { return { sel: selector, error: 'bad-selector' }; }
    var shown = 0;
    for (var i = 0; i < matches.length; i++) if (visible(matches[i])) shown++;
    var first = null;
    if (matches.length > 0) {
      first = [];
      for (var node = matches[0], depth = 0; node && node.nodeType === 1 && depth <= 6; node = node.parentElement, depth++) {
        first.push(describe(node));
      }
    }
    return { sel: selector, total: matches.length, visible: shown, first: first };
  }
  function census(selector, read, limit) {
    var counts = {};
    try {
      var matches = document.querySelectorAll(selector);
      for (var i = 0; i < matches.length; i++) {
        var value = cut(read(matches[i]), 60);
        if (!value) continue;
        counts[value] = (counts[value] || 0) + 1;
      }
    } catch (e) {}
    return Object.keys(counts).sort(function (a, b) { return counts[b] - counts[a]; }).slice(0, limit || 20)
      .map(function (key) { return { v: key, n: counts[key] }; });
  }
  function attr(name) { return function (element) { return element.getAttribute(name); }; }
  function textOf(element) { return (element.textContent || '').trim(); }
  function hiddenAncestor(element) {
    for (var node = element.parentElement; node; node = node.parentElement) {
      var style = getComputedStyle(node);
      if (style.display === 'none' || style.visibility === 'hidden') return describe(node);
    }
    return null;
  }
  function mediaReport() {
    var out = [];
    var media = document.querySelectorAll('video, audio');
    for (var i = 0; i < media.length && out.length < 4; i++) {
      var m = media[i], ahead = 0;
      try {
        for (var r = 0; r < m.buffered.length; r++) {
          if (m.buffered.start(r) <= m.currentTime && m.buffered.end(r) >= m.currentTime) ahead = m.buffered.end(r) - m.currentTime;
        }
      } catch (e) {}
      out.push({
        tag: m.tagName.toLowerCase(), paused: m.paused, ended: m.ended, muted: m.muted, volume: m.volume,
        ready: m.readyState, network: m.networkState, time: m.currentTime, duration: m.duration,
        aheadSeconds: ahead, mode: m.webkitPresentationMode || null, error: m.error ? m.error.code : null,
        hiddenAncestor: hiddenAncestor(m)
      });
    }
    return out;
  }
  function scrollLock() {
    var root = document.documentElement, body = document.body;
    var rootStyle = getComputedStyle(root), bodyStyle = body ? getComputedStyle(body) : null;
    var fixed = [];
    if (body) {
      for (var i = 0; i < body.children.length && fixed.length < 4; i++) {
        var child = body.children[i];
        if (getComputedStyle(child).position === 'fixed' && visible(child) &&
            child.getBoundingClientRect().height > 0.4 * window.innerHeight) fixed.push(describe(child));
      }
    }
    return {
      rootOverflow: rootStyle.overflow, rootPosition: rootStyle.position,
      bodyOverflow: bodyStyle ? bodyStyle.overflow : null, bodyPosition: bodyStyle ? bodyStyle.position : null,
      inlineBodyPosition: body ? body.style.position : null, inlineBodyTop: body ? body.style.top : null,
      inlineRootOverflow: root.style.overflow, scrollTop: (document.scrollingElement || root).scrollTop,
      scrollHeight: root.scrollHeight, clientHeight: root.clientHeight,
      healed: root.getAttribute('data-pl-scroll-heal') === '1', fixedOverlays: fixed
    };
  }
  function customTags() {
    var counts = {};
    var all = document.getElementsByTagName('*');
    for (var i = 0; i < all.length; i++) {
      var name = all[i].tagName.toLowerCase();
      if (name.indexOf('-') > 0) counts[name] = (counts[name] || 0) + 1;
    }
    return Object.keys(counts).sort(function (a, b) { return counts[b] - counts[a]; }).slice(0, 20)
      .map(function (key) { return { v: key, n: counts[key] }; });
  }
  function readLog(name) {
    var now = Date.now();
    try {
      var entries = JSON.parse(document.documentElement.getAttribute(name) || '[]');
      return entries.map(function (entry) {
        var copy = {};
        for (var key in entry) copy[key] = entry[key];
        copy.ageSeconds = Math.round((now - entry.t) / 1000);
        return copy;
      });
    } catch (e) { return []; }
  }
  function imageLeaks(container, inside) {
    var out = [];
    var images = document.querySelectorAll('img');
    for (var i = 0; i < images.length && out.length < 6; i++) {
      var box = images[i].getBoundingClientRect();
      if (box.width < 200 || box.height < 200 || !visible(images[i]) || images[i].closest(inside)) continue;
      if (container && !images[i].closest(container)) continue;
      out.push({ w: Math.round(box.width), h: Math.round(box.height), chain: describe(images[i]) });
    }
    return out;
  }

  var flashLog = [];
  function recordFlashes() {
    try {
      var images = document.querySelectorAll('img');
      for (var i = 0; i < images.length; i++) {
        var image = images[i];
        var box = image.getBoundingClientRect();
        if (box.width < 200 || box.height < 200 || image.closest('article') || !visible(image)) continue;
        var chain = [];
        for (var node = image, depth = 0; node && depth < 8; node = node.parentElement, depth++) chain.push(describe(node));
        flashLog.push({ path: location.pathname, stamp: document.documentElement.getAttribute('data-pl-path'),
          w: Math.round(box.width), h: Math.round(box.height), chain: chain, t: Date.now() });
        if (flashLog.length > 60) flashLog.splice(0, flashLog.length - 60);
      }
    } catch (e) {}
  }

  var SECTIONS = [
    [/(^|\.)instagram\.com$/, function () {
      var articles = document.querySelectorAll('article');
      var drained = flashLog.splice(0, flashLog.length);
      return {
        articleCount: articles.length,
        firstArticle: selectorReport('article'),
        countSamples: census('section span, a span', textOf, 10),
        nonArticleImgLeaks: imageLeaks('main, [role="main"]', 'article'),
        reelTypeCensus: census('a[href*="/reel"]', function (a) { return a.getAttribute('href').split('/')[1]; }),
        reelMarks: selectorReport('[data-pl-overlay-lock], [data-pl-overlay-watch]'),
        snapPagers: selectorReport('[style*="scroll-snap"]'),
        flashLog: drained,
        feed: { hidden: document.querySelectorAll('[data-pl-feed]').length, stories: !!document.querySelector('[data-pl-stories]') }
      };
    }],
    [/(^|\.)youtube\.com$/, function () {
      return {
        pivotTabs: selectorReport('ytm-pivot-bar-item-renderer'),
        richGrid: selectorReport('ytm-rich-grid-renderer, ytd-rich-grid-renderer'),
        shortsLockups: selectorReport('ytm-shorts-lockup-view-model, ytm-reel-item-renderer'),
        shortsShelves: selectorReport('ytm-reel-shelf-renderer, ytd-reel-shelf-renderer'),
        regularVideos: selectorReport('ytm-video-with-context-renderer, ytd-rich-item-renderer')
      };
    }],
    [/(^|\.)(x|twitter)\.com$/, function () {
      return {
        tabs: census('[role="tab"]', textOf),
        primaryColumn: selectorReport('[data-testid="primaryColumn"]'),
        tweets: selectorReport('[data-testid="tweet"]'),
        trends: selectorReport('[data-testid="trend"]'),
        cells: selectorReport('[data-testid="cellInnerDiv"]'),
        timeline: selectorReport('[aria-label^="Timeline"]'),
        homeTimeline: selectorReport('[aria-label="Home timeline"]'),
        userCells: selectorReport('[data-testid="UserCell"]'),
        searchInput: selectorReport('[data-testid="SearchBox_Search_Input"]'),
        exploreTimeline: selectorReport('[aria-label="Timeline: Explore"]'),
        tablistAncestry: selectorReport('[role="tablist"]')
      };
    }],
    [/(^|\.)tiktok\.com$/, function () {
      return {
        videos: selectorReport('video'),
        tabsForYou: selectorReport('[data-e2e="nav-foryou"], a[href="/foryou"]'),
        tabsFollowing: selectorReport('[data-e2e="nav-following"], a[href="/following"]'),
        getCoins: selectorReport('a[href*="coin"]'),
        liveMarkers: selectorReport('[data-e2e*="live"]'),
        dialogs: selectorReport('[role="dialog"]'),
        bottomFixed: census('body > *', function (e) { return getComputedStyle(e).position === 'fixed' ? describe(e).tag : ''; }),
        loginMarkers: selectorReport('[data-e2e*="login"]'),
        followButtons: selectorReport('[data-e2e="follow-button"]'),
        bodyState: { overflow: document.body ? getComputedStyle(document.body).overflow : null },
        scrollables: census('div', function (e) { var o = getComputedStyle(e).overflowY; return o === 'auto' || o === 'scroll' ? o : ''; }),
        navHrefs: census('nav a[href]', attr('href'))
      };
    }],
    [/(^|\.)facebook\.com$/, function () {
      return {
        roleFeed: selectorReport('[role="feed"]'),
        reels: selectorReport('a[href*="/reel"]'),
        marketplace: selectorReport('a[href*="/marketplace"]'),
        friends: selectorReport('a[href*="/friends"]'),
        watch: selectorReport('a[href*="/watch"]'),
        articles: selectorReport('article, [role="article"]'),
        nonFeedImgLeaks: imageLeaks(null, '[data-type="vscroller"]'),
        mcomponentTypes: census('[data-mcomponent]', attr('data-mcomponent')),
        dataTypes: census('[data-type]', attr('data-type')),
        ariaLabels: census('[role="button"][aria-label]', attr('aria-label')),
        feedCandidates: selectorReport('[data-type="vscroller"] > [data-tracking-duration-id]'),
        topRegions: census('body > * > *', function (e) { return describe(e).tag + '#' + (e.id || ''); }),
        bigOverlays: selectorReport('body > [style*="position: fixed"]'),
        bgColors: census('[data-pl-fbwhite], body, #screen-root', function (e) { return getComputedStyle(e).backgroundColor; }),
        navTabs: census('[role="tab"], [role="tablist"] a', function (e) { return e.getAttribute('aria-label') || textOf(e); }),
        trackedUnitAttrs: census('[data-tracking-duration-id]', function (e) { return Object.keys(e.dataset).join(','); }),
        countSamples: census('[data-pl-fbcount]', textOf, 10),
        vscrollerChildren: selectorReport('[data-type="vscroller"] > *'),
        appNag: selectorReport('[data-pl-appnag], [data-pl-appsheet]')
      };
    }],
    [/(^|\.)linkedin\.com$/, function () {
      return {
        finiteScroll: selectorReport('.scaffold-finite-scroll'),
        updates: selectorReport('.feed-shared-update-v2'),
        games: selectorReport('a[href*="/games"]'),
        mainChildren: census('main > *', function (e) { return describe(e).tag + '.' + describe(e).cls; }),
        appNag: selectorReport('.blocking-upsell, .mweb-app-upsell, .upsell-modal, [data-pl-upsell]'),
        dialogs: selectorReport('[role="dialog"]'),
        searchEntries: selectorReport('a[href*="/search"]'),
        searchInputs: selectorReport('input[type="search"], input[role="combobox"]'),
        navHome: selectorReport('a[href="/feed/"], a[href*="/feed"]'),
        navNotifications: selectorReport('a[href*="/notifications"]')
      };
    }],
    [/(^|\.)reddit\.com$/, function () {
      return {
        app: selectorReport('shreddit-app'),
        feed: selectorReport('shreddit-feed'),
        posts: selectorReport('shreddit-post, article'),
        popularLinks: selectorReport('a[href*="/r/popular"]'),
        allLinks: selectorReport('a[href*="/r/all"]')
      };
    }],
    [/(^|\.)snapchat\.com$/, function () {
      return {
        marketingBounce: { path: location.pathname, search: cut(location.search, 120) },
        spotlightLinks: selectorReport('a[href*="/spotlight"]'),
        discoverLinks: selectorReport('a[href*="/discover"]'),
        chatMarkers: selectorReport('[aria-label*="hat"]'),
        loginStepTexts: census('h1, h2, label', textOf, 10)
      };
    }]
  ];

  function probe() {
    try {
      var root = document.documentElement;
      var blob = document.getElementById('pl-style-blob');
      var report = {
        host: location.hostname,
        path: location.pathname,
        search: location.search ? cut(location.search, 120) : null,
        ua: cut(navigator.userAgent, 140),
        plState: {
          dataPlPath: root.getAttribute('data-pl-path'),
          dataPlSub: root.getAttribute('data-pl-sub'),
          guardTripped: root.getAttribute('data-pl-guard-tripped') === '1',
          blobPresent: !!blob,
          blobInHead: !!(blob && document.head && blob.parentNode === document.head),
          blobRules: blob ? cut(blob.textContent, 400) : null
        },
        overlayLocks: selectorReport('[data-pl-overlay-lock]'),
        scrollLock: scrollLock(),
        customTags: customTags(),
        media: mediaReport(),
        apiLog: readLog('data-pl-api-log'),
        pageErrors: readLog('data-pl-error-log')
      };
      for (var i = 0; i < SECTIONS.length; i++) {
        if (!SECTIONS[i][0].test(location.hostname)) continue;
        try {
          var section = SECTIONS[i][1]();
          for (var key in section) report[key] = section[key];
        } catch (e) {
          report.sectionError = cut(String(e && e.message || e), 120);
        }
        break;
      }
      post({ type: 'domProbe', report: report });
    } catch (e) {}
  }

  if (/(^|\.)instagram\.com$/.test(location.hostname)) setInterval(recordFlashes, 150);
  function start() {
    setTimeout(function () {
      probe();
      setInterval(probe, 8000);
    }, 4000);
  }
  if (document.readyState === 'complete') start();
  else window.addEventListener('load', start);
})();
)JS");
    return text;
}

const QString& apiWatch() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  if (window.__plApiWatch) return;
  window.__plApiWatch = true;
  var WATCHED = /follow|favorite|like|comment|login|logout|passport|relation|commit/i;
  var entries = [], errors = [];

  function cut(text, length) {
    text = text == null ? '' : String(text);
    return text.length > length ? text.slice(0, length) : text;
  }
  function store(name, list, limit) {
    while (list.length > limit) list.shift();
    try { document.documentElement.setAttribute(name, JSON.stringify(list)); } catch (e) {}
  }
  function target(url) {
    try { return new URL(url, location.href); } catch (e) { return null; }
  }
  function verdictOf(entry, body, contentType) {
    var parsed = null, failed = false;
    try { parsed = JSON.parse(body); } catch (e) { failed = true; }
    if (!failed && parsed && typeof parsed === 'object') {
      var code = parsed.status_code != null ? parsed.status_code : parsed.statusCode;
      var message = parsed.status_msg != null ? parsed.status_msg : (typeof parsed.message === 'string' ? parsed.message : null);
      if (code != null) entry.sc = code;
      if (message != null) entry.sm = cut(message, 60);
      if (code == null && message == null) entry.b = 'keys:' + Object.keys(parsed).slice(0, 6).join(',');
      return;
    }
    if (failed && /json/i.test(contentType || '')) {
      entry.b = 'parsefail';
      return;
    }
    // Word-like runs only: enough to recognise an error page without recording what the page said.
    var words = (body || '').match(/\b(?:[a-z_]{4,24}|[A-Z_]{4,24}|[A-Z][a-z_]{3,23})\b/g) || [];
    entry.b = 'nojson';
    entry.bp = cut(words.slice(0, 10).join(' '), 90);
  }
  function record(method, url, status, headers, body, note) {
    try {
      var parsedUrl = target(url);
      if (!parsedUrl || !WATCHED.test(parsedUrl.pathname)) return;
      var entry = { m: (method || 'GET').toUpperCase(), p: cut(parsedUrl.pathname, 70), s: status, t: Date.now() };
      if (parsedUrl.hostname !== location.hostname) entry.h = parsedUrl.hostname;
      var contentType = headers ? headers('content-type') : null;
      if (contentType) entry.ct = cut(contentType, 40);
      var grpcStatus = headers ? headers('grpc-status') : null;
      var grpcMessage = headers ? headers('grpc-message') : null;
      if (grpcStatus) entry.gs = grpcStatus;
      if (grpcMessage) entry.gm = cut(grpcMessage, 60);
      if (note) entry.b = note;
      else if (body != null) verdictOf(entry, body, contentType);
      entries.push(entry);
      store('data-pl-api-log', entries, 20);
    } catch (e) {}
  }

  if (typeof window.fetch === 'function') {
    var originalFetch = window.fetch;
    window.fetch = function (input, init) {
      var method = (init && init.method) || (input && input.method) || 'GET';
      var url = typeof input === 'string' ? input : (input && input.url) || String(input);
      var watched = false;
      try { var parsedUrl = target(url); watched = !!parsedUrl && WATCHED.test(parsedUrl.pathname); } catch (e) {}
      return originalFetch.apply(this, arguments).then(function (response) {
        if (watched) {
          try {
            // Cloned once, before the page gets the response.
            var copy = response.clone();
            var headers = function (name) { return copy.headers.get(name); };
            copy.text().then(function (body) {
              record(method, url, response.status, headers, body, null);
            }, function () {
              record(method, url, response.status, headers, null, 'unreadable');
            });
          } catch (e) {
            record(method, url, response.status, null, null, 'unreadable');
          }
        }
        return response;
      }, function (error) {
        if (watched) record(method, url, -1, null, null, null);
        throw error;
      });
    };
  }

  if (window.XMLHttpRequest) {
    var open = XMLHttpRequest.prototype.open;
    var send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.open = function (method, url) {
      this.__plRequest = { method: method, url: url };
      return open.apply(this, arguments);
    };
    XMLHttpRequest.prototype.send = function () {
      var request = this;
      var info = request.__plRequest;
      if (info) {
        request.addEventListener('loadend', function () {
          try {
            var headers = function (name) { return request.getResponseHeader(name); };
            var type = request.responseType;
            if (type === '' || type === 'text') record(info.method, info.url, request.status, headers, request.responseText, null);
            else if (type === 'json') record(info.method, info.url, request.status, headers, JSON.stringify(request.response), null);
            else record(info.method, info.url, request.status, headers, null, 'xhr:' + type);
          } catch (e) {}
        });
      }
      return send.apply(this, arguments);
    };
  }

  function recordError(kind, message) {
    errors.push({ k: kind, msg: cut(message, 120), t: Date.now() });
    store('data-pl-error-log', errors, 10);
  }
  window.addEventListener('error', function (event) {
    try { recordError('error', event.message || (event.error && event.error.message) || 'error'); } catch (e) {}
  });
  window.addEventListener('unhandledrejection', function (event) {
    try {
      var reason = event.reason;
      recordError('rejection', reason && reason.message ? reason.message : String(reason));
    } catch (e) {}
  });
})();
)JS");
    return text;
}

}  // namespace plumloft::social_script_texts
