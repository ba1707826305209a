// browsers.mjs: starts headless Chromium or Firefox through puppeteer-core, and reads the page as the player sees it.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// What puppeteer adds to Chromium to keep hidden tabs at full speed; a test
// of a hidden tab starts without them.
export const unthrottled = ['--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows'];

function executable(name) {
  const setting = process.env[name === 'chromium' ? 'YUBISAKI_CHROMIUM' : 'YUBISAKI_FIREFOX'];
  if (setting) return setting;
  const names = name === 'chromium' ? ['chromium', 'chromium-browser', 'google-chrome'] : ['firefox-esr', 'firefox'];
  for (const folder of (process.env.PATH || '').split(':'))
    for (const candidate of names)
      if (fs.existsSync(path.join(folder, candidate))) return path.join(folder, candidate);
  return null;
}

export function browserAvailable(name) { return executable(name) !== null; }

// A fresh profile each time; the network is closed, so nothing may be fetched. The
// browser asks for `language` (navigator.languages): Japanese, as a Japanese
// player's does, unless told; the page speaks the language the browser asks for.
export async function launch(name, { throttled = false, language = 'ja' } = {}) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), `yubisaki-${name}-`));
  const options = { executablePath: executable(name), headless: true, userDataDir };
  if (name === 'firefox') {
    options.browser = 'firefox';
    options.extraPrefsFirefox = { 'intl.accept_languages': language };
  } else {
    options.args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--lang=${language}`, `--accept-lang=${language}`];
    if (process.geteuid && process.geteuid() === 0) options.args.push('--no-sandbox');
    if (throttled) options.ignoreDefaultArgs = unthrottled;
  }
  const browser = await puppeteer.launch(options);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

export const sleep = milliseconds => new Promise(resolve => setTimeout(resolve, milliseconds));

// Polls `test` (in node) until it returns something truthy. The room is a
// loaded machine's: with eight browsers and builds beside it, a page has
// taken more than 10 s for what takes it a moment alone.
export async function until(test, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(25);
  }
}

// Polls `look` (in node), which gives [value, progress], until the value is
// truthy, for as long as the progress keeps changing. For the end of a
// game's play: a tick half a second late or more stands the game still for
// that while, and a loaded machine has run its clock at a quarter of its
// speed; a clock that stands for `still` ms has stopped.
export async function untilMoving(look, what, still = 30000) {
  let last, movedAt = Date.now();
  for (;;) {
    const [value, progress] = await look();
    if (value) return value;
    if (progress !== last) {
      last = progress;
      movedAt = Date.now();
    } else if (Date.now() - movedAt > still) {
      throw new Error(`timed out waiting for ${what}: nothing changed for ${still / 1000} s from ${progress}`);
    }
    await sleep(25);
  }
}

// The page as the player sees it: the bars shown, the active one, the box.
export function view(page) {
  return page.evaluate(() => {
    const veil = document.getElementById('veil');
    const bars = {};
    for (const bar of document.querySelectorAll('.bar'))
      if (!bar.hidden) bars[bar.dataset.window] = bar.querySelector('.caption').textContent;
    const active = document.querySelector('.bar.active:not([hidden])');
    return {
      bars,
      active: active ? active.dataset.window : null,
      title: document.title,
      box: veil.hidden ? null : {
        title: document.getElementById('box-title').textContent,
        text: document.getElementById('box-text').textContent,
        buttons: [...document.querySelectorAll('#box-buttons button')].map(button => button.textContent),
        focused: document.activeElement ? document.activeElement.textContent : null,
      },
      ended: !document.getElementById('ended').hidden,
      // The help and buttons below, which come a frame after the menu's bar.
      tools: !document.getElementById('tools').hidden,
      touch: !document.getElementById('touch').hidden,
    };
  });
}

// The menu's caption with `title` chosen.
export const menu = title => `右[Z]  ${title}  左[C]　　決定[X]`;

// Waits on `page`: for a view that `test` holds of (it is returned), or for a box whose text has `text`.
export function waitersOf(page) {
  const waitView = (test, what, timeout) =>
    until(async () => { const seen = await view(page); return test(seen) ? seen : null; }, what, timeout);
  const waitBox = (text, timeout) => waitView(v => v.box && v.box.text.includes(text), `a box with ${text}`, timeout);
  // A view `test` holds of, waited for while the bars' captions change: the end of a game's play.
  const waitPlayed = (test, what) =>
    untilMoving(async () => { const seen = await view(page); return [test(seen) ? seen : null, JSON.stringify(seen.bars)]; }, what);
  return { waitView, waitBox, waitPlayed };
}

// A test in a browser of its own: `body(browser)` gives the exit status
// (nothing: passed; 77: skipped), a failure is told and ends it with 1. The
// browser is closed before the process ends.
export async function testInBrowser(name, body, launchOptions) {
  const browser = await launch(name, launchOptions);
  let status;
  try {
    status = (await body(browser)) ?? 0;
  } catch (failure) {
    console.log(`FAIL: ${failure.stack || failure}`);
    status = 1;
  }
  await browser.close();
  process.exit(status);
}
