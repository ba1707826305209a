// storage.mjs: the records in the browser's storage: tabs that save in turn, a tab closed unsaved, storage refused or missing.
//   node storage.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, menu, sleep, until, view, waitersOf } from './browsers.mjs';
import { catchDownloads, downloaded, stepsOf } from './steps.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const game8 = '連DADADA(中央連打）';
const recordsPath = 'このブラウザ/ゆびさき帳 .Txt';
const historyPath = 'このブラウザ/ゆびさき履歴.jsonl';
const unsavedQuestion = '前回保存しなかった記録があります。保存しますか？';

const browser = await launch(name);
const first = await browser.newPage();
let current = first;
async function shot(label, page = current) {
  await page.screenshot({ path: path.join(shots, `${name}-storage-${label}.png`) });
}
const { step, errors, passed } = stepsOf(browser, first, label => shot(label));

async function tab(context = browser.defaultBrowserContext(), prepare = null) {
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.on('pageerror', error => errors.push(`${error.message}`));
  page.on('dialog', dialog => dialog.accept());
  if (prepare) await page.evaluateOnNewDocument(prepare);
  return page;
}
const atMenu = (page, title = 'ゆびさき横丁') =>
  waitersOf(page).waitView(v => v.bars.Fmain === menu(title) && !v.box && v.tools, `the menu at ${title}`);
async function open(page) {
  current = page;
  await page.goto(url);
  return atMenu(page);
}
// What the storage holds now, as any tab reads it.
const stored = (page, file) => page.evaluate(file => window.yubisakiStorage.readText(file), file);
const record8 = async page => (await stored(page, recordsPath)).split('\r\n')[7];
const results8 = async page => ((await stored(page, historyPath)) || '').split('\n')
  .filter(line => line.includes('"game":8') && line.includes('"result"')).length;
function boardRecord8(page) {
  return page.evaluate(() => {
    const row = document.querySelector('#board-table tr[data-game="8"]');
    return document.getElementById('board-veil').hidden || !row ? null : row.querySelector('td.record').textContent;
  });
}
const boardNotice = page => page.evaluate(() => {
  const notice = document.getElementById('board-notice');
  return notice.hidden ? '' : notice.textContent;
});

// Game 8 from the menu's start: `presses` presses of X, up to the end message.
async function startGame8(page, presses) {
  const { waitView, waitBox } = waitersOf(page);
  await page.bringToFront();  // keys go to the tab in front, as a player's do
  for (let i = 0; i < 8; ++i) await page.keyboard.press('c');
  await atMenu(page, game8);
  await page.keyboard.press('x');
  await waitBox('とにかくＸキーを連DADADA!!');
  await page.keyboard.press('Enter');
  await waitView(v => (v.bars.Fren || '').startsWith('残り時間'), 'play');
  for (let i = 0; i < presses; ++i) await page.keyboard.press('x');
  await waitView(v => (v.bars.Fren || '').endsWith(`現在 ${presses}`), `${presses} presses`);
}
// Answers the end, result and record boxes until the menu is back.
async function finishGame(page) {
  await waitersOf(page).waitPlayed(v => v.box?.text.includes('そこまでーーーー！'), 'the end of play');
  for (;;) {
    const seen = await view(page);
    if (!seen.box && seen.bars.Fmain === menu(game8)) return;
    if (seen.box) await page.keyboard.press('Enter');
    await sleep(50);
  }
}
// The menu's close box answered Yes to save, and the staff box closed.
async function answerSaveAndStaff(page) {
  const { waitBox } = waitersOf(page);
  await page.click('.bar[data-window="Fmain"] .close');
  await waitBox('ゲームをセーブして終了しますか？');
  await page.keyboard.press('Enter');
  await waitBox('企画・製作');
  await page.keyboard.press('Enter');
}
// The menu's close box answered Yes: the records saved, the staff box, the end.
async function saveAndQuit(page) {
  await page.bringToFront();  // a click waits for a frame, which a tab behind others never draws
  await answerSaveAndStaff(page);
  return waitersOf(page).waitView(v => v.ended && !v.box, 'the end of the program');
}

const a = first;
a.on('dialog', dialog => dialog.accept());
await a.setViewport({ width: 1280, height: 800 });
let b = null, c = null;

await step('three tabs open; A and B play game 8 at once, A to 5 presses, B to 3', async () => {
  await open(a);
  b = await tab();
  await open(b);
  c = await tab();
  await open(c);
  // B starts while A plays on behind it.
  await startGame8(a, 5);
  await startGame8(b, 3);
  await Promise.all([finishGame(a), finishGame(b)]);
  assert.equal(await record8(a), '0', 'a record reached the storage before a save');
  // Each tab appends its game once its last box has closed.
  await until(async () => await results8(a) === 2, 'each tab\'s game in the history');
  await sleep(300);
  assert.equal(await results8(a), 2);
});

await step('B saves first; the board of C, open meanwhile, shows B\'s record', async () => {
  current = c;
  await c.bringToFront();
  await c.keyboard.press('F1');
  await until(async () => await boardRecord8(c) === '0回', 'C\'s board');
  await saveAndQuit(b);
  assert.equal(await record8(a), '3');
  await until(async () => await boardRecord8(c) === '3回', 'C\'s board to show B\'s record');
  await c.bringToFront();
  await shot('board-after-other-tab', c);
  await c.keyboard.press('Escape');
});

await step('A, closed unsaved, asked first; the next tab saves its record on Yes', async () => {
  assert.equal(await a.evaluate(() => window.yubisakiStorage.unsaved), true);
  await a.close({ runBeforeUnload: true });
  await until(() => browser.pages().then(pages => !pages.includes(a)), 'A to close');
  const next = await tab();
  current = next;
  await next.goto(url);
  const asked = await waitersOf(next).waitBox(unsavedQuestion);
  assert.deepEqual(asked.box.buttons, ['はい', 'いいえ']);
  await shot('unsaved-question', next);
  await next.keyboard.press('Enter');
  await atMenu(next);
  await until(async () => await record8(next) === '5', 'the closed tab\'s record in the storage');
  await next.keyboard.press('F1');
  await until(async () => await boardRecord8(next) === '5回', 'the new tab\'s board');
  await next.keyboard.press('Escape');
  await next.close();
});

await step('C, open since before any save and never played, saves: the records and the history stay', async () => {
  current = c;
  await c.bringToFront();
  await until(async () => await boardRecord8(c) === null, 'C\'s board to close');
  await saveAndQuit(c);
  assert.equal(await record8(c), '5');
  assert.equal(await results8(c), 2);
  await c.close();
});

await step('no storage at all: the page plays, says once that nothing is kept, and offers the download', async () => {
  const context = await browser.createBrowserContext();
  const page = await tab(context, () => { delete window.indexedDB; window.indexedDB = undefined; });
  current = page;
  await page.goto(url);
  const told = await waitersOf(page).waitBox('記録がブラウザに残りません');
  assert.equal(told.box.title, '記録');
  assert.match(told.box.text, /「ダウンロード」で記録ファイルを保存してください。$/);
  await shot('no-storage');
  await page.keyboard.press('Enter');
  await atMenu(page);
  await page.keyboard.press('F1');
  await until(async () => (await boardNotice(page)).includes('記録がブラウザに残りません'), 'the board\'s notice');
  await page.keyboard.press('Escape');
  const ended = await saveAndQuit(page);
  assert.equal(ended.ended, true);
  const note = await page.evaluate(() => document.getElementById('ended-note').textContent);
  assert.match(note, /「ダウンロード」で記録ファイルを保存できます。/);
  assert.equal((await downloaded(page)).text.split('\r\n')[14], '999');
  await context.close();
});

await step('storage refused on opening: the same, never a box that names a path or an option', async () => {
  const context = await browser.createBrowserContext();
  const page = await tab(context, () => {
    IDBFactory.prototype.open = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
  });
  current = page;
  await page.goto(url);
  const told = await waitersOf(page).waitBox('記録がブラウザに残りません');
  assert.doesNotMatch(told.box.text, /--records|\/yubisaki/);
  await page.keyboard.press('Enter');
  await atMenu(page);
  await context.close();
});

await step('a save the browser refuses: the box offers the download, Yes hands the file over and ends', async () => {
  const context = await browser.createBrowserContext();
  const page = await tab(context, () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.yubisakiFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.apply(this, args);
    };
    // The browser does not promise to keep the storage.
    if (navigator.storage) {
      navigator.storage.persisted = async () => false;
      navigator.storage.persist = async () => false;
    }
  });
  current = page;
  await page.bringToFront();
  await page.goto(url);
  await atMenu(page);
  await page.keyboard.press('F1');
  await until(async () => (await boardNotice(page)).includes('永続保存'), 'the board\'s notice of eviction');
  await shot('board-not-persisted');
  await page.keyboard.press('Escape');
  await page.evaluate(() => { window.yubisakiFull = true; });
  const download = await catchDownloads(page);
  const { waitView, waitBox } = waitersOf(page);
  await answerSaveAndStaff(page);
  const asked = await waitBox('記録をこのブラウザに保存できませんでした。');
  assert.match(asked.box.text, /ブラウザの保存領域がいっぱいです（QuotaExceededError）/);
  assert.match(asked.box.text, /記録ファイルをダウンロードして残しますか？/);
  assert.doesNotMatch(asked.box.text, /--records|\/yubisaki/);
  await shot('save-refused');
  await page.keyboard.press('Enter');
  await waitView(v => v.ended && !v.box, 'the end');
  const file = await download();
  assert.equal(file.name, 'ゆびさき帳 .Txt');
  assert.equal(file.text.split('\r\n').length, 34);
  const note = await page.evaluate(() => document.getElementById('ended-note').textContent);
  assert.match(note, /「読み込む」でそのファイルを読み込んでください。/);
  await shot('ended-after-download');
  await context.close();
});

await step('no script errors', async () => assert.deepEqual(errors, []));

passed();
await browser.close();
