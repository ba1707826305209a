// steps.mjs: a browser test as named steps, the first failure told with a screenshot and the page's errors; the records download.
import { until, view } from './browsers.mjs';

// Collects the page's script errors from here on; `step` runs a step, and
// on its failure prints the steps so far, saves `shot('failure')`, closes
// the browser and ends the process with 1; `passed` prints the steps.
export function stepsOf(browser, page, shot) {
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  page.on('console', message => { if (message.type() === 'error') errors.push(message.text()); });
  const done = [];
  async function step(label, body) {
    try {
      await body();
      done.push(`ok   ${label}`);
    } catch (error) {
      await shot('failure').catch(() => {});
      console.log(done.join('\n'));
      console.log(`FAIL ${label}: ${error.stack || error}`);
      // What the player saw at the failure: the screenshot stays on the machine, this reaches the log.
      const seen = await view(page).catch(viewError => `not readable: ${viewError.message}`);
      console.log(`the page at the failure: ${JSON.stringify(seen)}`);
      if (errors.length) console.log(`page errors:\n  ${errors.join('\n  ')}`);
      await browser.close();
      process.exit(1);
    }
  }
  return { step, errors, passed: () => console.log(done.join('\n')) };
}

// From here on, the files the page hands to the browser are caught; the
// function returned waits for the one handed over last: its name and text.
export async function catchDownloads(page) {
  await page.evaluate(() => {
    window.yubisakiDownload = null;
    HTMLAnchorElement.prototype.click = function () {
      fetch(this.href).then(response => response.text()).then(text => {
        window.yubisakiDownload = { name: this.download, text };
      });
    };
  });
  return () => until(() => page.evaluate(() => window.yubisakiDownload), 'the download');
}

// The file the download button hands to the browser: its name and text.
export async function downloaded(page) {
  const download = await catchDownloads(page);
  await page.click('#download');
  return download();
}
