// The toolbar popup: whether the extension is connected to this user's PlumLoft, as the background last found.
'use strict';

(function () {
  const api = typeof browser !== 'undefined' ? browser : chrome;
  const texts = {
    verified: ['Connected to PlumLoft', 'PlumLoft proved it is yours. Sites are blocked and timed as your groups say.'],
    unverified: ['PlumLoft could not be verified',
                 'The program on PlumLoft\'s port did not prove it is your PlumLoft, so the extension tells it ' +
                 'nothing and takes no decision from it. Start PlumLoft as yourself, or update it.'],
    unreachable: ['PlumLoft is not running', 'Start PlumLoft on this computer to block and time sites in this browser.'],
  };

  function show(state) {
    const known = Object.prototype.hasOwnProperty.call(texts, state) ? state : 'unreachable';
    document.getElementById('card').dataset.state = known;
    document.getElementById('title').textContent = texts[known][0];
    document.getElementById('detail').textContent = texts[known][1];
  }

  api.storage.local.get('bridgeState').then((stored) => show(stored.bridgeState), () => show('unreachable'));
  api.storage.onChanged.addListener((changes, area) => {
    if (area === 'local' && changes.bridgeState) {
      show(changes.bridgeState.newValue);
    }
  });
})();
