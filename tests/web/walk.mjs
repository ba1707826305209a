// walk.mjs: plays the page in a real browser as a player would, by key events, clicks and taps.
//   node walk.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, menu, sleep, until, view, waitersOf } from './browsers.mjs';
import { downloaded, stepsOf } from './steps.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const recordsLines = text => text.split('\r\n');

const browser = await launch(name);
const page = await browser.newPage();

async function shot(label) {
  await page.screenshot({ path: path.join(shots, `${name}-${label}.png`) });
}
const { waitView, waitBox, waitPlayed } = waitersOf(page);
const waitMenu = title => waitView(v => v.bars.Fmain === menu(title) && !v.box && v.tools, `the menu at ${title}`);
async function press(key, times = 1) {
  for (let i = 0; i < times; ++i) await page.keyboard.press(key);
}
async function loadRecords(text, file) {
  fs.writeFileSync(file, text);
  const input = await page.$('#load-file');
  await input.uploadFile(file);
}

// The records board's row of one game, as the player reads it.
function boardRow(game) {
  return page.evaluate(number => {
    const veil = document.getElementById('board-veil');
    const row = document.querySelector(`#board-table tr[data-game="${number}"]`);
    if (veil.hidden || !row) return null;
    const text = name => row.querySelector(`td.${name}`).textContent;
    const chart = row.querySelector('svg.chart');
    return {
      title: text('title'), record: text('record'), set: text('set'), played: text('played'), last: text('last'),
      points: chart ? chart.querySelectorAll('circle').length : 0,
      recordPoints: chart ? chart.querySelectorAll('circle.record').length : 0,
      rows: document.querySelectorAll('#board-table tbody tr').length,
    };
  }, game);
}
const boardShown = () => page.evaluate(() => !document.getElementById('board-veil').hidden);
const focusedBar = () => page.evaluate(() => document.activeElement && document.activeElement.dataset.window);
const today = () => page.evaluate(() => {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
});

async function open(address) {
  await page.goto(address);
  return waitMenu('ゆびさき横丁');
}

const { step, errors, passed } = stepsOf(browser, page, shot);

await page.setViewport({ width: 1024, height: 768 });

await step('the page loads with the menu caption, mirrored in the tab title', async () => {
  const seen = await open(url);
  assert.equal(seen.active, 'Fmain');
  assert.deepEqual(Object.keys(seen.bars), ['Fmain']);
  assert.equal(seen.title.replace(/\u00a0/g, ' '), menu('ゆびさき横丁'));
  await shot('menu');
});

await step('Z and C step through the titles, a held key once', async () => {
  await press('c');
  await waitMenu('HAEタタキ');
  await press('z', 2);
  const last = await waitView(v => v.bars.Fmain !== menu('HAEタタキ') && v.bars.Fmain !== menu('ゆびさき横丁'), 'title 33');
  await press('c');
  await waitMenu('ゆびさき横丁');
  // Held: key downs that repeat, one release; the menu steps on the release.
  await page.keyboard.down('c');
  for (let i = 0; i < 5; ++i) await page.keyboard.down('c');
  await sleep(250);
  assert.equal((await view(page)).bars.Fmain, menu('ゆびさき横丁'), 'a held key stepped before its release');
  await page.keyboard.up('c');
  await waitMenu('HAEタタキ');
  await sleep(250);
  assert.equal((await view(page)).bars.Fmain, menu('HAEタタキ'), 'a held key stepped twice');
  assert.notEqual(last.bars.Fmain, menu('ゆびさき横丁'));
});

await step('X starts game 8; its rules box blocks the countdown', async () => {
  await press('c', 7);
  await waitMenu('連DADADA(中央連打）');
  await press('x');
  const seen = await waitBox('とにかくＸキーを連DADADA!!');
  assert.deepEqual(seen.box, { title: 'ゆびさき横丁', text: 'とにかくＸキーを連DADADA!!', buttons: ['OK'], focused: 'OK' });
  assert.equal(seen.active, 'Fren');
  assert.equal(seen.bars.Fmain, undefined, 'the menu stays in sight behind a game');
  const before = seen.bars.Fren;
  await press('x', 3);  // not an answer: the box ignores it, the game never sees it
  await sleep(700);
  const still = await view(page);
  assert.equal(still.bars.Fren, before, 'a tick reached the game while the box was open');
  assert.ok(still.box, 'X answered the rules box');
  await shot('rules-box');
});

await step('Enter answers; the countdown runs; game 8 counts presses, a held X once', async () => {
  // Every caption the bar shows from here on, kept by the page itself: a busy
  // machine may poll late, the first caption after the box must still be the countdown's start.
  await page.evaluate(() => {
    const caption = document.querySelector('.bar[data-window="Fren"] .caption');
    window.yubisakiCaptions = [];
    new MutationObserver(() => window.yubisakiCaptions.push(caption.textContent))
      .observe(caption, { childList: true, characterData: true, subtree: true });
  });
  await press('Enter');
  await waitView(v => !v.box && /^Ready\?\u3000\d\.\d$/.test(v.bars.Fren || ''), 'the countdown');
  const [first] = await page.evaluate(() => window.yubisakiCaptions);
  assert.match(first, /^Ready\?\u3000(3\.0|2\.\d)$/, 'the countdown went on while the box was open');
  await shot('countdown');
  await waitView(v => (v.bars.Fren || '').startsWith('残り時間'), 'play');
  await press('x', 5);
  await page.keyboard.down('x');
  for (let i = 0; i < 4; ++i) await page.keyboard.down('x');
  await page.keyboard.up('x');
  const playing = await waitView(v => (v.bars.Fren || '').endsWith('現在 6'), 'six presses counted');
  assert.match(playing.title.replace(/\u00a0/g, ' '), /^残り時間 \d+\.\d   現在 \d$/);
  await shot('playing');
});

let results = [];
await step('game 8 ends in its result and record boxes, then the menu', async () => {
  const end = await waitPlayed(v => v.box?.text.includes('そこまでーーーー！'), 'the end of play');
  assert.match(end.bars.Fren, /現在 6$/);
  await shot('end-box');
  for (;;) {
    const seen = await view(page);
    if (!seen.box) {
      if (seen.bars.Fmain === menu('連DADADA(中央連打）')) break;
      await sleep(25);
      continue;
    }
    results.push(seen.box.text);
    if (results.length === 2) await shot('result-box');
    await press('Enter');
    await waitView(v => !v.box || v.box.text !== seen.box.text || results.length > 5, 'the next box');
  }
  assert.deepEqual(results.slice(0, 2), ['そこまでーーーー！', '結果　6回']);
  assert.ok(results.includes('新記録樹立！！！'), `no record box in ${results}`);
});

await step('F1 at the menu opens the board: game 8 played once, its result the record; Esc closes it', async () => {
  await press('F1');
  const row = await until(() => boardRow(8), 'the board');
  assert.equal(row.rows, 33);
  assert.deepEqual({ ...row, set: row.set.slice(0, 10) }, {
    title: '連DADADA(中央連打）', record: '6回', set: await today(), played: '1回', last: '6回',
    points: 1, recordPoints: 1, rows: 33,
  });
  assert.match(row.set, /^\d{4}-\d\d-\d\d \d\d:\d\d$/);
  assert.equal((await boardRow(1)).played, '0回');
  await shot('board');
  // Keys other than Esc change nothing behind the board.
  await press('c');
  await press('x');
  await sleep(300);
  assert.ok(await boardShown(), 'a game key closed the board');
  await press('Escape');
  await until(async () => !(await boardShown()), 'the board to close');
  const seen = await waitMenu('連DADADA(中央連打）');
  assert.equal(seen.box, null);
  assert.equal(await focusedBar(), 'Fmain', 'the menu bar lost the focus');
  // The menu takes keys again.
  await press('c');
  await waitView(v => v.bars.Fmain && v.bars.Fmain !== menu('連DADADA(中央連打）'), 'the next title');
  await press('z');
  await waitMenu('連DADADA(中央連打）');
});

await step('the close box of a game window returns to the menu with no result', async () => {
  await press('x');
  await waitBox('とにかくＸキーを連DADADA!!');
  await press(' ');
  await waitView(v => !v.box && v.bars.Fren, 'the game');
  await page.click('.bar[data-window="Fren"] .close');
  const seen = await waitMenu('連DADADA(中央連打）');
  await sleep(300);
  assert.equal((await view(page)).box, null);
  assert.equal(seen.active, 'Fmain');
});

await step('X on position 0 answered with Esc is No: the menu stays', async () => {
  await press('z', 8);
  await waitMenu('ゆびさき横丁');
  await press('x');
  const seen = await waitBox('ゲームを終了しますか？');
  assert.deepEqual(seen.box, { title: '終了？', text: 'ゲームを終了しますか？', buttons: ['はい', 'いいえ'], focused: 'はい' });
  await shot('quit-question');
  await press('Escape');
  await waitMenu('ゆびさき横丁');
  await press('c');
  await waitMenu('HAEタタキ');
  await press('z');
  await waitMenu('ゆびさき横丁');
});

await step('the menu close box asks to save; Yes saves, the staff box, the end', async () => {
  await page.click('.bar[data-window="Fmain"] .close');
  const asked = await waitBox('ゲームをセーブして終了しますか？');
  assert.equal(asked.box.title, '終了？');
  await press('Enter');
  const staff = await waitBox('企画・製作');
  assert.deepEqual(staff.box, { title: 'スタッフ', text: '企画・製作　zenmai\n協力・編集　kobuna', buttons: ['OK'], focused: 'OK' });
  await shot('staff-box');
  await press(' ');
  const ended = await waitView(v => v.ended && !v.box, 'the end of the program');
  assert.deepEqual(ended.bars, {});
  await shot('ended');
});

await step('the records are kept across a reload and download as the exact file', async () => {
  await open(url);
  const file = await downloaded(page);
  assert.equal(file.name, 'ゆびさき帳 .Txt');
  const lines = recordsLines(file.text);
  assert.equal(lines.length, 34);  // 33 lines, each ended by CR LF
  assert.equal(lines[7], '6');
  assert.equal(lines[14], '999');
});

await step('the history is kept across the reload; the board button opens and closes the board', async () => {
  await page.click('#board-open');
  const row = await until(() => boardRow(8), 'the board');
  assert.equal(row.played, '1回（中断1回）');
  assert.equal(row.last, '6回');
  await page.click('#board-close');
  await until(async () => !(await boardShown()), 'the board to close');
  await waitMenu('ゆびさき横丁');
  assert.equal(await focusedBar(), 'Fmain');
});

// The files the player picks, in a folder of their own that goes at the end.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), `yubisaki-${name}-files-`));
await step('a sound file loads and replaces the records', async () => {
  const lines = Array.from({ length: 33 }, (_, i) => (i >= 14 && i <= 17) || (i >= 20 && i <= 22) ? '999' : '0');
  lines[7] = '123';
  const text = lines.join('\r\n') + '\r\n';
  // The program starts anew on the loaded file.
  await Promise.all([page.waitForNavigation(), loadRecords(text, path.join(folder, 'ゆびさき帳 .Txt'))]);
  await waitMenu('ゆびさき横丁');
  assert.equal((await downloaded(page)).text, text);
});

await step('a damaged file is refused with a message; the records stay', async () => {
  await loadRecords('12\r\nこわれた\r\n', path.join(folder, 'damaged.txt'));
  const seen = await waitBox('壊れていました');
  assert.equal(seen.box.title, '記録ファイル');
  assert.match(seen.box.text, /読めた記録は1件でした。\n今までの記録をそのまま使います。$/);
  await shot('damaged-file');
  await press('Enter');
  await waitView(v => !v.box, 'the box to close');
  assert.equal(recordsLines((await downloaded(page)).text)[7], '123');
});

await step('the touch keys send Z, X and C', async () => {
  await open(url + '?touch');
  assert.ok((await view(page)).touch);
  const tap = async key => {
    const button = await page.$(`#touch button[data-key="${key}"]`);
    const box = await button.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await sleep(60);
    await page.mouse.up();
  };
  await tap('c');
  await waitMenu('HAEタタキ');
  await shot('touch-keys');
  await tap('z');
  await waitMenu('ゆびさき横丁');
});

await step('a phone-sized screen: bars across, large keys, a box that fits', async () => {
  await page.setViewport({ width: 390, height: 844, isMobile: name === 'chromium', hasTouch: name === 'chromium' });
  await open(url + '?touch');
  const fits = await page.evaluate(() => {
    const bar = document.querySelector('.bar[data-window="Fmain"]').getBoundingClientRect();
    const keys = document.getElementById('touch').getBoundingClientRect();
    return { bar: bar.left >= 0 && bar.right <= innerWidth, keys: keys.top >= bar.bottom && keys.right <= innerWidth };
  });
  assert.deepEqual(fits, { bar: true, keys: true });
  await shot('phone-menu');
  if (name === 'chromium') {
    await (await page.$('#touch button[data-key="c"]')).tap();
    await waitMenu('HAEタタキ');
    await (await page.$('#touch button[data-key="z"]')).tap();
    await waitMenu('ゆびさき横丁');
  }
  await press('x');
  await waitBox('ゲームを終了しますか？');
  await shot('phone-box');
  const boxFits = await page.evaluate(() => {
    const box = document.getElementById('box').getBoundingClientRect();
    return box.left >= 0 && box.right <= innerWidth;
  });
  assert.ok(boxFits, 'the box is wider than the phone');
  await page.click('#box-buttons button:last-child');
  await waitMenu('ゆびさき横丁');
});

await step('a first start on storage as slow as a loaded machine\'s leaves the menu running', async () => {
  // A fresh profile, so that the first start writes the records while the menu's clock is armed.
  const context = await browser.createBrowserContext();
  const slow = await context.newPage();
  await slow.evaluateOnNewDocument(() => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
      const end = performance.now() + 300;
      while (performance.now() < end) { /* each storage step takes 300 ms */ }
      return transaction.apply(this, args);
    };
  });
  await slow.goto(url);
  const menuAt = title => until(async () => (await view(slow)).bars.Fmain === menu(title), `the slow page's menu at ${title}`);
  await menuAt('ゆびさき横丁');
  await sleep(1000);  // the storage write is over, the menu's clock is due many times over
  await slow.keyboard.press('c');
  await menuAt('HAEタタキ');
  await context.close();
});

await step('no script errors', async () => assert.deepEqual(errors, []));

passed();
await browser.close();
fs.rmSync(folder, { recursive: true, force: true });
