// Debian's Chromium on its software renderer, as a phone (412 x 915 CSS pixels, portrait, two
// pixels a point, touch, the phone's autoplay policy), with the page served by web/serve.py:
// shared by the browser test and the frame-rate bench.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const PLAY_SCENE = 'WobbalonPlayVer1.07';
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const SERVE = path.join(__dirname, '..', '..', 'web', 'serve.py');

// The site served as ./scripts/web serves it, on a free port (or `port`, to start it again).
// stop() ends the server.
function serve(dir, port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [SERVE, dir, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
    child.on('error', reject);
    child.stdout.once('data', (line) => {
      const url = String(line).trim().split(' ').pop();
      const stop = () => new Promise((done) => {
        if (child.exitCode !== null) return done();
        child.once('exit', done);
        child.kill();
      });
      resolve({ url, port: Number(new URL(url).port), stop });
    });
  });
}

// The browser with a fresh profile, and a page of the phone's size that takes touch.
// close() ends both and removes the profile.
async function open(viewport = PHONE) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wob-chromium-'));
  // Without these the browser reaches for the network at start and stalls where there is none.
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', `--window-size=${viewport.width},${viewport.height}`,
    // A phone's browser: sound only after the page has had a gesture.
    '--autoplay-policy=document-user-activation-required'];
  // The sandbox needs user namespaces that root (as in CI containers) does not get.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir: profile, args,
  });
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, page, close };
}

// The value of `expression` in the page, awaited. Unlike puppeteer's evaluate this is not a
// user gesture, so it lets no sound start on its own.
async function read(page, expression) {
  if (!page.wobSession) page.wobSession = await page.createCDPSession();
  const r = await page.wobSession.send('Runtime.evaluate',
    { expression, awaitPromise: true, returnByValue: true, userGesture: false });
  if (r.exceptionDetails) {
    throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  }
  return r.result.value;
}

// Frames the page shows a second, counted over `ms`.
function framesPerSecond(page, ms) {
  return read(page, `new Promise((resolve) => {
    let frames = 0, first = 0;
    const tick = (t) => {
      if (!first) first = t;
      else ++frames;
      if (t - first < ${ms}) requestAnimationFrame(tick);
      else resolve(frames * 1000 / (t - first));
    };
    requestAnimationFrame(tick);
  })`);
}

module.exports = { PLAY_SCENE, PHONE, serve, open, read, framesPerSecond };
