#include "shared-core/social_script_texts.h"

namespace plumloft::social_script_texts {

// Runs isolated from the page, so it cannot hook the page's history calls: it re-applies on mutations,
// clicks, popstate and a short poll instead, because a single-page view switch may change nothing but
// display styles.
const QString& configTemplate() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  var CFG = __PL_CONFIG__;
  var STYLE_ID = 'pl-style-blob';
  var canaryReported = false;

  function post(message) {
    try { window.webkit.messageHandlers.plBrowser.postMessage(message); } catch (e) {}
  }

  function onSite() {
    if (!CFG.host) return true;
    var h = location.hostname;
    return h === CFG.host || h.slice(-(CFG.host.length + 1)) === '.' + CFG.host;
  }

  function hasStyle() {
    return CFG.cssHide.length > 0 || CFG.cssRaw.length > 0 || CFG.grayscale;
  }

  function styleText() {
    var lines = [];
    CFG.cssHide.forEach(function (selector) { lines.push(selector + ' { display: none !important; }'); });
    if (CFG.grayscale) lines.push('html { filter: grayscale(100%) !important; }');
    CFG.cssRaw.forEach(function (rule) { lines.push(rule); });
    return lines.join('\n');
  }

  function applyStyle() {
    if (!hasStyle()) return;
    var existing = document.getElementById(STYLE_ID);
    if (existing && existing.isConnected) return;
    var style = document.createElement('style');
    style.id = STYLE_ID;
    style.textContent = styleText();
    (document.head || document.documentElement).appendChild(style);
  }

  function stampPath() {
    var parts = location.pathname.split('/');
    var first = parts[1] || 'home';
    var second = parts[2] || 'root';
    var root = document.documentElement;
    if (root.getAttribute('data-pl-path') !== first) root.setAttribute('data-pl-path', first);
    if (root.getAttribute('data-pl-sub') !== second) root.setAttribute('data-pl-sub', second);
  }

  function apply() {
    try {
      if (!document.documentElement || !onSite()) return;
      stampPath();
      applyStyle();
    } catch (e) {}
  }

  function checkCanaries() {
    try {
      if (canaryReported || CFG.canaries.length === 0 || !onSite()) return;
      var missing = CFG.canaries.filter(function (selector) {
        try { return !document.querySelector(selector); } catch (e) { return true; }
      });
      if (missing.length === 0) return;
      canaryReported = true;
      post({ type: 'canaryMiss', missing: missing, path: location.pathname });
    } catch (e) {}
  }

  apply();
  try {
    new MutationObserver(apply).observe(document, { childList: true, subtree: true });
  } catch (e) {}
  window.addEventListener('popstate', apply);
  document.addEventListener('click', apply, true);
  setInterval(apply, 300);

  function scheduleCanaries() { setTimeout(checkCanaries, CFG.settleMs); }
  if (document.readyState === 'complete') scheduleCanaries();
  else window.addEventListener('load', scheduleCanaries);
})();
)JS");
    return text;
}

}  // namespace plumloft::social_script_texts
