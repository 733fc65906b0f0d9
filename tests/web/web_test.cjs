// The browser build in a real browser: Debian's chromium, headless, WebGL 2
// on SwiftShader, driven over the DevTools protocol (puppeteer-core) as a
// phone would meet the page: touch input, a portrait or landscape screen,
// storage kept between loads of the same profile.
//
//   node web_test.cjs BUILD_WEB CASE [OUT_DIR]
//
// CASE is one of the cases at the end of this file. Exits 0 when it holds;
// otherwise prints what failed and exits 1. Screenshots go to OUT_DIR.
'use strict';

const puppeteer = require('puppeteer-core');
const http = require('node:http');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const root = path.resolve(process.argv[2] || 'build-web');
const caseName = process.argv[3] || '';
const outDir = path.resolve(process.argv[4] || path.join(root, 'test-shots'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  return ok;
}

// --- a static server for the build folder -----------------------------------

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.json': 'application/json' };
function serve() {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://local').pathname);
    const file = path.join(root, rel === '/' ? 'index.html' : rel);
    if (!file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- PNG pixels, to tell a drawn screen from a blank one ----------------------

// Decodes the 8-bit RGB(A), non-interlaced PNGs the browser writes.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unexpected PNG layout');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('unexpected PNG colour type ' + data[9]);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, px };
}

// Distinct colours (quantised) in the picture: a blank or single-colour
// canvas has one or two, the menu has dozens.
function colourCount(png) {
  const seen = new Set();
  for (let i = 0; i < png.px.length; i += png.channels * 7)
    seen.add(((png.px[i] >> 3) << 10) | ((png.px[i + 1] >> 3) << 5) | (png.px[i + 2] >> 3));
  return seen.size;
}

// --- the browser ---------------------------------------------------------------

async function withBrowser(fn) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glintmaze-web-'));
  const server = await serve();
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--autoplay-policy=user-gesture-required', '--mute-audio'],
  });
  try {
    await fn(browser, `http://127.0.0.1:${server.address().port}/index.html`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// A page held as a phone: touch only, the given CSS size and pixel density,
// collecting what the console says.
async function phonePage(browser, width, height, density = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: density });
  const log = { errors: [], out: [] };
  page.on('console', (m) => {
    if (m.type() === 'error') log.errors.push(m.text());
    else log.out.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  page.glintLog = log;
  page.touch = await page.createCDPSession();
  return page;
}

async function open(page, url, timeoutMs = 30000) {
  page.glintLog.out.length = 0;
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.glintFirstFrameMs !== undefined || window.glintExitCode !== undefined,
                             { timeout: timeoutMs });
}

function frames(page, n) {
  return page.evaluate((count) => new Promise((resolve) => {
    const step = () => (--count <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// Canvas pixels to CSS pixels of the page.
async function toCss(page, x, y) {
  return page.evaluate((px, py) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left + px * r.width / c.width, y: r.top + py * r.height / c.height };
  }, x, y);
}

async function touch(page, x, y) {
  const p = await toCss(page, x, y);
  await page.touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
  await frames(page, 3);
  await page.touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 2);
}

async function controls(page) {
  const text = await page.evaluate(() => Module.ccall('glint_controls', 'string', [], []));
  const lines = text.trim().split('\n');
  const [, w, h] = lines[0].split(' ');
  const list = lines.slice(1).filter((l) => l).map((l) => {
    const [name, left, top, width, height] = l.split(' ');
    return { name, left: +left, top: +top, width: +width, height: +height };
  });
  return { width: +w, height: +h, list };
}

async function tapControl(page, name, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const found = (await controls(page)).list.find((c) => c.name === name);
    if (found) return touch(page, found.left + found.width / 2, found.top + found.height / 2);
    if (Date.now() > until) throw new Error('no control ' + name + ' on screen');
    await frames(page, 5);
  }
}

// Runs a guided autoplay: the game names each touch and waits while this
// makes it, one at a time.
async function playGuided(page, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const step = await page.evaluate(() => ({ code: window.glintExitCode, queue: Module.glintGuide.splice(0) }));
    for (const t of step.queue) {
      if (process.env.WEB_TEST_DEBUG) console.log('guide', JSON.stringify(t));
      if (t.press) {
        const p = await toCss(page, t.x, t.y);
        await page.touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
      } else {
        await page.touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      }
      // The game takes the event in, then the autoplay looks again.
      await frames(page, 2);
      await page.evaluate(() => Module.ccall('glint_guide_done', null, [], []));
    }
    if (step.code !== undefined && step.queue.length === 0) return step.code;
    await frames(page, 1);
  }
  await shot(page, 'guided-timeout');
  throw new Error('the guided run did not end in time: ' + page.glintLog.out.slice(-5).join(' | '));
}

async function waitForEnd(page, timeoutMs) {
  await page.waitForFunction(() => window.glintExitCode !== undefined, { timeout: timeoutMs, polling: 250 });
  return page.evaluate(() => window.glintExitCode);
}

// Saves reach IndexedDB asynchronously; a reload waits for the last flush.
async function savesFlushed(page) {
  await page.waitForFunction(() => !Module.glintSaving(), { timeout: 10000, polling: 50 });
}

function said(page, text) {
  return page.glintLog.out.some((l) => l.includes(text));
}

async function shot(page, name) {
  fs.mkdirSync(outDir, { recursive: true });
  const file = path.join(outDir, name + '.png');
  const png = await page.screenshot({ path: file });
  return decodePng(Buffer.from(png));
}

function noConsoleErrors(page, when) {
  check(page.glintLog.errors.length === 0, `console errors ${when}: ${page.glintLog.errors.join(' | ')}`);
}

// Every control a player could press lies wholly inside the screen.
async function controlsInside(page, where) {
  const c = await controls(page);
  check(c.list.length > 0, `${where}: no controls on screen`);
  for (const k of c.list) {
    const inside = k.left >= -0.5 && k.top >= -0.5 && k.left + k.width <= c.width + 0.5 &&
                   k.top + k.height <= c.height + 0.5;
    check(inside, `${where}: ${k.name} at ${k.left},${k.top} ${k.width}x${k.height} leaves the ${c.width}x${c.height} screen`);
  }
  return c;
}

// --- the cases -----------------------------------------------------------------

const cases = {
  // The page loads without a console error and draws the menu.
  async menu(browser, url) {
    const page = await phonePage(browser, 390, 844);
    await open(page, url);
    await frames(page, 30);
    const png = await shot(page, 'menu-390x844');
    check(colourCount(png) > 20, `the menu looks blank (${colourCount(png)} colours)`);
    check((await controls(page)).list.some((c) => c.name === 'PlayButton'), 'no Play button on the menu');
    const firstFrame = await page.evaluate(() => window.glintFirstFrameMs);
    console.log(`page load to first frame: ${firstFrame.toFixed(0)} ms`);

    // Sound plays once the page has been touched. (Headless chromium lets
    // sound start without a gesture, so the holding back is not seen here.)
    const sound = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    await touch(page, 20, 20);
    await frames(page, 10);
    check(await sound() === 'running', `after the first touch the sound is ${await sound()}`);
    noConsoleErrors(page, 'on the menu');
  },

  // Touches through the level list to stage 1-1, which they clear; after a
  // reload the progress is still there: 1-1 cleared and 1-2 open.
  async taps(browser, url) {
    const page = await phonePage(browser, 390, 844);
    await open(page, url + '?tapguide=1-1');
    const code = await playGuided(page, +(process.env.WEB_TEST_GUIDE_MS || 120000));
    check(code === 0, `the guided run of 1-1 ended with ${code}: ${page.glintLog.out.slice(-3).join(' | ')}`);
    check(said(page, 'autoplay: 1 stage(s) cleared'), 'stage 1-1 was not cleared by the touches');
    await savesFlushed(page);
    noConsoleErrors(page, 'while playing 1-1');

    // With 1-1 cleared, an autoplay of 1-2 plays only 1-2: it is open.
    await open(page, url + '?autoplay=1-2');
    check(await waitForEnd(page, 120000) === 0, 'the autoplay of 1-2 after the reload failed');
    check(said(page, 'autoplay: 1 stage(s) cleared'),
          'after the reload 1-1 was not cleared or 1-2 not open: ' + page.glintLog.out.slice(-2).join(' | '));
    noConsoleErrors(page, 'after the reload');
  },

  // The settings a player changes are there after a reload.
  async settings(browser, url) {
    const page = await phonePage(browser, 390, 844);
    await open(page, url);
    await frames(page, 30);
    await tapControl(page, 'SettingsButton');
    let before = [];
    for (let i = 0; i < 40 && !before.some((n) => n !== 'PlayButton' && n !== 'SettingsButton'); ++i) {
      await frames(page, 5);
      before = (await controls(page)).list.map((c) => c.name);
    }
    await shot(page, 'settings-before');
    const toggle = before.find((n) => /BGM|Music/i.test(n)) || before.find((n) => /Toggle|Switch/i.test(n));
    if (!check(toggle, 'no toggle on the settings screen: ' + before.join(', '))) return;
    const savedBefore = await page.evaluate(() => Module.glintStorageSnapshot());
    await tapControl(page, toggle);
    await frames(page, 10);
    await savesFlushed(page);
    const savedAfter = await page.evaluate(() => Module.glintStorageSnapshot());
    check(savedAfter !== savedBefore, `tapping ${toggle} saved nothing`);
    await open(page, url);
    await frames(page, 10);
    const reloaded = await page.evaluate(() => Module.glintStorageSnapshot());
    check(reloaded === savedAfter, 'the settings file read after the reload is not the one saved');
    noConsoleErrors(page, 'in the settings');
  },

  // The privacy policy opens in a new tab of the player's browser, which
  // gets no handle on the game's page; the game's tab plays on.
  async pages(browser, url) {
    const page = await phonePage(browser, 390, 844);
    let newTabs = 0;
    browser.on('targetcreated', (t) => { if (t.type() === 'page') ++newTabs; });
    await open(page, url);
    // What the game asks of window.open, and the tab it gets (the page's
    // host is not reachable from here; the address asked for is what counts).
    await page.evaluate(() => {
      const real = window.open;
      window.open = function (...args) {
        const w = real.apply(window, args);
        window.glintOpened = { url: args[0], target: args[1], tab: w };
        return w;
      };
    });
    await frames(page, 30);
    await tapControl(page, 'SettingsButton');
    // The new tab puts the game's in the background, where animation
    // frames stop: the touch ends without waiting for one.
    let button;
    for (let i = 0; i < 40 && !button; ++i) {
      await frames(page, 5);
      button = (await controls(page)).list.find((c) => c.name === 'PrivacyPolicyButton');
    }
    if (!check(button, 'no Privacy Policy button in the settings')) return;
    const p = await toCss(page, button.left + button.width / 2, button.top + button.height / 2);
    await page.touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
    await frames(page, 3);
    await page.touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForFunction(() => window.glintOpened !== undefined, { timeout: 10000, polling: 50 }).catch(() => {});
    const asked = await page.evaluate(() => window.glintOpened &&
      { url: window.glintOpened.url, target: window.glintOpened.target, tab: !!window.glintOpened.tab,
        opener: window.glintOpened.tab ? window.glintOpened.tab.opener : 'no tab' });
    if (!check(asked, 'the game did not open the privacy policy')) return;
    check(/^https?:\/\/[^/]+\/glintmaze-privacy-policy\/$/.test(asked.url), `the game opened ${asked.url}`);
    for (let i = 0; i < 100 && newTabs === 0; ++i) await new Promise((r) => setTimeout(r, 50));
    check(asked.target === '_blank' && asked.tab && newTabs === 1, `no new tab for the page (${newTabs} opened)`);
    check(asked.opener === null, "the new tab keeps a handle on the game's page");
    check(!said(page, 'OpenUrl()'), 'the game says the page did not open: ' + page.glintLog.out.slice(-2).join(' | '));
    await page.bringToFront();
    await frames(page, 10);
    check((await controls(page)).list.some((c) => c.name === 'PrivacyPolicyButton'), 'the game stopped drawing');
    noConsoleErrors(page, 'opening the privacy policy');
  },

  // A dense phone screen: the canvas has at most two pixels to the CSS
  // pixel, the menu fills it, and touches land where they are made.
  async density(browser, url) {
    for (const [density, ratio] of [[2, 2], [3, 2]]) {
      const page = await phonePage(browser, 390, 844, density);
      await open(page, url);
      await frames(page, 20);
      const size = await page.evaluate(() => [canvas.width, canvas.height]);
      check(size[0] === 390 * ratio && size[1] === 844 * ratio,
            `at density ${density} the canvas is ${size} for a 390x844 page`);
      const c = await controlsInside(page, `menu at density ${density}`);
      check(c.width === size[0] && c.height === size[1], `the game draws ${c.width}x${c.height} on a ${size} canvas`);
      const png = await shot(page, `menu-390x844-density-${density}`);
      check(colourCount(png) > 20, `the menu at density ${density} looks blank`);
      await tapControl(page, 'PlayButton');
      let names = [];
      for (let i = 0; i < 40 && !names.some((n) => /Level/i.test(n)); ++i) {
        await frames(page, 5);
        names = (await controls(page)).list.map((k) => k.name);
      }
      check(names.some((n) => /Level/i.test(n)), `at density ${density} Play did not reach the level list: ${names}`);
      noConsoleErrors(page, `at density ${density}`);
      await page.close();
    }
  },

  // ?autoplay=1-10 clears the whole of level 1 and leaves 2-1 open.
  async autoplayLevel1(browser, url) {
    const page = await phonePage(browser, 390, 844);
    await open(page, url + '?autoplay=1-10&no-ads');
    check(await waitForEnd(page, 600000) === 0, 'the autoplay of 1-10 failed: ' + page.glintLog.out.slice(-3).join(' | '));
    check(said(page, 'autoplay: 10 stage(s) cleared'), 'level 1 was not cleared: ' + page.glintLog.out.slice(-2).join(' | '));
    await savesFlushed(page);
    await open(page, url + '?autoplay=2-1&no-ads');
    check(await waitForEnd(page, 120000) === 0, 'the autoplay of 2-1 failed');
    check(said(page, 'autoplay: 1 stage(s) cleared'), '2-1 was not open after level 1');
    noConsoleErrors(page, 'in the autoplay');
  },

  // A phone held either way shows every control inside the screen: the
  // menu, the level list and a stage.
  async layout(browser, url) {
    for (const [w, h] of [[390, 844], [844, 390]]) {
      const page = await phonePage(browser, w, h);
      await open(page, url);
      await frames(page, 20);
      const c = await controlsInside(page, `menu at ${w}x${h}`);
      check(c.width === w && c.height === h, `the game draws ${c.width}x${c.height} in a ${w}x${h} page`);
      await shot(page, `menu-${w}x${h}`);
      await tapControl(page, 'PlayButton');
      await frames(page, 40);
      await controlsInside(page, `level list at ${w}x${h}`);
      await shot(page, `levels-${w}x${h}`);
      await open(page, url + '?stage=1-3');
      await frames(page, 90);
      await controlsInside(page, `stage 1-3 at ${w}x${h}`);
      await shot(page, `stage-${w}x${h}`);
      noConsoleErrors(page, `at ${w}x${h}`);
      const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
      check(scroll[0] <= w && scroll[1] <= h, `the page scrolls: ${scroll}`);
      await page.close();
    }
  },

  // Frame times of a stage at 720x1280 (not a test: make web-bench): the
  // game's own (its work and the GPU's, waited for), the page's animation
  // frames as the browser delivered them (the compositor's share too), the
  // download and the start.
  async benchmark(browser, url) {
    const stage = process.env.STAGE || '10-10';
    const page = await phonePage(browser, 720, 1280);
    await open(page, url + `?stage=${stage}&benchmark-frames=600&no-ads`);
    await page.evaluate(() => {
      window.glintFrameStamps = [];
      const stamp = (t) => {
        window.glintFrameStamps.push(t);
        if (window.glintExitCode === undefined) requestAnimationFrame(stamp);
      };
      requestAnimationFrame(stamp);
    });
    check(await waitForEnd(page, 300000) === 0, 'the benchmark run failed');
    const firstFrame = await page.evaluate(() => window.glintFirstFrameMs);
    for (const l of page.glintLog.out) if (/frame ms/.test(l)) console.log(`stage ${stage} at 720x1280: ${l}`);
    const stamps = await page.evaluate(() => window.glintFrameStamps);
    const gaps = stamps.slice(1).map((t, i) => t - stamps[i]).sort((a, b) => a - b);
    if (gaps.length > 0) {
      const late = gaps.filter((g) => g > 1.5 * 1000 / 60).length;
      console.log(`animation frames: median ${gaps[gaps.length >> 1].toFixed(1)} ms, ` +
                  `p99 ${gaps[Math.min(gaps.length - 1, Math.ceil(0.99 * gaps.length) - 1)].toFixed(1)} ms, ` +
                  `${(100 * late / gaps.length).toFixed(1)}% later than a 60 Hz frame`);
    }
    let gzip = 0;
    for (const f of ['index.html', 'glintmaze.js', 'glintmaze.wasm', 'glintmaze.data'])
      gzip += zlib.gzipSync(fs.readFileSync(path.join(root, f)), { level: 9 }).length;
    console.log(`download: ${(gzip / 1e6).toFixed(2)} MB gzip-compressed`);
    console.log(`page load to first frame: ${firstFrame.toFixed(0)} ms`);
  },
};

(async () => {
  const run = cases[caseName];
  if (!run) {
    console.error(`usage: node web_test.cjs BUILD_WEB (${Object.keys(cases).join('|')}) [OUT_DIR]`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`no ${path.join(root, 'index.html')}: run make web first`);
    process.exit(2);
  }
  try {
    await withBrowser(run);
  } catch (e) {
    failures.push(String(e && e.stack || e));
  }
  if (failures.length) {
    for (const f of failures) console.error('FAILED: ' + f);
    process.exit(1);
  }
  console.log(`${caseName}: ok`);
})();
