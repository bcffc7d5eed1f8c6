// The peer side of BM_CorpusPeer in website_decision_bench.cpp: a public ad-block engine (@ghostery/adblocker,
// installed by tools/install-bench-peer into the directory named by PLUMLOFT_PEER_ADBLOCKER) deciding the same
// addresses under the corpus rules translated into its filter syntax.
//
//   node website_decision_peer.cjs <filters file> <addresses file>
//
// Builds the engine, warms the JIT up with untimed passes, then prints
//   ready <serialized engine bytes> <warm-up passes> <one "0"/"1" per address: blocked>
// and for every "pass" line read from standard input times one pass over all addresses and prints the
// nanoseconds per address. The benchmark alternates those passes with its own, so both see the same load.
'use strict';

const fs = require('fs');
const readline = require('readline');

const peerDir = process.env.PLUMLOFT_PEER_ADBLOCKER;
if (!peerDir) {
  console.error('PLUMLOFT_PEER_ADBLOCKER is not set');
  process.exit(2);
}
let peer;
try {
  peer = require(require.resolve('@ghostery/adblocker', { paths: [peerDir] }));
} catch (error) {
  console.error(`cannot load @ghostery/adblocker from ${peerDir} (install it with tools/install-bench-peer): ${error.code}`);
  process.exit(2);
}
const { FiltersEngine, Request, Config } = peer;

const [filtersPath, addressesPath] = process.argv.slice(2);
const filters = fs.readFileSync(filtersPath, 'utf8');
const addresses = fs.readFileSync(addressesPath, 'utf8').split('\n').filter((line) => line.length > 0);

// Network filters only: the comparison is about addresses, not page content.
const engine = FiltersEngine.parse(filters, new Config({ loadCosmeticFilters: false, loadGenericCosmeticsFilters: false }));

// A navigation of the front tab, as the website decision sees it.
function blocks(url) {
  return engine.match(Request.fromRawDetails({ url, type: 'main_frame' })).match;
}

function pass() {
  let blocked = 0;
  for (let i = 0; i < addresses.length; ++i) {
    blocked += blocks(addresses[i]) ? 1 : 0;
  }
  return blocked;
}

// Until the optimising compiler has settled: at least five passes (100,000 decisions for the corpus) and two
// seconds.
let warmUpPasses = 0;
const warmUpStart = process.hrtime.bigint();
while (warmUpPasses < 5 || process.hrtime.bigint() - warmUpStart < 2_000_000_000n) {
  pass();
  ++warmUpPasses;
}

const decisions = addresses.map((url) => (blocks(url) ? '1' : '0')).join('');
process.stdout.write(`ready ${engine.serialize().length} ${warmUpPasses} ${decisions}\n`);

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  if (line !== 'pass') {
    return;
  }
  const start = process.hrtime.bigint();
  pass();
  const spent = process.hrtime.bigint() - start;
  process.stdout.write(`${Number(spent) / addresses.length}\n`);
});
