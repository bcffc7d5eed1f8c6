#include "shared-core/social_script_texts.h"

namespace plumloft::social_script_texts {

const QString& externalGrayscale() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  var ID = 'pl-external-grayscale';
  function ensure() {
    try {
      var root = document.documentElement;
      if (!root) return;
      var existing = document.getElementById(ID);
      if (existing && existing.isConnected) return;
      var style = document.createElement('style');
      style.id = ID;
      style.textContent = 'html { filter: grayscale(100%) !important; }';
      (document.head || root).appendChild(style);
    } catch (e) {}
  }
  ensure();
  try { new MutationObserver(ensure).observe(document, { childList: true, subtree: true }); } catch (e) {}
})();
)JS");
    return text;
}

QString viewportPin(int width) {
    return QStringLiteral(R"JS((function () {
  'use strict';
  var W = )JS") +
           QString::number(width) + QStringLiteral(R"JS(;
  function windowWidth() {
    var width = 0;
    try {
      var viewport = window.visualViewport;
      if (viewport) width = Math.round(viewport.width * viewport.scale);
    } catch (e) {}
    var screenWidth = (window.screen && screen.width) || 0;
    if (!width) width = screenWidth || W;
    if (width < 100 || width > 3000) width = screenWidth >= 100 && screenWidth <= 3000 ? screenWidth : W;
    return width;
  }
  function content() {
    var scale = (windowWidth() / W).toFixed(4);
    return 'width=' + W + ', initial-scale=' + scale + ', minimum-scale=' + scale;
  }
  function pin() {
    try {
      var wanted = content();
      var metas = document.querySelectorAll('meta[name="viewport"]');
      if (metas.length === 0) {
        var meta = document.createElement('meta');
        meta.setAttribute('name', 'viewport');
        meta.setAttribute('content', wanted);
        (document.head || document.documentElement).appendChild(meta);
        return;
      }
      // The engine honours the last one parsed, so every one is rewritten; the comparison stops the
      // observer from looping on its own writes.
      for (var i = 0; i < metas.length; i++) {
        if (metas[i].getAttribute('content') !== wanted) metas[i].setAttribute('content', wanted);
      }
    } catch (e) {}
  }
  function clamp() {
    try {
      var root = document.documentElement;
      var max = Math.max(0, root.scrollWidth - root.clientWidth);
      if (root.scrollLeft > max) root.scrollLeft = max;
    } catch (e) {}
  }
  function start() {
    var root = document.documentElement;
    if (!root) { setTimeout(start, 0); return; }
    pin();
    window.addEventListener('scroll', clamp, { passive: true });
    setInterval(clamp, 700);
    try {
      new MutationObserver(pin).observe(root, { childList: true, subtree: true, attributes: true, attributeFilter: ['content'] });
    } catch (e) {}
  }
  start();
})();
)JS");
}

const QString& enterPictureInPicture() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  try {
    // Paused videos stay candidates: the page pauses media as the app leaves the foreground.
    var candidates = Array.prototype.filter.call(document.querySelectorAll('video'), function (video) {
      if (!(video.readyState > 0)) return false;
      if (video.muted && video.currentTime === 0) return false;
      var box = video.getBoundingClientRect();
      return box.width >= 200 && box.height >= 100;
    });
    if (candidates.length === 0) return 'no-video';
    candidates.sort(function (a, b) {
      if (a.paused !== b.paused) return a.paused ? 1 : -1;
      var boxA = a.getBoundingClientRect(), boxB = b.getBoundingClientRect();
      return boxB.width * boxB.height - boxA.width * boxA.height;
    });
    var video = candidates[0];
    if (typeof video.webkitSetPresentationMode !== 'function') return 'unsupported';
    if (typeof video.webkitSupportsPresentationMode === 'function' &&
        !video.webkitSupportsPresentationMode('picture-in-picture')) return 'unsupported';
    if (video.webkitPresentationMode === 'picture-in-picture') return 'already';
    video.webkitSetPresentationMode('picture-in-picture');
    return 'entered';
  } catch (e) {
    return 'unsupported';
  }
})();
)JS");
    return text;
}

const QString& resumeVideos() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  var asked = 0;
  try {
    var videos = document.querySelectorAll('video');
    for (var i = 0; i < videos.length; i++) {
      if (!videos[i].paused || videos[i].ended) continue;
      asked++;
      try {
        var played = videos[i].play();
        if (played && played.catch) played.catch(function () {});
      } catch (e) {}
    }
  } catch (e) {}
  return asked;
})();
)JS");
    return text;
}

const QString& pipObserverTemplate() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  // The presentation-mode event does not bubble: listen in the capture phase.
  document.addEventListener('webkitpresentationmodechanged', function (event) {
    try {
      var video = event.target;
      if (!video || typeof video.webkitPresentationMode !== 'string') return;
      var mode = video.webkitPresentationMode;
      // The engine pauses the element during the transition.
      if (mode === 'picture-in-picture' && video.paused) {
        try {
          var played = video.play();
          if (played && played.catch) played.catch(function () {});
        } catch (e) {}
      }
      try {
        window.webkit.messageHandlers['__PL_HANDLER__'].postMessage({ type: 'pipMode', mode: mode || 'inline' });
      } catch (e) {}
    } catch (e) {}
  }, true);
})();
)JS");
    return text;
}

const QString& mediaState() {
    static const QString text = QStringLiteral(R"JS((function () {
  'use strict';
  try {
    var playing = Array.prototype.filter.call(document.querySelectorAll('video, audio'), function (media) {
      return !media.paused && !media.ended && media.readyState > 0;
    });
    if (playing.length === 0) return 'silent';
    for (var i = 0; i < playing.length; i++) {
      if (!playing[i].muted && playing[i].volume > 0) return 'audible';
    }
    return 'muted';
  } catch (e) {
    return 'silent';
  }
})();
)JS");
    return text;
}

}  // namespace plumloft::social_script_texts
