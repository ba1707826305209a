// language.mjs: a browser that asks for English plays in English; the page's control brings Japanese back and keeps it.
//   node language.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, menu, waitersOf } from './browsers.mjs';
import { stepsOf } from './steps.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const browser = await launch(name, { language: 'en-US' });
const page = await browser.newPage();
const shot = label => page.screenshot({ path: path.join(shots, `${name}-language-${label}.png`) });
const { step, errors, passed } = stepsOf(browser, page, shot);
const { waitView } = waitersOf(page);
const englishMenu = '< [Z]  Yubisaki Alley  [C] >   Play [X]';

await step('a browser that asks for English shows the menu in English', async () => {
  await page.goto(url);
  await waitView(v => v.bars.Fmain === englishMenu && !v.box, 'the English menu');
  await page.waitForSelector('#language-choice:not([hidden])');
  assert.equal(await page.$eval('#language', choice => choice.value), 'en');
  await shot('english');
});

await step('the control chooses Japanese, and the page keeps it when opened again', async () => {
  await Promise.all([page.waitForNavigation(), page.select('#language', 'ja')]);
  await waitView(v => v.bars.Fmain === menu('ゆびさき横丁') && !v.box, 'the Japanese menu');
  await page.reload();
  await waitView(v => v.bars.Fmain === menu('ゆびさき横丁') && !v.box, 'the Japanese menu after a reload');
  assert.equal(await page.$eval('#language', choice => choice.value), 'ja');
});

await step('no script errors', async () => assert.deepEqual(errors, []));

passed();
await browser.close();
