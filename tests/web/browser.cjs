// The web page in headless Chromium on its software renderer: the game reaches the play
// scene, a touch drag pushes the figure, the picture is not blank, WebGL reports no error,
// and progress written in one page load is there after a reload. Prints the load time and
// the frame rate it saw.
//   node browser.cjs SITE_DIR   (NODE_PATH must reach puppeteer-core)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { PLAY_SCENE, PHONE, serve, open, framesPerSecond } = require('./chromium.cjs');

const site = process.argv[2];

// RGBA rows of a PNG (8-bit RGB or RGBA, as Chromium writes them).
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

// The trace comes through the console, one JSON record a line.
class Trace {
  constructor(page) {
    this.records = [];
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
  const rc = await page.evaluate((l) => Module.ccall('wob_command', 'number', ['string'], [l]), line);
  assert.equal(rc, 0, `command "${line}"`);
  if (!line.startsWith('inspect ')) return null;
  const name = line.slice('inspect '.length);
  return trace.wait((r) => r.kind === 'inspect' && r.name === name, 5000, `inspect ${name}`, from);
}

async function loadPlayScene(page, trace, url) {
  const from = trace.records.length;
  const start = Date.now();
  await page.goto(url);
  await trace.wait((r) => r.kind === 'scene' && r.name === PLAY_SCENE, 30000, 'play scene', from);
  return Date.now() - start;
}

async function drag(page, from, to, ms) {
  const steps = 20;
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; ++i) {
    await new Promise((r) => setTimeout(r, ms / steps));
    const t = i / steps;
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
  }
  return async () => page.touchscreen.touchEnd();
}

async function main() {
  const server = await serve(path.resolve(site));
  const url = `http://127.0.0.1:${server.address().port}/?trace`;
  const { page, close } = await open();
  const figures = {};
  try {
    const trace = new Trace(page);

    figures.loadMs = await loadPlayScene(page, trace, url);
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

    const png = await page.screenshot({ type: 'png' });
    // Kept beside the site for a look.
    fs.writeFileSync(path.join(path.resolve(site), '..', 'browser-test.png'), png);
    const shot = decodePng(png);
    const colours = new Set();
    for (let i = 0; i < shot.rgba.length; i += 4 * 97) colours.add(shot.rgba.readUInt32BE(i));
    assert.ok(colours.size > 50, `the picture has ${colours.size} colours: blank`);

    // A cleared stage is progress; it must survive the reload.
    const syncs = await page.evaluate(() => Module.storeSyncs);
    await command(page, trace, 'call Skin0 PlayerController OnComp');
    await page.waitForFunction((n) => Module.storeSyncs > n && !Module.storeSyncPending(),
      { timeout: 10000 }, syncs);
    await loadPlayScene(page, trace, url);
    const stage = await command(page, trace, 'inspect StageController');
    assert.equal(stage.components.StageController.isNow, 2, 'the stage after the reload');

    const glErrors = trace.messages.filter((m) => /WebGL|GL_INVALID|GL_OUT_OF|pageerror|Aborted/.test(m));
    assert.deepEqual(glErrors, [], 'errors in the console');
  } finally {
    await close();
    server.close();
  }
  console.log(`web: play scene in ${figures.loadMs} ms, ${figures.fps.toFixed(1)} frames/s at ` +
    `${PHONE.width}x${PHONE.height}, the drag moved the figure ${figures.moved.toFixed(2)} m`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
