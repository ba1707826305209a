// page.mjs: the page around the games: keys of other layouts, the keyboard alone, every caption in sight, phones, axe-core.
//   node page.mjs chromium|firefox URL SCREENSHOT_DIR       exit 0 passed, 1 failed
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, menu, sleep, until, view, waitersOf } from './browsers.mjs';
import { downloaded, stepsOf } from './steps.mjs';

const [name, url, shots] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const here = path.dirname(fileURLToPath(import.meta.url));
const corpus = path.join(here, '../protocol/corpus');
const axeSource = path.join(here, 'node_modules/axe-core/axe.min.js');
const windowNames = ['Fmain', 'Fhae', 'Fren', 'Fsec', 'Felse', 'FVS', 'Fneo'];

const browser = await launch(name);
const page = await browser.newPage();
async function shot(label, target = page) {
  await target.screenshot({ path: path.join(shots, `${name}-page-${label}.png`) });
}
const { step, errors, passed } = stepsOf(browser, page, shot);
const { waitView, waitBox } = waitersOf(page);
const waitMenu = title => waitView(v => v.bars.Fmain === menu(title) && !v.box && v.tools, `the menu at ${title}`);
const menuTitle = async () => (await view(page)).bars.Fmain;

// A key as a keyboard of another layout sends it: its place (code) and its label (key).
function layoutKey(code, key) {
  return page.evaluate((code, key) => {
    const down = new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true });
    const taken = !window.dispatchEvent(down);
    window.dispatchEvent(new KeyboardEvent('keyup', { code, key, bubbles: true, cancelable: true }));
    return taken;
  }, code, key);
}
const focused = () => page.evaluate(() => {
  const element = document.activeElement;
  if (!element || element === document.body) return 'nothing';
  if (element.closest('#board-veil')) return `board ${element.id || element.textContent.trim().slice(0, 12) || element.tagName}`;
  if (element.closest('#desk')) return `desk ${element.dataset.window || element.className}`;
  return element.id || element.tagName;
});
const boardShown = () => page.evaluate(() => !document.getElementById('board-veil').hidden);

// The rules of axe-core that the page must pass: all of them, on what is shown.
async function violations(label, target = page) {
  await target.addScriptTag({ path: axeSource });
  const found = await target.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.map(v => `${v.id} (${v.impact}): ${v.help}; ${v.nodes.map(n => n.target.join(' ')).slice(0, 4).join(' | ')}`);
  });
  assert.deepEqual(found, [], `axe-core on ${label}`);
}

await page.setViewport({ width: 1280, height: 800 });
await page.goto(url);
await waitMenu('ゆびさき横丁');

await step('the Z, X and C of AZERTY, QWERTZ and Dvorak act by their labels; the key at Z\'s place on AZERTY does not', async () => {
  await layoutKey('KeyW', 'z');  // AZERTY's Z
  const last = await until(async () => (await menuTitle()) !== menu('ゆびさき横丁') && menuTitle(), 'Z of AZERTY');
  await layoutKey('KeyI', 'c');  // Dvorak's C
  await waitMenu('ゆびさき横丁');
  await layoutKey('KeyY', 'z');  // QWERTZ's Z
  await until(async () => (await menuTitle()) === last, 'Z of QWERTZ');
  await layoutKey('KeyZ', 'w');  // AZERTY's W, where QWERTY has Z
  await sleep(300);
  assert.equal(await menuTitle(), last);
  await layoutKey('KeyI', 'c');
  await waitMenu('ゆびさき横丁');
});

await step('the browser\'s own keys stay the browser\'s: Tab, F5, F6, F11, the menu key', async () => {
  for (const [code, key] of [['Tab', 'Tab'], ['F5', 'F5'], ['F6', 'F6'], ['F11', 'F11'], ['ContextMenu', 'ContextMenu']])
    assert.equal(await layoutKey(code, key), false, `${key} was kept from the browser`);
  await sleep(300);
  assert.equal(await menuTitle(), menu('ゆびさき横丁'), 'F11 stepped the menu');
  // The game's keys are still the game's.
  assert.equal(await layoutKey('KeyC', 'c'), true);
  await waitMenu('HAEタタキ');
  await layoutKey('KeyZ', 'z');
  await waitMenu('ゆびさき横丁');
});

await step('a screen reader hears the active caption, at most every half second', async () => {
  const heard = () => page.evaluate(() => document.getElementById('announcer').textContent);
  await page.keyboard.press('c');
  await until(async () => await heard() === menu('HAEタタキ'), 'the announcement');
  // Titles in a row within a moment: the last is heard.
  for (const key of ['c', 'c', 'z', 'z']) await page.keyboard.press(key);
  await until(async () => await heard() === menu('HAEタタキ'), 'the last title');
  await page.keyboard.press('z');
  await until(async () => await heard() === menu('ゆびさき横丁'), 'the next');
});

await step('the keyboard alone: Tab reaches the download, the loading and the board; the board keeps the focus', async () => {
  await page.focus('.bar[data-window="Fmain"]');
  const seen = [];
  for (let tabs = 0; tabs < 8 && !seen.includes('board-open'); ++tabs) {
    await page.keyboard.press('Tab');
    seen.push(await focused());
  }
  assert.ok(seen.includes('download') && seen.includes('load') && seen.includes('board-open'), `Tab went ${seen}`);
  await shot('tab-to-buttons');
  await page.keyboard.press('Enter');  // on 記録表
  await until(boardShown, 'the board by the keyboard');
  const inside = [];
  for (let tabs = 0; tabs < 8; ++tabs) {
    await page.keyboard.press('Tab');
    inside.push(await focused());
  }
  assert.ok(inside.every(where => where.startsWith('board') || where === 'nothing'), `Tab left the board: ${inside}`);
  await page.keyboard.press('Enter');  // whatever is focused: nothing behind the board acts
  await sleep(300);
  assert.equal((await view(page)).box, null, 'a key behind the board opened a box');
  if (await boardShown()) await page.keyboard.press('Escape');
  await until(async () => !(await boardShown()), 'the board to close');
  await waitMenu('ゆびさき横丁');
  // Back on the bar, Shift+Tab from the buttons; and the download by the keyboard.
  await page.focus('#download');
  const file = await downloaded(page).catch(() => null);
  assert.equal(file?.name, 'ゆびさき帳 .Txt');
  await page.focus('.bar[data-window="Fmain"]');
});

await step('axe-core finds nothing on the menu, the board, a box and a game', async () => {
  await violations('the menu');
  await page.keyboard.press('F1');
  await until(boardShown, 'the board');
  await violations('the board');
  await page.keyboard.press('Escape');
  await until(async () => !(await boardShown()), 'the board to close');
  for (let i = 0; i < 8; ++i) await page.keyboard.press('c');
  await waitMenu('連DADADA(中央連打）');
  await page.keyboard.press('x');
  await waitBox('とにかくＸキーを連DADADA!!');
  await violations('a box');
  await page.keyboard.press('Enter');
  await waitView(v => (v.bars.Fren || '').startsWith('Ready?') || (v.bars.Fren || '').startsWith('残り時間'), 'the game');
  await violations('a game');
  await page.click('.bar[data-window="Fren"] .close');
  await waitMenu('連DADADA(中央連打）');
});

// Every caption the games show, from the protocol's corpus; each game's widest is measured in the page.
const captions = new Map();  // window -> texts
for (const file of fs.readdirSync(corpus).filter(file => file.endsWith('.jsonl'))) {
  for (const line of fs.readFileSync(path.join(corpus, file), 'utf8').split('\n')) {
    if (!line.includes('"ev":"caption"')) continue;
    const { win, text } = JSON.parse(line);
    if (!text) continue;
    const game = win === 'Fmain' ? 'menu' : path.basename(file, '.jsonl');
    if (!captions.has(game)) captions.set(game, { win, texts: new Set() });
    captions.get(game).texts.add(text);
  }
}
// What the terminal keeps of a caption cut short: the last number and all after it.
function tailOf(text) {
  const pieces = [...text];
  const digit = c => /[0-9０-９]/.test(c);
  for (let at = pieces.length; at > 0; --at) {
    if (!digit(pieces[at - 1])) continue;
    let tail = at - 1;
    while (tail > 0 && /[0-9０-９.\-．－]/.test(pieces[tail - 1])) --tail;
    return pieces.slice(tail).join('');
  }
  return '';
}

for (const [width, height, label] of [[1280, 800, 'a computer'], [390, 844, 'a phone']]) {
  await step(`on ${label} (${width}x${height}) every game's widest caption shows its clock, score or count`, async () => {
    const context = await browser.createBrowserContext();
    const trial = await context.newPage();
    await trial.setViewport({ width, height, isMobile: width < 500 && name === 'chromium', hasTouch: width < 500 && name === 'chromium' });
    await trial.goto(url);
    await waitersOf(trial).waitView(v => v.bars.Fmain && !v.box, 'the menu');
    const cut = [];
    for (const [game, { win, texts }] of captions) {
      const widest = await trial.evaluate((win, texts) => {
        const caption = document.querySelector(`.bar[data-window="${win}"] .caption`);
        const context2d = document.createElement('canvas').getContext('2d');
        context2d.font = getComputedStyle(caption).font;
        return texts.reduce((best, text) => context2d.measureText(text).width > context2d.measureText(best).width ? text : best);
      }, win, [...texts]);
      // The bar as the engine shows it: placed, shown, its caption set.
      const shown = await trial.evaluate((index, text) => {
        const hooks = Module.page;
        hooks.place(index, 5850, 4125, 6855);
        hooks.show(index, true, index);
        hooks.setCaption(index, text);
        const bar = document.querySelector(`.bar[data-window="${['Fmain', 'Fhae', 'Fren', 'Fsec', 'Felse', 'FVS', 'Fneo'][index]}"]`);
        const caption = bar.querySelector('.caption');
        const box = bar.getBoundingClientRect();
        const result = {
          text: caption.textContent, fits: caption.scrollWidth <= caption.clientWidth + 1,
          onScreen: box.left >= 0 && box.right <= innerWidth,
        };
        if (index !== 0) { hooks.setCaption(index, ''); hooks.show(index, false, 0); }
        return result;
      }, windowNames.indexOf(win), widest);
      assert.ok(shown.fits && shown.onScreen, `game ${game} at ${width}: ${JSON.stringify(shown)} for ${widest}`);
      if (shown.text === widest) continue;
      assert.ok(width < 500, `game ${game} is cut on a computer: ${shown.text}`);
      assert.ok(shown.text.includes('…'), `game ${game}: ${shown.text}`);
      const tail = tailOf(widest);
      if (tail) assert.ok(shown.text.endsWith(tail), `game ${game} lost ${tail}: ${shown.text}`);
      cut.push(`${game}: ${shown.text}`);
    }
    console.log(`${name} ${width}x${height}: ${captions.size} captions, cut: ${cut.length ? cut.join(' / ') : 'none'}`);
    await shot(`widest-${width}`, trial);
    await context.close();
  });
}

await step('a phone upright: the keys above the help, which says so; a replay\'s notice says nothing of Esc', async () => {
  await page.setViewport({ width: 390, height: 844, isMobile: name === 'chromium', hasTouch: name === 'chromium' });
  await page.goto(url + '?touch');
  await waitMenu('ゆびさき横丁');
  const seen = await page.evaluate(() => {
    const keys = document.getElementById('touch').getBoundingClientRect();
    const help = document.getElementById('help');
    return {
      above: keys.bottom <= help.getBoundingClientRect().top, help: help.textContent,
      escape: getComputedStyle(document.querySelector('#replay .keyboard-only')).display,
    };
  });
  assert.equal(seen.above, true);
  assert.match(seen.help, /タッチ画面では Z・X・C の大きなボタン/);
  assert.doesNotMatch(seen.help, /下の大きなボタン/);
  assert.equal(seen.escape, 'none');
  await shot('phone-upright');
});

await step('a phone on its side: the keys, the help and the buttons on one screen', async () => {
  await page.setViewport({ width: 844, height: 390, isMobile: name === 'chromium', hasTouch: name === 'chromium' });
  await page.goto(url + '?touch');
  await waitMenu('ゆびさき横丁');
  const bottom = await page.evaluate(() => document.getElementById('board-open').getBoundingClientRect().bottom);
  assert.ok(bottom <= 390, `the buttons end at ${bottom}`);
  await shot('phone-landscape');
});

await step('the board on a phone: nothing scrolls sideways, each game keeps its name, the replay buttons in sight', async () => {
  await page.setViewport({ width: 390, height: 844, isMobile: name === 'chromium', hasTouch: name === 'chromium' });
  await page.goto(url + '?touch');
  await waitMenu('ゆびさき横丁');
  await page.keyboard.press('F1');
  await until(boardShown, 'the board');
  const fits = await page.evaluate(() => {
    const scroll = document.querySelector('.board-scroll');
    const titles = [...document.querySelectorAll('#board-table td.title')].map(cell => cell.getBoundingClientRect());
    return {
      sideways: scroll.scrollWidth > scroll.clientWidth + 1,
      titles: titles.length, named: titles.every(box => box.left >= 0 && box.right <= innerWidth && box.width > 0),
    };
  });
  assert.deepEqual(fits, { sideways: false, titles: 33, named: true });
  await shot('phone-board');
  await violations('the board on a phone');
  await page.keyboard.press('Escape');
});

await step('no script errors', async () => assert.deepEqual(errors, []));

passed();
await browser.close();
