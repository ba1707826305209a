// world_send.mjs: a game played twice in the page, then the first run sent from the board to a world board the address
// names, signed in the browser; the board then shows the run's world rank.
//   node world_send.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { menu, testInBrowser, until, waitersOf } from './browsers.mjs';
import { game8, playGame8 } from './play.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const server = new URL(url).origin;
await testInBrowser(name, async browser => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const { waitView, waitBox } = waitersOf(page);
  // Game 8 played twice, each from a fresh start of the page (the records stay in the browser):
  // both runs are ones a server can prove.
  // Leaving the page asks first while records are not saved; they are kept for the next start anyway.
  page.on('dialog', dialog => dialog.accept());
  const play = async (hits, again) => {
    await page.goto(`${server}/play/?world-server=${encodeURIComponent(server)}`);
    await waitView(v => v.bars.Fmain === menu('ゆびさき横丁'), 'the menu', 30000);
    if (again) {
      await waitBox('前回保存しなかった記録があります。保存しますか？');
      await page.keyboard.press('Enter');
      await waitView(v => !v.box, 'the box closed');
    }
    for (let i = 0; i < 8; ++i) await page.keyboard.press('c');
    await waitView(v => v.bars.Fmain === menu(game8), 'game 8 on the menu');
    await playGame8(page, hits, 150);
  };
  await play(6, false);
  await play(4, true);

  await page.keyboard.press('F1');
  const runs = '#board-table tr[data-game="8"] td.world .world-run';
  await until(async () => (await page.$$(`${runs} button`)).length === 2 || null, 'a send button for each run');
  assert.equal(await page.$eval('#board-table th.world', element => element.hidden), false);
  // Newest first, as the replays are, each beside its kept replay's number.
  assert.deepEqual(await page.$$eval(runs, items => items.map(item => item.textContent)),
    ['2番 世界記録へ送る', '1番 世界記録へ送る']);
  await page.click(`${runs}[data-entry="1"] button`);
  const rank = await until(() => page.$eval(`${runs}[data-entry="1"]`,
    element => /^1番 世界\d+位$/.test(element.textContent) ? element.textContent : null).catch(() => null),
  'the world rank', 20000);
  // The program sent a run of game 8 first: this one ranks behind it.
  assert.equal(rank, '1番 世界2位');
  assert.equal(await page.$eval(`${runs}[data-entry="2"] button`, element => element.textContent), '世界記録へ送る',
    'the other run is still there to send');
  const told = await page.$eval('#board-notice', element => element.textContent);
  assert.equal(told, '世界記録に載りました: 連DADADA(中央連打） 6回　世界2位');
  await page.screenshot({ path: path.join(shots, `world-send-${name}.png`) });

  // The server took it: the run is on its board beside the program's, under a key of the browser's own.
  const board = await (await fetch(`${server}/api/board/8`)).json();
  assert.equal(board.runs.length, 2);
  assert.notEqual(board.runs[0].key, board.runs[1].key);
  assert.equal(board.runs[1].result, '6');
  console.log(`passed in ${name}`);
});
