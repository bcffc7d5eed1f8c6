#include "shared-core/social_script_texts.h"

namespace plumloft::social_script_texts {
namespace {

// The feature scripts work from rendered text, roles and computed style rather than the sites' generated
// class names, mark what they handled with "data-pl-" attributes so that rescans are cheap and reversible,
// and swallow every exception so a changed page loses the behaviour, never the page. Most rescan on every
// child-list change under the document (not the root element, which single-page sites replace).

const char* const kReadableLayout = R"JS((function () {
  'use strict';
  var ID = 'pl-readable-layout';
  var CSS = 'html { -webkit-text-size-adjust: 120% !important; }\n' +
    'img, picture { visibility: hidden !important; }\n' +
    'a[href], [role="link"] { min-height: 44px !important; }';
  function ensure() {
    try {
      var root = document.documentElement;
      if (!root || document.getElementById(ID)) return;
      var style = document.createElement('style');
      style.id = ID;
      style.textContent = CSS;
      (document.head || root).appendChild(style);
    } catch (e) {}
  }
  function start() {
    var root = document.documentElement;
    if (!root) { setTimeout(start, 0); return; }
    ensure();
    try { new MutationObserver(ensure).observe(root, { childList: true, subtree: true }); } catch (e) {}
  }
  start();
})();
)JS";

const char* const kIgHideUseAppBanner = R"JS((function () {
  'use strict';
  function hide(element) { element.style.setProperty('display', 'none', 'important'); }
  function barOf(element) {
    for (var node = element; node && node !== document.body && node !== document.documentElement; node = node.parentElement) {
      var position = getComputedStyle(node).position;
      if (position === 'fixed' || position === 'sticky') return node;
    }
    return element.parentElement || element;
  }
  function scan() {
    try {
      var candidates = document.querySelectorAll('a, button, [role="button"]');
      for (var i = 0; i < candidates.length; i++) {
        if ((candidates[i].textContent || '').trim() === 'Use the app') hide(barOf(candidates[i]));
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kIgHideSuggested = R"JS((function () {
  'use strict';
  function scan() {
    try {
      var articles = document.querySelectorAll('article:not([data-pl-suppressed])');
      for (var i = 0; i < articles.length; i++) {
        var article = articles[i];
        var header = article.querySelector('header');
        var text = header ? (header.textContent || '') : (article.textContent || '').slice(0, 200);
        if (text.indexOf('Suggested for you') >= 0) {
          article.setAttribute('data-pl-suppressed', '1');
          article.style.setProperty('display', 'none', 'important');
        }
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kIgHideStories = R"JS((function () {
  'use strict';
  function scan() {
    try {
      var marked = document.querySelector('[data-pl-stories]');
      if (marked && marked.isConnected) return;
      var labels = document.querySelectorAll('span, div');
      for (var i = 0; i < labels.length; i++) {
        if ((labels[i].textContent || '').trim() !== 'Your story') continue;
        var node = labels[i].parentElement;
        for (var depth = 0; node && depth < 8; depth++, node = node.parentElement) {
          var overflow = getComputedStyle(node).overflowX;
          if (overflow === 'auto' || overflow === 'scroll') {
            node.setAttribute('data-pl-stories', '1');
            node.style.setProperty('display', 'none', 'important');
            return;
          }
        }
        return;
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kIgHideFeed = R"JS((function () {
  'use strict';
  function onHome() {
    var section = location.pathname.split('/')[1] || '';
    return section === '' || section === 'home';
  }
  // What the element's own style said before, so that leaving the home section restores it (another
  // behaviour may have hidden the element too).
  var saved = new WeakMap();
  function mark(element) {
    saved.set(element, [element.style.getPropertyValue('display'), element.style.getPropertyPriority('display')]);
    element.setAttribute('data-pl-feed', '1');
    element.style.setProperty('display', 'none', 'important');
  }
  function unmark(element) {
    element.removeAttribute('data-pl-feed');
    var before = saved.get(element);
    if (before && before[0]) element.style.setProperty('display', before[0], before[1]);
    else element.style.removeProperty('display');
  }
  function scan() {
    try {
      var i;
      if (onHome()) {
        var articles = document.querySelectorAll('article:not([data-pl-feed])');
        for (i = 0; i < articles.length; i++) mark(articles[i]);
        var main = document.querySelector('main, [role="main"]');
        if (!main) return;
        var media = main.querySelectorAll('img:not([data-pl-feed]), video:not([data-pl-feed])');
        for (i = 0; i < media.length; i++) {
          if (media[i].closest('article')) continue;
          var box = media[i].getBoundingClientRect();
          // Stories avatars are smaller than this.
          if (box.width >= 150 || box.height >= 150) mark(media[i]);
        }
      } else {
        var hidden = document.querySelectorAll('[data-pl-feed]');
        for (i = 0; i < hidden.length; i++) unmark(hidden[i]);
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
  window.addEventListener('popstate', scan);
  setInterval(scan, 500);
})();
)JS";

const char* const kIgHideCounts = R"JS((function () {
  'use strict';
  var NUMBER = '(?=[^\\s]*\\d)[\\d.,]+(?: ?[KkMm])?';
  var LIKE_COUNT = new RegExp('^' + NUMBER + '\\s+likes?$');
  var SOCIAL_PROOF = /^(Liked|Followed) by .{1,80}$/;
  var COMMENT_LINK = new RegExp('^(View|See)\\s+(all\\s+)?' + NUMBER + '\\s+comments?$');
  var BARE_NUMBER = new RegExp('^' + NUMBER + '$');

  function textOf(element) { return (element.textContent || '').trim(); }
  function hide(element) {
    element.setAttribute('data-pl-counts', '1');
    element.style.setProperty('display', 'none', 'important');
  }
  function scan() {
    try {
      var i, j;
      var icons = document.querySelectorAll('svg[aria-label="Like"], svg[aria-label="Unlike"], svg[aria-label="Comment"]');
      for (i = 0; i < icons.length; i++) {
        var node = icons[i];
        for (var level = 0; node && node !== document.body && level <= 7; level++, node = node.parentElement) {
          var sibling = node.nextElementSibling;
          if (sibling && !sibling.hasAttribute('data-pl-counts') && BARE_NUMBER.test(textOf(sibling))) {
            hide(sibling);
            break;
          }
        }
        var section = icons[i].closest('section');
        if (section) {
          var numbers = section.querySelectorAll('span, div');
          for (j = 0; j < numbers.length; j++) {
            if (!numbers[j].hasAttribute('data-pl-counts') && BARE_NUMBER.test(textOf(numbers[j]))) hide(numbers[j]);
          }
        }
      }
      var lines = document.querySelectorAll('a, span');
      for (i = 0; i < lines.length; i++) {
        var line = lines[i];
        if (line.hasAttribute('data-pl-counts')) continue;
        var text = textOf(line);
        if (LIKE_COUNT.test(text) || SOCIAL_PROOF.test(text)) {
          var wrapper = line;
          for (var up = 0; up < 3 && wrapper.parentElement && wrapper.parentElement !== document.body &&
               textOf(wrapper.parentElement) === text; up++) {
            wrapper = wrapper.parentElement;
          }
          hide(wrapper);
        } else if (line.childElementCount === 0 && COMMENT_LINK.test(text)) {
          line.textContent = 'View comments';
        }
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kFbHideStories = R"JS((function () {
  'use strict';
  function scan() {
    try {
      var scroller = document.querySelector('[data-type="vscroller"]');
      if (!scroller) return;
      var units = scroller.children;
      for (var i = 0; i < units.length; i++) {
        var unit = units[i];
        if (unit.hasAttribute('data-pl-fbstories') || unit.hasAttribute('data-tracking-duration-id')) continue;
        if ((unit.textContent || '').indexOf('Create story') >= 0) {
          unit.setAttribute('data-pl-fbstories', '1');
          unit.style.setProperty('display', 'none', 'important');
        }
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kFbHideSuggested = R"JS((function () {
  'use strict';
  var PHRASES = ['people you may know', 'people that you may know', 'suggested for you', 'suggested post', 'suggested group'];
  function isSuggested(unit) {
    var text = unit.textContent || '';
    var lower = text.toLowerCase();
    for (var i = 0; i < PHRASES.length; i++) {
      if (lower.indexOf(PHRASES[i]) >= 0) return true;
    }
    if (/^reels/i.test(text.replace(/^[^\p{L}]+/u, ''))) return true;
    var leaves = unit.querySelectorAll('span, div, a');
    for (var j = 0; j < leaves.length; j++) {
      if (leaves[j].childElementCount > 0) continue;
      var leaf = (leaves[j].textContent || '').trim();
      if (leaf === 'Follow' || leaf === 'Join') return true;
    }
    return false;
  }
  function scan() {
    try {
      if (document.documentElement.getAttribute('data-pl-path') !== 'home') return;
      var scroller = document.querySelector('[data-type="vscroller"]');
      if (!scroller) return;
      var viewport = window.innerHeight || 800;
      var units = scroller.children;
      for (var i = 0; i < units.length; i++) {
        var unit = units[i];
        if (!unit.hasAttribute('data-tracking-duration-id') || unit.hasAttribute('data-pl-fbhidden')) continue;
        if (!isSuggested(unit)) continue;
        // Hiding a unit the user can already see would shift what they are reading.
        var box = unit.getBoundingClientRect();
        if (box.height > 0 && box.top < viewport) continue;
        unit.setAttribute('data-pl-fbhidden', '1');
        unit.style.setProperty('display', 'none', 'important');
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
  setInterval(scan, 400);
})();
)JS";

const char* const kFbHideCounts = R"JS((function () {
  'use strict';
  var BARE = /^(?=[^\s]*\d)[\d.,]+[KkMm]?$/;
  var LABELLED = /^(?=[^\s]*\d)[\d.,]+[KkMm]?\s+(comments?|shares?|reshares?|views?|reactions?)$/i;
  var ACTION_LABEL = /comment|share|reshare|reacted|reaction/i;

  function textOf(element) { return (element.textContent || '').trim(); }
  function isLeaf(element) { return element.childElementCount === 0; }
  function hit(element) {
    if (element.hasAttribute('data-pl-fbcount')) return;
    element.setAttribute('data-pl-fbcount', '1');
    element.style.setProperty('display', 'none', 'important');
  }
  function isGlyph(text) {
    if (text.length < 1 || text.length > 3) return false;
    var code = text.charCodeAt(0);
    return (code >= 0xE000 && code <= 0xF8FF) || (code >= 0xD800 && code <= 0xDBFF);
  }
  function hasActionIcon(container) {
    if (container.querySelector('svg, i, image, img')) return true;
    var leaves = container.querySelectorAll('*');
    for (var i = 0; i < leaves.length; i++) {
      if (isLeaf(leaves[i]) && isGlyph(textOf(leaves[i]))) return true;
    }
    return false;
  }
  function scan() {
    try {
      var i, j, leaves;
      var buttons = document.querySelectorAll('[role="button"]');
      for (i = 0; i < buttons.length; i++) {
        leaves = buttons[i].querySelectorAll('span:not([data-pl-fbcount]), div:not([data-pl-fbcount])');
        for (j = 0; j < leaves.length; j++) {
          if (isLeaf(leaves[j]) && BARE.test(textOf(leaves[j]))) hit(leaves[j]);
        }
      }
      leaves = document.querySelectorAll('span:not([data-pl-fbcount]), div:not([data-pl-fbcount]), a:not([data-pl-fbcount])');
      for (i = 0; i < leaves.length; i++) {
        if (isLeaf(leaves[i]) && LABELLED.test(textOf(leaves[i]))) hit(leaves[i]);
      }
      var actions = document.querySelectorAll('[role="button"][aria-label]');
      for (i = 0; i < actions.length; i++) {
        if (!ACTION_LABEL.test(actions[i].getAttribute('aria-label'))) continue;
        var parent = actions[i].parentElement;
        var scope = parent && parent.parentElement ? parent.parentElement : parent;
        if (!scope) continue;
        var near = scope.querySelectorAll('span:not([data-pl-fbcount]), div:not([data-pl-fbcount]), a:not([data-pl-fbcount])');
        for (j = 0; j < near.length; j++) {
          var text = textOf(near[j]);
          if (isLeaf(near[j]) && (BARE.test(text) || LABELLED.test(text))) hit(near[j]);
        }
      }
      leaves = document.querySelectorAll('span:not([data-pl-fbcount]), div:not([data-pl-fbcount]), a:not([data-pl-fbcount])');
      for (i = 0; i < leaves.length; i++) {
        if (!isLeaf(leaves[i]) || !BARE.test(textOf(leaves[i]))) continue;
        var node = leaves[i].parentElement;
        for (var level = 0; node && level < 3; level++, node = node.parentElement) {
          if (node.children.length <= 5 && hasActionIcon(node)) {
            hit(leaves[i]);
            break;
          }
        }
      }
    } catch (e) {}
  }
  scan();
  try {
    new MutationObserver(scan).observe(document, { childList: true, subtree: true, characterData: true });
  } catch (e) {}
  setInterval(scan, 400);
})();
)JS";

const char* const kFbWhitenFeed = R"JS((function () {
  'use strict';
  var saved = new WeakMap();
  function whiten(element) {
    if (element.getAttribute('data-pl-fbwhite') === '1') return;
    saved.set(element, [element.style.getPropertyValue('background-color'), element.style.getPropertyPriority('background-color')]);
    element.style.setProperty('background-color', '#ffffff', 'important');
    element.setAttribute('data-pl-fbwhite', '1');
  }
  function restore(element) {
    element.removeAttribute('data-pl-fbwhite');
    var before = saved.get(element);
    if (before && before[0]) element.style.setProperty('background-color', before[0], before[1]);
    else element.style.removeProperty('background-color');
  }
  function scan() {
    try {
      var root = document.documentElement;
      var i;
      if (root.getAttribute('data-pl-path') === 'home') {
        var targets = [root, document.body, document.getElementById('screen-root')];
        var node = document.querySelector('[data-type="vscroller"]');
        for (var count = 0; node && node !== root && count < 5; count++, node = node.parentElement) targets.push(node);
        for (i = 0; i < targets.length; i++) {
          if (targets[i]) whiten(targets[i]);
        }
      } else {
        var marked = document.querySelectorAll('[data-pl-fbwhite]');
        for (i = 0; i < marked.length; i++) restore(marked[i]);
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kHideOpenAppNag = R"JS((function () {
  'use strict';
  var CALLS = ['open app', 'open in app', 'open the app', 'get app', 'get the app', 'open snapchat', 'use app',
    'open tiktok', 'get tiktok app'];
  var HEADINGS = ['get the full app experience'];
  var DISMISS = ['not now', 'maybe later', 'continue in browser', 'skip', 'close'];
  var CLICK_SETTLE = 1000;

  function textOf(element) { return (element.textContent || '').trim().toLowerCase(); }
  function hide(element) { element.style.setProperty('display', 'none', 'important'); }
  function isControl(element) {
    var role = element.getAttribute('role');
    return element.tagName === 'A' || element.tagName === 'BUTTON' || role === 'button' || role === 'link';
  }
  function visible(element) {
    var style = getComputedStyle(element);
    if (style.display === 'none' || style.visibility === 'hidden') return false;
    var box = element.getBoundingClientRect();
    return box.width > 1 && box.height > 1;
  }
  function containersOf(element) {
    var found = { inline: null, sheet: null };
    for (var node = element.parentElement; node && node !== document.body; node = node.parentElement) {
      var cls = typeof node.className === 'string' ? node.className : '';
      if (!found.inline && cls.indexOf('CtaGuide') >= 0) found.inline = node;
      // Only a direct child of the body counts: a page layout can itself be fixed.
      if (node.parentElement === document.body && getComputedStyle(node).position === 'fixed') found.sheet = node;
    }
    return found;
  }
  function dismissControl(sheet) {
    var candidates = sheet.querySelectorAll('a, button, [role="button"], div, span');
    var matches = [];
    for (var i = 0; i < candidates.length; i++) {
      if (DISMISS.indexOf(textOf(candidates[i])) >= 0) matches.push(candidates[i]);
    }
    for (var j = 0; j < matches.length; j++) {
      var innermost = true;
      for (var k = 0; k < matches.length; k++) {
        if (k !== j && matches[j].contains(matches[k])) { innermost = false; break; }
      }
      if (innermost) return matches[j];
    }
    return null;
  }
  function forceHide(sheet) {
    sheet.setAttribute('data-pl-appsheet', 'hidden');
    hide(sheet);
    var children = document.body.children;
    for (var i = 0; i < children.length; i++) {
      var child = children[i];
      var cls = typeof child.className === 'string' ? child.className : '';
      if (!/mask/i.test(cls) || !visible(child)) continue;
      var box = child.getBoundingClientRect();
      if (box.width >= 0.9 * window.innerWidth && box.height >= 0.9 * window.innerHeight) hide(child);
    }
  }
  function handleSheet(sheet) {
    var state = sheet.getAttribute('data-pl-appsheet') || '';
    if (state === 'hidden') return;
    if (state === '') {
      var dismiss = dismissControl(sheet);
      if (dismiss) {
        // A dismissed sheet releases the page's scroll lock; a hidden one would not.
        sheet.setAttribute('data-pl-appsheet', 'clicked:' + Date.now());
        dismiss.click();
        setTimeout(function () { if (sheet.isConnected) handleSheet(sheet); }, CLICK_SETTLE);
        return;
      }
    } else if (state.indexOf('clicked:') === 0 && Date.now() - parseInt(state.slice(8), 10) < CLICK_SETTLE) {
      return;
    }
    forceHide(sheet);
  }
  function treat(element) {
    var found = containersOf(element);
    if (found.sheet) {
      handleSheet(found.sheet);
    } else if (found.inline) {
      found.inline.setAttribute('data-pl-appsheet', 'hidden');
      hide(found.inline);
    } else {
      hide(element);
    }
  }
  function heal() {
    try {
      var marked = document.querySelectorAll('[data-pl-appnag]');
      for (var i = 0; i < marked.length; i++) {
        if (isControl(marked[i])) continue;
        marked[i].removeAttribute('data-pl-appnag');
        marked[i].style.removeProperty('display');
      }
    } catch (e) {}
  }
  function scan() {
    try {
      if (!document.body) return;
      var i;
      var calls = document.querySelectorAll('a, button, [role="button"], [role="link"]');
      for (i = 0; i < calls.length; i++) {
        if (calls[i].hasAttribute('data-pl-appnag') || CALLS.indexOf(textOf(calls[i])) < 0) continue;
        calls[i].setAttribute('data-pl-appnag', '1');
        treat(calls[i]);
      }
      var headings = document.querySelectorAll('h1, h2, h3, p, span, div');
      for (i = 0; i < headings.length; i++) {
        if (HEADINGS.indexOf(textOf(headings[i])) >= 0) treat(headings[i]);
      }
    } catch (e) {}
  }
  heal();
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kOrphanScrollLockHeal = R"JS((function () {
  'use strict';
  var reported = false;
  function post(message) {
    try { window.webkit.messageHandlers.plBrowser.postMessage(message); } catch (e) {}
  }
  function visible(element) {
    var style = getComputedStyle(element);
    if (style.display === 'none' || style.visibility === 'hidden') return false;
    var box = element.getBoundingClientRect();
    return box.width > 1 && box.height > 1;
  }
  function overlayPresent() {
    var dialogs = document.querySelectorAll('dialog[open], [role="dialog"], [role="alertdialog"]');
    for (var i = 0; i < dialogs.length; i++) {
      if (visible(dialogs[i])) return true;
    }
    var children = document.body.children;
    for (var j = 0; j < children.length; j++) {
      var child = children[j];
      if (getComputedStyle(child).position === 'fixed' && visible(child) &&
          child.getBoundingClientRect().height > 0.4 * window.innerHeight) return true;
    }
    return false;
  }
  function installRule() {
    if (document.getElementById('pl-scroll-heal-style')) return;
    var style = document.createElement('style');
    style.id = 'pl-scroll-heal-style';
    style.textContent = 'html[data-pl-scroll-heal="1"], html[data-pl-scroll-heal="1"] body { overflow-y: unset !important; }';
    (document.head || document.documentElement).appendChild(style);
  }
  function report() {
    if (reported) return;
    reported = true;
    post({ type: 'scrollLockHeal', host: location.hostname });
  }
  function tick() {
    try {
      if (!document.body) return;
      var root = document.documentElement;
      var overlay = overlayPresent();
      if (root.getAttribute('data-pl-scroll-heal') === '1') {
        // A real modal gets its scroll lock back.
        if (overlay) root.removeAttribute('data-pl-scroll-heal');
        return;
      }
      if (overlay) return;
      var inline = document.body.style;
      if (inline.position === 'fixed') {
        var top = parseInt(inline.top, 10) || 0;
        inline.removeProperty('position');
        inline.removeProperty('top');
        installRule();
        root.setAttribute('data-pl-scroll-heal', '1');
        if (top < 0) (document.scrollingElement || root).scrollTop = -top;
        report();
        return;
      }
      var body = getComputedStyle(document.body);
      var html = getComputedStyle(root);
      if (body.overflow === 'hidden' || body.overflowY === 'hidden' || html.overflow === 'hidden' || html.overflowY === 'hidden') {
        installRule();
        root.setAttribute('data-pl-scroll-heal', '1');
        report();
      }
    } catch (e) {}
  }
  setInterval(tick, 1500);
})();
)JS";

const char* const kXForceFollowing = R"JS((function () {
  'use strict';
  function scan() {
    try {
      var lists = document.querySelectorAll('[role="tablist"]');
      for (var i = 0; i < lists.length; i++) {
        var tabs = lists[i].querySelectorAll('[role="tab"]');
        var forYou = null, following = null;
        for (var j = 0; j < tabs.length; j++) {
          var text = (tabs[j].textContent || '').trim();
          if (text === 'For you') forYou = tabs[j];
          else if (text === 'Following') following = tabs[j];
        }
        if (!forYou || !following) continue;
        if (forYou.getAttribute('aria-selected') === 'true') following.click();
        if (!forYou.hasAttribute('data-pl-foryou')) {
          forYou.setAttribute('data-pl-foryou', '1');
          forYou.style.setProperty('display', 'none', 'important');
        }
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
  setInterval(scan, 500);
})();
)JS";

const char* const kLiHidePromoted = R"JS((function () {
  'use strict';
  function scan() {
    try {
      var leaves = document.querySelectorAll('span, div');
      for (var i = 0; i < leaves.length; i++) {
        if (leaves[i].childElementCount > 0 || (leaves[i].textContent || '').trim() !== 'Promoted') continue;
        var post = leaves[i].closest('.feed-shared-update-v2, li, article');
        if (!post || post.hasAttribute('data-pl-promoted')) continue;
        post.setAttribute('data-pl-promoted', '1');
        post.style.setProperty('display', 'none', 'important');
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kLiHideAppUpsell = R"JS((function () {
  'use strict';
  var UPSELL = '.blocking-upsell, .mweb-app-upsell, .upsell-modal';
  var DISMISS = ['not now', 'no thanks', 'maybe later', 'skip', 'dismiss', 'close', 'continue in browser'];
  var MODAL = ['full app experience', 'the full linkedin', 'better in the app', 'continue in the app'];
  var MODAL_CLASS = /modal|sheet|overlay|upsell|dialog/i;

  function hide(element) { element.style.setProperty('display', 'none', 'important'); }
  function classOf(element) {
    var cls = element.className;
    if (cls && typeof cls === 'object' && 'baseVal' in cls) return cls.baseVal;
    return typeof cls === 'string' ? cls : '';
  }
  function containsAny(text, list) {
    for (var i = 0; i < list.length; i++) {
      if (text.indexOf(list[i]) >= 0) return true;
    }
    return false;
  }
  function tryDismiss(container) {
    var controls = container.querySelectorAll('button, [role="button"], a, [aria-label]');
    for (var i = 0; i < controls.length; i++) {
      var label = ((controls[i].getAttribute('aria-label') || '') + ' ' + (controls[i].textContent || '')).toLowerCase();
      if (containsAny(label, DISMISS)) {
        controls[i].click();
        return true;
      }
    }
    return false;
  }
  function scan() {
    try {
      if (!document.body) return;
      var present = false;
      var i;
      var upsells = document.querySelectorAll(UPSELL);
      for (i = 0; i < upsells.length; i++) {
        present = true;
        if (upsells[i].hasAttribute('data-pl-upsell')) continue;
        if (!tryDismiss(upsells[i])) hide(upsells[i]);
        upsells[i].setAttribute('data-pl-upsell', '1');
      }
      var leaves = document.querySelectorAll('h1, h2, h3, p, span, div');
      for (i = 0; i < leaves.length; i++) {
        var leaf = leaves[i];
        if (leaf.childElementCount > 0) continue;
        var text = (leaf.textContent || '').trim().toLowerCase();
        if (text.length < 1 || text.length > 60 || !containsAny(text, MODAL)) continue;
        var chosen = null;
        var node = leaf;
        for (var level = 0; node && node !== document.body && level < 9; level++, node = node.parentElement) {
          if (getComputedStyle(node).position === 'fixed' || MODAL_CLASS.test(classOf(node))) chosen = node;
        }
        if (!chosen) chosen = leaf.parentElement || leaf;
        present = true;
        if (chosen.hasAttribute('data-pl-upsell')) continue;
        chosen.setAttribute('data-pl-upsell', '1');
        if (!tryDismiss(chosen)) hide(chosen);
      }
      var targets = [document.body, document.documentElement];
      for (i = 0; i < targets.length; i++) {
        var target = targets[i];
        if (present) {
          if (!target.hasAttribute('data-pl-scroll') && getComputedStyle(target).overflow === 'hidden') {
            target.style.setProperty('overflow', 'auto', 'important');
            target.setAttribute('data-pl-scroll', '1');
          }
        } else if (target.hasAttribute('data-pl-scroll')) {
          target.style.removeProperty('overflow');
          target.removeAttribute('data-pl-scroll');
        }
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS";

const char* const kLiHideSuggestions = R"JS((function () {
  'use strict';
  var SECTION_STARTS = ['people you may know', 'suggestions for you', 'more suggestions', 'grow your network',
    'people also viewed', 'recommended for you'];
  var LEAF_TAGS = 'button, a, span, div, h1, h2, h3, h4';
  var lastScan = 0, pending = null;

  function leafText(element) { return (element.textContent || '').trim().toLowerCase(); }
  function leavesOf(root) {
    var all = root.querySelectorAll(LEAF_TAGS), out = [];
    for (var i = 0; i < all.length; i++) {
      if (all[i].childElementCount === 0) out.push(all[i]);
    }
    return out;
  }
  function isBoundary(node) {
    return !node || node === document.body || node.tagName === 'MAIN';
  }
  // Invitations and page chrome must survive.
  function isProtected(node) {
    if (node.querySelector('nav, header, input, [role="search"], [role="navigation"]')) return true;
    var leaves = leavesOf(node);
    for (var i = 0; i < leaves.length; i++) {
      var text = leafText(leaves[i]);
      if (text === 'accept' || text === 'ignore') return true;
    }
    return false;
  }
  function connectCount(node) {
    var leaves = leavesOf(node), count = 0;
    for (var i = 0; i < leaves.length; i++) {
      if (leafText(leaves[i]) === 'connect') count++;
    }
    return count;
  }
  function markSection(leaf) {
    var chosen = leaf;
    var node = leaf.parentElement;
    for (var level = 0; level < 6 && !isBoundary(node); level++, node = node.parentElement) {
      if (isProtected(node)) break;
      chosen = node;
    }
    chosen.setAttribute('data-pl-suggested', '1');
  }
  function markCard(leaf) {
    var chosen = leaf;
    var node = leaf.parentElement;
    for (var level = 0; level < 8 && !isBoundary(node); level++, node = node.parentElement) {
      if (connectCount(node) !== 1) break;
      chosen = node;
    }
    chosen.setAttribute('data-pl-suggested', '1');
  }
  function scan() {
    var now = Date.now();
    if (now - lastScan < 300) {
      if (!pending) pending = setTimeout(function () { pending = null; scan(); }, 300 - (now - lastScan));
      return;
    }
    lastScan = now;
    try {
      var marked = document.querySelectorAll('[data-pl-suggested]');
      for (var i = 0; i < marked.length; i++) marked[i].removeAttribute('data-pl-suggested');
      if (location.pathname.indexOf('/mynetwork') !== 0 || !document.body) return;
      var leaves = leavesOf(document.body);
      for (var j = 0; j < leaves.length; j++) {
        var text = leafText(leaves[j]);
        var starts = false;
        for (var k = 0; k < SECTION_STARTS.length; k++) {
          if (text.indexOf(SECTION_STARTS[k]) === 0) { starts = true; break; }
        }
        if (starts || text === 'show all' || text === 'see all') markSection(leaves[j]);
        else if (text === 'connect') markCard(leaves[j]);
      }
    } catch (e) {}
  }
  scan();
  try { new MutationObserver(scan).observe(document, { childList: true, subtree: true }); } catch (e) {}
  setInterval(scan, 1000);
})();
)JS";

const char* const kMediaBackgroundResume = R"JS((function () {
  'use strict';
  var lastPlaying = 0, hiddenAt = 0, retries = [];
  function cancel() {
    for (var i = 0; i < retries.length; i++) clearTimeout(retries[i]);
    retries = [];
  }
  document.addEventListener('playing', function () { lastPlaying = Date.now(); }, true);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) hiddenAt = Date.now();
    else cancel();
  }, true);
  document.addEventListener('pause', function (event) {
    try {
      var media = event.target;
      if (!media || typeof media.play !== 'function' || !document.hidden) return;
      var now = Date.now();
      // Only a pause caused by the app going to the background, not one the user asked for earlier.
      if (now - hiddenAt > 3000 || now - lastPlaying > 4000) return;
      cancel();
      [200, 1000, 2500].forEach(function (delay) {
        retries.push(setTimeout(function () {
          try {
            if (!document.hidden || !media.paused || media.ended) return;
            var played = media.play();
            if (played && played.catch) played.catch(function () {});
          } catch (e) {}
        }, delay));
      });
    } catch (e) {}
  }, true);
})();
)JS";

}  // namespace

const std::map<QString, QString>& featureScripts() {
    static const std::map<QString, QString> table = {
        {QStringLiteral("readableLayout"), QString::fromUtf8(kReadableLayout)},
        {QStringLiteral("igHideUseAppBanner"), QString::fromUtf8(kIgHideUseAppBanner)},
        {QStringLiteral("igHideSuggested"), QString::fromUtf8(kIgHideSuggested)},
        {QStringLiteral("igHideStories"), QString::fromUtf8(kIgHideStories)},
        {QStringLiteral("igHideFeed"), QString::fromUtf8(kIgHideFeed)},
        {QStringLiteral("igHideCounts"), QString::fromUtf8(kIgHideCounts)},
        {QStringLiteral("fbHideStories"), QString::fromUtf8(kFbHideStories)},
        {QStringLiteral("fbHideSuggested"), QString::fromUtf8(kFbHideSuggested)},
        {QStringLiteral("fbHideCounts"), QString::fromUtf8(kFbHideCounts)},
        {QStringLiteral("fbWhitenFeed"), QString::fromUtf8(kFbWhitenFeed)},
        {QStringLiteral("hideOpenAppNag"), QString::fromUtf8(kHideOpenAppNag)},
        {QStringLiteral("orphanScrollLockHeal"), QString::fromUtf8(kOrphanScrollLockHeal)},
        {QStringLiteral("xForceFollowing"), QString::fromUtf8(kXForceFollowing)},
        {QStringLiteral("liHidePromoted"), QString::fromUtf8(kLiHidePromoted)},
        {QStringLiteral("liHideAppUpsell"), QString::fromUtf8(kLiHideAppUpsell)},
        {QStringLiteral("liHideSuggestions"), QString::fromUtf8(kLiHideSuggestions)},
        {QStringLiteral("mediaBackgroundResume"), QString::fromUtf8(kMediaBackgroundResume)},
    };
    return table;
}

}  // namespace plumloft::social_script_texts
