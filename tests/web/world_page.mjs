// world_page.mjs: the world board's page from yubisaki-server, in a real browser: names as text, and a run's
// replay played by the browser front end from the page's link.
//   node world_page.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, testInBrowser, until } from './browsers.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
await testInBrowser(name, async browser => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  const alerts = [];
  page.on('dialog', async dialog => { alerts.push(dialog.message()); await dialog.dismiss(); });
  await page.goto(url);
  await until(() => page.$('#run-1'), 'the run on the board');
  const row = await page.$eval('#run-1', element => ({
    rank: element.querySelector('.rank').textContent,
    name: element.querySelector('.name').textContent,
    markup: element.querySelector('.name').children.length,
    result: element.querySelector('.result').textContent,
    link: element.querySelector('.replay a').getAttribute('href'),
  }));
  assert.equal(row.rank, '1位');
  assert.equal(row.name, '<b>太郎</b>', 'the name is shown as the text it is');
  assert.equal(row.markup, 0, 'no markup of a name reaches the page');
  assert.match(row.result, /^\d+回$/);
  assert.equal(row.link, '/play/?world-run=1');
  assert.ok(await page.$('section#game-8 svg.chart'), "the game's chart is drawn");
  await page.screenshot({ path: path.join(shots, `world-page-${name}.png`) });

  // The link plays the run in the browser front end, over its menu.
  await Promise.all([page.waitForNavigation(), page.click('#run-1 .replay a')]);
  await until(() => page.$eval('#replay', element => !element.hidden).catch(() => false), 'the replay notice', 30000);
  const title = await page.$eval('#replay-title', element => element.textContent);
  assert.equal(title, '連DADADA(中央連打）');
  await until(async () => (await page.$$eval('.bar .caption', bars => bars.map(bar => bar.textContent)))
    .some(text => text.startsWith('Ready?')), 'the replayed game counting down', 30000);
  await page.screenshot({ path: path.join(shots, `world-replay-${name}.png`) });
  assert.deepEqual(alerts, []);
  await englishToo();
  console.log(`passed in ${name}`);
});

// A browser that asks for English gets the page in English (?lang=ja brings
// Japanese back): every text of it, but for the player's own name, and the
// replay it links to.
async function englishToo() {
  const japanese = /[\u3040-\u30ff\u3000-\u303f\uff01-\uff9f\u4e00-\u9fff]/;
  const english = await launch(name, { language: 'en-US' });
  try {
    const page = await english.newPage();
    const texts = () => page.evaluate(() => {
      const found = [document.title];
      for (const element of document.querySelectorAll('body *')) {
        for (const node of element.childNodes)
          if (node.nodeType === Node.TEXT_NODE && node.data.trim() && !element.closest('.name')) found.push(node.data.trim());
        for (const attribute of ['title', 'aria-label']) if (element.getAttribute(attribute)) found.push(element.getAttribute(attribute));
      }
      for (const title of document.querySelectorAll('svg title')) found.push(title.textContent);
      return found;
    });
    for (const [width, height, screen] of [[1280, 800, 'computer'], [390, 844, 'phone']]) {
      await page.setViewport({ width, height });
      await page.goto(url);
      await until(() => page.$('#run-1'), 'the run on the English board');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
      const shown = (await texts()).map(text => text.replaceAll('<b>太郎</b>', ''));
      assert.deepEqual(shown.filter(text => japanese.test(text)), [], `Japanese on the English board (${screen})`);
      assert.equal(await page.$eval('#game-8 h2', element => element.textContent), '8. Rapid Fire (middle key)');
      assert.equal(await page.$eval('#run-1 .rank', element => element.textContent), '#1');
      assert.match(await page.$eval('#run-1 .result', element => element.textContent), /^\d+ presses$/);
      await page.screenshot({ path: path.join(shots, `world-page-en-${screen}-${name}.png`) });
      await page.goto(`${url}?lang=ja`);
      await until(() => page.$('#run-1'), 'the run on the Japanese board');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
      assert.equal(await page.$eval('#run-1 .rank', element => element.textContent), '1位');
      await page.screenshot({ path: path.join(shots, `world-page-ja-${screen}-${name}.png`) });
    }
    await page.goto(url);
    await until(() => page.$('#run-1'), 'the run on the English board');
    await Promise.all([page.waitForNavigation(), page.click('#run-1 .replay a')]);
    await until(() => page.$eval('#replay', element => !element.hidden).catch(() => false), 'the replay notice', 30000);
    assert.equal(await page.$eval('#replay-title', element => element.textContent), 'Rapid Fire (middle key)');
    await page.screenshot({ path: path.join(shots, `world-replay-en-${name}.png`) });
    // The language the board's address names goes with its replay links.
    await page.goto(`${url}?lang=ja`);
    await until(() => page.$('#run-1'), 'the run on the Japanese board');
    assert.equal(await page.$eval('#run-1 .replay a', link => link.getAttribute('href')), '/play/?world-run=1&lang=ja');
    await Promise.all([page.waitForNavigation(), page.click('#run-1 .replay a')]);
    await until(() => page.$eval('#replay', element => !element.hidden).catch(() => false), 'the Japanese replay', 30000);
    assert.equal(await page.$eval('#replay-title', element => element.textContent), '連DADADA(中央連打）');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
    await page.screenshot({ path: path.join(shots, `world-replay-lang-ja-${name}.png`) });
  } finally {
    await english.close();
  }
}
