// The headless core under node against the native command: the same autoplay run of STEPS
// steps, each timed without its start (a run of one step, subtracted), in alternating rounds so
// that the machine's load falls on both alike. Prints the medians and their ratio.
//   node bench/web_core.cjs NATIVE_WOBBALON WOBBALON_NODE_JS DATA_DIR [STEPS] [ROUNDS]
// (`./scripts/web --bench` runs this with the native build in build/ when it is there.)
'use strict';
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const [native, web, data] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const steps = Number(process.argv[5] || 6000);
const rounds = Number(process.argv[6] || 5);

// Seconds one run takes, by the clock: node compiles its optimised code on threads of its own,
// which CPU time would count against it. The run's output is thrown away.
function seconds(command, args) {
  const start = process.hrtime.bigint();
  const r = spawnSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'] });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')} failed:\n${r.stderr}`);
  return Number(process.hrtime.bigint() - start) / 1e9;
}

const programs = {
  native: (n) => seconds(native, ['sim', '--data', data, '--autoplay', '--steps', String(n)]),
  node: (n) => seconds(process.execPath,
    ['--no-experimental-fetch', web, 'sim', '--data', data, '--autoplay', '--steps', String(n)]),
};

const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
const net = { native: [], node: [] };
for (let i = 0; i < rounds; ++i) {
  for (const [name, run] of Object.entries(programs)) {
    const start = run(1);
    net[name].push(run(steps) - start);
  }
  console.log(`round ${i + 1}: native ${net.native[i].toFixed(3)} s, node ${net.node[i].toFixed(3)} s`);
}
const n = median(net.native), w = median(net.node);
console.log(`${steps} autoplay steps, start taken out: native ${n.toFixed(3)} s, ` +
  `node ${w.toFixed(3)} s (median of ${rounds}): node takes ${(w / n).toFixed(2)}x native`);
