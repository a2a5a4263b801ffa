// Debian's Chromium on its software renderer, at a phone's portrait size, with the page served
// from a folder on 127.0.0.1: shared by the browser test and the frame-rate bench.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const PLAY_SCENE = 'WobbalonPlayVer1.07';
const PHONE = { width: 412, height: 915 };  // CSS pixels of a common phone, portrait
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The browser with a fresh profile, and a page of the phone's size that takes touch.
// close() ends both and removes the profile.
async function open() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wob-chromium-'));
  // Without these the browser reaches for the network at start and stalls where there is none.
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', `--window-size=${PHONE.width},${PHONE.height}`];
  // The sandbox needs user namespaces that root (as in CI containers) does not get.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir: profile, args,
  });
  const page = await browser.newPage();
  await page.setViewport({ ...PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, page, close };
}

// Frames the page shows a second, counted over `ms`.
async function framesPerSecond(page, ms) {
  return page.evaluate((span) => new Promise((resolve) => {
    let frames = 0, first = 0;
    const tick = (t) => {
      if (!first) first = t;
      else ++frames;
      if (t - first < span) requestAnimationFrame(tick);
      else resolve(frames * 1000 / (t - first));
    };
    requestAnimationFrame(tick);
  }), ms);
}

module.exports = { PLAY_SCENE, PHONE, serve, open, framesPerSecond };
