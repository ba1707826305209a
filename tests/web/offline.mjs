// offline.mjs: the bundle opened from the file system, and played offline once it has been opened.
//   node offline.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
// URL names the served bundle's folder; this test serves a copy of its own,
// so that it can take the server away and publish a new version.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, menu, sleep, until, view, waitersOf } from './browsers.mjs';
import { stepsOf } from './steps.mjs';

const [name, , shots, bundle] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const here = path.dirname(fileURLToPath(import.meta.url));
const makeOffline = path.join(here, '../../frontends/web/make_offline.py');

// A copy of the bundle, served by a server that can be closed.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), `yubisaki-${name}-offline-`));
for (const file of fs.readdirSync(bundle))
  if (fs.statSync(path.join(bundle, file)).isFile()) fs.copyFileSync(path.join(bundle, file), path.join(folder, file));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
let server = null;
function serve(port = 0) {
  return new Promise(resolve => {
    server = http.createServer((request, response) => {
      const file = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html');
      if (!file.startsWith(folder) || !fs.existsSync(file)) { response.writeHead(404).end(); return; }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      response.end(fs.readFileSync(file));
    }).listen(port, '127.0.0.1', () => resolve(server.address().port));
  });
}
const port = await serve();
const url = `http://127.0.0.1:${port}/index.html`;

const browser = await launch(name);
const page = await browser.newPage();
async function shot(label) {
  await page.screenshot({ path: path.join(shots, `${name}-offline-${label}.png`) });
}
const { step, errors, passed } = stepsOf(browser, page, shot);
const { waitView } = waitersOf(page);
const waitMenu = title => waitView(v => v.bars.Fmain === menu(title) && !v.box && v.tools, `the menu at ${title}`);
const marker = () => page.evaluate(() => window.yubisakiVersion || null);

await page.setViewport({ width: 1280, height: 800 });

await step('the unpacked bundle opened from the file system plays', async () => {
  await page.goto(`file://${path.join(folder, 'index.html')}`);
  await waitMenu('ゆびさき横丁');
  await page.keyboard.press('c');
  await waitMenu('HAEタタキ');
  await shot('from-file');
});

await step('opened once over the network, the page plays with the server gone', async () => {
  await page.goto(url);
  await waitMenu('ゆびさき横丁');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until(() => page.evaluate(async () => (await caches.keys()).length === 1), 'the kept bundle');
  await new Promise(resolve => server.close(resolve));
  server.closeAllConnections?.();
  await page.reload();
  await waitMenu('ゆびさき横丁');
  await page.keyboard.press('c');
  await waitMenu('HAEタタキ');
  await page.goto(`${url}?touch`);  // an address of its own, from the same kept page
  await waitMenu('ゆびさき横丁');
  assert.equal((await view(page)).touch, true);
  await shot('offline');
});

await step('a new version waits until no page of the old one is open, then comes whole', async () => {
  // The new version: a page script that says which it is.
  const pageScript = path.join(folder, 'yubisaki_page.js');
  fs.writeFileSync(pageScript, "window.yubisakiVersion = 'new';\n" + fs.readFileSync(pageScript, 'utf8'));
  execFileSync('python3', [makeOffline, folder]);
  await serve(port);
  await page.reload();
  await waitMenu('ゆびさき横丁');
  assert.equal(await marker(), null, 'the open page took a file of the new version');
  await until(() => page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null ||
    (await caches.keys()).length === 2), 'the new version to be fetched');
  // Every page of the old version goes; the next page is the new version's, whole.
  const next = await browser.newPage();
  await page.close();
  await sleep(500);
  await next.goto(url);
  await until(async () => (await next.evaluate(() => window.yubisakiVersion || null)) === 'new', 'the new version', 15000);
  await waitersOf(next).waitView(v => v.bars.Fmain === menu('ゆびさき横丁'), 'the new version\'s menu');
  const kept = await next.evaluate(async () => caches.keys());
  await until(async () => (await next.evaluate(async () => (await caches.keys()).length)) === 1, 'the old version to go');
  assert.equal(kept.length >= 1, true);
  await next.close();
});

await step('no script errors', async () => assert.deepEqual(errors, []));

// The bundle from a server of another kind, in a context of its own (no
// worker of the steps above answers for it): the wasm under another type,
// which the streaming compile refuses, or a file of the engine missing.
async function servedAs(change) {
  const odd = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, name);
    if (change.missing === name || !file.startsWith(folder) || !fs.existsSync(file)) { response.writeHead(404).end(); return; }
    const type = name === 'yubisaki.wasm' && change.wasmType ? change.wasmType : types[path.extname(file)] || 'application/octet-stream';
    response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
    response.end(fs.readFileSync(file));
  });
  await new Promise(resolve => odd.listen(0, '127.0.0.1', resolve));
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  await tab.goto(`http://127.0.0.1:${odd.address().port}/index.html`);
  return { tab, done: async () => { await context.close(); odd.closeAllConnections?.(); await new Promise(resolve => odd.close(resolve)); } };
}

await step('a server that names the wasm by another type still has the page play', async () => {
  const { tab, done } = await servedAs({ wasmType: 'application/octet-stream' });
  await waitersOf(tab).waitView(v => v.bars.Fmain === menu('ゆびさき横丁') && !v.box, 'the menu');
  await done();
});

await step('without the wasm or the engine\'s script, the page says it cannot play', async () => {
  for (const missing of ['yubisaki.wasm', 'yubisaki.js']) {
    const { tab, done } = await servedAs({ missing });
    await until(() => tab.evaluate(() => document.getElementById('loading').textContent.startsWith('ゲームを動かせませんでした')),
      `the failure message without ${missing}`);
    assert.equal(await tab.evaluate(() => document.getElementById('tools').hidden), false, `the buttons below without ${missing}`);
    await done();
  }
});

passed();
await browser.close();
server.close();
fs.rmSync(folder, { recursive: true, force: true });
