// The browser build in a real headless Chromium (Debian's), driven by playwright-core:
// the menu drawn, no console errors, real touches that close the notice, unlock the
// sound inside the gesture and play a set of five to the reward scene, preferences
// kept across a reload, Escape and the browser's back, two tabs' preferences and the
// history's one keeper, the page's words when the game cannot start, and the game
// loaded again with the server gone. First, a first visit on a slow mobile link
// (DevTools' throttling): every byte fetched once, the loading screen at once, the
// menu soon, and a reload and an offline start fast; then every card played to its
// reward scene by keys alone, by one switch and by taps alone (the desktop's robot in
// the page), and a game controller through the Gamepad API.
//
// usage: node browser.test.js SITE_DIR   (NODE_PATH holds playwright-core)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const site = path.resolve(process.argv[2] || '.');
const chromiumPath = process.env.TT_CHROMIUM || '/usr/bin/chromium';
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.data': 'application/octet-stream' };

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
  return ok;
}

const zipped = new Map();
function gzipped(file) {
  if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
  return zipped.get(file);
}

// A static server on a free loopback port; close() drops every connection (offline).
function serve(dir) {
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, rel);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    // Compressed as any static host sends text and wasm; pictures and sounds are compressed already.
    if (/\.(html|js|wasm|json|webmanifest)$/.test(file) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip' }).end(gzipped(file));
      return;
    }
    res.writeHead(200, headers);
    fs.createReadStream(file).pipe(res);
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: 'http://127.0.0.1:' + server.address().port + '/',
    close: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(() => done()); }),
  })));
}

// Just enough PNG for Chromium's screenshots: 8-bit RGB or RGBA, no interlace.
function decodePng(buf) {
  let pos = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), tag = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (tag === 'IHDR') { w = body.readUInt32BE(0); h = body.readUInt32BE(4); type = body[9]; }
    if (tag === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = w * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(w * h * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = 0;
      if (f === 1) p = a; else if (f === 2) p = b; else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c); p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < w; x++) {
      px[(y * w + x) * 4] = line[x * bpp]; px[(y * w + x) * 4 + 1] = line[x * bpp + 1];
      px[(y * w + x) * 4 + 2] = line[x * bpp + 2]; px[(y * w + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return { w, h, px };
}

// The mean colour of a region given in parts of the picture (0..1).
function mean(img, x0, y0, x1, y1) {
  let r = 0, g = 0, b = 0, n = 0;
  for (let y = Math.floor(y0 * img.h); y < Math.floor(y1 * img.h); y++) {
    for (let x = Math.floor(x0 * img.w); x < Math.floor(x1 * img.w); x++) {
      const i = (y * img.w + x) * 4;
      r += img.px[i]; g += img.px[i + 1]; b += img.px[i + 2]; n++;
    }
  }
  return { r: r / n, g: g / n, b: b / n };
}
// How many pixels of a region are close to a colour.
function share(img, x0, y0, x1, y1, want, tol) {
  let hit = 0, n = 0;
  for (let y = Math.floor(y0 * img.h); y < Math.floor(y1 * img.h); y++) {
    for (let x = Math.floor(x0 * img.w); x < Math.floor(x1 * img.w); x++) {
      const i = (y * img.w + x) * 4;
      n++;
      if (Math.abs(img.px[i] - want[0]) <= tol && Math.abs(img.px[i + 1] - want[1]) <= tol && Math.abs(img.px[i + 2] - want[2]) <= tol) hit++;
    }
  }
  return hit / n;
}

// The part of a region whose pixels pass a test.
function count(img, x0, y0, x1, y1, test) {
  let hit = 0, n = 0;
  for (let y = Math.floor(y0 * img.h); y < Math.floor(y1 * img.h); y++) {
    for (let x = Math.floor(x0 * img.w); x < Math.floor(x1 * img.w); x++) {
      const i = (y * img.w + x) * 4;
      n++;
      if (test(img.px[i], img.px[i + 1], img.px[i + 2])) hit++;
    }
  }
  return hit / n;
}

// A first visit on a phone's slow link: 400 KB/s down, 150 ms latency, as DevTools
// emulates it. Bytes are counted from the DevTools protocol's network events, the
// worker's fetches too; times are the page's own, from the start of navigation.
const SLOW = { offline: false, latency: 150, downloadThroughput: 400 * 1024, uploadThroughput: 400 * 1024 };
// A tablet's page (1024x768 at density 2, touch) with its console errors collected and
// a DevTools session that reads it without counting as a gesture (page.evaluate would
// unlock the sound itself).
async function tabletPage(browser) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, hasTouch: true });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const cdp = await context.newCDPSession(page);
  return { context, page, errors, cdp };
}

async function firstVisit(browser, server) {
  const { context, page, errors, cdp } = await tabletPage(browser);
  const fetched = [];
  let bytes = 0;
  const urls = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => {
    bytes += e.encodedDataLength;
    if (e.encodedDataLength > 0) fetched.push(new URL(urls.get(e.requestId) || 'http://x/?').pathname.slice(1) || './');
  });
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', SLOW);
  // The worker's own fetches, which the page's session does not see.
  const worker = [];
  context.on('request', (r) => { if (r.serviceWorker() && !/\/sw\.js(\?|$)/.test(r.url())) worker.push(r); });
  // A navigation may drop an evaluation without an answer: each gets two seconds.
  const js = (expression) => Promise.race([
    cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true }).then((r) => r.result.value),
    new Promise((resolve) => setTimeout(() => resolve(null), 2000))]);
  const probe = "typeof Module !== 'undefined' && Module.calledRun && Module.ccall ? JSON.parse(Module.ccall('tt_test_probe', 'string', [], [])) : {}";
  const wait = async (what, expression, seconds) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const v = await js(expression).catch(() => null);
      if (v) return v;
      if (Date.now() > end) { check(false, what); return null; }
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  const shot = async (name) => fs.writeFileSync(path.join(site, '..', name),
    Buffer.from((await cdp.send('Page.captureScreenshot', { format: 'png' })).data, 'base64'));

  await page.goto(server.url, { waitUntil: 'commit' });
  const splashAt = await wait('the loading screen is drawn', 'window.Module && Module.ttSplashAt', 20);
  await shot('loading-test.png');
  const frameAt = await wait('the game draws its first frame', 'window.Module && Module.ttFirstFrameAt', 20);
  const menuAt = await wait('the menu comes', '(' + probe + ").scene === 'menu' && performance.now()", 30);
  await wait('the menu settled', '(' + probe + ').time > 3', 20);
  await shot('menu-first-visit.png');
  await wait('the service worker takes over', 'navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)', 60);
  await new Promise((r) => setTimeout(r, 500));
  const workerBytes = (await Promise.all(worker.map((r) => r.sizes().then((z) => z.responseBodySize + z.responseHeadersSize).catch(() => 0))))
    .reduce((a, b) => a + b, 0);
  const all = bytes + workerBytes;
  const s = (t) => (t / 1000).toFixed(2) + ' s';
  console.log('     first visit at 400 KB/s, 150 ms: loading screen ' + s(splashAt) + ', first frame ' + s(frameAt) +
    ', menu ' + s(menuAt) + ', ' + (all / 1e6).toFixed(2) + ' MB (' + fetched.length + ' fetches by the page, ' +
    worker.length + ' by the worker)');
  check(splashAt < 1000, 'the loading screen is drawn within 1 s (' + s(splashAt) + ')');
  check(menuAt < 4000, 'the menu within 4 s (' + s(menuAt) + ')');
  check(all <= 1.5e6, 'the first visit downloads at most 1.5 MB (' + (all / 1e6).toFixed(2) + ' MB)');
  const twice = fetched.filter((f, i) => fetched.indexOf(f) !== i);
  check(twice.length === 0 && worker.length === 0, 'every file is fetched once (again: ' +
    JSON.stringify(twice.concat(worker.map((r) => r.url()))) + ')');

  // From the worker's cache: a reload, and a start with no network at all.
  for (const [what, conditions] of [['a reload', SLOW], ['an offline start', { ...SLOW, offline: true }]]) {
    await cdp.send('Network.emulateNetworkConditions', conditions);
    await page.reload({ waitUntil: 'commit' });
    const at = await wait(what + ' draws', 'window.Module && Module.ttFirstFrameAt', 20);
    const menu = await wait(what + ' reaches the menu', '(' + probe + ").scene === 'menu' && performance.now()", 20);
    console.log('     ' + what + ': first frame ' + s(at) + ', menu ' + s(menu));
    check(at < 1000, what + ' draws within 1 s (' + s(at) + ')');
  }
  check(errors.length === 0, 'no console errors on the slow link' + (errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''));
  await context.close();
}

// Every card played by the desktop's robot inside the page (the test site's hook), one
// page for each way a child may play: keys alone, one switch scanning, taps alone. Its
// keys and touches are dispatched as the page's own events, so they reach the game
// through the same handlers a keyboard or a finger does; its game runs on the headless
// clock, several frames to each of the page's, and the reward scene of each card's set
// is seen through the probe.
const ROBOT_SPEED = 60;  // at most, engine frames of 1/60 s to each of the page's (those that fit in 12 ms)
async function robotRounds(browser, server) {
  const play = async (input) => {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1, hasTouch: true });
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    // Read through DevTools, which is no gesture: the sound stays locked, and its clips
    // run on the game's clock, as the desktop's headless ones do.
    const cdp = await context.newCDPSession(page);
    const js = (expression) => cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false })
      .then((v) => v.result.value, () => null);
    const probe = async () => JSON.parse(await js("typeof Module !== 'undefined' && Module.calledRun && Module.ccall ? " +
      "Module.ccall('tt_test_probe', 'string', [], []) : '{}'") || '{}');
    const t0 = Date.now();
    await page.goto(server.url);
    let p = {};
    for (const stop = Date.now() + 30000; Date.now() < stop && !(p.scene === 'menu' && p.time > 2); ) {
      await new Promise((r) => setTimeout(r, 200));
      p = await probe();
    }
    const round = JSON.parse(await js("Module.ccall('tt_test_autoplay', 'string', ['string', 'number', 'number'], ['" +
      input + "', 7, " + ROBOT_SPEED + '])') || '[]');
    const end = Date.now() + 300 * 1000;
    while (Date.now() < end) {
      await new Promise((r) => setTimeout(r, 500));
      p = await probe();
      if (p.robot && !p.robot.running) break;
    }
    const r = p.robot || {};
    const cards = new Set(round.map((t) => t.card));
    const missed = round.filter((t) => t.sets && !(r.sets || {})[t.scene]).map((t) => t.card + ' (' + t.scene + ')');
    console.log('     ' + input + ' in the page: ' + ((Date.now() - t0) / 1000).toFixed(1) + ' s, ' + (p.time || 0).toFixed(0) +
      ' s of game time; ' + (r.summary || JSON.stringify(r).slice(0, 300)));
    await context.close();
    return { input, round, cards, missed, r, errors };
  };
  const runs = await Promise.all(['keys', 'switch', 'taps'].map(play));
  for (const { input, round, cards, missed, r, errors } of runs) {
    const scenes = round.filter((t) => t.sets).length;
    check(cards.size === 7 && scenes === 10, input + ': the robot\'s round goes to every card of the menu at both ranges (' +
      cards.size + ' cards, ' + scenes + ' scenes with sets)');
    check(r.failure === '' && !r.running && missed.length === 0, input + ': a set of every card reaches the reward scene' +
      (r.failure ? ': ' + r.failure : '') + (missed.length ? ' (none in ' + missed.join(', ') + ')' : ''));
    const line = r.summary || '';
    check(/, 0 speech overlaps/.test(line) && /, 0 wrong answers unheard/.test(line), input + ': one voice at a time, and every wrong answer heard');
    if (input === 'taps') check(/, 0 presses slid past a tap/.test(line), 'taps: no press ever slid into a drag');
    else check(/ 0 drags by the pointer, 0 taps by the pointer/.test(line), input + ': every touch made by the highlight');
    check(errors.length === 0, input + ': no console errors' + (errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''));
  }
}

// A game controller through the browser's Gamepad API, which the game polls each frame:
// navigator.getGamepads() answers with a standard-mapping pad the test holds, its
// buttons and stick changed over frames. The d-pad and the stick move the highlight
// (the stick only past its dead zone), A opens a card and B goes back home.
async function gamepad(browser, server) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true });
  await context.addInitScript(() => {
    const pad = { buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })), axes: [0, 0, 0, 0] };
    window.ttPad = pad;
    Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => [{
      id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
      axes: pad.axes.slice(), buttons: pad.buttons.map((b) => ({ ...b })) }] });
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const probe = () => page.evaluate(() => JSON.parse(Module.ccall('tt_test_probe', 'string', [], []))).catch(() => ({}));
  const until = async (what, test, seconds) => {
    for (const end = Date.now() + seconds * 1000; ;) {
      const q = await probe();
      if (test(q)) return q;
      if (Date.now() > end) { check(false, what + ' (last: ' + JSON.stringify({ scene: q.scene, focus: q.focus }) + ')'); return null; }
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  const frames = async (n) => {
    const q = await probe();
    await until(n + ' frames drawn', (r) => r.time >= q.time + n / 60, 5);
  };
  // A button held for some frames, then let go (the game acts on the press).
  const press = async (button) => {
    await page.evaluate((b) => { ttPad.buttons[b].pressed = true; ttPad.buttons[b].value = 1; }, button);
    await frames(4);
    await page.evaluate((b) => { ttPad.buttons[b].pressed = false; ttPad.buttons[b].value = 0; }, button);
    await frames(4);
  };
  const stick = async (x, y) => {
    await page.evaluate(([ax, ay]) => { ttPad.axes[0] = ax; ttPad.axes[1] = ay; }, [x, y]);
    await frames(4);
    await page.evaluate(() => { ttPad.axes[0] = 0; ttPad.axes[1] = 0; });
    await frames(4);
  };
  const A = 0, B = 1, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
  await page.goto(server.url);
  let p = await until('the menu for the game controller', (q) => q.scene === 'menu' && q.frames > 5 &&
    (q.texts || []).some((t) => t.t === 'For grown-ups'), 30);
  // The privacy notice, once grown in, is closed by a tap: the controller plays the menu behind it.
  p = p && await until('the notice settled', (q) => q.time >= p.time + 2, 30);
  if (!p) return context.close();
  const close = p.buttons.find((b) => /Close/.test(b.name));
  if (!check(!!close, 'the notice has its close button')) return context.close();
  await page.touchscreen.tap(close.x * 1024 / p.width, close.y * 768 / p.height);
  p = await until('the notice closed', (q) => !(q.texts || []).some((t) => t.t === 'For grown-ups'), 10);
  if (!p) return context.close();
  await press(RIGHT);
  p = await until('a press of the d-pad shows the highlight', (q) => !!q.focus, 5);
  if (!p) return context.close();
  // Each way in turn: each press moves the highlight that way, or it stays at the edge.
  const moves = [];
  for (const [name, act, axis, sign] of [['d-pad right', () => press(RIGHT), 'x', 1], ['d-pad down', () => press(DOWN), 'y', 1],
    ['d-pad left', () => press(LEFT), 'x', -1], ['d-pad up', () => press(UP), 'y', -1],
    ['stick right', () => stick(0.9, 0), 'x', 1], ['stick left', () => stick(-0.9, 0), 'x', -1]]) {
    const before = await probe();
    await act();
    const after = await probe();
    const moved = after.focus !== before.focus;
    const way = (after.focusAt[axis] - before.focusAt[axis]) * sign;
    moves.push(name + ': ' + before.focus + ' -> ' + after.focus);
    check(moved && way > 0, name + ' moves the highlight that way (' + before.focus + ' to ' + after.focus + ')');
  }
  let before = await probe();
  await stick(0.3, 0.3);
  check((await probe()).focus === before.focus, 'the stick inside its dead zone moves nothing (' + before.focus + ')');
  // To the Add card by the d-pad, then A opens it and B goes home.
  for (let i = 0; i < 20; i++) {
    p = await probe();
    if (p.focus === 'AdditionCard') break;
    const add = (p.texts || []).find((t) => t.t === 'Add');
    if (!add) break;
    const dx = add.x - p.focusAt.x, dy = add.y - p.focusAt.y;
    await press(Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? RIGHT : LEFT) : (dy > 0 ? DOWN : UP));
  }
  if (check(p.focus === 'AdditionCard', 'the d-pad reaches the Add card (' + p.focus + ')')) {
    await press(A);
    p = await until('A on the card opens the activity', (q) => /^addition/.test(q.scene || ''), 10);
    if (p) {
      check(true, 'A on the Add card opens ' + p.scene);
      await until('the activity settled', (q) => q.time >= p.time + 1, 10);
      await press(B);
      if (await until('B goes back to the menu', (q) => q.scene === 'menu', 10)) check(true, 'B in the activity goes back to the menu');
    }
  }
  check(errors.length === 0, 'no console errors with the game controller' + (errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''));
  await context.close();
}

async function main() {
  const server = await serve(site);
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    // WebGL on the CPU: the machines that run the tests have no GPU.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
  const started = Date.now();
  try {
    await firstVisit(browser, server);
    await robotRounds(browser, server);
    await gamepad(browser, server);
    const { context, page, errors, cdp } = await tabletPage(browser);
    const js = async (expression) => {
      const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
      if (r.exceptionDetails) throw new Error(expression + ': ' + r.exceptionDetails.text);
      return r.result.value;
    };
    const probe = async () => JSON.parse(await js("typeof Module !== 'undefined' && Module.calledRun && Module.ccall ? Module.ccall('tt_test_probe', 'string', [], []) : '{}'"));
    const until = async (what, test, seconds) => {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const p = await probe().catch(() => ({}));
        if (test(p)) return p;
        if (Date.now() > end) { check(false, what + ' (last: ' + JSON.stringify(p).slice(0, 300) + ')'); return null; }
        await new Promise((r) => setTimeout(r, 100));
      }
    };
    const css = (p, at) => ({ x: at.x * 1024 / p.width, y: at.y * 768 / p.height });
    const tap = async (p, at) => { const c = css(p, at); await page.touchscreen.tap(c.x, c.y); };
    const text = (p, t) => (p.texts || []).find((x) => x.t === t);
    const button = (q, name) => (q.buttons || []).find((b) => b.name === name);

    // ---- the menu, drawn ----
    await page.goto(server.url);
    let p = await until('the menu with the privacy notice', (q) => q.scene === 'menu' && text(q, 'For grown-ups') && q.frames > 5, 30);
    if (!p) return;
    check(p.width === 2048 && p.height === 1536, 'canvas is CSS size times the pixel ratio (' + p.width + 'x' + p.height + ')');
    check(p.touch === true, 'a touch device reads touches');
    check(!p.buttons.some((b) => b.name === 'QuitButton'), 'no quit button: a page cannot quit');
    check(await js('Module.ttAudioContext === undefined'), 'no sound before a gesture');
    // The notice grows in and the title fades in: wait in game time, which a loaded machine slows.
    if (!await until('the menu settled', (q) => q.time >= p.time + 2, 30)) return;
    const shotPng = Buffer.from((await cdp.send('Page.captureScreenshot', { format: 'png' })).data, 'base64');
    const shot = decodePng(shotPng);
    // Kept beside the build, to look at when a check below fails.
    fs.writeFileSync(path.join(site, '..', 'menu-test.png'), shotPng);
    const sky = mean(shot, 0.02, 0.02, 0.12, 0.1), grass = mean(shot, 0.3, 0.93, 0.7, 0.97);
    check(shot.w === 1024 && shot.h === 768, 'screenshot of the whole page (' + shot.w + 'x' + shot.h + ')');
    check(sky.b > sky.r + 20, 'sky at the top is blue (' + JSON.stringify(sky) + ')');
    check(grass.g > grass.b + 20, 'grass at the bottom is green (' + JSON.stringify(grass) + ')');
    check(share(shot, 0.25, 0.3, 0.75, 0.5, [255, 248, 225], 25) > 0.5, 'the notice is a cream panel in the middle');
    const reddish = count(shot, 0.3, 0.03, 0.7, 0.15, (r, g, b) => r > g + 25 && r > b + 30);
    check(reddish > 0.06 && reddish < 0.6, 'the title is drawn in red-brown letters (' + reddish.toFixed(2) + ' of its band)');
    check(share(shot, 0.2, 0.35, 0.8, 0.55, [50, 50, 70], 50) > 0.01, 'the notice has dark text');

    // ---- a tap closes the notice and starts the sound inside the gesture ----
    await js("window.ttMouseDowns = 0; addEventListener('mousedown', () => window.ttMouseDowns++, true)");
    const closeOf = (q) => q.buttons.find((b) => /Close|Ok|Privacy.*Button/i.test(b.name) && b.name !== 'PrivacyButton') ||
      q.buttons.filter((b) => b.y > q.height * 0.5 && b.y < q.height * 0.8 && Math.abs(b.x - q.width / 2) < q.width * 0.1)[0];
    const close = closeOf(p);
    if (!check(!!close, 'the notice has a close button')) return;
    await tap(p, close);
    p = await until('the notice closes', (q) => q.scene === 'menu' && !text(q, 'For grown-ups'), 5);
    check(await js("!!Module.ttAudioContext && Module.ttAudioContext.state === 'running'"), 'the audio context runs after the tap');
    check(await js('Module.ttAudioStartedInGesture === true'), 'the audio context was started inside the gesture');
    check(await js('window.ttMouseDowns') === 0, 'a touch never also arrives as a mouse press');

    // ---- a set of five through real touches, to the reward scene ----
    await until('the menu has settled', (q) => q.scene === 'menu' && text(q, 'Add'), 5);
    p = await probe();
    await tap(p, text(p, 'Add'));
    p = await until('a tap on the card opens the activity', (q) => /^addition/.test(q.scene || ''), 10);
    if (!p) return;
    const activity = p.scene;
    let answered = new Set();
    const end = Date.now() + 150 * 1000;
    while (Date.now() < end) {
      p = await probe();
      if (p.scene === 'winscene') break;
      const board = (p.texts || []).find((t) => /^\s*\d+\s*[+-]\s*\d+/.test(t.t));
      if (board) {
        const m = board.t.match(/(\d+)\s*([+-])\s*(\d+)/);
        const answer = String(m[2] === '+' ? +m[1] + +m[3] : +m[1] - +m[3]);
        const option = (p.texts || []).find((t) => t.t === answer && t !== board);
        if (option && option.y > 0 && option.y < p.height) {
          await tap(p, option);
          answered.add(board.t);
        }
      }
      await new Promise((r) => setTimeout(r, 400));
    }
    check(p.scene === 'winscene', 'five answers in ' + activity + ' reach winscene (' + answered.size + ' questions seen)');

    // ---- preferences survive a reload ----
    await page.reload();
    p = await until('the menu after a reload', (q) => q.scene === 'menu' && text(q, 'Add') && q.frames > 5, 30);
    check(p && !text(p, 'For grown-ups'), 'the closed notice stays closed after a reload');
    // And what was played: the history's file is kept on IndexedDB beside them.
    const kept = await js("(() => { try { return JSON.parse(FS.readFile('/prefs/history.json', { encoding: 'utf8' }))" +
      ".records.filter((r) => /^addition/.test(r.scene)).length; } catch (e) { return -1; } })()");
    check(kept >= 5, 'the answers of the set are in the history after a reload (' + kept + ')');

    // ---- keys alone: the arrows reach a card, Enter opens it, a set answered by Enter ----
    {
      await until('the menu before the keys', (q) => q.scene === 'menu' && text(q, 'Add'), 10);
      // Arrows towards a place on the canvas until the highlight is there.
      const keysTo = async (what, at, there) => {
        let q = await probe();
        for (let i = 0; i < 30; i++) {
          if (q.focusAt && there(q)) return q;
          let key = 'Tab';
          if (q.focusAt && i < 20) {
            const dx = at(q).x - q.focusAt.x, dy = at(q).y - q.focusAt.y;
            key = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft') : (dy > 0 ? 'ArrowDown' : 'ArrowUp');
          }
          await page.keyboard.press(key);
          await new Promise((r) => setTimeout(r, 120));
          q = await probe();
        }
        check(false, 'the keys reach ' + what + ' (last: ' + JSON.stringify(q.focus) + ')');
        return null;
      };
      await page.keyboard.press('Tab');
      p = await until('a key shows the highlight', (q) => !!q.focus, 5);
      p = p && await keysTo('the Add card', (q) => text(q, 'Add') || { x: -1e9, y: -1e9 }, (q) => q.focus === 'AdditionCard');
      check(await js('window.scrollY === 0 && document.activeElement === document.body'),
        'the page neither scrolls nor moves its focus under the keys');
      if (p) {
        await page.keyboard.press('Enter');
        p = await until('Enter opens the activity', (q) => /^addition/.test(q.scene || ''), 10);
        check(!!p, 'the arrows reach the Add card and Enter opens it (' + (p && p.scene) + ')');
      }
      // A whole set by keys alone: each question's answer reached by the arrows, given by Enter.
      const boardOf = (q) => (q.texts || []).find((t) => /^\s*\d+\s*[+-]\s*\d+\s*=\s*\?/.test(t.t));
      let byKeys = 0;  // once given, the board shows the answer until the next question
      const keysEnd = Date.now() + 150 * 1000;
      while (p && Date.now() < keysEnd) {
        p = await probe();
        if (p.scene === 'winscene') break;
        const board = boardOf(p);
        if (!board) {
          await new Promise((r) => setTimeout(r, 300));
          continue;
        }
        const m = board.t.match(/(\d+)\s*([+-])\s*(\d+)/);
        const answer = String(m[2] === '+' ? +m[1] + +m[3] : +m[1] - +m[3]);
        const optionAt = (q) => (q.texts || []).find((t) => t.t === answer && t.y > 0 && t.y < q.height) || { x: -1e9, y: -1e9 };
        if (!await until('its answer on the screen', (q) => optionAt(q).x > -1e9, 10)) break;
        if (!await keysTo('the answer ' + answer, optionAt,
          (q) => Math.hypot(q.focusAt.x - optionAt(q).x, q.focusAt.y - optionAt(q).y) < 0.04 * q.height)) break;
        await page.keyboard.press('Enter');
        const said = await until('Enter gives the answer', (q) => (q.texts || []).some((t) => t.t.replace(/\s+/g, '') === board.t.replace(/\s+/g, '').replace('?', answer)), 5);
        if (!check(!!said, 'the arrows reach the answer and Enter gives it (' + board.t + ' ' + answer + ')')) break;
        byKeys++;
      }
      check(p && p.scene === 'winscene', 'five answers by keys alone reach winscene (' + byKeys + ' given by Enter)');
      await page.keyboard.press('Escape');
      await until('home again after the keys', (q) => q.scene === 'menu', 10);
    }

    // ---- back and Escape do what Escape does on the desktop ----
    // Tapped first (a browser skips history entries a page pushed untouched).
    await until('the menu before the back', (q) => q.scene === 'menu' && text(q, 'Add'), 10);
    p = await probe();
    await tap(p, text(p, 'Add'));
    await until('an activity to go back from', (q) => /^addition/.test(q.scene || ''), 10);
    await page.waitForFunction(() => history.state && history.state.tallytots, null, { timeout: 5000 }).catch(() => {});
    await page.keyboard.press('Escape');
    p = await until('Escape in an activity goes home', (q) => q.scene === 'menu', 10);
    const quitShown = (q) => (q.buttons || []).some((b) => b.name === 'YesButton');
    await page.goBack({ waitUntil: 'commit' }).catch(() => {});
    p = await until('the browser\'s back in the menu asks "stop playing?"', (q) => q.scene === 'menu' && quitShown(q), 5);
    check(!!p && page.url().startsWith(server.url), 'the back at the menu stays on the page and asks first');
    p = await until('the question grown in', (q) => q.time >= p.time + 0.7, 10);
    await tap(p, button(p, 'NoButton'));
    p = await until('"play on" closes the question', (q) => !quitShown(q), 5);
    await page.keyboard.press('Escape');
    p = await until('Escape at the menu asks too', (q) => quitShown(q), 5);
    // Asked: the next back leaves.
    await page.goBack({ waitUntil: 'commit' }).catch(() => {});
    const left = await page.waitForURL((u) => !String(u).startsWith(server.url), { timeout: 5000 }).then(() => true, () => false);
    check(left, 'a second back leaves the page (' + page.url() + ')');
    await page.goto(server.url);
    p = await until('the menu again after leaving', (q) => q.scene === 'menu' && text(q, 'Add') && q.frames > 5, 30);

    // ---- a grown-up past the gate: what was played, and the table downloaded ----
    const fromWords = (w) => {
      const n = { one: 1, two: 2, three: 3, four: 4, five: 5, six: 6, seven: 7, eight: 8, nine: 9, ten: 10,
        eleven: 11, twelve: 12, thirteen: 13, fourteen: 14, fifteen: 15, sixteen: 16, seventeen: 17,
        eighteen: 18, nineteen: 19, twenty: 20, thirty: 30, forty: 40, fifty: 50, sixty: 60, seventy: 70,
        eighty: 80, ninety: 90 };
      let v = 0;
      for (const t of w.toLowerCase().replace(/-/g, ' ').split(/\s+/)) {
        if (t === 'hundred') v *= 100; else if (n[t]) v += n[t]; else if (t !== 'and' && t) return -1;
      }
      return v;
    };
    p = await probe();
    if (check(!!button(p, 'ProgressButton'), 'the menu has the grown-ups\' progress button')) {
      await tap(p, button(p, 'ProgressButton'));
      p = await until('the gate asks a number in words', (q) => (q.texts || []).some((t) => / hundred/.test(t.t)), 5);
      const asked = p ? fromWords(p.texts.find((t) => / hundred/.test(t.t)).t) : -1;
      check(asked >= 100 && asked <= 999, 'the gate\'s number reads as three digits (' + asked + ')');
      // The gate grows in: its keys are where they stay once a second of game time has passed.
      if (p) await until('the gate settled', (q) => q.time >= p.time + 1, 10);
      for (const d of String(asked)) {
        const q = await probe();
        if (!check(!!button(q, 'Key' + d), 'the gate has a key ' + d)) break;
        await tap(q, button(q, 'Key' + d));
        await until('the key pressed', (r) => r.time >= q.time + 0.3, 5);
      }
      p = await until('the progress screen past the gate', (q) => q.scene === 'progress' && text(q, 'Sets finished'), 10);
      if (p) {
        await until('the screen settled', (q) => q.time >= p.time + 1, 10);
        fs.writeFileSync(path.join(site, '..', 'progress-test.png'),
          Buffer.from((await cdp.send('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
        const download = page.waitForEvent('download', { timeout: 10000 }).catch(() => null);
        await tap(p, button(p, 'ExportButton'));
        const got = await download;
        if (check(!!got, 'the export is a download')) {
          check(/^tallytots-history-\d{4}-\d{2}-\d{2}\.csv$/.test(got.suggestedFilename()), 'named by the day (' + got.suggestedFilename() + ')');
          const csv = fs.readFileSync(await got.path(), 'utf8').replace(/^\uFEFF/, '').split('\r\n').filter((l) => l);
          check(csv[0] === 'date,time,activity,question,answers tried,first try right,seconds', 'a header row (' + csv[0] + ')');
          check(csv.filter((l) => /,addition,/.test(l)).length >= 5, 'a row for each answer of the set (' + (csv.length - 1) + ' rows)');
        }
        p = await until('the dialog says it was downloaded', (q) => (q.texts || []).some((t) => /downloaded/.test(t.t)), 5);
      }
    }

    // ---- two tabs keep each other's settings; the history is the first tab's ----
    {
      const tabs = await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true, serviceWorkers: 'block' });
      const [a, b] = [await tabs.newPage(), await tabs.newPage()];
      const read = (pg) => pg.evaluate(() => JSON.parse(Module.ccall('tt_test_probe', 'string', [], [])));
      const wait = async (pg, what, test) => {
        await pg.bringToFront();
        const ok = await pg.waitForFunction((t) => { try { return new Function('q', 'return ' + t)(JSON.parse(Module.ccall('tt_test_probe', 'string', [], []))); } catch (e) { return false; } },
          test, { timeout: 15000, polling: 100 }).then(() => true, () => false);
        return check(ok, what);
      };
      for (const pg of [a, b]) await pg.goto(server.url);
      await wait(a, 'the first tab shows the notice', "q.scene === 'menu' && q.texts.some((t) => t.t === 'For grown-ups')");
      await wait(b, 'the second tab shows the notice', "q.scene === 'menu' && q.texts.some((t) => t.t === 'For grown-ups')");
      check(await a.evaluate(() => Module.ttHistoryWriter) === true && await b.evaluate(() => Module.ttHistoryWriter) === false,
        'the first tab keeps the history, the second does not write it');
      // The second tab sets the range as its settings do; the first then closes its notice.
      await b.evaluate(() => Module.ccall('tt_test_set_pref', null, ['string', 'number'], ['RANGE', 100]));
      // And the sound settings, as its sound page does.
      await b.evaluate(() => Module.ccall('tt_test_set_pref', null, ['string', 'number'], ['voiceMuted', 1]));
      await b.evaluate(() => Module.ccall('tt_test_set_pref', null, ['string', 'number'], ['musicVolume', 40]));
      await b.waitForFunction(() => Module.ttPrefsSaved > 0, null, { timeout: 5000 }).catch(() => {});
      await wait(a, 'the first tab hears of the range', "q.prefs.RANGE === 100");
      const qa = await read(a);
      const ok = closeOf(qa);
      await a.touchscreen.tap(ok.x * 1024 / qa.width, ok.y * 768 / qa.height);
      await wait(b, 'the second tab hears the notice was closed', "q.prefs.privacy === 1 && q.prefs.RANGE === 100");
      check(await b.evaluate(() => typeof Module.ttPersisted === 'boolean'), 'persistent storage was asked for');
      const c = await tabs.newPage();
      await c.goto(server.url);
      await wait(c, 'a third tab reads both: the range and the notice closed', "q.scene === 'menu' && q.prefs.RANGE === 100 && q.prefs.privacy === 1 && !q.texts.some((t) => t.t === 'For grown-ups')");
      await wait(c, 'and the sound settings: the voice muted, the music at 40', "q.prefs.voiceMuted === 1 && q.prefs.musicVolume === 40");
      // The keeper goes: the next tab keeps the history from then on.
      await a.close();
      check(await b.waitForFunction(() => Module.ttHistoryWriter === true, null, { timeout: 5000 }).then(() => true, () => false),
        'once the first tab is closed, another keeps the history');
      await tabs.close();
    }

    // ---- what a grown-up reads when the game cannot start ----
    {
      const shots = path.join(site, '..');
      const broken = await browser.newContext({ viewport: { width: 1024, height: 768 }, serviceWorkers: 'block' });
      const pg = await broken.newPage();
      const shown = async (what, file) => {
        const ok = await pg.waitForFunction(() => getComputedStyle(document.getElementById('error')).display === 'flex',
          null, { timeout: 15000 }).then(() => true, () => false);
        if (check(ok, what)) await pg.screenshot({ path: path.join(shots, file) });
        return ok ? pg.evaluate(() => ({ text: document.getElementById('error').innerText, kind: Module.ttTrouble, dots: getComputedStyle(document.getElementById('loading')).display })) : {};
      };
      let fail = true;
      await pg.route('**/*.pack*', (r) => (fail ? r.abort() : r.continue()));
      await pg.goto(server.url);
      let e = await shown('a failed download is told on the page', 'error-download.png');
      check(e.kind === 'download' && /internet connection/.test(e.text) && /Try again/.test(e.text) && e.dots === 'none',
        'it says what to do, offers to try again, and the dots stop (' + JSON.stringify(e).slice(0, 160) + ')');
      fail = false;
      await pg.click('#error button');
      check(await pg.waitForFunction(() => window.Module && Module.ttFirstFrameAt > 0, null, { timeout: 30000 }).then(() => true, () => false),
        '"try again" loads the game once the download works');
      await pg.unroute('**/*.pack*');
      await pg.route('**/tallytots.wasm*', (r) => r.abort());
      // The page keeps what it fetched: forgotten, so the program is fetched again.
      await pg.evaluate(() => caches.keys().then((ks) => Promise.all(ks.map((k) => caches.delete(k)))));
      await pg.reload();
      e = await shown('a failed program download is told too', 'error-wasm.png');
      check(e.kind === 'download', 'as a download to try again (' + e.kind + ')');
      await pg.unroute('**/tallytots.wasm*');
      await pg.addInitScript(() => {
        if (sessionStorage.tt === 'webgl') {
          const get = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function(t, o) { return /webgl/.test(t) ? null : get.call(this, t, o); };
        }
        if (sessionStorage.tt === 'wasm') delete window.WebAssembly;
      });
      await pg.evaluate(() => { sessionStorage.tt = 'webgl'; });
      await pg.reload();
      e = await shown('no WebGL is told on the page', 'error-webgl.png');
      check(e.kind === 'webgl' && /hardware acceleration/.test(e.text) && /another browser/.test(e.text), 'it says what to do next');
      await pg.evaluate(() => { sessionStorage.tt = 'wasm'; });
      await pg.reload();
      e = await shown('no WebAssembly is told on the page', 'error-webassembly.png');
      check(e.kind === 'webassembly' && /newer browser/.test(e.text), 'it asks for a newer browser');
      await broken.close();
      const off = await browser.newContext({ viewport: { width: 1024, height: 768 }, javaScriptEnabled: false });
      const np = await off.newPage();
      await np.goto(server.url);
      check(/needs JavaScript/.test(await np.innerText('body')), 'with JavaScript off the page says it needs it');
      await np.screenshot({ path: path.join(shots, 'error-noscript.png') });
      await off.close();
    }

    // ---- an upright phone: the turn-me picture until it is turned ----
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    const upright = await phone.newPage();
    await upright.goto(server.url);
    await upright.waitForFunction(() => window.Module && Module.ttFirstFrameAt > 0, null, { timeout: 30000 }).catch(() => {});
    const turn = () => upright.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check(await turn() === 'flex', 'upright, the turn-me picture covers the game');
    // The arrow and the pictured phone turn the same way: which way the arc runs round
    // the middle (y down: a positive cross product is clockwise) towards its head, and
    // the sign of the phone's rotation, stopped where it has turned.
    const sense = await upright.evaluate(() => {
      const svg = document.querySelector('#turn svg');
      const [arc, head] = svg.querySelectorAll(':scope > path');
      const a = arc.getPointAtLength(0), b = arc.getPointAtLength(arc.getTotalLength());
      const hb = head.getBBox(), hx = hb.x + hb.width / 2, hy = hb.y + hb.height / 2;
      const toEnd = Math.hypot(hx - b.x, hy - b.y) < Math.hypot(hx - a.x, hy - a.y);
      const cross = (a.x - 100) * (b.y - 100) - (a.y - 100) * (b.x - 100);
      const phone = document.getElementById('phone');
      phone.style.animationPlayState = 'paused';
      phone.style.animationDelay = '-1.5s';
      const m = new DOMMatrix(getComputedStyle(phone).transform);
      return { arrow: Math.sign(cross) * (toEnd ? 1 : -1), phone: Math.sign(m.b) };
    });
    check(sense.arrow !== 0 && sense.arrow === sense.phone, 'the turn-me arrow and its phone turn the same way (' + JSON.stringify(sense) + ')');
    fs.writeFileSync(path.join(site, '..', 'turn-test.png'), await upright.screenshot());
    await upright.setViewportSize({ width: 844, height: 390 });
    check(await turn() === 'none', 'turned sideways, the game shows');
    await phone.close();

    // ---- a phone sideways at density 3: drawn at 2, touches land under the finger, play again ----
    const side = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    const sp = await side.newPage();
    sp.on('console', (m) => { if (m.type() === 'error') errors.push('phone: ' + m.text()); });
    sp.on('pageerror', (e) => errors.push('phone: ' + String(e)));
    const spProbe = async () => JSON.parse(await sp.evaluate(() => typeof Module !== 'undefined' && Module.calledRun && Module.ccall ? Module.ccall('tt_test_probe', 'string', [], []) : '{}').catch(() => '{}'));
    const spUntil = async (what, test, seconds) => {
      const stop = Date.now() + seconds * 1000;
      for (;;) {
        const q = await spProbe();
        if (test(q)) return q;
        if (Date.now() > stop) { check(false, what + ' (last: ' + JSON.stringify(q).slice(0, 300) + ')'); return null; }
        await new Promise((r) => setTimeout(r, 50));
      }
    };
    // Canvas pixels to the CSS pixels a finger touches, by the ratio the canvas is drawn at.
    const spTap = async (q, at, off = { x: 0, y: 0 }) => sp.touchscreen.tap((at.x + off.x) * 844 / q.width, (at.y + off.y) * 390 / q.height);
    await sp.goto(server.url);
    let q = await spUntil('the phone shows the notice', (r) => r.scene === 'menu' && text(r, 'For grown-ups') && r.frames > 5, 30);
    if (q) {
      check(q.width === 1688 && q.height === 780, 'at density 3 the canvas is drawn at 2 (' + q.width + 'x' + q.height + ')');
      await spUntil('the phone\'s notice settled', (r) => r.time >= q.time + 2, 30);
      q = await spProbe();
      const ok = q.buttons.find((b) => /Close|Ok|Privacy.*Button/i.test(b.name) && b.name !== 'PrivacyButton') ||
        q.buttons.filter((b) => b.y > q.height * 0.5 && b.y < q.height * 0.8 && Math.abs(b.x - q.width / 2) < q.width * 0.1)[0];
      if (check(!!ok, 'the phone\'s notice has a close button')) await spTap(q, ok);
      q = await spUntil('a touch on the phone closes the notice', (r) => r.scene === 'menu' && !text(r, 'For grown-ups') && text(r, 'Add'), 10);
    }
    if (q) {
      await spTap(q, text(q, 'Add'));
      q = await spUntil('a touch on the phone opens the card', (r) => /^addition/.test(r.scene || ''), 10);
    }
    if (q) {
      const played = q.scene;
      await sp.evaluate(() => Module.ccall('tt_test_open', 'number', ['string'], ['winscene']));
      // Tapped the moment it shows, a finger's width off its middle, as a child does.
      q = await spUntil('play again shows', (r) => r.scene === 'winscene' && (r.buttons || []).some((b) => b.name === 'PlayAgainButton'), 30);
      if (q) {
        const again = q.buttons.find((b) => b.name === 'PlayAgainButton');
        await spTap(q, again, { x: q.height * 0.04, y: -q.height * 0.04 });
        if (await spUntil('the first tap on play again, as it shows, plays ' + played + ' again', (r) => r.scene === played, 5))
          check(true, 'the first tap on play again, as it shows, plays ' + played + ' again');
      }
    }
    await side.close();

    // ---- installable: what Chromium makes of the manifest ----
    // A profile of its own: Chromium installs nothing from an incognito one, which every
    // new context is.
    const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'tt-profile-'));
    const installing = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath,
      args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'], viewport: { width: 1024, height: 768 } });
    let installErrors = ['not asked'];
    try {
      const ip = installing.pages()[0] || await installing.newPage();
      await ip.goto(server.url);
      await ip.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), null, { timeout: 30000 });
      const icdp = await installing.newCDPSession(ip);
      installErrors = (await icdp.send('Page.getInstallabilityErrors')).installabilityErrors || [];
    } finally {
      await installing.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
    check(installErrors.length === 0, 'Chromium finds the page installable' + (installErrors.length ? ': ' + JSON.stringify(installErrors) : ''));
    const got = await cdp.send('Page.getAppManifest');
    check(!got.errors || got.errors.length === 0, 'the manifest parses cleanly' + (got.errors && got.errors.length ? ': ' + JSON.stringify(got.errors) : ''));
    const manifest = JSON.parse(got.data || '{}');
    check(typeof manifest.id === 'string' && manifest.id.length > 0, 'the manifest has an id (' + manifest.id + ')');
    const maskable = (manifest.icons || []).find((i) => /maskable/.test(i.purpose || ''));
    if (check(!!maskable, 'the manifest has a maskable icon')) {
      const icon = decodePng(fs.readFileSync(path.join(site, maskable.src)));
      // Full bleed: opaque to the corners, in the icon's warm ground, never white.
      const corner = mean(icon, 0, 0, 0.04, 0.04), alpha = icon.px[3];
      check(alpha === 255 && corner.r > 200 && corner.b < 150, 'the maskable icon fills its corners (' + JSON.stringify(corner) + ', alpha ' + alpha + ')');
      // The safe zone: outside the circle of 40 % round the middle, only the ground.
      const edge = count(icon, 0, 0.3, 0.08, 0.7, (r, g, b) => Math.abs(r - corner.r) > 40 || b > 150);
      check(edge < 0.01, 'the maskable icon\'s picture keeps inside its safe zone (' + edge.toFixed(3) + ' off the ground at its edge)');
    }
    const shots = manifest.screenshots || [];
    if (process.env.TT_WEB_EXPECT_SHOTS === '1') {
      check(shots.some((x) => x.form_factor === 'wide') && shots.some((x) => x.form_factor === 'narrow'),
        'the manifest has wide and narrow screenshots (' + shots.length + ')');
      for (const x of shots) {
        const [w, h] = x.sizes.split('x').map(Number);
        const img = decodePng(fs.readFileSync(path.join(site, x.src)));
        const sky = mean(img, 0.02, 0.02, 0.12, 0.1);
        check(img.w === w && img.h === h && Math.max(w, h) <= 2.3 * Math.min(w, h) && x.label,
          'screenshot ' + x.src + ' is ' + img.w + 'x' + img.h + ' as listed, labelled, within 2.3:1');
        check(sky.b > sky.r + 20, 'screenshot ' + x.src + ' shows the game\'s sky (' + JSON.stringify(sky) + ')');
      }
    }

    // ---- offline: the server goes, the game still loads ----
    check(await js("navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)"), 'a service worker controls the page');
    await server.close();
    await page.reload();
    p = await until('the game loads with no server', (q) => q.scene === 'menu' && text(q, 'Tally Tots') && q.frames > 5, 30);
    check(!!p, 'offline reload plays the same game');

    check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''));
  } finally {
    await browser.close();
    await server.close().catch(() => {});
    console.log('browser test: ' + ((Date.now() - started) / 1000).toFixed(1) + ' s');
  }
}

main().then(() => {
  if (failures) { console.log(failures + ' failed'); process.exit(1); }
  console.log('all passed');
}, (e) => { console.log('FAIL ' + (e && e.stack || e)); process.exit(1); });
