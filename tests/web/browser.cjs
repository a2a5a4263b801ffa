// The web page in headless Chromium on its software renderer, tried as a phone: served as
// ./scripts/web serves it, it installs (manifest, icons, service worker), loads to the play
// scene, steers by touch, starts its sound on the first touch, pauses when hidden, keeps
// progress through reloads at any moment, plays on with the server gone, takes a new build,
// and says so when WebGL 2 or a file is missing. Prints the load times and the frame rate.
// A run played by touch on `?record` must replay as the same trace under `wobbalon sim`: as
// WebAssembly under node (--node), and with --native also natively (--recorded-only skips
// the rest).
//   node browser.cjs SITE_DIR [--node WOBBALON_NODE_JS --data DATA_DIR] [--native WOBBALON]
//     [--recorded-only]   (NODE_PATH must reach puppeteer-core)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { spawnSync } = require('node:child_process');
const { PLAY_SCENE, PHONE, serve, open, read, framesPerSecond } = require('./chromium.cjs');
const { compare } = require('./same-run.cjs');

const site = path.resolve(process.argv[2]);
const options = { recordedOnly: false };
for (let i = 3; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--recorded-only') options.recordedOnly = true;
  else if (['--node', '--data', '--native'].includes(a)) {
    const value = process.argv[++i];
    if (!value) throw new Error(`browser.cjs: ${a} names no program or folder (is the native build there?)`);
    options[a.slice(2)] = path.resolve(value);
  }
  else throw new Error(`browser.cjs: unknown argument ${a}`);
}

// Width, height and RGBA rows of a PNG (8-bit RGB or RGBA, as Chromium and our icons write them).
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.equal(data[8], 8, '8-bit PNG');
      channels = { 2: 3, 6: 4 }[data[9]];
      assert.ok(channels, `PNG colour type ${data[9]}`);
    }
    if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), at = 0;
  for (let y = 0; y < height; ++y) {
    const filter = raw[at++];
    const line = Buffer.from(raw.subarray(at, at + stride));
    at += stride;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const add = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) {
        out[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
      }
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

// One GET as a browser sends it: the headers and the body as sent (still compressed).
function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': 'gzip, deflate, br' } }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

function decoded(r) {
  const coding = r.headers['content-encoding'];
  if (coding === 'br') return zlib.brotliDecompressSync(r.body);
  if (coding === 'gzip') return zlib.gunzipSync(r.body);
  return r.body;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `expression` in the page until it is truthy; its value.
async function until(page, expression, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await read(page, expression).catch(() => undefined);  // mid-navigation
    if (v) return v;
    if (Date.now() > end) throw new Error(`no ${what} within ${ms} ms`);
    await sleep(50);
  }
}

// The trace comes through the console, one JSON record a line.
class Trace {
  constructor(page) {
    this.records = [];
    this.lines = [];  // the records as written
    this.messages = [];
    this.waiters = [];
    page.on('console', (msg) => {
      const text = msg.text();
      this.messages.push(`${msg.type()}: ${text}`);
      if (!text.startsWith('{')) return;
      try {
        this.records.push(JSON.parse(text));
      } catch (e) {
        return;
      }
      this.lines.push(text);
      this.waiters = this.waiters.filter((w) => !w());
    });
    page.on('pageerror', (e) => this.messages.push(`pageerror: ${e.message}`));
  }
  // The first record from `from` on that matches, within `ms`.
  wait(match, ms, what, from = 0) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const r = this.records.slice(from).find(match);
        if (r) resolve(r);
        return Boolean(r);
      };
      if (check()) return;
      this.waiters.push(check);
      setTimeout(() => reject(new Error(`no ${what} within ${ms} ms; console:\n` +
        this.messages.slice(-30).join('\n'))), ms);
    });
  }
}

async function command(page, trace, line) {
  const from = trace.records.length;
  const rc = await read(page, `Module.ccall('wob_command', 'number', ['string'], [${JSON.stringify(line)}])`);
  assert.equal(rc, 0, `command "${line}"`);
  if (!line.startsWith('inspect ')) return null;
  const name = line.slice('inspect '.length);
  return trace.wait((r) => r.kind === 'inspect' && r.name === name, 5000, `inspect ${name}`, from);
}

const step = async (page, trace) => (await command(page, trace, 'inspect Bubble')).step;

// Whether the game steps on from `at` within `ms` (a loaded machine may draw a frame or two a
// second on the software renderer).
async function stepsOn(page, trace, at, ms = 10000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
    if (await step(page, trace) > at) return true;
  }
  return false;
}
const stage = async (page, trace) =>
  (await command(page, trace, 'inspect StageController')).components.StageController.isNow;

// Navigates (or reloads, or lets `navigate` do it) and waits for the play scene's first frame;
// the milliseconds from the navigation's start to that frame.
async function loadPlayScene(page, trace, navigate) {
  const from = trace.records.length;
  await navigate();
  await trace.wait((r) => r.kind === 'scene' && r.name === PLAY_SCENE, 30000, 'play scene', from);
  return until(page, 'window.Module && Module.wobTimes.firstFrame', 30000, 'first frame');
}

async function drag(page, from, to, ms) {
  const steps = 20;
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; ++i) {
    await sleep(ms / steps);
    const t = i / steps;
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
  }
  return async () => page.touchscreen.touchEnd();
}

// What a failed start shows: the message's text once it is up.
const message = (page) => until(page,
  "!document.getElementById('message').hidden && document.getElementById('why').textContent",
  30000, 'message');

// The page's run on `?record`, played by touch for about 22 s of game time: a push ahead and
// a hold, a turn, a lift, a tap on SOUND, a second push; then saved by `?dev`'s button. Its
// trace, up to the step it was saved at, must be the trace of `sim` replaying the saved file,
// byte for byte, on each program in `replayers` ([name, command...]).
async function recordedRun(browser, url, replayers, figures) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const trace = new Trace(page);
  await loadPlayScene(page, trace, () => page.goto(`${url}?record&trace&dev`));
  const stepNow = async () => Number(/ (\d+) steps/.exec(await read(page, 'Module.wobRecording()'))[1]);
  const at = (fx, fy) => ({ x: PHONE.width * fx, y: PHONE.height * fy });
  // What the finger does and when, in steps; drags are spread over the steps they take.
  const plan = [];
  const drag = (from, to, first, last) => {
    for (let i = 1; i <= 8; ++i) {
      const t = i / 8;
      plan.push({ step: first + (last - first) * t, move: at(from[0] + (to[0] - from[0]) * t,
        from[1] + (to[1] - from[1]) * t) });
    }
  };
  plan.push({ step: 30, down: at(0.5, 0.6) });
  drag([0.5, 0.6], [0.5, 0.47], 40, 70);
  drag([0.5, 0.47], [0.62, 0.45], 300, 340);
  plan.push({ step: 520, up: true });
  plan.push({ step: 560, tap: { x: 51, y: 51 } });  // SOUND
  plan.push({ step: 620, down: at(0.45, 0.65) });
  drag([0.45, 0.65], [0.42, 0.5], 630, 660);
  drag([0.42, 0.5], [0.5, 0.5], 850, 870);
  plan.push({ step: 1000, up: true });
  const END = 1100;
  let looked = 0;
  for (let next = 0; ;) {
    const now = await stepNow();
    // A look at the bubble now and then, as a line of the recording: a drift shows early.
    if (now >= looked + 50) {
      looked = now;
      assert.equal(await read(page, "Module.ccall('wob_command', 'number', ['string'], ['inspect Bubble'])"), 0);
    }
    if (next === plan.length && now >= END) break;
    if (next < plan.length && now >= plan[next].step) {
      const p = plan[next++];
      if (p.down) await page.touchscreen.touchStart(p.down.x, p.down.y);
      if (p.move) await page.touchscreen.touchMove(p.move.x, p.move.y);
      if (p.up) await page.touchscreen.touchEnd();
      if (p.tap) await page.touchscreen.tap(p.tap.x, p.tap.y);
    } else {
      await sleep(20);
    }
  }
  // The file the player would send: what `?dev`'s button saves.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wob-recorded-'));
  const input = path.join(work, 'wobbalon-run.txt');
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work,
    browserContextId: context.id });
  await page.click('#save-run');
  for (const end = Date.now() + 10000; !fs.existsSync(input); await sleep(50)) {
    if (Date.now() > end) throw new Error('Save run saved no file');
  }
  await sleep(200);  // written whole
  const recording = fs.readFileSync(input, 'utf8');
  const steps = Number(/ (\d+) steps/.exec(recording)[1]);
  assert.ok(steps >= END, `the saved run has ${steps} steps`);
  const pageLines = trace.lines.slice();
  await context.close();

  const lines = recording.split('\n');
  for (const verb of ['press', 'move', 'release', 'tap', 'inspect']) {
    assert.ok(lines.some((l) => l.split(' ')[1] === verb), `a ${verb} line in the recording:\n${recording}`);
  }
  figures.recorded = { steps, lines: lines.filter((l) => /^\d/.test(l)).length };
  // Both sides up to the step the recording was taken at; the replay's closing record is its own.
  const upTo = (text) => text.filter((l) => Number(/"step":(\d+)/.exec(l)[1]) < steps &&
    !l.includes('"kind":"end"')).join('\n');
  const played = upTo(pageLines);
  const problems = [];
  for (const [name, ...command] of replayers) {
    const out = path.join(work, `${name}.trace`);
    const r = spawnSync(command[0], [...command.slice(1), 'sim', '--data', options.data, '--seed', '1',
      '--steps', String(steps), '--input', input, '--trace', out], { encoding: 'utf8', timeout: 300000 });
    assert.equal(r.status, 0, `${name} replay: ${r.stderr}`);
    const problem = compare(played, upTo(fs.readFileSync(out, 'utf8').trim().split('\n')), 'page', name);
    if (problem) problems.push(`the ${name} replay of the page's run:\n${problem}`);
  }
  if (problems.length) {
    fs.writeFileSync(path.join(work, 'page.trace'), played + '\n');
    throw new Error(`${problems.join('\n')}\n  recording and traces kept in ${work}`);
  }
  fs.rmSync(work, { recursive: true, force: true });
}

async function servedFiles(base, figures) {
  const index = await get(base);
  assert.equal(index.status, 200);
  const html = decoded(index).toString();
  const names = [...html.matchAll(/'(wobbalon-[0-9a-f]{12}\.(js|wasm|data))'/g)].map((m) => m[1]);
  assert.equal(names.length, 3, 'the page names its versioned script, wasm and data');
  figures.sent = 0;
  for (const name of names) {
    const r = await get(base + name);
    assert.equal(r.status, 200, name);
    assert.match(r.headers['content-encoding'] || '', /^(br|gzip)$/, `${name} goes compressed`);
    assert.deepEqual(decoded(r), fs.readFileSync(path.join(site, name)), `${name} as built`);
    if (name.endsWith('.wasm')) assert.equal(r.headers['content-type'], 'application/wasm');
    figures.sent += r.body.length;
  }
  const manifest = JSON.parse(decoded(await get(base + 'manifest.webmanifest')));
  assert.ok(manifest.name && manifest.short_name, 'names');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  const sizes = new Set();
  for (const icon of manifest.icons) {
    const r = await get(base + icon.src);
    assert.equal(r.status, 200, icon.src);
    assert.equal(r.headers['content-type'], 'image/png', icon.src);
    const png = decodePng(r.body);
    assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
    sizes.add(icon.sizes);
  }
  assert.ok(sizes.has('192x192') && sizes.has('512x512'), 'icons of 192 and 512 px');
  assert.ok(html.includes('rel="icon"'), 'a favicon');
}

async function main() {
  const replayers = [];
  if (options.node) replayers.push(['node', process.execPath, '--no-experimental-fetch', options.node]);
  if (options.native) replayers.push(['native', options.native]);
  if (replayers.length && !options.data) throw new Error('browser.cjs: a replay needs --data');
  if (options.recordedOnly) return recordedOnly(replayers);
  // The site is served from a copy that the test can turn into a "new build".
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wob-site-'));
  fs.cpSync(site, work, { recursive: true });
  let server = await serve(work);
  const { browser, page, close } = await open();
  const figures = {};
  try {
    await servedFiles(server.url, figures);

    const trace = new Trace(page);
    const url = `${server.url}?trace`;
    figures.loadMs = await loadPlayScene(page, trace, () => page.goto(url));
    const buffer = await read(page, '[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]');
    assert.deepEqual(buffer.slice(0, 2), buffer.slice(2).map((v) => v * 2), 'two pixels a point');

    // The sound waits for a gesture; the first touch starts it (the drag's end).
    assert.equal(await read(page, 'Module.wobAudioState()'), 'suspended', 'sound before a touch');
    const before = await command(page, trace, 'inspect Bubble');
    // A finger from the middle of the screen pulled up: the floating stick pushes forward.
    const middle = { x: PHONE.width / 2, y: PHONE.height * 0.6 };
    const release = await drag(page, middle, { x: middle.x, y: middle.y - 120 }, 500);
    figures.fps = await framesPerSecond(page, 3000);
    const pushed = await command(page, trace, 'inspect Bubble');
    await release();
    const moved = Math.hypot(...pushed.position.map((v, i) => v - before.position[i]));
    assert.ok(moved > 0.5, `the figure moved ${moved.toFixed(3)} m under the drag`);
    figures.moved = moved;
    await until(page, "Module.wobAudioState() === 'running'", 3000, 'sound after the first touch');

    const png = await page.screenshot({ type: 'png' });
    // Kept beside the site for a look.
    fs.writeFileSync(path.join(site, '..', 'browser-test.png'), png);
    const shot = decodePng(png);
    const colours = new Set();
    for (let i = 0; i < shot.rgba.length; i += 4 * 97) colours.add(shot.rgba.readUInt32BE(i));
    assert.ok(colours.size > 50, `the picture has ${colours.size} colours: blank`);

    // Escape and F1 belong to the developer (`?dev`): the public page plays on.
    for (const key of ['Escape', 'F1']) {
      await page.keyboard.press(key);
      assert.ok(await stepsOn(page, trace, await step(page, trace)), `the game runs on after ${key}`);
      assert.equal(await read(page, "document.getElementById('message').hidden"), true, key);
    }

    // Hidden behind another tab: no steps, no sound; back in front, both go on.
    const other = await browser.newPage();
    await other.bringToFront();
    await until(page, 'document.hidden', 5000, 'hidden page');
    await until(page, "Module.wobAudioState() === 'suspended'", 3000, 'sound paused when hidden');
    const hiddenAt = await step(page, trace);
    await sleep(1000);
    assert.equal(await step(page, trace), hiddenAt, 'steps while hidden');
    await page.bringToFront();
    await other.close();
    await until(page, '!document.hidden', 5000, 'page shown again');
    await until(page, "Module.wobAudioState() === 'running'", 3000, 'sound back when shown');
    assert.ok(await stepsOn(page, trace, hiddenAt), 'steps once shown');

    // A cleared stage survives a reload however soon it comes; a stale copy never wins.
    const stale = await read(page, "localStorage.getItem('wobbalon.progress')");
    for (const delay of [0, 100]) {
      const cleared = await stage(page, trace) + 1;
      await loadPlayScene(page, trace, () => read(page, `Module.ccall('wob_command', 'number',
        ['string'], ['call Skin0 PlayerController OnComp']); setTimeout(() => location.reload(), ${delay}); 0`));
      assert.equal(await stage(page, trace), cleared, `the stage after a reload ${delay} ms after a clear`);
    }
    await until(page, '!Module.storeSyncPending() && Module.storeSyncs > 0', 10000, 'saved store');
    const kept = await stage(page, trace);
    await read(page, `localStorage.setItem('wobbalon.progress', ${JSON.stringify(stale)}); 0`);
    await loadPlayScene(page, trace, () => page.reload());
    assert.equal(await stage(page, trace), kept, 'the stage after a stale copy');

    // Sideways on a phone: the game stays whole, waits, and asks to be turned; a third pixel a
    // point is not drawn.
    await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
    await until(page, "getComputedStyle(document.getElementById('turn')).display !== 'none'", 3000,
      'turn prompt');
    const box = await read(page, '[canvas.clientWidth, canvas.clientHeight]');
    assert.ok(box[1] <= PHONE.width && Math.abs(box[0] / box[1] - 9 / 16) < 0.01, `canvas ${box}`);
    const sideways = await step(page, trace);
    assert.equal(await stepsOn(page, trace, sideways, 1000), false, 'steps while sideways');
    await page.setViewport({ ...PHONE, deviceScaleFactor: 3 });
    await until(page, "getComputedStyle(document.getElementById('turn')).display === 'none'", 3000,
      'upright again');
    await until(page, 'canvas.width === canvas.clientWidth * 2', 3000, 'buffer at two pixels a point');
    await page.setViewport(PHONE);

    // Installed for offline play: the worker has the build and controls the page.
    await until(page, 'navigator.serviceWorker.controller', 10000, 'service worker in control');
    const cached = await read(page, "caches.keys().then((k) => k.join(' '))");
    assert.match(cached, /^wobbalon-[0-9a-f]{12}$/);

    // A new build served: its worker takes over and the old build's cache goes.
    const sw = path.join(work, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const VERSION = '([0-9a-f]+)'/,
      "const VERSION = 'ffffffffffff'"));
    for (const copy of ['.br', '.gz']) fs.rmSync(sw + copy, { force: true });
    await loadPlayScene(page, trace, () => page.reload());
    await until(page, "caches.keys().then((k) => k.join(' ') === 'wobbalon-ffffffffffff')", 10000,
      'the new build\'s cache alone');

    // The server gone: the page comes back from the worker and plays.
    await server.stop();
    await loadPlayScene(page, trace, () => page.reload());
    assert.ok(await stepsOn(page, trace, await step(page, trace)), 'steps with the server gone');
    server = await serve(work, server.port);

    const logged = trace.messages.filter((m) => /^warn.*(SEGMENT:|BANNER2|nos4|LLLL)/.test(m));
    assert.deepEqual(logged, [], 'the game\'s debug log among the warnings');
    const errors = trace.messages.filter((m) => /WebGL|GL_INVALID|GL_OUT_OF|pageerror|Aborted/.test(m));
    assert.deepEqual(errors, [], 'errors in the console');

    // The game's page leaves: the pages below have the (shared) software renderer to themselves.
    await page.goto('about:blank');

    if (replayers.length) await recordedRun(browser, server.url, replayers, figures);

    // Endings say so, on a page of their own (a fresh profile: no worker, no cache); `?dev` lets
    // the developer's keys through.
    const failures = [
      { name: 'no WebGL 2', expect: /needs WebGL 2/, prepare: (p) => p.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
        };
      }) },
      { name: 'no wasm', expect: /could not be loaded.*\.wasm: 404/, prepare: async (p) => {
        await p.setRequestInterception(true);
        p.on('request', (r) => (r.url().endsWith('.wasm') ? r.respond({ status: 404, body: '' }) : r.continue()));
      } },
      { name: 'Escape with ?dev', expect: /has ended/, query: '?dev', prepare: () => null,
        then: async (p) => {
          await until(p, 'window.Module && Module.wobTimes.firstFrame', 30000, 'first frame');
          await p.keyboard.press('Escape');
        } },
    ];
    for (const f of failures) {
      const context = await browser.createBrowserContext();
      const p = await context.newPage();
      await p.setViewport(PHONE);
      await f.prepare(p);
      await p.goto(server.url + (f.query || ''));
      if (f.then) await f.then(p);
      assert.match(await message(p), f.expect, f.name);
      await context.close();
    }

    // A phone on "Fast 4G" (9 Mbit/s, 165 ms) seeing the page for the first time.
    const context = await browser.createBrowserContext();
    const slow = await context.newPage();
    await slow.setViewport(PHONE);
    const cdp = await slow.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 165,
      downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 });
    await slow.goto(server.url);
    await until(slow, 'window.Module && Module.wobTimes.firstFrame', 60000, 'first frame on Fast 4G');
    figures.slow = await read(slow, 'Module.wobTimes');
    await context.close();
  } finally {
    await close();
    await server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
  const slow = Object.fromEntries(Object.entries(figures.slow).map(([k, v]) => [k, v.toFixed(0)]));
  console.log(`web: first frame in ${figures.loadMs.toFixed(0)} ms, on Fast 4G in ` +
    `${slow.firstFrame} ms (${(figures.sent / 1e6).toFixed(2)} MB sent; script and data by ` +
    `${slow.downloaded} ms, wasm compiled by ${slow.compiled}, game started by ${slow.started}); ` +
    `${figures.fps.toFixed(1)} frames/s at ${PHONE.width}x${PHONE.height} x${PHONE.deviceScaleFactor}; ` +
    `the drag moved the figure ${figures.moved.toFixed(2)} m` + recordedFigures(figures));
}

const recordedFigures = (figures) => (figures.recorded ? `; a recorded run of ` +
  `${figures.recorded.steps} steps (${figures.recorded.lines} lines) replayed alike` : '');

async function recordedOnly(replayers) {
  if (!replayers.length) throw new Error('browser.cjs: --recorded-only needs --node or --native');
  const server = await serve(site);
  const { browser, close } = await open();
  const figures = {};
  try {
    await recordedRun(browser, server.url, replayers, figures);
  } finally {
    await close();
    await server.stop();
  }
  console.log(`web: ${recordedFigures(figures).slice(2)} by ${replayers.map((r) => r[0]).join(' and ')}`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
