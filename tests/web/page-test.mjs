// The browser build as a player meets it, in Debian's headless Chromium at a phone's size with
// touch: the comic, then the island drawn, a touch that buys the first station, the page closed
// at once and opened again with the station kept, rotations, offline play. Prints the first-frame
// times and the frame times of a busy island, which are measurements, not pass marks.
//
//   node tests/web/page-test.mjs URL [SHOTS_DIR] [BUSY_SAVE]
//
// BUSY_SAVE, when given, is a store file (prefs.sqlite) of a long game: the page is opened on it
// to time the frames of a crowded island.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const [url, shotsDir = 'build/web-test', busySave] = process.argv.slice(2);
if (!url) {
  console.error('usage: node tests/web/page-test.mjs URL [SHOTS_DIR] [BUSY_SAVE]');
  process.exit(2);
}
fs.mkdirSync(shotsDir, { recursive: true });

// Chromium from the setting, or the one on PATH (Debian's).
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set CHROMIUM');
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced: what Chromium writes).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unexpected PNG format');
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
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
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

// How a picture spreads over colours: the share of the commonest colour (quantised to 32 levels
// a channel) and how many colours cover at least 0.2 % of it. A blank or one-colour canvas has
// one colour at ~100 %; a drawn island has sea, sand, grass, stalls and people.
function colourSpread(png, region = null) {
  const { width, height, channels, px } = png;
  const [x0, y0, x1, y1] = region ?? [0, 0, width, height];
  const counts = new Map();
  let n = 0;
  for (let y = y0; y < y1; y += 2)
    for (let x = x0; x < x1; x += 2) {
      const i = (y * width + x) * channels;
      const key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3;
      counts.set(key, (counts.get(key) ?? 0) + 1);
      n++;
    }
  const sorted = [...counts.values()].sort((a, b) => b - a);
  return { top: sorted[0] / n, colours: sorted.filter((c) => c >= n * 0.002).length };
}

async function shot(page, name) {
  const file = path.join(shotsDir, name + '.png');
  const buf = await page.screenshot({ path: file });
  return decodePng(buf);
}

function check(ok, what) {
  if (!ok) {
    console.error('page-test: FAILED: ' + what);
    process.exitCode = 1;
    throw new Error(what);
  }
  console.log('page-test: ok: ' + what);
}

const frames = (page) => page.evaluate(() => {
  const f = window.Module && Module.isleFrames;
  return f ? { count: f.count, firstAt: f.firstAt, scene: f.scene } : null;
});

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) check(false, what + ' (waited ' + seconds + ' s)');
    await page.waitForTimeout(100);
  }
}

// The page's own word on where a player touches to buy the cheapest station still for sale, in
// CSS pixels of the page.
async function stationPoint(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module._isle_station_touch_point) return null;
    const text = Module.UTF8ToString(Module._isle_station_touch_point());
    if (!text) return null;
    const [x, y, w, h, cost] = text.split(',').map(Number);
    const box = Module.canvas.getBoundingClientRect();
    return { x: box.left + x * box.width / w, y: box.top + y * box.height / h, cost };
  });
}

function percentile(values, p) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p * s.length))];
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  // WebGL on the processor.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
         '--disable-component-update', '--no-first-run', '--disable-sync'],
});
const errors = [];
try {
  // A phone: 390x844 points at three pixels a point, touch only.
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                  hasTouch: true };
  const context = await browser.newContext(phone);
  // A phone's vibrator, as the page sees it: every call is kept for the test to read.
  await context.addInitScript(() => {
    window.isleVibrations = [];
    navigator.vibrate = (ms) => { window.isleVibrations.push(ms); return true; };
  });
  const watch = (p) => {
    p.on('pageerror', (e) => errors.push(e.message));
    p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  };
  let page = await context.newPage();
  watch(page);

  // Cold: nothing cached, no save.
  await page.goto(url);
  const cold = await waitFor(page, 'the first frame is drawn', async () => (await frames(page))?.firstAt, 30);
  await waitFor(page, 'the comic opens on a new game',
                async () => (await frames(page))?.scene === 'Scene_Comic', 30);
  // Past the fade-in, which runs on the game's clock: on a loaded machine the frames come slowly,
  // so the test waits for the picture instead of a fixed time.
  let comic;
  await waitFor(page, 'the comic is drawn', async () => {
    comic = colourSpread(await shot(page, '1-comic'));
    return comic.top < 0.6 && comic.colours >= 8;
  }, 30);
  check(comic.top < 0.6 && comic.colours >= 8,
        `the comic is drawn (${comic.colours} colours, the commonest ${(comic.top * 100).toFixed(0)} %)`);

  await waitFor(page, 'the comic leads to the first island',
                async () => (await frames(page))?.scene === 'GameScene', 60);
  const first = await waitFor(page, 'the first station is on screen', () => stationPoint(page), 30);
  await page.waitForTimeout(1000);
  const island = colourSpread(await shot(page, '2-island'));
  check(island.top < 0.5 && island.colours >= 12,
        `the island is drawn (${island.colours} colours, the commonest ${(island.top * 100).toFixed(0)} %)`);

  // Touches, as a player makes them: the plot opens its menu, the menu's button buys it (a
  // tutorial may ask for the same touches first). The moment the station is bought, the player
  // closes the page.
  // Its copies to IndexedDB are held back from here on, as if every copy were still running
  // when the page went: only the quick copy taken as the page closes can keep the purchase.
  await page.evaluate(() => { Module.isleHoldSaveCopies = true; });
  const soundBefore = await page.evaluate(() => Module.SDL2?.audioContext?.state);
  let bought = null;
  for (let touch = 0; touch < 12 && !bought; touch++) {
    const p = await stationPoint(page);
    if (!p) break;
    await page.touchscreen.tap(p.x, p.y);
    for (let wait = 0; wait < 14 && !bought; wait++) {
      const now = await stationPoint(page);
      if (now && now.cost !== first.cost) bought = now;
      else await page.waitForTimeout(50);
    }
  }
  const loading = await page.evaluate(() => Math.max(...Module.isleFrames.ms));
  console.log(`page-test: the longest frame of a new game, scene loads and bakes included: ${loading.toFixed(1)} ms`);
  check(bought, `touches bought the first station (${first.cost} coins); the next costs ${bought?.cost}`);
  const vibrations = await page.evaluate(() => window.isleVibrations);
  check(vibrations.length > 0, `the purchase vibrates the phone (${vibrations.join(', ')} ms)`);
  await page.close({ runBeforeUnload: true });

  // Opened again: the files come from the browser's cache, the game from its saved state.
  page = await context.newPage();
  watch(page);
  await page.goto(url);
  await waitFor(page, 'the game opened again goes to the island, not the comic',
                async () => (await frames(page))?.scene === 'GameScene', 30);
  const kept = await waitFor(page, 'a station is for sale', () => stationPoint(page), 30);
  check(kept.cost === bought.cost,
        `the page closed right after the purchase reopens with it (next station ${kept.cost} coins)`);
  await waitFor(page, 'the quick copy is dropped once IndexedDB holds the save',
                () => page.evaluate(() => Module.isleSaveIdle() &&
                                          localStorage.getItem('isle-save-backup') === null), 30);
  await page.waitForTimeout(1000);
  const again = colourSpread(await shot(page, '3-reopened'));
  check(again.top < 0.5 && again.colours >= 12, 'the reopened island is drawn');
  await page.touchscreen.tap(20, 420);  // the sea: a touch that buys nothing
  await page.waitForTimeout(300);
  // Headless Chromium lets sound start without a touch, so only the state after one is telling.
  check(await page.evaluate(() => Module.SDL2?.audioContext?.state === 'running'),
        `the sound plays after the first touch (before it: ${soundBefore})`);
  check(await page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight &&
                                  document.scrollingElement.scrollWidth <= innerWidth),
        'the page does not scroll');

  // Turned to landscape and back: the canvas follows, at the device's pixel ratio.
  const canvasSize = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await page.setViewportSize({ width: 844, height: 390 });
  const turned = await waitFor(page, 'the canvas follows a rotation', async () => {
    const [w, h] = await canvasSize();
    return w === 844 * 3 && h === 390 * 3 && [w, h];
  }, 10);
  await page.setViewportSize(phone.viewport);
  await waitFor(page, 'the canvas follows the rotation back', async () => {
    const [w, h] = await canvasSize();
    return w === 390 * 3 && h === 844 * 3;
  }, 10);
  check(true, `the canvas follows rotations (${turned.join('x')} in landscape)`);

  // Warm: a reload, the files from the browser's cache.
  await page.reload();
  const warm = await waitFor(page, 'the first frame after reloading', async () => (await frames(page))?.firstAt, 30);
  console.log(`page-test: first drawn frame ${(cold / 1000).toFixed(2)} s cold, ${(warm / 1000).toFixed(2)} s after reloading`);

  // Offline, from the home screen: the service worker serves the page and the game from its copy.
  await waitFor(page, 'the offline copy is ready', () => page.evaluate(async () =>
    !!(await navigator.serviceWorker?.getRegistration())?.active), 30);
  await context.setOffline(true);
  await page.reload();
  await waitFor(page, 'the game plays offline',
                async () => (await frames(page))?.scene === 'GameScene', 30);
  check(true, 'the game opens and plays offline');
  await context.setOffline(false);

  // Frame times: the game's own work per frame on the page's thread, on a busy island.
  if (busySave) {
    const bytes = [...fs.readFileSync(busySave)];
    await page.evaluate(async (data) => {
      const dir = '/save/isle-stalls';
      const FS = Module.FS;
      for (const f of FS.readdir(dir)) if (f.startsWith('prefs.sqlite')) FS.unlink(dir + '/' + f);
      FS.writeFile(dir + '/prefs.sqlite', new Uint8Array(data));
      await new Promise((done) => FS.syncfs(false, done));
    }, bytes);
    // No flush of the running game may land on top of the copied store before the reload.
    await page.evaluate(() => { Module.isleSyncSave = () => {}; });
    await page.reload();
  }
  await waitFor(page, 'the island after the reload', async () => {
    const f = await frames(page);
    return f && f.count > 0 && f.scene && f.scene !== 'Startup' && f.scene !== 'Scene_Comic';
  }, 30);
  const scene = (await frames(page)).scene;
  await page.waitForTimeout(3000);  // settled: loads, bakes and the first tweens done
  await page.evaluate(() => { Module.isleFrames.ms = []; });
  await page.waitForTimeout(10000);
  const ms = await page.evaluate(() => Module.isleFrames.ms);
  await shot(page, '5-busy');
  console.log(`page-test: ${scene}: ${ms.length} frames in 10 s, CPU per frame median ` +
              `${percentile(ms, 0.5).toFixed(2)} ms, p95 ${percentile(ms, 0.95).toFixed(2)} ms, ` +
              `worst ${Math.max(...ms).toFixed(2)} ms`);
  const distinct = [...new Set(errors)];
  check(errors.length === 0, 'the page logged no errors' +
        (errors.length ? ` (${errors.length}): ` + distinct.slice(0, 5).join(' | ') : ''));

  // A page that cannot start says why, in place of its loading bar.
  {
    const p = await (await browser.newContext(phone)).newPage();
    await p.goto(url + '?scene=NoSuchIsland');
    const text = await waitFor(p, 'a page that cannot start says why', () => p.evaluate(() => {
      const m = document.getElementById('message');
      return m && getComputedStyle(m).display !== 'none' && m.textContent;
    }), 30);
    check(/could not start.*NoSuchIsland/.test(text), `a scene that is not there is named: "${text}"`);
  }

  // Browsers that cannot play are told why, on the page (V8 without its compilers has no
  // WebAssembly).
  for (const [flag, word] of [['--disable-webgl', 'WebGL'], ['--js-flags=--jitless', 'WebAssembly']]) {
    const lacking = await chromium.launch({ executablePath: findChromium(), args: [flag] });
    try {
      const p = await (await lacking.newContext(phone)).newPage();
      await p.goto(url);
      const text = await waitFor(p, `a page without ${word} says so`, () => p.evaluate(() => {
        const m = document.getElementById('message');
        return m && getComputedStyle(m).display !== 'none' && m.textContent;
      }), 30);
      check(text.includes(word), `a browser without ${word} is told: "${text}"`);
    } finally {
      await lacking.close();
    }
  }
} catch (e) {
  if (!process.exitCode) {
    console.error('page-test: ' + e.message);
    process.exitCode = 1;
  }
} finally {
  await browser.close();
}
