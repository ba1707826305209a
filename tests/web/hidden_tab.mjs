// hidden_tab.mjs: game 8 played out in a tab hidden behind another, with the browser's own throttling on.
//   node hidden_tab.mjs chromium|firefox URL       exit 0 passed, 1 failed, 77 the browser cannot hide a tab here
import assert from 'node:assert/strict';
import { sleep, testInBrowser, until, view } from './browsers.mjs';
import { game8Started, playTimes } from './play.mjs';

const [name, url] = process.argv.slice(2);
// From the first caption of play (9.9 left) to the end message: 98 ticks of 100 ms.
const idealPlay = 9800;
await testInBrowser(name, async browser => {
  const page = await game8Started(browser, url);

  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(300);
  const hidden = await page.evaluate(() => document.visibilityState);
  if (hidden !== 'hidden') {
    console.log(`SKIP: ${name} keeps the tab visible behind another (${hidden})`);
    return 77;
  }
  await until(async () => (await view(page)).box?.text === 'そこまでーーーー！', 'the end of game 8', 30000);
  const times = await playTimes(page);
  console.log(`${name}: hidden throughout: ${times.hiddenThroughout}; play ${times.play.toFixed(1)} ms ` +
    `(ideal ${idealPlay} ms); clock steps ${times.steps.length}`);
  assert.ok(times.hiddenThroughout, 'the tab came back into sight during the game');
  // Every tick delivered, in order: the clock went down by 0.1 from 9.9 to 0.1.
  const expected = Array.from({ length: 99 }, (_, i) => ((99 - i) / 10).toFixed(1));
  assert.deepEqual(times.steps, expected);
  // Slowed by the throttling, the ticks would take 100 seconds; caught up,
  // they take their 9.8, give or take one wake of a hidden tab, and longer
  // only where a loaded machine held the tab past the catch-up limit (the
  // game stands still then, as it should).
  assert.ok(times.play > idealPlay - 1200 && times.play < idealPlay * 1.5,
    `game 8 took ${times.play} ms in a hidden tab`);
}, { throttled: true });
