// language.mjs: a browser that asks for English plays in English, the page's own texts too; the page's control
// brings Japanese back and keeps it. Every text of the page (shown or not, titles and labels too) is in the one
// language, on a computer's screen and a phone's.
//   node language.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, menu, until, waitersOf } from './browsers.mjs';
import { stepsOf } from './steps.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const browser = await launch(name, { language: 'en-US' });
const page = await browser.newPage();
const shot = label => page.screenshot({ path: path.join(shots, `${name}-language-${label}.png`) });
const { step, errors, passed } = stepsOf(browser, page, shot);
const { waitView, waitPlayed } = waitersOf(page);
// Records not saved yet: the browser asks before a reload leaves them; the page keeps them for its next start.
page.on('dialog', dialog => dialog.accept());
const englishMenu = '< [Z]  Yubisaki Alley  [C] >   Play [X]';
const japaneseMenu = menu('ゆびさき横丁');

// Every text of the page: its text nodes (hidden ones too, not the bilingual
// noscript), the tab's title and every title, label and column name. With
// `pageOnly`, not what the engine hands the page (captions, the board's
// rows and boxes: game titles such as 「HAEタタキ」 and the staff are names).
const pageTexts = pageOnly => page.evaluate(pageOnly => {
  const engine = '.bar, #board-table tbody, #box-text, #box-title';
  const texts = pageOnly ? [] : [document.title];
  const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
  for (let node = walker.currentNode; node; node = walker.nextNode()) {
    if (node.nodeType === Node.TEXT_NODE) {
      const element = node.parentElement;
      if (element.closest('noscript, script, style, option') || (pageOnly && element.closest(engine))) continue;
      if (node.data.trim()) texts.push(node.data.trim());
    } else {
      if (node.getAttribute('data-label')) texts.push(node.getAttribute('data-label'));
      if (pageOnly && node.closest(engine)) continue;
      for (const attribute of ['title', 'aria-label', 'aria-roledescription'])
        if (node.getAttribute(attribute)) texts.push(node.getAttribute(attribute));
    }
  }
  return texts;
}, pageOnly);
const japanese = /[\u3040-\u30ff\u3000-\u303f\uff01-\uff9f\u4e00-\u9fff]/;
// A Japanese text may name keys and the program's own words; no other Latin word.
const latinInJapanese = new Set(['Tab', 'Esc', 'OK', 'JavaScript', 'IndexedDB', 'Ready', 'Txt']);
async function wholly(language, where) {
  const texts = await pageTexts(language === 'ja');
  if (language === 'en') {
    const left = texts.filter(text => japanese.test(text));
    assert.deepEqual(left, [], `Japanese in the English page (${where})`);
  } else {
    const words = texts.flatMap(text => text.match(/[A-Za-z]{2,}/g) || []).filter(word => !latinInJapanese.has(word));
    assert.deepEqual(words, [], `English in the Japanese page (${where})`);
    assert.ok(texts.some(text => text.startsWith('Z・X・C キーで遊びます')), 'the Japanese help line');
  }
}

// The page's boxes and views, each read whole and shot, in the page's language, on a computer and a phone.
async function everyView(language, caption) {
  for (const [width, height, screen] of [[1280, 800, 'computer'], [390, 844, 'phone']]) {
    const phone = width < 500 && name === 'chromium';
    await page.setViewport({ width, height, isMobile: phone, hasTouch: phone });
    await page.reload();
    await waitView(v => v.bars.Fmain === caption && !v.box && v.tools, `the menu in ${language}`);
    await wholly(language, `the menu on a ${screen}`);
    await shot(`${language}-${screen}-menu`);
    await page.click('#board-open');
    await until(() => page.evaluate(() => !document.getElementById('board-veil').hidden), 'the board');
    assert.ok(await page.$('#board-table tr[data-game="8"] .replay button'), "game 8's replay on the board");
    await wholly(language, `the board on a ${screen}`);
    await shot(`${language}-${screen}-board`);
    await page.click('#board-close');
    // Quitting: the question, the staff box, then the page's own last words.
    await page.click('.bar[data-window="Fmain"] .close');
    const box = await waitView(v => v.box, 'the quit question');
    assert.equal(japanese.test(box.box.text + box.box.title + box.box.buttons.join('')), language === 'ja', 'the box');
    await wholly(language, `the quit question on a ${screen}`);
    await shot(`${language}-${screen}-quit`);
    await page.keyboard.press('Enter');  // Yes
    await waitView(v => v.box && v.box.buttons.length === 1, 'the staff box');
    await wholly(language, `the staff box on a ${screen}`);
    await page.keyboard.press('Enter');
    await waitView(v => v.ended, 'the ended page');
    await wholly(language, `the ended page on a ${screen}`);
    await shot(`${language}-${screen}-ended`);
  }
}

await step('a browser that asks for English shows the menu in English', async () => {
  await page.goto(url);
  await waitView(v => v.bars.Fmain === englishMenu && !v.box, 'the English menu');
  await page.waitForSelector('#language-choice:not([hidden])');
  assert.equal(await page.$eval('#language', choice => choice.value), 'en');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  await shot('english');
});

await step('game 8 played in English, so that the board has a result, a chart and a replay', async () => {
  await page.setViewport({ width: 1280, height: 800 });
  for (let step = 0; step < 8; ++step) await page.keyboard.press('c');
  await waitView(v => v.bars.Fmain === '< [Z]  Rapid Fire (middle key)  [C] >   Play [X]', 'game 8 on the menu');
  await page.keyboard.press('x');
  await waitView(v => v.box, 'the rules box');
  await page.keyboard.press('Enter');
  await waitView(v => (v.bars.Fren || '').startsWith('Time left'), 'play');
  for (let press = 0; press < 5; ++press) await page.keyboard.press('x');
  await waitPlayed(v => v.box, 'the end of the game');
  for (;;) {
    const seen = await waitView(v => v.box || v.bars.Fmain === '< [Z]  Rapid Fire (middle key)  [C] >   Play [X]',
      'a box or the menu');
    if (!seen.box) break;
    await page.keyboard.press('Enter');
    await until(async () => JSON.stringify((await page.evaluate(() => document.getElementById('box-text').textContent))) !==
      JSON.stringify(seen.box.text) || await page.evaluate(() => document.getElementById('veil').hidden), 'the next box');
  }
  // Saved on quitting, so that no start after asks about them.
  await page.click('.bar[data-window="Fmain"] .close');
  await waitView(v => v.box, 'the quit question');
  await page.keyboard.press('Enter');
  await waitView(v => v.box && v.box.buttons.length === 1, 'the staff box');
  await page.keyboard.press('Enter');
  await waitView(v => v.ended, 'the ended page');
});

await step('the English page: every text English, its manifest the English one', async () => {
  if (name === 'chromium') {
    const manifest = await page.$eval('link[rel=manifest]', link => link.href);
    assert.match(manifest, /manifest\.en\.webmanifest$/);
    const named = await page.evaluate(async href => (await fetch(href)).json(), manifest);
    assert.equal(named.name, 'Yubisaki Alley');
    assert.equal(named.lang, 'en');
  }
  await everyView('en', englishMenu);
});

await step('a box that shows a path in the browser names the browser in English', async () => {
  const recordsPath = 'このブラウザ/ゆびさき帳 .Txt';
  await page.setViewport({ width: 1280, height: 800 });
  await page.reload();
  await waitView(v => v.bars.Fmain === englishMenu && !v.box, 'the English menu');
  const kept = await page.evaluate(file => window.yubisakiStorage.readText(file), recordsPath);
  await page.evaluate(file => window.yubisakiStorage.writeText(file, '12\r\nこわれた\r\n'), recordsPath);
  await page.reload();
  const seen = await waitView(v => v.box, 'the box of the damaged records');
  assert.match(seen.box.text, /^The records file was damaged\.\nThis browser\/ゆびさき帳 \.Txt\n/);
  assert.doesNotMatch(seen.box.text, /このブラウザ/);
  await shot('en-damaged-records');
  await page.keyboard.press('Enter');
  await waitView(v => v.bars.Fmain === englishMenu && !v.box, 'the English menu after the box');
  await page.evaluate((file, text) => window.yubisakiStorage.writeText(file, text), recordsPath, kept);
});

await step('the control chooses Japanese, and the page keeps it when opened again', async () => {
  await page.setViewport({ width: 1280, height: 800 });
  await page.reload();
  await waitView(v => v.bars.Fmain === englishMenu && !v.box, 'the English menu');
  await page.waitForSelector('#language-choice:not([hidden])');
  await Promise.all([page.waitForNavigation(), page.select('#language', 'ja')]);
  await waitView(v => v.bars.Fmain === japaneseMenu && !v.box, 'the Japanese menu');
  await page.reload();
  await waitView(v => v.bars.Fmain === japaneseMenu && !v.box, 'the Japanese menu after a reload');
  assert.equal(await page.$eval('#language', choice => choice.value), 'ja');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
});

await step('the Japanese page: every text Japanese', async () => {
  await everyView('ja', japaneseMenu);
});

await step('no script errors', async () => assert.deepEqual(errors, []));

passed();
await browser.close();
