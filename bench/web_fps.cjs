// Frame rate of the web page in the play scene, on Chromium's software renderer at a phone's
// portrait size and pixel ratio (`--ratio 1` for one pixel a point): a finger holds the stick
// forward (the figure runs, the camera follows) while the frames are counted in rounds. Prints each round, the median, and the CPU time the
// browser's GPU process (where the software renderer works) spends on a frame.
//   NODE_PATH=build-web/node/node_modules node bench/web_fps.cjs build-web/site [ROUNDS] [SECONDS]
//     [--ratio N]
// (`./scripts/web --bench` builds the page and runs this.)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { PLAY_SCENE, PHONE, serve, open, framesPerSecond } =
  require('../tests/web/chromium.cjs');

const args = process.argv.slice(2);
const ratioAt = args.indexOf('--ratio');
const ratio = ratioAt >= 0 ? Number(args.splice(ratioAt, 2)[1]) : PHONE.deviceScaleFactor;
const site = path.resolve(args[0] || 'build-web/site');
const rounds = Number(args[1] || 5);
const seconds = Number(args[2] || 3);

// The browser's GPU process below `pid`, by its command line (Linux's /proc); null elsewhere.
function gpuProcess(pid) {
  if (!fs.existsSync('/proc')) return null;
  const parent = (p) => Number(fs.readFileSync(`/proc/${p}/stat`, 'latin1').split(') ')[1].split(' ')[1]);
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      if (!fs.readFileSync(`/proc/${d}/cmdline`, 'latin1').includes('--type=gpu-process')) continue;
      for (let p = Number(d), up = 0; p > 1 && up < 5; ++up) {
        p = parent(p);
        if (p === pid) return d;
      }
    } catch (e) {
      // gone meanwhile
    }
  }
  return null;
}

// CPU milliseconds the process has used, all its threads.
function cpuMs(pid) {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) * 1000 / 100;  // utime + stime in clock ticks
}

async function main() {
  const server = await serve(site);
  const { browser, page, close } = await open({ ...PHONE, deviceScaleFactor: ratio });
  try {
    const loaded = new Promise((resolve) => page.on('console', (m) => {
      if (!m.text().startsWith('{')) return;
      const r = JSON.parse(m.text());
      if (r.kind === 'scene' && r.name === PLAY_SCENE) resolve();
    }));
    await page.goto(`${server.url}?trace`);
    await loaded;
    const gpu = gpuProcess(browser.process().pid);
    const middle = { x: PHONE.width / 2, y: PHONE.height * 0.6 };
    await page.touchscreen.touchStart(middle.x, middle.y);
    await page.touchscreen.touchMove(middle.x, middle.y - 120);
    await new Promise((r) => setTimeout(r, 1000));  // past the first frames' uploads
    const fps = [], cpu = [];
    for (let i = 0; i < rounds; ++i) {
      const before = gpu ? cpuMs(gpu) : 0;
      const f = await framesPerSecond(page, seconds * 1000);
      fps.push(f);
      if (gpu) cpu.push((cpuMs(gpu) - before) / (f * seconds));
      console.log(`round ${i + 1}: ${f.toFixed(1)} frames/s` +
        (gpu ? `, GPU process ${cpu[i].toFixed(0)} ms CPU a frame` : ''));
    }
    await page.touchscreen.touchEnd();
    const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
    console.log(`web fps at ${PHONE.width}x${PHONE.height} x${ratio}: median ${median(fps).toFixed(1)} ` +
      `(${Math.min(...fps).toFixed(1)}-${Math.max(...fps).toFixed(1)})` +
      (gpu ? `, GPU process median ${median(cpu).toFixed(0)} ms CPU a frame` : ''));
  } finally {
    await close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
