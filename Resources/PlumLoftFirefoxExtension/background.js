// The companion extension's background: asks PlumLoft about every top-level navigation to a web page and shows
// the block page in its place when a pause or block is due. It runs as a service worker in Chromium and as a
// background script in Firefox; both reach the app over its local WebSocket.
'use strict';

const api = typeof browser !== 'undefined' ? browser : chrome;
const SOCKET_URL = 'ws://127.0.0.1:53412/websocket';
const BLOCK_PAGE = api.runtime.getURL('block.html');
const REPLY_TIMEOUT_MS = 2000;
// Activity on the socket keeps a Chromium service worker alive while the app is reachable.
const KEEP_ALIVE_MS = 20000;
const RECONNECT_FIRST_MS = 1000;
const RECONNECT_LAST_MS = 30000;

let socket = null;
let opening = null;
// "getConfig" replies carry no request id, so requests go one at a time and each takes the next reply.
const waiting = [];
let inFlight = null;
let keepAlive = null;
let reconnectDelay = RECONNECT_FIRST_MS;
let reconnectTimer = null;

function isWebAddress(url) {
  return typeof url === 'string' && (url.startsWith('http://') || url.startsWith('https://'));
}

// RFC 3986 unreserved characters kept, everything else percent-encoded, as the app writes block addresses.
function encodeTarget(url) {
  return encodeURIComponent(url).replace(/[!'()*]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
}

function blockPageFor(url, config) {
  const design = config.blocked === false && Number(config.alternativeExerciseIndex) > 0 ? '#design=2' : '';
  return BLOCK_PAGE + '?targetURL=' + encodeTarget(url) + design;
}

function openSocket() {
  if (socket && socket.readyState === WebSocket.OPEN) {
    return Promise.resolve(socket);
  }
  if (opening) {
    return opening;
  }
  let candidate;
  try {
    candidate = new WebSocket(SOCKET_URL);
  } catch (error) {
    return Promise.resolve(null);
  }
  opening = new Promise((resolve) => {
    // Until it opens or fails, `opening` is this attempt; a later close of this socket leaves another attempt be.
    let settled = false;
    candidate.addEventListener('open', () => {
      settled = true;
      socket = candidate;
      opening = null;
      reconnectDelay = RECONNECT_FIRST_MS;
      startKeepAlive();
      resolve(candidate);
      // Tabs opened while the app was not reachable, or before the extension started, are looked at now.
      recheckOpenTabs();
    });
    // A socket given up on is not listened to any more.
    candidate.addEventListener('message', (event) => {
      if (socket === candidate) {
        onMessage(event.data);
      }
    });
    candidate.addEventListener('close', () => {
      if (socket === candidate) {
        socket = null;
        stopKeepAlive();
        failInFlight();
        stayConnected();
      }
      if (!settled) {
        settled = true;
        opening = null;
        resolve(null);
      }
    });
  });
  return opening;
}

function dropSocket(candidate) {
  if (socket === candidate) {
    socket = null;
    stopKeepAlive();
  }
  try {
    candidate.close();
  } catch (error) {
    // Already closed.
  }
  stayConnected();
}

// The extension stays connected while the app runs, so that it hears "shouldRefreshConfig" and re-checks open
// tabs; when the app is not reachable it tries again, less and less often.
function stayConnected() {
  if (reconnectTimer !== null) {
    return;
  }
  openSocket().then((open) => {
    if (open || reconnectTimer !== null) {
      return;
    }
    reconnectTimer = setTimeout(() => {
      reconnectTimer = null;
      stayConnected();
    }, reconnectDelay);
    reconnectDelay = Math.min(reconnectDelay * 2, RECONNECT_LAST_MS);
  });
}

function startKeepAlive() {
  stopKeepAlive();
  keepAlive = setInterval(() => {
    if (socket && socket.readyState === WebSocket.OPEN) {
      socket.send(JSON.stringify({type: 'keepAlive', url: 'about:blank'}));
    }
  }, KEEP_ALIVE_MS);
}

function stopKeepAlive() {
  if (keepAlive !== null) {
    clearInterval(keepAlive);
    keepAlive = null;
  }
}

function onMessage(data) {
  let message;
  try {
    message = JSON.parse(data);
  } catch (error) {
    return;
  }
  if (!message || typeof message !== 'object') {
    return;
  }
  if (message.shouldRefreshConfig === true) {
    recheckOpenTabs();
    return;
  }
  if (message.blockScheduleIsInactive === true) {
    // Block pages follow the end of a schedule themselves.
    return;
  }
  if (inFlight && (message.isAccessible === true || typeof message.activePause === 'boolean')) {
    const done = inFlight;
    inFlight = null;
    clearTimeout(done.timer);
    done.resolve(message);
    sendNext();
  }
}

function failInFlight() {
  if (inFlight) {
    clearTimeout(inFlight.timer);
    inFlight.resolve(null);
    inFlight = null;
  }
  while (waiting.length > 0) {
    waiting.shift().resolve(null);
  }
}

async function sendNext() {
  if (inFlight || waiting.length === 0) {
    return;
  }
  const next = waiting.shift();
  const open = await openSocket();
  if (!open) {
    next.resolve(null);
    sendNext();
    return;
  }
  inFlight = next;
  next.timer = setTimeout(() => {
    if (inFlight === next) {
      inFlight = null;
      next.resolve(null);
      // Its late reply would be taken for the next request's: the next request goes on a new connection.
      dropSocket(open);
      sendNext();
    }
  }, REPLY_TIMEOUT_MS);
  open.send(JSON.stringify({type: 'getConfig', url: next.url}));
}

// The app's answer for an address: a pause configuration, {"isAccessible": true}, or null when the app cannot be
// reached (then nothing is blocked: without the app there are no rules).
function askConfig(url) {
  return new Promise((resolve) => {
    waiting.push({url, resolve, timer: null});
    sendNext();
  });
}

async function check(tabId, url) {
  if (!isWebAddress(url)) {
    return;
  }
  const reply = await askConfig(url);
  if (reply && reply.activePause === true) {
    try {
      await api.tabs.update(tabId, {url: blockPageFor(url, reply)});
    } catch (error) {
      // The tab closed meanwhile.
    }
  }
}

async function recheckOpenTabs() {
  let tabs = [];
  try {
    tabs = await api.tabs.query({});
  } catch (error) {
    return;
  }
  for (const tab of tabs) {
    if (typeof tab.id === 'number' && isWebAddress(tab.url)) {
      check(tab.id, tab.url);
    }
  }
}

api.webNavigation.onBeforeNavigate.addListener((details) => {
  if (details.frameId === 0) {
    check(details.tabId, details.url);
  }
});

api.runtime.onMessage.addListener((message, sender) => {
  if (message && message.type === 'closeTab' && sender.tab && typeof sender.tab.id === 'number') {
    api.tabs.remove(sender.tab.id);
  }
});

stayConnected();
