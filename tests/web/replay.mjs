// replay.mjs: a game played by keys, then watched again from the board and from ?replay=N, in a real browser.
//   node replay.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, menu, sleep, until, untilMoving, view, waitersOf } from './browsers.mjs';
import { downloaded as download, stepsOf } from './steps.mjs';
import { game8, playGame8 } from './play.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const historyPath = 'このブラウザ/ゆびさき履歴.jsonl';

const browser = await launch(name);
const page = await browser.newPage();

// From the page's first moment: every caption of every bar, every box that
// opens and closes, and the replay notice shown or hidden, in order. One
// observer for all: records of several observers done in one task come to
// them observer by observer, which would log a caption and the box opened
// after it in the other order.
await page.evaluateOnNewDocument(() => {
  window.yubisakiLog = [];
  document.addEventListener('DOMContentLoaded', () => {
    const veil = document.getElementById('veil');
    const notice = document.getElementById('replay');
    let boxText = document.getElementById('box-text').textContent;  // as the records go, not as it is now
    const log = entry => window.yubisakiLog.push({ ...entry, at: performance.now() });
    const logCaption = (caption, text) => log({ kind: 'caption', window: caption.closest('.bar').dataset.window, text });
    // The page makes a bar for each window the engine names as it starts.
    const barsAdded = nodes => {
      for (const node of nodes) {
        const caption = node.classList && node.classList.contains('bar') && node.querySelector('.caption');
        if (caption && caption.textContent) logCaption(caption, caption.textContent);
      }
    };
    barsAdded(document.querySelectorAll('#desk .bar'));
    // A record holds the value before; the value after is the next one's before, or the present value.
    const hiddenAfter = (records, index) => {
      const { target } = records[index];
      const next = records.slice(index + 1).find(record => record.type === 'attributes' && record.target === target);
      return next ? next.oldValue !== null : target.hidden;
    };
    new MutationObserver(records => records.forEach((record, index) => {
      if (record.type === 'attributes') {
        if (record.target !== veil && record.target !== notice) return;
        const hidden = hiddenAfter(records, index);
        if (hidden === (record.oldValue !== null)) return;
        if (record.target === notice) log({ kind: hidden ? 'replay-ended' : 'replay-started' });
        else log(hidden ? { kind: 'closed' } : { kind: 'box', text: boxText });
      } else if (record.type === 'characterData') {
        const caption = record.target.parentElement?.closest('.bar .caption');
        if (caption) logCaption(caption, record.target.data);
      } else if (record.target.id === 'box-text') {
        boxText = [...record.addedNodes].map(node => node.textContent).join('');
      } else if (record.target.id === 'desk') {
        barsAdded(record.addedNodes);
      } else if (record.target.matches('.bar .caption')) {
        logCaption(record.target, [...record.addedNodes].map(node => node.textContent).join(''));
      }
    })).observe(document.body, {
      childList: true, characterData: true, subtree: true,
      attributes: true, attributeFilter: ['hidden'], attributeOldValue: true,
    });
  });
});

async function shot(label) {
  await page.screenshot({ path: path.join(shots, `${name}-replay-${label}.png`) });
}
const { step, errors, passed } = stepsOf(browser, page, shot);
const { waitView, waitBox } = waitersOf(page);
const replayShown = () => page.evaluate(() => {
  const notice = document.getElementById('replay');
  return notice.hidden ? null : notice.textContent.replace(/\s+/g, ' ').trim();
});
// The player's menu: a replay's own shows the same captions.
const waitMenu = (title, timeout) => until(async () => {
  const seen = await view(page);
  return seen.bars.Fmain === menu(title) && !seen.box && !(await replayShown()) ? seen : null;
}, `the menu at ${title}`, timeout);
const log = () => page.evaluate(() => window.yubisakiLog);
// The log from the `from`th entry on, up to the end of the replay that starts there.
async function replayLog(from) {
  const entries = (await log()).slice(from);
  const start = entries.findIndex(entry => entry.kind === 'replay-started');
  const end = entries.findIndex(entry => entry.kind === 'replay-ended');
  assert.ok(start >= 0 && end > start, 'no whole replay in the log');
  return entries.slice(start + 1, end);
}
// What a game showed: the game windows' captions and the boxes, in order.
const shown = entries => entries.filter(entry => entry.kind === 'box' || (entry.kind === 'caption' && entry.window !== 'Fmain'))
  .map(entry => entry.kind === 'box' ? `box: ${entry.text}` : `${entry.window}: ${entry.text}`);
// From the first caption of play to the end message, in milliseconds.
function playSpan(entries) {
  const first = entries.find(entry => entry.kind === 'caption' && entry.text.startsWith('残り時間 9.9'));
  const end = entries.find(entry => entry.kind === 'box' && entry.text === 'そこまでーーーー！');
  return end.at - first.at;
}
// The history as the page's file system holds it, and the records file as the download hands it over.
const historyText = () => page.evaluate(file => window.yubisakiStorage.readText(file), historyPath);
const downloaded = async () => (await download(page)).text;
function boardRow(game) {
  return page.evaluate(number => {
    const row = document.querySelector(`#board-table tr[data-game="${number}"]`);
    if (document.getElementById('board-veil').hidden || !row) return null;
    const button = row.querySelector('td.replay button');
    return {
      record: row.querySelector('td.record').textContent, played: row.querySelector('td.played').textContent,
      replay: button ? { label: button.textContent, number: button.dataset.replay } : null,
      buttons: document.querySelectorAll('#board-table td.replay button').length,
    };
  }, game);
}
const openBoard = async () => { await page.keyboard.press('F1'); return until(() => boardRow(8), 'the board'); };
async function closeBoard() {
  await page.keyboard.press('Escape');
  await until(() => page.evaluate(() => document.getElementById('board-veil').hidden), 'the board to close');
}
// A replay's boxes close themselves: no key answers them.
async function watchReplay(from) {
  await untilMoving(async () => {
    const entries = (await log()).slice(from);
    return [entries.some(entry => entry.kind === 'replay-ended'), entries.length];
  }, 'the end of the replay');
  return replayLog(from);
}

await page.setViewport({ width: 1024, height: 768 });

let played = [];      // what the player saw of game 8
let playedSpan = 0;
let historyBefore = null;
let recordsBefore = null;
let replayNumber = null;

await step('game 8 played by keys to a record', async () => {
  await page.goto(url);
  await waitMenu('ゆびさき横丁');
  for (let i = 0; i < 8; ++i) await page.keyboard.press('c');
  await waitMenu(game8);
  const from = (await log()).length;
  await playGame8(page, 7, 120);
  played = shown((await log()).slice(from));
  playedSpan = playSpan((await log()).slice(from));
  assert.ok(played.includes('box: 結果　7回'), `no result box in ${played}`);
  assert.ok(played.includes('box: 新記録樹立！！！'), `no record box in ${played}`);
  assert.match(played.filter(line => line.startsWith('Fren: 残り時間')).pop(), /現在 7$/);
  historyBefore = await historyText();
  recordsBefore = await downloaded();
  assert.equal(historyBefore.trim().split('\n').length, 1);
  console.log(`${name}: game 8 showed ${played.filter(line => !line.startsWith('box')).length} captions and ` +
    `${played.filter(line => line.startsWith('box')).length} boxes`);
});

await step('the board offers the record\'s replay, by keys too', async () => {
  const row = await openBoard();
  assert.deepEqual(row, { record: '7回', played: '1回', replay: { label: '記録 1番', number: '1' }, buttons: 1 });
  replayNumber = row.replay.number;
  await shot('board');
  // Tab reaches it, past the close button (and, in Firefox, the scrolling table).
  const focused = () => page.evaluate(() => document.activeElement.matches('td.replay button')
    ? `${document.activeElement.closest('tr').dataset.game} ${document.activeElement.textContent}` : null);
  for (let tabs = 0; tabs < 4 && !(await focused()); ++tabs) await page.keyboard.press('Tab');
  assert.equal(await focused(), '8 記録 1番');
});

await step('Enter plays it: the notice, the boxes closing themselves, the same captions; the player\'s keys change nothing', async () => {
  const from = (await log()).length;
  await page.keyboard.press('Enter');
  await until(replayShown, 'the replay notice');
  assert.equal(await replayShown(), `リプレイ中 ${game8} キーは効きません。Esc でも終わります。 リプレイを終わる`);
  assert.equal(await page.evaluate(() => document.getElementById('board-open').disabled), true);
  const box = await waitBox('とにかくＸキーを連DADADA!!');
  await shot('box');
  // Keys of the player: a game that took them would count more presses.
  for (const key of ['x', 'x', 'Enter', 'z', 'x']) await page.keyboard.press(key);
  await waitView(v => !v.box, 'the rules box to close itself');
  await waitView(v => (v.bars.Fren || '').startsWith('残り時間'), 'play');
  await shot('playing');
  for (let i = 0; i < 5; ++i) await page.keyboard.press('x');
  const watched = await watchReplay(from);
  assert.deepEqual(shown(watched), played);
  // Each box stayed about a second and a half, however many keys came.
  const opened = watched.filter(entry => entry.kind === 'box' || entry.kind === 'closed');
  const stays = [];
  for (let i = 0; i + 1 < opened.length; i += 2) {
    const stayed = opened[i + 1].at - opened[i].at;
    assert.ok(stayed > 1200 && stayed < 4000, `box ${opened[i].text} stayed ${stayed} ms`);
    stays.push(Math.round(stayed));
  }
  assert.equal(stays.length, 4);
  console.log(`${name}: the replay's boxes stayed ${stays.join(', ')} ms`);
  // Its real speed: the play as long as the player's, not caught up at once nor slowed down.
  const span = playSpan(watched);
  console.log(`${name}: play took ${Math.round(playedSpan)} ms, its replay ${Math.round(span)} ms`);
  assert.ok(Math.abs(span - playedSpan) < 2000, `the replay's play took ${span} ms, the player's ${playedSpan} ms`);
  assert.equal(box.active, 'Fren');
  const back = await waitMenu(game8);
  assert.deepEqual(Object.keys(back.bars), ['Fmain']);
  assert.equal(await page.evaluate(() => document.activeElement?.dataset.window), 'Fmain');
});

await step('after it: the records, the history and the board as before; the menu takes keys', async () => {
  assert.equal(await historyText(), historyBefore);
  assert.equal(await downloaded(), recordsBefore);
  const row = await openBoard();
  assert.deepEqual({ record: row.record, played: row.played }, { record: '7回', played: '1回' });
  await closeBoard();
  await page.keyboard.press('c');
  await waitView(v => v.bars.Fmain && v.bars.Fmain !== menu(game8), 'the next title');
  await page.keyboard.press('z');
  await waitMenu(game8);
});

await step('?replay=N plays the same, then the menu as a fresh page has it; a reload plays nothing', async () => {
  // The record is not saved: the browser asks before the page goes, the next page whether to save it.
  const asked = [];
  page.on('dialog', dialog => { asked.push(dialog.type()); dialog.accept(); });
  await page.goto(`${url}?replay=${replayNumber}`);
  assert.deepEqual(asked, ['beforeunload']);
  await waitBox('前回保存しなかった記録があります。保存しますか？');
  await page.keyboard.press('Escape');
  const watched = await watchReplay(0);
  assert.deepEqual(shown(watched), played);
  await waitMenu('ゆびさき横丁');
  assert.equal(new URL(page.url()).search, '');
  assert.equal(await historyText(), historyBefore);  // as IndexedDB gave it back
  // The record was never saved: the board shows 0 and no result marked as a record above it.
  const row = await openBoard();
  assert.equal(row.record, '0回');
  assert.equal(await page.evaluate(() => document.querySelectorAll('tr[data-game="8"] circle.record').length), 0);
  assert.deepEqual(row.replay, { label: '1番', number: '1' });
  await closeBoard();
  await page.reload();
  await waitMenu('ゆびさき横丁');
  await sleep(500);
  assert.equal(await replayShown(), null);
});

await step('Esc or a close box ends a replay in play, the end button in a box: the menu, nothing kept', async () => {
  const playing = v => (v.bars.Fren || '').startsWith('残り時間');
  for (const [label, when, end] of [
    ['Esc in play', playing, () => page.keyboard.press('Escape')],
    ['the close box in play', playing, () => page.click('.bar[data-window="Fren"] .close')],
    ['the button in a box', v => v.box?.text === 'とにかくＸキーを連DADADA!!', () => page.click('#replay-stop')],
  ]) {
    await page.goto(`${url}?replay=${replayNumber}`);
    await waitView(when, `${label}: the moment to end`);
    if (label === 'Esc in play') await shot('notice');
    await end();
    const back = await waitMenu('ゆびさき横丁');
    assert.deepEqual(Object.keys(back.bars), ['Fmain'], label);
    await sleep(1800);  // past a box's pause: nothing of the replay comes back
    const after = await view(page);
    assert.deepEqual({ bars: after.bars, box: after.box }, { bars: { Fmain: menu('ゆびさき横丁') }, box: null }, label);
    await page.keyboard.press('c');
    await waitMenu('HAEタタキ');
    assert.equal(await historyText(), historyBefore, label);
  }
});

await step('a replay\'s recorded Yes is its answer: the staff box, then the player\'s menu, not the end', async () => {
  // A kept game whose script asks to quit at the menu and answers Yes; the box alone would answer No.
  await page.evaluate(async file => {
    const storage = window.yubisakiStorage;
    const before = await storage.readText(file);
    const line = JSON.parse(before.trim());
    line.replay = '# a question answered\nkey x\nyes\n';
    await storage.writeText(file, before + JSON.stringify(line) + '\n');
  }, historyPath);
  await page.goto(`${url}?replay=2`);
  const watched = await watchReplay(0);
  assert.deepEqual(watched.filter(entry => entry.kind === 'box').map(entry => entry.text),
    ['ゲームを終了しますか？', '企画・製作　zenmai\n協力・編集　kobuna']);
  const back = await waitMenu('ゆびさき横丁');
  assert.equal(back.ended, false);
  assert.equal(await downloaded(), recordsBefore);
});

await step('an address that names no kept game says so in a box; the menu stays', async () => {
  for (const [which, says] of [
    ['9', '履歴に9番のゲームはありません（2番まであります）。'],
    ['abc', 'リプレイの番号「abc」は記録表の番号ではありません。'],
    ['0', 'リプレイの番号「0」は記録表の番号ではありません。'],
  ]) {
    await page.goto(`${url}?replay=${which}`);
    const seen = await waitBox(says);
    assert.equal(seen.box.title, 'リプレイ', which);
    if (which === '9') await shot('no-replay');
    await page.keyboard.press('Enter');
    await waitMenu('ゆびさき横丁');
    assert.equal(await replayShown(), null, which);
  }
});

await step('no script errors', async () => assert.deepEqual(errors, []));

passed();
await browser.close();
