// The page in headless Chromium: a profile of its own in a temporary
// folder, the page from a server on 127.0.0.1, keys typed as a user types
// them, and the terminal's rows and cursor read from the emulator's buffer.
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';
import {kKeys} from './keys.mjs';

export const kChromium = process.env.KORVAT_CHROMIUM ?? '/usr/bin/chromium';

export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'korvat-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: kChromium,
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A browser for the checks that need contexts of their own: a phone's
// screen and touch, the clipboard's permissions, cold loads.
export async function launchBrowser() {
  return chromium.launch({
    executablePath: kChromium,
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
}

export class Page {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (error) => this.errors.push(String(error)));
  }
  static async open(context, url) {
    const page = new Page(await context.newPage());
    await page.page.goto(url);
    await page.page.waitForFunction(() => window.korvatPage !== undefined);
    return page;
  }
  // The time from the start of the page's load until `text` stands on the
  // terminal, looked for at every frame (from the end of the page's load:
  // firstPrompt in checks.mjs counts from the first frame).
  async millisecondsUntil(text) {
    const handle = await this.page.waitForFunction(
      (wanted) => {
        const buffer = window.korvatPage.terminal.buffer.active;
        for (let y = 0; y < buffer.length; ++y) {
          if (buffer.getLine(y).translateToString(true).includes(wanted)) return performance.now();
        }
        return false;
      },
      text,
      {polling: 'raf', timeout: 20000},
    );
    return handle.jsonValue();
  }
  // Waits until a row of the screen holds `text` (or, with `ended`, also
  // until the run has ended); the screen then.
  async shows(text, {ended = false, milliseconds = 10000} = {}) {
    const until = Date.now() + milliseconds;
    for (;;) {
      const screen = await this.screen();
      if (screen.rows.some((row) => row.includes(text)) && (!ended || screen.ended)) return screen;
      if (Date.now() > until) {
        throw new Error(
          `the page never showed ${JSON.stringify(text)}${ended ? ' and ended' : ''}:\n` +
            screen.rows.map((row) => '|' + row).join('\n'),
        );
      }
      await new Promise((done) => setTimeout(done, 40));
    }
  }
  // Types `line` and Enter once the cursor's row holds `prompt`.
  async answer(prompt, line) {
    await this.atPrompt(prompt);
    await this.text(line);
    await this.key('Enter');
  }
  async atPrompt(prompt, milliseconds = 10000) {
    const until = Date.now() + milliseconds;
    for (;;) {
      const screen = await this.screen();
      if ((screen.rows[screen.cursor[1]] ?? '').endsWith(prompt.trimEnd())) return screen;
      if (Date.now() > until) {
        throw new Error(`no prompt ${JSON.stringify(prompt)}:\n` + screen.rows.map((row) => '|' + row).join('\n'));
      }
      await new Promise((done) => setTimeout(done, 40));
    }
  }
  async screen() {
    return this.page.evaluate(() => window.korvatPage.screen());
  }
  async text(text) {
    await this.page.keyboard.type(text);
  }
  async key(name) {
    const key = kKeys[name];
    if (key.button) {
      await this.page.click(key.button);
    } else {
      await this.page.keyboard.press(key.browser);
    }
  }
  async pick(name, data) {
    await this.page.setInputFiles('#file-picker', {name, mimeType: 'text/plain', buffer: Buffer.from(data)});
    await this.waitForListed(name);
  }
  async waitForListed(name) {
    await this.page.waitForFunction(
      (wanted) => [...document.querySelectorAll('#files .file-name')].some((item) => item.textContent === wanted),
      name,
    );
  }
  // Drops a file on the page as a file manager does: a drop event whose
  // data transfer holds it.
  async drop(name, data) {
    await this.page.evaluate(
      ([fileName, text]) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], fileName, {type: 'text/plain'}));
        document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
      },
      [name, data],
    );
    await this.waitForListed(name);
  }
  async restart() {
    await this.page.click('#restart');
  }
  // The file list: each file's name, the name to type for it (null when
  // none reaches it) and the problems it is marked with.
  async listedFiles() {
    return this.page.$$eval('#files > li', (items) =>
      items.map((item) => ({
        name: item.querySelector('.file-name').textContent,
        typed: item.querySelector('.typed-name')?.textContent ?? null,
        problems: [...item.querySelectorAll('.problems li')].map((problem) => problem.firstChild.textContent.trim()),
      })),
    );
  }
  async screenshot(path) {
    await this.page.screenshot({path});
  }
  async close() {
    await this.page.close();
  }
}
