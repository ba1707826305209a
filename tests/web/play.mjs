// play.mjs: starting a game from the menu and timing its play by the page's clock, for the tests and bench/.
import { menu, sleep, until, view, waitersOf } from './browsers.mjs';

// Game 8's title, as the menu shows it.
export const game8 = '連DADADA(中央連打）';

// Notes, by the page's clock, every caption of `window` and whether the tab was hidden then.
export async function watchCaptions(page, window) {
  // The bar is made when the engine names its windows, as it starts.
  await page.waitForSelector(`.bar[data-window="${window}"] .caption`);
  return page.evaluate(name => {
    window.yubisakiCaptions = [];
    const caption = document.querySelector(`.bar[data-window="${name}"] .caption`);
    // Each change by its own record: a burst of caught-up ticks comes to the
    // observer at once, and the caption by then shows only the last.
    new MutationObserver(records => {
      const at = performance.now();
      for (const record of records) {
        const text = record.type === 'characterData' ? record.target.data
          : [...record.addedNodes].map(node => node.textContent).join('');
        window.yubisakiCaptions.push({ text, at, hidden: document.hidden });
      }
    }).observe(caption, { childList: true, characterData: true, subtree: true });
  }, window);
}

// From the menu at position 0: C to `game`, X, and the rules box answered.
export async function startGame(page, game) {
  await until(async () => (await view(page)).bars.Fmain?.includes('ゆびさき横丁'), 'the menu');
  for (let i = 0; i < game; ++i) await page.keyboard.press('c');
  await page.keyboard.press('x');
  const rules = await until(async () => (await view(page)).box, 'the rules box');
  await page.keyboard.press('Enter');
  return rules;
}

// Play: from the first caption with the game's clock to the end message, in
// milliseconds; the clock readings in order; whether the tab stayed hidden.
export async function playTimes(page) {
  return page.evaluate(() => {
    const captions = window.yubisakiCaptions;
    const clock = /残り時間 (\d+\.\d)/;
    const playing = captions.filter(entry => clock.test(entry.text));
    const end = window.yubisakiTimes.boxes.filter(box => box.text === 'そこまでーーーー！').pop();
    const steps = [];
    for (const entry of playing) {
      const reading = entry.text.match(clock)[1];
      if (steps[steps.length - 1] !== reading) steps.push(reading);
    }
    return {
      play: end.at - playing[0].at,
      steps,
      hiddenThroughout: playing.every(entry => entry.hidden),
    };
  });
}

// Game 8 played from the menu where it is chosen: X, its rules box answered,
// `presses` presses of X `pause` ms apart, then every box answered until the
// menu is back.
export async function playGame8(page, presses, pause) {
  const { waitView, waitBox, waitPlayed } = waitersOf(page);
  await page.keyboard.press('x');
  await waitBox('とにかくＸキーを連DADADA!!');
  await page.keyboard.press('Enter');
  await waitView(v => (v.bars.Fren || '').startsWith('残り時間'), 'play');
  for (let i = 0; i < presses; ++i) {
    await page.keyboard.press('x');
    await sleep(pause);
  }
  await waitPlayed(v => v.box?.text.includes('そこまでーーーー！'), 'the end of play');
  for (;;) {
    const seen = await view(page);
    if (!seen.box && seen.bars.Fmain === menu(game8)) break;
    if (seen.box) await page.keyboard.press('Enter');
    await sleep(50);
  }
}

// A page at the menu of `url`, game 8 started on it with its clock's captions watched.
export async function game8Started(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url);
  await watchCaptions(page, 'Fren');
  await startGame(page, 8);
  return page;
}
