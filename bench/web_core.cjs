// The headless core under node against the native command: the same autoplay run of STEPS
// steps, each timed without its start (a run of one step, subtracted), in alternating rounds.
// Prints the medians and their ratio. Linux only (/proc).
//   node bench/web_core.cjs NATIVE_WOBBALON WOBBALON_NODE_JS DATA_DIR [STEPS] [ROUNDS]
// (`./scripts/web --bench` runs this with the native build in build/ when it is there.)
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const [native, web, data] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const steps = Number(process.argv[5] || 6000);
const rounds = Number(process.argv[6] || 5);

// CPU seconds of one run's main thread, read from Linux's /proc while it runs: node compiles
// its optimised code and collects garbage on threads of its own, and a loaded machine keeps a
// run waiting for a core, neither of which is the game's work. The run's output is thrown away.
function seconds(command, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '', ticks = 0;
    child.stderr.on('data', (d) => (err += d));
    const poll = setInterval(() => {
      try {
        const f = fs.readFileSync(`/proc/${child.pid}/task/${child.pid}/stat`, 'latin1')
          .split(') ')[1].split(' ');
        ticks = Number(f[11]) + Number(f[12]);  // utime + stime
      } catch (e) {
        // gone meanwhile
      }
    }, 5);
    child.on('exit', (status) => {
      clearInterval(poll);
      if (status !== 0) reject(new Error(`${command} ${args.join(' ')} failed:\n${err}`));
      else resolve(ticks / 100);
    });
  });
}

const programs = {
  native: (n) => seconds(native, ['sim', '--data', data, '--autoplay', '--steps', String(n)]),
  node: (n) => seconds(process.execPath,
    ['--no-experimental-fetch', web, 'sim', '--data', data, '--autoplay', '--steps', String(n)]),
};

const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
const net = { native: [], node: [] };
async function main() {
  for (let i = 0; i < rounds; ++i) {
    for (const [name, run] of Object.entries(programs)) {
      const start = await run(1);
      net[name].push(await run(steps) - start);
    }
    console.log(`round ${i + 1}: native ${net.native[i].toFixed(2)} s, node ${net.node[i].toFixed(2)} s`);
  }
  const n = median(net.native), w = median(net.node);
  console.log(`${steps} autoplay steps, start taken out: native ${n.toFixed(2)} s, ` +
    `node ${w.toFixed(2)} s of the main thread's CPU (median of ${rounds}): ` +
    `node takes ${(w / n).toFixed(2)}x native`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
