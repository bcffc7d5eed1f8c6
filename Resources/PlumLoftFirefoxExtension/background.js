// PlumLoft's extension (the bridge extension). It runs as a service worker in Chromium browsers and as a
// background script in Firefox, and keeps one connection to the app's local WebSocket while the app runs:
// - it asks the app about every top-level navigation to a web page (in-page ones too: history updates and
//   fragment changes) and shows the block page in its place when a pause or block is due;
// - it is the app's way into the browser: it says which browser it runs in, reports the active tab of the
//   focused window whenever that changes, and answers the app's requests (read the front tab, redirect it,
//   close the block page's tab).
'use strict';

// Chromium runs this file as a service worker, which loads the handshake itself; Firefox lists both in the manifest.
if (typeof importScripts === 'function') {
  importScripts('handshake.js');
}

const api = typeof browser !== 'undefined' ? browser : chrome;
const SOCKET_URL = 'ws://127.0.0.1:53412/websocket';
const BLOCK_PAGE = api.runtime.getURL('block.html');
const REPLY_TIMEOUT_MS = 2000;
// Activity on the socket keeps a Chromium service worker alive while the app is reachable.
const KEEP_ALIVE_MS = 20000;
const RECONNECT_FIRST_MS = 1000;
const RECONNECT_LAST_MS = 30000;
// The app closes a connection whose message is larger than 64 KiB; a request is kept well below that.
const MAX_MESSAGE_BYTES = 60 * 1024;
// A request whose connection broke is sent again this many times before it is given up.
const MAX_ATTEMPTS = 2;

let socket = null;
let opening = null;
// "getConfig" replies carry no request id, so requests go one at a time and each takes the next reply.
const waiting = [];
let inFlight = null;
let keepAlive = null;
let reconnectDelay = RECONNECT_FIRST_MS;
let reconnectTimer = null;
let lastTabReport = '';
// Tabs this script has asked the app about. A navigation that began before the script listened (the browser's
// first page, loading while the extension starts) is missed by the navigation events and may not have its
// address yet when the open tabs are looked at; it is asked about once its address lands in the tab.
const askedTabs = new Set();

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

function byteLength(text) {
  return new TextEncoder().encode(text).length;
}

// --- The connection ---

// What the popup tells the user: "verified" (connected to PlumLoft, which proved itself), "unverified" (whatever
// holds PlumLoft's port did not prove it is this user's PlumLoft) or "unreachable" (nothing there).
let bridgeState = null;
function setBridgeState(state) {
  if (state !== bridgeState) {
    bridgeState = state;
    api.storage.local.set({bridgeState: state}).catch(() => {});
  }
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
    candidate.addEventListener('open', async () => {
      // Whatever listens on the port is not trusted with an address, nor its answers taken, until it has proven
      // the user's secret; a failed proof closes the connection and the next attempt comes later.
      const secret = await bridgeSecret();
      if (!secret || !(await PlumLoftHandshake.prove(candidate, secret))) {
        if (!settled) {
          setBridgeState('unverified');
          candidate.close();
        }
        return;
      }
      if (settled) {
        return;
      }
      setBridgeState('verified');
      settled = true;
      socket = candidate;
      opening = null;
      reconnectDelay = RECONNECT_FIRST_MS;
      startKeepAlive();
      announce(candidate);
      resolve(candidate);
      // Tabs opened while the app was not reachable, or before the extension started, are looked at now.
      recheckOpenTabs();
      connectHost();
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
        requeueInFlight();
        stayConnected();
      }
      if (!settled) {
        settled = true;
        opening = null;
        if (bridgeState !== 'unverified') {
          setBridgeState('unreachable');
        }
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

// The extension stays connected while the app runs, so that it hears "shouldRefreshConfig", re-checks open
// tabs and serves the app's requests; when the app is not reachable it tries again, less and less often.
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

function sendFrame(message) {
  if (socket && socket.readyState === WebSocket.OPEN) {
    socket.send(JSON.stringify(message));
    return true;
  }
  return false;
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
  if (message.bridgeRequest && typeof message.bridgeRequest === 'object') {
    serve(message.bridgeRequest);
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

// --- Asking the app about addresses ---

// A broken connection takes its request down with it, whatever broke it; the request is asked again on the next
// connection (a few times), and the queued ones simply wait for it.
function requeueInFlight() {
  if (!inFlight) {
    return;
  }
  const broken = inFlight;
  inFlight = null;
  clearTimeout(broken.timer);
  broken.attempts += 1;
  if (broken.attempts < MAX_ATTEMPTS) {
    waiting.unshift(broken);
  } else {
    broken.resolve(null);
  }
  sendNext();
}

// The request for an address, small enough for the app: an address too long to send whole is asked about
// without its query and fragment, and one still too long is not asked about at all.
function configRequest(url) {
  const whole = JSON.stringify({type: 'getConfig', url});
  if (byteLength(whole) <= MAX_MESSAGE_BYTES) {
    return whole;
  }
  try {
    const parsed = new URL(url);
    const short = JSON.stringify({type: 'getConfig', url: parsed.origin + parsed.pathname});
    return byteLength(short) <= MAX_MESSAGE_BYTES ? short : null;
  } catch (error) {
    return null;
  }
}

async function sendNext() {
  if (inFlight || waiting.length === 0) {
    return;
  }
  const next = waiting.shift();
  const request = configRequest(next.url);
  if (request === null) {
    next.resolve(null);
    sendNext();
    return;
  }
  const open = await openSocket();
  if (inFlight) {
    // Another request went out while this one waited for the connection.
    waiting.unshift(next);
    return;
  }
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
  open.send(request);
}

// The app's answer for an address: a pause configuration, {"isAccessible": true}, or null when the app cannot be
// reached (then nothing is blocked: without the app there are no rules).
function askConfig(url) {
  return new Promise((resolve) => {
    waiting.push({url, resolve, timer: null, attempts: 0});
    sendNext();
  });
}

async function check(tabId, url) {
  if (!isWebAddress(url)) {
    return;
  }
  askedTabs.add(tabId);
  const reply = await askConfig(url);
  if (reply && reply.activePause === true) {
    try {
      // A tab that has meanwhile finished loading another address is left alone: the user moved on. One still
      // loading is on its way to this address (its own address may still be the previous one).
      const tab = await api.tabs.get(tabId);
      if (tab.status !== 'complete' || tab.url === url) {
        await api.tabs.update(tabId, {url: blockPageFor(url, reply)});
      }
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

// --- The app's way into the browser ---

async function browserIdentity() {
  const identity = {name: '', brands: [], version: ''};
  try {
    if (api.runtime.getBrowserInfo) {
      const info = await api.runtime.getBrowserInfo();
      identity.name = info.name || '';
      identity.version = info.version || '';
    }
  } catch (error) {
    // Not Firefox.
  }
  const data = typeof navigator !== 'undefined' ? navigator.userAgentData : undefined;
  if (data && Array.isArray(data.brands)) {
    identity.brands = data.brands.map((entry) => String(entry.brand));
    const named = data.brands.find((entry) => !/not.a.brand/i.test(entry.brand) && entry.brand !== 'Chromium');
    identity.version = identity.version || String((named || data.brands[0] || {}).version || '');
  }
  if (typeof navigator !== 'undefined' && navigator.brave && !identity.brands.includes('Brave')) {
    identity.brands.push('Brave');
  }
  return identity;
}

async function announce(connection) {
  const browser = await browserIdentity();
  if (socket !== connection) {
    return;
  }
  sendFrame({type: 'bridgeHello', browser});
  lastTabReport = '';
  reportFrontTab();
}

// The active tab of the window that had the focus last. With `focusedOnly`, none unless that window has the
// focus now. The app asks only while the desktop has this browser in front, which the browser itself may learn
// later (or, under some window managers, not at all), so its requests do not insist on the focus.
async function frontTab(focusedOnly) {
  let window;
  try {
    window = await api.windows.getLastFocused({populate: true, windowTypes: ['normal', 'popup']});
  } catch (error) {
    return null;
  }
  if (!window || (focusedOnly && !window.focused) || !Array.isArray(window.tabs)) {
    return null;
  }
  return window.tabs.find((tab) => tab.active) || null;
}

async function reportFrontTab() {
  const tab = await frontTab(true);
  const report = tab ? {type: 'bridgeTab', focused: true, url: tab.url || '', title: tab.title || ''}
                     : {type: 'bridgeTab', focused: false};
  const text = JSON.stringify(report);
  if (text === lastTabReport || byteLength(text) > MAX_MESSAGE_BYTES) {
    return;
  }
  if (sendFrame(report)) {
    lastTabReport = text;
  }
}

function answer(id, result) {
  sendFrame(Object.assign({type: 'bridgeResult', id}, result));
}

// Whether `url` is the block page for `blocked`: this extension's copy or the app's file, with the design or
// another parameter after the target at most.
function isBlockPageFor(url, blocked, pages) {
  const target = '?targetURL=' + encodeTarget(blocked);
  const prefixes = [BLOCK_PAGE + target].concat(pages.filter((page) => typeof page === 'string' && page !== ''));
  return prefixes.some((prefix) => url === prefix || url.startsWith(prefix + '#') || url.startsWith(prefix + '&'));
}

// The app's block page is a file, which extensions may not open: this extension's own copy takes its place.
function ownCopyOf(target) {
  const marker = '/PlumLoftFirefoxExtension/block.html';
  const at = target.indexOf(marker);
  if (!target.startsWith('file:') || at < 0) {
    return null;
  }
  return BLOCK_PAGE + target.slice(at + marker.length);
}

async function serve(request) {
  const id = request.id;
  const args = request.arguments && typeof request.arguments === 'object' ? request.arguments : {};
  if (typeof id !== 'number') {
    return;
  }
  try {
    switch (request.operation) {
      case 'readFrontTab': {
        const tab = await frontTab(false);
        const url = tab && tab.url ? tab.url : '';
        answer(id, {ok: true, text: url && args.titlesWanted ? url + '\u001f' + (tab.title || '') : url});
        return;
      }
      case 'redirectFrontTab': {
        const tab = await frontTab(false);
        const target = typeof args.targetURL === 'string' ? ownCopyOf(args.targetURL) : null;
        if (tab && target && tab.url === args.blockedURL) {
          await api.tabs.update(tab.id, {url: target});
        }
        answer(id, {ok: true, text: ''});
        return;
      }
      case 'closeBlockPageTab': {
        const tab = await frontTab(false);
        if (tab && typeof args.blockedURL === 'string' &&
            isBlockPageFor(tab.url || '', args.blockedURL, [args.encodedPage, args.rawPage])) {
          await api.tabs.remove(tab.id);
        }
        answer(id, {ok: true, text: ''});
        return;
      }
      case 'permissionProbe':
        answer(id, {ok: true, text: ''});
        return;
      default:
        answer(id, {ok: false, error: 'unknown operation'});
    }
  } catch (error) {
    answer(id, {ok: false, error: String(error && error.message ? error.message : error)});
  }
}

// --- PlumLoft's native host ---

// The host PlumLoft registers with the browser. While its port is open the host records that the extension runs
// in this profile, so PlumLoft's settings can say so; it closes when the extension is disabled or removed.
const NATIVE_HOST = 'app.plumloft.bridge';
const HOST_REPLY_TIMEOUT_MS = 3000;
let hostPort = null;
// Callers waiting for the host's answer to "getSecret", in the order they asked.
const secretWaiters = [];

function settleSecretWaiters(secret) {
  for (const waiter of secretWaiters.splice(0)) {
    waiter(secret);
  }
}

// The user's bridge secret (hex), read by the host from the file the app made; null without a host or a secret.
// Asked for on every connection, so that a secret the app made afresh is taken at once.
function bridgeSecret() {
  connectHost();
  const port = hostPort;
  if (!port) {
    return Promise.resolve(null);
  }
  return new Promise((resolve) => {
    const waiter = (secret) => {
      clearTimeout(timer);
      resolve(secret);
    };
    const timer = setTimeout(() => {
      const at = secretWaiters.indexOf(waiter);
      if (at >= 0) {
        secretWaiters.splice(at, 1);
      }
      resolve(null);
    }, HOST_REPLY_TIMEOUT_MS);
    secretWaiters.push(waiter);
    try {
      port.postMessage({type: 'getSecret'});
    } catch (error) {
      settleSecretWaiters(null);
    }
  });
}

// A random id of this profile's installation, kept in its storage: the host tells profiles apart by it.
async function profileId() {
  const stored = await api.storage.local.get('profileId');
  if (typeof stored.profileId === 'string') {
    return stored.profileId;
  }
  const id = crypto.randomUUID();
  await api.storage.local.set({profileId: id});
  return id;
}

// Tried at start and whenever the app becomes reachable (which registers the host when it is missing).
function connectHost() {
  if (hostPort || typeof api.runtime.connectNative !== 'function') {
    return;
  }
  let port;
  try {
    port = api.runtime.connectNative(NATIVE_HOST);
  } catch (error) {
    return;
  }
  hostPort = port;
  port.onMessage.addListener((message) => {
    if (message && message.type === 'secret' && typeof message.secret === 'string') {
      settleSecretWaiters(message.secret);
    } else if (message && message.type === 'noSecret') {
      settleSecretWaiters(null);
    }
  });
  port.onDisconnect.addListener(() => {
    // Reading the error marks it handled: a host that is not registered is an expected state.
    void api.runtime.lastError;
    if (hostPort === port) {
      hostPort = null;
      settleSecretWaiters(null);
    }
  });
  profileId().then((id) => {
    if (hostPort === port) {
      // This version proves itself to the app: the app tells it apart from one that does not.
      port.postMessage({type: 'presence', profile: id, version: api.runtime.getManifest().version, handshake: true});
    }
  }, () => {});
}

// --- Events ---

function onNavigation(details) {
  if (details.frameId === 0) {
    check(details.tabId, details.url);
  }
}

api.webNavigation.onBeforeNavigate.addListener(onNavigation);
// In-page navigations of the top frame: a single-page site moving to another path, and fragment changes (a rule
// may name a fragment).
api.webNavigation.onHistoryStateUpdated.addListener(onNavigation);
api.webNavigation.onReferenceFragmentUpdated.addListener(onNavigation);

api.tabs.onActivated.addListener(() => reportFrontTab());
api.tabs.onUpdated.addListener((tabId, change, tab) => {
  if (change.url !== undefined && !askedTabs.has(tabId)) {
    check(tabId, change.url);
  }
  if (tab.active && (change.url !== undefined || change.title !== undefined)) {
    reportFrontTab();
  }
});
api.tabs.onRemoved.addListener((tabId) => askedTabs.delete(tabId));
api.windows.onFocusChanged.addListener(() => reportFrontTab());

api.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (message && message.type === 'closeTab' && sender.tab && typeof sender.tab.id === 'number') {
    api.tabs.remove(sender.tab.id);
    return false;
  }
  // The block page proves itself to the app like this script does, with the secret this script holds. Only the
  // extension's own pages are answered.
  if (message && message.type === 'getBridgeSecret' && sender.id === api.runtime.id &&
      typeof sender.url === 'string' && sender.url.startsWith(api.runtime.getURL(''))) {
    bridgeSecret().then((secret) => sendResponse({secret}));
    return true;
  }
  return false;
});

stayConnected();
connectHost();
