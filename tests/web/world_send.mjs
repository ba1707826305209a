// world_send.mjs: a game played in the page, then that run sent from the board to a world board the address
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
  const { waitView } = waitersOf(page);
  await page.goto(`${server}/play/?world-server=${encodeURIComponent(server)}`);
  await waitView(v => v.bars.Fmain === menu('ゆびさき横丁'), 'the menu', 30000);
  for (let i = 0; i < 8; ++i) await page.keyboard.press('c');
  await waitView(v => v.bars.Fmain === menu(game8), 'game 8 on the menu');
  await playGame8(page, 6, 150);

  await page.keyboard.press('F1');
  const button = await until(() => page.$('#board-table tr[data-game="8"] td.world button'), 'the send button');
  assert.equal(await button.evaluate(element => element.textContent), '世界記録へ送る');
  assert.equal(await page.$eval('#board-table th.world', element => element.hidden), false);
  await button.click();
  const rank = await until(() => page.$eval('#board-table tr[data-game="8"] td.world',
    element => /^\d+番 世界\d+位$/.test(element.textContent) ? element.textContent : null).catch(() => null), 'the world rank', 20000);
  // The program sent a run of game 8 first: this one ranks behind it. It stands beside its kept replay's number.
  assert.equal(rank, '1番 世界2位');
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
