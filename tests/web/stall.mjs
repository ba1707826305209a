// stall.mjs: the page's main thread kept busy for 900 ms while game 8's clock runs: the clock stands still, then goes on.
//   node stall.mjs chromium|firefox URL       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import { sleep, testInBrowser, until, view } from './browsers.mjs';
import { game8Started } from './play.mjs';

const [name, url] = process.argv.slice(2);
await testInBrowser(name, async browser => {
  const page = await game8Started(browser, url);
  await until(async () => (await view(page)).bars.Fren?.includes('残り時間'), 'the clock of game 8');

  // No timer of the page can fire while its script runs.
  const { before, continued } = await page.evaluate(() => {
    const caption = document.querySelector('.bar[data-window="Fren"] .caption').textContent;
    const start = performance.now();
    while (performance.now() - start < 900);
    return { before: caption, continued: performance.now() };
  });
  await sleep(1500);

  // The clock's first change after the stall, as the observer saw it: a
  // burst of caught-up ticks comes to it at once, each tick by its own record.
  const tenths = text => {
    const found = /残り時間 (\d+)\.(\d)/.exec(text);
    return found ? Number(found[1]) * 10 + Number(found[2]) : null;
  };
  const captions = await page.evaluate(() => window.yubisakiCaptions);
  const after = captions.filter(entry => entry.at >= continued && tenths(entry.text) !== null);
  const first = after.find(entry => tenths(entry.text) !== tenths(before));
  assert.ok(first, 'the clock did not go on after the stall');
  const batch = after.filter(entry => entry.at === first.at);
  const fell = tenths(before) - tenths(batch[batch.length - 1].text);
  const fit = Math.floor((first.at - continued + 1) / 100) + 1;
  console.log(`${name}: the clock stood at ${before.match(/\d+\.\d/)[0]} through 900 ms; its first change, ` +
    `${(first.at - continued).toFixed(0)} ms after, ${fell} ticks (${batch.length} at once), at most ${fit} fit`);
  assert.ok(fell >= 1 && fell <= fit, 'the clock ran on through the stall');
});
