// web_timing.mjs: the browser front end measured from outside the engine, by the page's own clock.
//   node bench/web_timing.mjs [--bundle build/web] [--browsers chromium,firefox] [--idle SECONDS] [--loads N]
//                            [--quick] [--no-games] [--json FILE]
// Needs tests/web's puppeteer-core (tools/setup.sh installs it) and a built bundle
// (tools/build_web.sh). Prints: the bundle's size; the first menu caption in
// sight after the page's navigation began (the median of N loads, 9 unless
// told, taken in turn with the minimal page's); game 8 and game 1 (60 seconds)
// from the first caption of play to the end message against the tick grid's
// ideal, in a visible tab and in a hidden one (and hidden for 3 s of play with
// no worker to wake it: the page's own timer then wakes about once a second,
// too late for every tick, so the game stands still until the tab is back);
// the page's CPU and wake-ups (the context switches of all the browser's
// threads) while the menu idles. --quick skips game 1, --no-games every game;
// --json also writes every figure to FILE.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { launch, sleep, until, view, browserAvailable } = await import(path.join(here, '../tests/web/browsers.mjs'));
const { watchCaptions, playTimes, startGame } = await import(path.join(here, '../tests/web/play.mjs'));

const args = process.argv.slice(2);
const option = (name, fallback) => { const at = args.indexOf(name); return at >= 0 ? args[at + 1] : fallback; };
const bundle = path.resolve(option('--bundle', path.join(here, '../build/web')));
const browsers = option('--browsers', 'chromium,firefox').split(',').filter(browserAvailable);
const idleSeconds = Number(option('--idle', '30'));
const quick = args.includes('--quick');
const noGames = args.includes('--no-games');
const loads = Number(option('--loads', '9'));
const jsonFile = option('--json', null);
const figures = { bundle: {}, browsers: {}, idleSeconds };

function serve(folder = bundle) {
  return new Promise((resolve, reject) => {
    // Its log of every request is not read: a pipe left full would stall it.
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    server.stdout.on('data', data => {
      const port = String(data).match(/port (\d+)/);
      if (port) resolve({ server, url: `http://127.0.0.1:${port[1]}/index.html` });
    });
    server.on('error', reject);
  });
}

// Milliseconds from the first caption of play to the end message on the tick
// grid, as the headless front end gives them on its virtual clock: game 8
// shows 9.9 first and ends 98 ticks later; game 1 shows 59.5 first (it draws
// every fifth tick) and ends 595 ticks later.
const idealPlay = { 1: 59500, 8: 9800 };

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The first menu caption in sight, in ms after navigation began, of each
// page in `urls`: loaded in turn in one browser, so that a machine whose load
// changes meanwhile weighs on each alike.
async function firstCaptions(name, urls) {
  const readings = urls.map(() => []);
  const browser = await launch(name);
  for (let run = 0; run < loads; ++run) {
    for (const [index, url] of urls.entries()) {
      const page = await browser.newPage();
      await page.goto(url);
      readings[index].push(await until(() => page.evaluate(() => window.yubisakiTimes.firstCaption), 'the first caption'));
      await page.close();
    }
  }
  await browser.close();
  return readings;
}

// Wall time of a game's play against its ideal; `hidden` plays it behind
// another tab, `hiddenInPlay` ms of its play only.
async function game(name, url, number, { hidden = false, noWorker = false, hiddenInPlay = 0 } = {}) {
  const browser = await launch(name, { throttled: hidden });
  try {
    const page = await browser.newPage();
    if (noWorker) await page.evaluateOnNewDocument(() => { window.Worker = undefined; });
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(url);
    await watchCaptions(page, number === 1 ? 'Fhae' : 'Fren');
    await startGame(page, number);
    if (hiddenInPlay > 0) {
      await until(async () => /残り時間/.test(Object.values((await view(page)).bars).join()), 'the play');
      await (await browser.newPage()).bringToFront();
      await sleep(hiddenInPlay);
      await page.bringToFront();
    } else if (hidden) {
      await (await browser.newPage()).bringToFront();
      await sleep(300);
    }
    await until(async () => (await view(page)).box?.text === 'そこまでーーーー！', 'the end of the game', 120000);
    return { ...(await playTimes(page)), ideal: idealPlay[number] };
  } finally {
    await browser.close();
  }
}

// CPU seconds and wake-ups (context switches of every thread) so far of the
// browser and every process below it.
function processTree(root) {
  const stats = new Map();
  for (const pid of fs.readdirSync('/proc').filter(entry => /^\d+$/.test(entry))) {
    try {
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      stats.set(Number(pid), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone */ }
  }
  const ours = new Set([root]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, stat] of stats)
      if (!ours.has(pid) && ours.has(stat.parent)) { ours.add(pid); grown = true; }
  }
  let ticks = 0, switches = 0;
  for (const pid of ours) {
    ticks += stats.get(pid)?.ticks ?? 0;
    let threads = [];
    try { threads = fs.readdirSync(`/proc/${pid}/task`); } catch { /* gone */ }
    for (const thread of threads) {
      try {
        const status = fs.readFileSync(`/proc/${pid}/task/${thread}/status`, 'utf8');
        for (const counted of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s*(\d+)/gm)) switches += Number(counted[1]);
      } catch { /* gone */ }
    }
  }
  return { cpu: ticks / 100, switches };
}

// While the menu idles: the page's main-thread work (Chromium), the whole
// browser's CPU and its wake-ups a second.
async function idle(name, url) {
  const browser = await launch(name);
  const page = await browser.newPage();
  await page.goto(url);
  await until(() => page.evaluate(() => window.yubisakiTimes && window.yubisakiTimes.firstCaption), 'the first caption');
  await sleep(2000);
  let session = null;
  let before = null;
  if (name === 'chromium') {
    session = await page.createCDPSession();
    await session.send('Performance.enable');
    before = (await session.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
  }
  const treeBefore = processTree(browser.process().pid);
  const wallBefore = Date.now();
  await sleep(idleSeconds * 1000);
  const wall = (Date.now() - wallBefore) / 1000;
  const treeAfter = processTree(browser.process().pid);
  let pageTask = null;
  if (session) {
    const after = (await session.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
    pageTask = (after - before) / wall;
  }
  await browser.close();
  return { cpu: (treeAfter.cpu - treeBefore.cpu) / wall, pageTask, wakeUps: (treeAfter.switches - treeBefore.switches) / wall };
}

const percent = value => value === null ? '-' : `${(value * 100).toFixed(2)} %`;
const deviation = run => `${run.play.toFixed(1)} ms (ideal ${run.ideal}, ${run.play - run.ideal >= 0 ? '+' : ''}${(run.play - run.ideal).toFixed(1)}; ` +
  `${run.steps.length} clock readings${run.hiddenThroughout ? ', hidden throughout' : ''})`;

// The files of the page before its first caption (those the bundle has: an older one may have fewer).
const sizes = ['yubisaki.wasm', 'yubisaki.js', 'yubisaki_page.js', 'yubisaki_storage.js', 'yubisaki_load.js', 'yubisaki_language.js',
  'index.html', 'yubisaki.css'].filter(file => fs.existsSync(path.join(bundle, file))).map(file => [file, fs.statSync(path.join(bundle, file)).size]);
console.log('bundle:', sizes.map(([file, size]) => `${file} ${size} B`).join(', '));
// The engine as a server would send it, compressed with brotli at its best.
const engine = Buffer.concat(['yubisaki.wasm', 'yubisaki.js'].map(file => fs.readFileSync(path.join(bundle, file))));
const brotli = ['yubisaki.wasm', 'yubisaki.js'].reduce((sum, file) => sum + zlib.brotliCompressSync(
  fs.readFileSync(path.join(bundle, file)), { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length, 0);
console.log(`  wasm + engine script: ${engine.length} B raw (goal 400000), ${brotli} B with brotli (goal 150000)`);
figures.bundle = { files: Object.fromEntries(sizes), engineBytes: engine.length, engineBrotli: brotli };

// A minimal page beside the game's: one caption, rewritten by a 100 ms timer.
const minimalFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'yubisaki-minimal-'));
fs.writeFileSync(path.join(minimalFolder, 'index.html'), `<!doctype html><meta charset="utf-8"><title>minimal</title>
<p id="caption"></p><script>
window.yubisakiTimes = { firstCaption: null };
const caption = document.getElementById('caption');
const show = () => { caption.textContent = '右[Z]  ゆびさき横丁  左[C]　　決定[X]';
  if (window.yubisakiTimes.firstCaption === null) window.yubisakiTimes.firstCaption = performance.now(); };
show(); setInterval(show, 100);
</script>`);

const { server, url } = await serve();
const minimal = await serve(minimalFolder);
try {
  for (const name of browsers) {
    const seen = figures.browsers[name] = {};
    const [first, minimalFirst] = await firstCaptions(name, [url, minimal.url]);
    const base = median(minimalFirst);
    seen.firstCaption = median(first);
    seen.minimalFirstCaption = base;
    console.log(`${name}: first menu caption ${first.map(v => v.toFixed(0)).join(', ')} ms after navigation (median ${median(first).toFixed(0)}; ` +
      `minimal page ${minimalFirst.map(v => v.toFixed(0)).join(', ')}, median ${base.toFixed(0)} ms, goal within 2x)`);
    // One game's run: printed, and kept as ms off the ideal; one that never ends is kept as such.
    const played = async (label, number, how) => {
      try {
        const run = await game(name, url, number, how);
        console.log(`${name}: ${label}: ${deviation(run)}`);
        seen[label] = run.play - run.ideal;
      } catch (error) {
        console.log(`${name}: ${label}: ${error.message}`);
        seen[label] = 'did not end';
      }
    };
    if (!noGames) {
      await played('game 8 visible', 8);
      await played('game 8 hidden', 8, { hidden: true });
      if (name === 'chromium') await played('game 8 hidden 3 s of play, no worker', 8, { hidden: true, noWorker: true, hiddenInPlay: 3000 });
    }
    if (!quick && !noGames) {
      await played('game 1 visible', 1);
      await played('game 1 hidden', 1, { hidden: true });
    }
    const still = await idle(name, url);
    const calm = await idle(name, minimal.url);
    seen.idle = still;
    seen.minimalIdle = calm;
    console.log(`${name}: menu idle ${idleSeconds} s: browser processes ${percent(still.cpu)} of a core, page main thread ${percent(still.pageTask)}, ` +
      `${still.wakeUps.toFixed(0)} wake-ups a second; minimal page ${percent(calm.cpu)}, ${percent(calm.pageTask)}, ${calm.wakeUps.toFixed(0)} (goal within 1.5x)`);
  }
} finally {
  server.kill();
  minimal.server.kill();
  fs.rmSync(minimalFolder, { recursive: true, force: true });
}
if (jsonFile) fs.writeFileSync(jsonFile, JSON.stringify(figures));
