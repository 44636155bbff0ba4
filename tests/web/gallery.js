// Screenshots of the browser build to look at: the menu and every activity card at
// a tablet's, a phone's (both ways) and a desktop's size, reached through touches.
// usage: node gallery.js SITE_DIR OUTDIR   (NODE_PATH holds playwright-core)
'use strict';
const fs = require('fs');
const path = require('path');
const http = require('http');
const { chromium } = require('playwright-core');

const [site, out] = [path.resolve(process.argv[2]), path.resolve(process.argv[3] || 'web-gallery')];
const SIZES = [[1024, 768, 2], [844, 390, 3], [390, 844, 3], [1920, 1080, 1]];

(async () => {
  fs.mkdirSync(out, { recursive: true });
  const server = http.createServer((req, res) => {
    const f = path.join(site, new URL(req.url, 'http://x').pathname.slice(1) || 'index.html');
    if (!f.startsWith(site) || !fs.existsSync(f)) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': f.endsWith('.wasm') ? 'application/wasm' : f.endsWith('.html') ? 'text/html' : 'text/javascript' });
    fs.createReadStream(f).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await chromium.launch({ executablePath: process.env.TT_CHROMIUM || '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
  for (const [w, h, dpr] of SIZES) {
    const ctx = await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: dpr, hasTouch: true });
    const page = await ctx.newPage();
    page.on('console', (m) => { if (m.type() === 'error') console.log(w + 'x' + h + ' console error: ' + m.text()); });
    const probe = async () => JSON.parse(await page.evaluate(() => Module.calledRun ? Module.ccall('tt_test_probe', 'string', [], []) : '{}'));
    const tapAt = async (p, at) => page.touchscreen.tap(at.x * w / p.width, at.y * h / p.height);
    const shot = (name) => page.screenshot({ path: path.join(out, w + 'x' + h + '-' + name + '.png') });
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.ttFirstFrameAt > 0, null, { timeout: 30000 });
    await page.waitForTimeout(5000);
    await shot('menu');
    if (h > w) { await ctx.close(); continue; }  // upright: the turn-me picture is all there is
    let p = await probe();
    // The notice's own close button (a card lies behind it, under the dimmed screen).
    const close = p.buttons.find((b) => /close/i.test(b.name) && b.y > p.height * 0.5);
    if (close) await tapAt(p, close);
    await page.waitForTimeout(800);
    for (const card of ['Count', 'Compare', 'Add', 'Take away', 'Order', 'Patterns', 'Times tables']) {
      p = await probe();
      const t = p.texts.find((x) => x.t === card);
      if (!t) { console.log(w + 'x' + h + ': no card ' + card); continue; }
      await tapAt(p, t);
      await page.waitForTimeout(4500);
      p = await probe();
      await shot(card.replace(' ', '_').toLowerCase() + '-' + p.scene);
      const home = p.buttons.find((b) => /home/i.test(b.name));
      if (home) await tapAt(p, home); else await page.goto(url);
      await page.waitForTimeout(2500);
    }
    await ctx.close();
  }
  await browser.close();
  server.close();
  console.log('gallery in ' + out);
})().catch((e) => { console.log(e); process.exit(1); });
