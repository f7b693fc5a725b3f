// Plays the browser build in headless Chromium as a player would, and leaves
// what the desktop side of the test compares in OUT_DIR:
//   journey.rec / journey.json   the touches of a first visit (title, story
//                                skipped, map, level 1 started, one shot) and
//                                the state the game ended in
//   level1.png                   the game's own frame 90 of level 1, seed 7
//   page_*.png                   the page as a player sees it (en, ar)
//   report.json                  first-frame time, the record across a reload
// Usage: node play.mjs BUILD_WEB_DIR OUT_DIR
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const [root, out] = process.argv.slice(2);
if (!root || !out) {
  console.error('usage: node play.mjs BUILD_WEB_DIR OUT_DIR');
  process.exit(64);
}
fs.mkdirSync(out, { recursive: true });

// A server for the page on the loopback address alone.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = path.basename(new URL(req.url, 'http://x').pathname) || 'glimmerdrops.html';
  const file = path.join(root, name);
  if (!fs.existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/glimmerdrops.html`;

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
// One context: one browser profile, so the page's storage lives across reloads.
const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
const page = await context.newPage();
const log = [];
page.on('console', (m) => log.push(m.text()));
page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
const report = {};
let failed = false;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failed = true;
}

// The game's design coordinates (320 x 480, from the bottom left) on the
// canvas, which the page shows at 640 x 960 here.
const at = (x, y) => ({ x: x * 2, y: 960 - y * 2 });
async function tap(x, y) {
  const p = at(x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(60);
  await page.mouse.up();
}
async function drag(from, to) {
  const a = at(...from), b = at(...to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  for (let i = 1; i <= 12; ++i) {
    await page.mouse.move(a.x + ((b.x - a.x) * i) / 12, a.y + ((b.y - a.y) * i) / 12);
    await page.waitForTimeout(30);
  }
  await page.mouse.up();
}
// Waits until the game's run has ended (its --frames ran out) and its exit
// files are written.
async function runEnded(timeoutMs) {
  await page.waitForFunction(() => window.gdExitStatus !== undefined, null, { timeout: timeoutMs });
}
const readFile = (name) => page.evaluate((n) => Array.from(Module.FS.readFile(n)), name);
const stored = () => page.evaluate(() => Module.gdStored || 0);

// 1. A first visit: the first frame's time, then title, story, map, level 1 and a shot.
const started = Date.now();
await page.goto(`${base}?seed=7&frames=1500&record=/tmp/journey.rec&dump-state=/tmp/journey.json`);
await page.waitForFunction(() => {
  const c = document.getElementById('canvas');
  if (!c.width) return false;
  const px = c.getContext('2d').getImageData(c.width / 2, c.height / 4, 1, 1).data;
  return px[3] > 0 && px[0] + px[1] + px[2] > 0;
}, null, { timeout: 20000, polling: 20 });
report.firstFrameMs = Date.now() - started;
check(report.firstFrameMs <= 3000, `first frame after ${report.firstFrameMs} ms (at most 3000)`);
await page.waitForTimeout(1500);
await page.screenshot({ path: path.join(out, 'page_title_en.png') });
await tap(160, 240);  // the title
await page.waitForTimeout(1500);
await tap(260, 60);  // the story's skip button
await page.waitForTimeout(4500);
await page.screenshot({ path: path.join(out, 'page_map_en.png') });
await tap(62, 78);  // the first level's marker
await page.waitForTimeout(1500);
await tap(160, 63);  // Play
await page.waitForTimeout(6000);  // the ready and go signs
await page.screenshot({ path: path.join(out, 'page_level_en.png') });
await drag([160, 150], [120, 260]);  // aim up and left, release: the shot
await page.waitForTimeout(1500);
await page.screenshot({ path: path.join(out, 'page_shot_en.png') });
await runEnded(90000);
fs.writeFileSync(path.join(out, 'journey.rec'), Buffer.from(await readFile('/tmp/journey.rec')));
fs.writeFileSync(path.join(out, 'journey.json'), Buffer.from(await readFile('/tmp/journey.json')));
const dump = JSON.parse(fs.readFileSync(path.join(out, 'journey.json'), 'utf8'));
check(JSON.stringify(dump).includes('"screen"'), 'the run left its state dump');

// 2. The record written in the page survives a reload.
await page.waitForFunction(() => (Module.gdStored || 0) > 0, null, { timeout: 10000 });
const recordName = '/data/vorlan3_record.bin';
const before = await readFile(recordName);
await page.reload();
await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 20000 });
const after = await readFile(recordName);
report.recordBytes = after.length;
check(before.length > 0 && JSON.stringify(before) === JSON.stringify(after),
  `the record (${before.length} bytes) is the same after a reload`);
const settings = new TextDecoder().decode(Uint8Array.from(await readFile('/data/settings.json')));
check(settings.includes('SplashSceneVisited'), 'the settings kept that the story was seen');

// 3. The game's own frame of level 1, seed 7, for the desktop to compare.
await page.goto(`${base}?level=1&seed=7&frames=90&screenshot=/tmp/level1.png`);
await runEnded(60000);
fs.writeFileSync(path.join(out, 'level1.png'), Buffer.from(await readFile('/tmp/level1.png')));

// 4. Arabic.
const arabic = await browser.newContext({ viewport: { width: 640, height: 960 } });
const arPage = await arabic.newPage();
await arPage.goto(`${base}?lang=ar&seed=7`);
await arPage.waitForTimeout(4000);
await arPage.screenshot({ path: path.join(out, 'page_title_ar.png') });
await arPage.mouse.click(320, 480);
await arPage.waitForTimeout(1500);
await arPage.mouse.click(520, 840);
await arPage.waitForTimeout(4500);
await arPage.screenshot({ path: path.join(out, 'page_map_ar.png') });
await arabic.close();

fs.writeFileSync(path.join(out, 'report.json'), JSON.stringify(report, null, 2) + '\n');
fs.writeFileSync(path.join(out, 'console.log'), log.join('\n') + '\n');
await browser.close();
server.close();
process.exit(failed ? 1 : 0);
