// world_send.mjs: a game played in the page, then its best run sent from the board to a world board the address
// names, signed in the browser; the board then shows the run's world rank.
//   node world_send.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, menu, sleep, until, view, waitersOf } from './browsers.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const game8 = '連DADADA(中央連打）';
const server = new URL(url).origin;
const browser = await launch(name);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const { waitView, waitBox } = waitersOf(page);
  await page.goto(`${server}/play/?world-server=${encodeURIComponent(server)}`);
  await waitView(v => v.bars.Fmain === menu('ゆびさき横丁'), 'the menu', 30000);
  for (let i = 0; i < 8; ++i) await page.keyboard.press('c');
  await waitView(v => v.bars.Fmain === menu(game8), 'game 8 on the menu');
  await page.keyboard.press('x');
  await waitBox('とにかくＸキーを連DADADA!!');
  await page.keyboard.press('Enter');
  await waitView(v => (v.bars.Fren || '').startsWith('残り時間'), 'play', 6000);
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.press('x');
    await sleep(150);
  }
  await waitBox('そこまでーーーー！', 15000);
  for (;;) {
    const seen = await view(page);
    if (!seen.box && seen.bars.Fmain === menu(game8)) break;
    if (seen.box) await page.keyboard.press('Enter');
    await sleep(50);
  }

  await page.keyboard.press('F1');
  const button = await until(() => page.$('#board-table tr[data-game="8"] td.world button'), 'the send button');
  assert.equal(await button.evaluate(element => element.textContent), '世界記録へ送る');
  assert.equal(await page.$eval('#board-table th.world', element => element.hidden), false);
  await button.click();
  const rank = await until(() => page.$eval('#board-table tr[data-game="8"] td.world',
    element => /^世界\d+位$/.test(element.textContent) ? element.textContent : null).catch(() => null), 'the world rank', 20000);
  // The program sent a run of game 8 first: this one ranks behind it.
  assert.equal(rank, '世界2位');
  const told = await page.$eval('#board-notice', element => element.textContent);
  assert.equal(told, '世界記録に載りました: 連DADADA(中央連打） 6回　世界2位');
  await page.screenshot({ path: path.join(shots, `world-send-${name}.png`) });

  // The server took it: the run is on its board beside the program's, under a key of the browser's own.
  const board = await (await fetch(`${server}/api/board/8`)).json();
  assert.equal(board.runs.length, 2);
  assert.notEqual(board.runs[0].key, board.runs[1].key);
  assert.equal(board.runs[1].result, '6');
  console.log(`passed in ${name}`);
} catch (failure) {
  console.error(failure);
  process.exitCode = 1;
} finally {
  await browser.close();
}
