// Plays the web build in headless Chromium: loads the page from a server on 127.0.0.1, waits for
// the race menu, clicks RACE, holds the throttle for three seconds of game time, then checks that the race ran
// (the page's report has its score), that the screen shows a picture and that a save survives a
// reload. Uses the browser's own debugging pipe, so it needs nothing beyond Node and Chromium.
//   node tests/web/browser_test.mjs PAGE_DIR [--shots DIR]
// CHROMIUM names the browser (default: chromium on PATH).
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';

const args = process.argv.slice(2);
const pageDir = resolve(args[0] ?? 'build/web/src/app');
const shotsAt = args.indexOf('--shots');
const shotsDir = shotsAt >= 0 ? resolve(args[shotsAt + 1]) : null;
const started = Date.now();
const log = (text) => console.log(`web test ${((Date.now() - started) / 1000).toFixed(1)}s: ${text}`);

// --- a static server for the page, on loopback only ---------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
  if (!/^[\w.-]+$/.test(name)) { res.writeHead(404).end(); return; }
  try {
    const body = readFileSync(join(pageDir, name));
    res.writeHead(200, { 'Content-Type': types[extname(name)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/velmora.html`;

// --- the browser, driven through its debugging pipe (fd 3 in, fd 4 out) -------------------------
const profile = mkdtempSync(join(tmpdir(), 'velmora-chromium-'));
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run',
  '--disable-extensions', '--disable-default-apps', '--mute-audio', '--remote-debugging-pipe',
  '--window-size=1280,720', `--user-data-dir=${profile}`];
// Chromium refuses to start as root without this, which also turns its protection off.
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const browser = spawn(process.env.CHROMIUM || 'chromium', [...flags, 'about:blank'],
  { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (d) => { browserLog = (browserLog + d).slice(-4000); });
const exited = new Promise((ok) => browser.on('exit', ok));

let nextId = 1;
const consoleLines = [];
const waiting = new Map();
let pending = '';
browser.stdio[4].on('data', (chunk) => {
  pending += chunk.toString('utf8');
  let end;
  while ((end = pending.indexOf('\0')) >= 0) {
    const message = JSON.parse(pending.slice(0, end));
    pending = pending.slice(end + 1);
    if (message.method === 'Runtime.consoleAPICalled')
      consoleLines.push(message.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    else if (message.method === 'Runtime.exceptionThrown')
      consoleLines.push(`exception: ${message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text}`);
    if (consoleLines.length > 60) consoleLines.shift();
    const w = waiting.get(message.id);
    if (!w) continue;
    waiting.delete(message.id);
    if (message.error) w.fail(new Error(`${w.method}: ${message.error.message}`));
    else w.ok(message.result);
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  return new Promise((ok, fail) => waiting.set(id, { ok, fail, method }));
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
let session;
const page = (method, params) => send(method, params, session);

async function report() {
  const r = await page('Runtime.evaluate', { expression: "document.getElementById('report')?.textContent || ''",
    returnByValue: true });
  try { return JSON.parse(r.result.value); } catch { return null; }
}
async function waitFor(what, seconds, test) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const r = await report();
    if (r && test(r)) return r;
    if (Date.now() > until) throw new Error(`no ${what} within ${seconds} s; last report: ${JSON.stringify(r)}`);
    await sleep(100);
  }
}
async function mouse(type, x, y) {
  await page('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0,
    clickCount: 1 });
}
async function key(type, code, keyName, keyCode) {
  await page('Input.dispatchKeyEvent', { type, code, key: keyName, windowsVirtualKeyCode: keyCode,
    nativeVirtualKeyCode: keyCode });
}

// A PNG from Chromium: 8-bit RGB or RGBA, not interlaced. Returns the distinct colours (coarsely).
function coloursIn(png) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos), type = png.toString('latin1', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
      if (body[8] !== 8 || (body[9] !== 6 && body[9] !== 2) || body[12] !== 0) throw new Error('unexpected PNG form');
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? px[y * stride + i - channels] : 0, b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? px[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a; else if (filter === 2) v += b; else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + i] = v & 255;
    }
  }
  const seen = new Set();
  for (let i = 0; i < px.length; i += channels) seen.add(((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4));
  return seen.size;
}
async function screenshot(name) {
  const { data } = await page('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(data, 'base64');
  if (shotsDir) { mkdirSync(shotsDir, { recursive: true }); writeFileSync(join(shotsDir, name), png); }
  return coloursIn(png);
}

const results = { passed: 0, failed: 0 };
function check(ok, what) {
  if (ok) { results.passed++; log(`ok: ${what}`); } else { results.failed++; log(`FAILED: ${what}`); }
}

let code = 1;
const watchdog = setTimeout(() => { log('FAILED: the test took over 300 s'); browser.kill('SIGKILL'); process.exit(1); },
  300_000);
try {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  ({ sessionId: session } = await send('Target.attachToTarget', { targetId, flatten: true }));
  await page('Page.enable');
  await page('Runtime.enable');

  const viewport = (width, height) => page('Emulation.setDeviceMetricsOverride',
    { width, height, deviceScaleFactor: 1, mobile: false });
  await viewport(1280, 720);
  // The first visit starts with a coin total the game saves; the reload at the end must find it.
  const loadStart = Date.now();
  await page('Page.navigate', { url: `${url}?--pref&coin=4321` });
  await waitFor('first frame', 90, (r) => r.frame >= 1);
  const firstFrameSeconds = (Date.now() - loadStart) / 1000;
  const clickable = (r) => r.scene === 'Dravikmenu' && r.buttons.some((b) => b.text === 'RACE');
  const menu = await waitFor('race menu with a RACE button', 90, clickable);
  const menuSeconds = (Date.now() - loadStart) / 1000;
  log(`first frame ${firstFrameSeconds.toFixed(1)} s, race menu taking clicks ${menuSeconds.toFixed(1)} s ` +
    `after the page was asked for (frame ${menu.frame}, game time ${menu.time} s)`);
  check((await screenshot('menu.png')) > 20, 'the race menu is drawn');
  check(menu.width === 1280 && menu.height === 720, `the game fills the page (${menu.width}x${menu.height})`);
  check(menu.coins === 4321, `the coin total from the address is in the game (${menu.coins})`);
  await viewport(960, 540);
  const resized = await waitFor('window following the page', 10, (r) => r.width === 960 && r.height === 540);
  check(resized.buttons.some((b) => b.text === 'RACE' && b.x + b.width <= 960 && b.y + b.height <= 540),
    'a smaller page lays the menu out again inside it');
  await viewport(1280, 720);
  await waitFor('window following the page', 10, (r) => r.width === 1280);

  // Click RACE until the race scene takes over (the first click also lets the browser play sound).
  let race;
  for (let attempt = 0; attempt < 5 && !race; ++attempt) {
    const m = await waitFor('RACE button', 30, clickable);
    const b = m.buttons.find((x) => x.text === 'RACE');
    const x = b.x + b.width / 2, y = b.y + b.height / 2;
    await mouse('mouseMoved', x, y);
    await mouse('mousePressed', x, y);
    await mouse('mouseReleased', x, y);
    try { race = await waitFor('race', 15, (r) => r.race && r.scene !== 'Dravikmenu'); } catch { /* click again */ }
  }
  check(!!race, `a click on RACE starts a race (${race?.scene})`);
  if (!race) throw new Error('no race');

  // Throttle held down for three seconds of game time (a slow machine takes longer to get there).
  const before = await report();
  const t0 = Date.now();
  await key('keyDown', 'ArrowUp', 'ArrowUp', 38);
  // A crash may end the race sooner: the last report of the race is the one to check.
  let after = before;
  await waitFor('three seconds of racing', 120, (r) => {
    if (r.race) after = r;
    return !r.race || r.time >= before.time + 3;
  });
  await key('keyUp', 'ArrowUp', 'ArrowUp', 38);
  const wall = (Date.now() - t0) / 1000;
  const fps = (after.frame - before.frame) / wall;
  log(`race: ${after.frame - before.frame} frames in ${wall.toFixed(1)} s (${fps.toFixed(1)} fps), ` +
    `game time ${before.time} -> ${after.time}, score ${after.race?.score}, passes ${after.race?.passes}`);
  check(after.time >= before.time + 1, 'the race ran for seconds of game time');
  check(Number.isInteger(after.race?.score) && after.race.score >= 0, `the page reports the race's score (${after.race?.score})`);
  check((await screenshot('race.png')) > 20, 'the race is drawn (the screenshot is not blank)');

  // What the game saved comes back on the next visit, which has no coin total in its address.
  await sleep(1000);
  await page('Page.navigate', { url });
  const again = await waitFor('race menu after the reload', 90, (r) => r.scene === 'Dravikmenu' && r.frame > 1);
  check(again.coins === after.coins && again.coins >= 4321, `the saved coin total survives a reload (${again.coins})`);

  writeFileSync(join(pageDir, 'browser-test.json'), JSON.stringify({ firstFrameSeconds, menuSeconds, raceFps: fps,
    score: after.race?.score, passes: after.race?.passes }, null, 2));
  code = results.failed ? 1 : 0;
} catch (e) {
  results.failed++;
  log(`FAILED: ${e.message}`);
  console.log(`the page's last console lines:\n  ${consoleLines.join('\n  ')}`);
  try { await screenshot('failure.png'); } catch { /* the browser is gone */ }
} finally {
  clearTimeout(watchdog);
  browser.kill();
  await Promise.race([exited, sleep(3000)]);
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`web: ${results.passed} passed, ${results.failed} failed`);
process.exit(code);
