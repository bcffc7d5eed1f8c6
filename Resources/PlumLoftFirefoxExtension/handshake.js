// The extension's side of the proof it and the app give each other on every WebSocket connection, with the secret
// the app made for this user (which the extension learns from PlumLoft's native host). Each side sends a fresh
// nonce and answers the other's with HMAC-SHA256 over a label and both nonces; the secret never crosses the socket.
//
//   extension -> app   {"type":"hello",     "clientNonce": hex}
//   app -> extension   {"type":"challenge", "serverNonce": hex, "serverProof": hex}
//   extension -> app   {"type":"proof",     "clientProof": hex}
//   app -> extension   {"type":"verified"}
//
// Each MAC covers "<label>\n<client nonce>\n<server nonce>" (raw bytes), the label naming who proves, so a proof
// can be neither reflected back nor reused on another connection.
'use strict';

const PlumLoftHandshake = (() => {
  const NONCE_BYTES = 32;
  const PROOF_BYTES = 32;
  // A sound app answers at once; a program that keeps quiet is not waited for long.
  const STEP_TIMEOUT_MS = 3000;

  function toHex(bytes) {
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  function fromHex(text, length) {
    if (typeof text !== 'string' || text.length !== length * 2 || !/^[0-9a-f]*$/.test(text)) {
      return null;
    }
    const bytes = new Uint8Array(length);
    for (let i = 0; i < length; ++i) {
      bytes[i] = parseInt(text.substr(i * 2, 2), 16);
    }
    return bytes;
  }

  async function mac(secret, label, clientNonce, serverNonce) {
    const key = await crypto.subtle.importKey('raw', secret, {name: 'HMAC', hash: 'SHA-256'}, false, ['sign']);
    const head = new TextEncoder().encode(label + '\n');
    const data = new Uint8Array(head.length + clientNonce.length + 1 + serverNonce.length);
    data.set(head, 0);
    data.set(clientNonce, head.length);
    data[head.length + clientNonce.length] = 10;
    data.set(serverNonce, head.length + clientNonce.length + 1);
    return new Uint8Array(await crypto.subtle.sign('HMAC', key, data));
  }

  function equal(a, b) {
    if (a.length !== b.length) {
      return false;
    }
    let difference = 0;
    for (let i = 0; i < a.length; ++i) {
      difference |= a[i] ^ b[i];
    }
    return difference === 0;
  }

  // Proves this extension to the app on an open socket, and the app to it. Resolves true once both are proven;
  // false when the peer fails its proof, refuses ours, closes or keeps quiet. Until it resolves true nothing but
  // the handshake is sent, and the caller takes nothing the peer sends as the app's.
  function prove(socket, secretHex) {
    const secret = fromHex(secretHex, 32);
    if (!secret) {
      return Promise.resolve(false);
    }
    const clientNonce = crypto.getRandomValues(new Uint8Array(NONCE_BYTES));
    return new Promise((resolve) => {
      let step = 'challenge';
      let timer = null;
      const finish = (result) => {
        clearTimeout(timer);
        socket.removeEventListener('message', onMessage);
        socket.removeEventListener('close', onClose);
        resolve(result);
      };
      const waitNext = () => {
        clearTimeout(timer);
        timer = setTimeout(() => finish(false), STEP_TIMEOUT_MS);
      };
      const onClose = () => finish(false);
      const onMessage = async (event) => {
        let message = null;
        try {
          message = JSON.parse(event.data);
        } catch (error) {
          // Not the app's.
        }
        if (!message || typeof message !== 'object') {
          finish(false);
          return;
        }
        if (step === 'challenge') {
          step = 'checking';
          const serverNonce = fromHex(message.serverNonce, NONCE_BYTES);
          const serverProof = fromHex(message.serverProof, PROOF_BYTES);
          if (message.type !== 'challenge' || !serverNonce || !serverProof ||
              !equal(serverProof, await mac(secret, 'plumloft-app', clientNonce, serverNonce))) {
            finish(false);
            return;
          }
          const clientProof = await mac(secret, 'plumloft-extension', clientNonce, serverNonce);
          step = 'verified';
          waitNext();
          socket.send(JSON.stringify({type: 'proof', clientProof: toHex(clientProof)}));
          return;
        }
        finish(step === 'verified' && message.type === 'verified');
      };
      socket.addEventListener('message', onMessage);
      socket.addEventListener('close', onClose);
      waitNext();
      socket.send(JSON.stringify({type: 'hello', clientNonce: toHex(clientNonce)}));
    });
  }

  return {prove};
})();
