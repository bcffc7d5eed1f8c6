// The block page. It shows what PlumLoft decided for the address in "targetURL": a pause to wait out before the
// unlock is offered, or a full block. Everything comes from the app over its local WebSocket; the page keeps no
// rules of its own, and every text it shows from the address or the configuration goes in as text, never HTML.
'use strict';

(function () {
  const PRODUCT_PORT = 53412;
  const RECONNECT_FIRST_MS = 1000;
  const RECONNECT_LAST_MS = 10000;
  const UNLOCK_CONFIRM_TRIES = 15;
  const UNLOCK_CONFIRM_INTERVAL_MS = 200;
  const BREATH_MS = 4000;
  const NO_DAILY_LIMIT = 999;

  const params = new URLSearchParams(location.search);
  const target = params.get('targetURL') || '';
  const port = socketPort(params.get('port'));
  const alternativeDesign = location.hash === '#design=2';
  const extensionApi = pickExtensionApi();

  const ui = {};
  for (const id of ['card', 'title', 'site', 'message', 'pause', 'seconds', 'breathing', 'unlock', 'blocked',
                    'blockedNote', 'facts', 'opens', 'streak', 'status', 'close']) {
    ui[id] = document.getElementById(id);
  }

  let socket = null;
  // The connection in `socket` may carry the page's messages and its answers be shown.
  let proven = false;
  // The last connection's peer failed the handshake.
  let unverified = false;
  let reconnectDelay = RECONNECT_FIRST_MS;
  let config = null;
  let pauseEndsAt = null;
  let ticker = null;
  let unlocking = false;
  let confirmTries = 0;
  let announced = false;

  function pickExtensionApi() {
    if (typeof browser !== 'undefined' && browser.runtime && browser.runtime.id) {
      return browser;
    }
    if (typeof chrome !== 'undefined' && chrome.runtime && chrome.runtime.id) {
      return chrome;
    }
    return null;
  }

  // A test or a second instance may run the app on another port; anything odd falls back to the product's.
  function socketPort(text) {
    if (!text || !/^\d{1,5}$/.test(text)) {
      return PRODUCT_PORT;
    }
    const value = Number(text);
    return value >= 1 && value <= 65535 ? value : PRODUCT_PORT;
  }

  // Only web addresses are ever navigated to: a "javascript:" or "file:" target must not run from here.
  function webTarget() {
    try {
      const url = new URL(target);
      return url.protocol === 'http:' || url.protocol === 'https:' ? url : null;
    } catch (error) {
      return null;
    }
  }

  function setStatus(text) {
    ui.status.textContent = text;
  }

  function send(message) {
    if (socket && proven && socket.readyState === WebSocket.OPEN) {
      socket.send(JSON.stringify(message));
      return true;
    }
    return false;
  }

  function askConfig() {
    send({type: 'getConfig', url: target});
  }

  // The extension's copy of this page has the extension's origin, and the app serves that origin only once it has
  // proven the user's secret: the page proves it, with the secret the extension's background holds, and takes the
  // app's word only from a peer that proved it too. The app's own copy is a file (origin "null"), which can hold
  // no secret: the app answers it only about the address it was opened for, which is all it ever sends.
  async function proveConnection(candidate) {
    if (!extensionApi) {
      return true;
    }
    let reply = null;
    try {
      reply = await extensionApi.runtime.sendMessage({type: 'getBridgeSecret'});
    } catch (error) {
      return false;
    }
    return !!(reply && typeof reply.secret === 'string' && (await PlumLoftHandshake.prove(candidate, reply.secret)));
  }

  function connect() {
    let candidate;
    try {
      candidate = new WebSocket('ws://127.0.0.1:' + port + '/websocket');
    } catch (error) {
      showNotRunning();
      scheduleReconnect();
      return;
    }
    socket = candidate;
    proven = false;
    candidate.addEventListener('open', async () => {
      const sound = await proveConnection(candidate);
      if (socket !== candidate) {
        return;
      }
      if (!sound) {
        unverified = true;
        candidate.close();
        return;
      }
      unverified = false;
      proven = true;
      reconnectDelay = RECONNECT_FIRST_MS;
      if (config !== null) {
        // The app times the pause per connection, so after a lost connection the wait starts again here too;
        // an unlock offered on the old wait would be refused.
        pauseEndsAt = null;
        unlocking = false;
        stopTicker();
      }
      if (ui.card.dataset.state === 'offline') {
        ui.card.dataset.state = config ? (config.blocked ? 'blocked' : 'paused') : 'connecting';
      }
      setStatus('');
      askConfig();
      if (!announced) {
        announced = true;
        send({type: 'logEvent', url: target, event: 'blockPageShown', eventData: {design: alternativeDesign ? '2' : '1'}});
      }
    });
    candidate.addEventListener('message', (event) => {
      if (socket !== candidate || !proven) {
        return;
      }
      let message;
      try {
        message = JSON.parse(event.data);
      } catch (error) {
        return;
      }
      if (message && typeof message === 'object') {
        handle(message);
      }
    });
    candidate.addEventListener('close', () => {
      if (socket !== candidate) {
        return;
      }
      socket = null;
      proven = false;
      if (unverified) {
        showNotVerified();
      } else {
        showNotRunning();
      }
      scheduleReconnect();
    });
  }

  function scheduleReconnect() {
    setTimeout(connect, reconnectDelay);
    reconnectDelay = Math.min(reconnectDelay * 2, RECONNECT_LAST_MS);
  }

  function handle(message) {
    if (message.shouldRefreshConfig === true || message.blockScheduleIsInactive === true) {
      askConfig();
      return;
    }
    if (message.isAccessible === true) {
      goToTarget();
      return;
    }
    if (typeof message.activePause !== 'boolean') {
      return;
    }
    if (unlocking) {
      unlockNotYetAccepted();
      return;
    }
    show(message);
  }

  function show(next) {
    config = next;
    if (!next.activePause) {
      goToTarget();
      return;
    }
    ui.title.textContent = next.name || (next.blocked ? 'Blocked' : 'Paused');
    ui.message.textContent = next.message || '';
    showFacts(next);
    if (next.blocked) {
      // Nothing here can be unlocked: the tab says so, and no opens count suggests that another open is left.
      document.title = 'Blocked \u00b7 PlumLoft';
      ui.card.dataset.state = 'blocked';
      ui.pause.hidden = true;
      ui.blocked.hidden = false;
      ui.blockedNote.textContent = blockedNote(next);
      stopTicker();
      return;
    }
    document.title = 'Paused \u00b7 PlumLoft';
    ui.card.dataset.state = 'paused';
    ui.blocked.hidden = true;
    ui.pause.hidden = false;
    ui.seconds.dataset.total = String(next.pauseTimeSeconds);
    // A configuration asked for again (after a refresh) does not restart the wait.
    if (pauseEndsAt === null) {
      pauseEndsAt = Date.now() + Math.max(0, Number(next.pauseTimeSeconds) || 0) * 1000;
    }
    ui.breathing.hidden = !alternativeDesign;
    tick();
    if (ticker === null && secondsLeft() > 0) {
      ticker = setInterval(tick, 250);
    }
  }

  // Why a blocked site stays blocked and until when: a strict time window ends with the window; a group that
  // blocks after its daily opens has used them up until tomorrow.
  function blockedNote(next) {
    if (next.isFullBlock) {
      return 'This site is blocked right now. It opens again when the block ends.';
    }
    const goal = Number(next.dailyOpenGoal) || 0;
    const opens = goal === 1 ? 'open' : 'opens';
    return 'All ' + goal + ' ' + opens + ' for today are used. This site opens again tomorrow.';
  }

  function showFacts(next) {
    const opens = Number(next.todaysOpens) || 0;
    const goal = Number(next.dailyOpenGoal) || 0;
    const times = opens === 1 ? 'time' : 'times';
    ui.opens.textContent = next.blocked ? ''
        : goal > 0 && goal < NO_DAILY_LIMIT ? 'Opened ' + opens + ' of ' + goal + ' times today'
                                            : 'Opened ' + opens + ' ' + times + ' today';
    ui.opens.hidden = next.blocked;
    if (!next.blocked && goal > 0 && goal < NO_DAILY_LIMIT && opens >= goal) {
      // The group does not block after its limit: the unlock is still offered, and the page says what it means.
      ui.opens.textContent += '. Today\'s limit is used; unlocking still works and counts past it.';
    }
    const streak = Number(next.streak) || 0;
    ui.streak.textContent = !next.hideStreaks && streak > 0 ? streak + '-day streak' : '';
    ui.facts.hidden = false;
  }

  function secondsLeft() {
    return pauseEndsAt === null ? 0 : Math.max(0, Math.ceil((pauseEndsAt - Date.now()) / 1000));
  }

  function tick() {
    const left = secondsLeft();
    ui.seconds.textContent = String(left);
    if (alternativeDesign && left > 0) {
      const phase = Math.floor(Date.now() / BREATH_MS) % 2;
      ui.breathing.textContent = phase === 0 ? 'Breathe in…' : 'Breathe out…';
    }
    if (left > 0) {
      ui.unlock.disabled = true;
      ui.unlock.textContent = 'Wait…';
      return;
    }
    stopTicker();
    ui.breathing.hidden = true;
    if (!unlocking) {
      ui.unlock.disabled = false;
      ui.unlock.textContent = 'Unlock for ' + duration(Number(config && config.unlockTimeSeconds) || 0);
    }
  }

  function stopTicker() {
    if (ticker !== null) {
      clearInterval(ticker);
      ticker = null;
    }
  }

  function duration(seconds) {
    const hours = Math.floor(seconds / 3600);
    const minutes = Math.floor((seconds % 3600) / 60);
    const rest = seconds % 60;
    const parts = [];
    if (hours > 0) {
      parts.push(hours + (hours === 1 ? ' hour' : ' hours'));
    }
    if (minutes > 0) {
      parts.push(minutes + (minutes === 1 ? ' minute' : ' minutes'));
    }
    if (rest > 0 || parts.length === 0) {
      parts.push(rest + (rest === 1 ? ' second' : ' seconds'));
    }
    return parts.join(' ');
  }

  // The app records the unlock on its own time; the target is only opened once it answers that the address is
  // open, or the next page load would meet the pause again.
  function unlock() {
    if (!config || config.blocked || unlocking || secondsLeft() > 0) {
      return;
    }
    if (!send({type: 'unlockPressed', url: target})) {
      showNotRunning();
      return;
    }
    unlocking = true;
    confirmTries = 0;
    ui.unlock.disabled = true;
    ui.unlock.textContent = 'Unlocking…';
    setStatus('');
    setTimeout(askConfig, UNLOCK_CONFIRM_INTERVAL_MS);
  }

  function unlockNotYetAccepted() {
    confirmTries += 1;
    if (confirmTries < UNLOCK_CONFIRM_TRIES) {
      setTimeout(askConfig, UNLOCK_CONFIRM_INTERVAL_MS);
      return;
    }
    unlocking = false;
    setStatus('PlumLoft did not accept the unlock. Try again in a moment.');
    tick();
  }

  function goToTarget() {
    const url = webTarget();
    if (!url) {
      ui.card.dataset.state = 'open';
      ui.title.textContent = 'Nothing to block here';
      setStatus('This page has no web address to go back to.');
      return;
    }
    location.replace(url.href);
  }

  // No app to talk to: nothing there, or a peer that did not prove it is this user's PlumLoft.
  function showOffline(title, status) {
    ui.card.dataset.state = 'offline';
    if (!config) {
      ui.title.textContent = title;
    }
    ui.unlock.disabled = true;
    setStatus(status);
  }

  function showNotRunning() {
    showOffline('PlumLoft is not running', 'PlumLoft is not running. Start PlumLoft and this page updates by itself.');
  }

  function showNotVerified() {
    showOffline('PlumLoft could not be verified',
                'PlumLoft could not be verified: the program on its port did not prove it is your PlumLoft, so this ' +
                'page tells it nothing.');
  }

  function closeTab() {
    send({type: 'closeTab', url: target});
    if (extensionApi) {
      extensionApi.runtime.sendMessage({type: 'closeTab'});
      return;
    }
    window.close();
    setStatus('You can close this tab now.');
  }

  const shown = webTarget();
  ui.site.textContent = shown ? shown.host : target;
  ui.unlock.addEventListener('click', unlock);
  ui.close.addEventListener('click', closeTab);
  connect();
})();
