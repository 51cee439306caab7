// The page as people use it: the manual beside the run, the words of an
// end, a new run after one, loading and failing to load, the rows that
// scroll off, the plot's numbers, the reader's settings and the file
// list's Rename. Each check gets what those of checks.mjs get.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {chromium} from 'playwright-core';
import {kChromium, Page} from './page.mjs';
import {
  axeViolations,
  closePage,
  kFilePrompt,
  kFirstPrompt,
  kSample,
  openPage,
  readFile,
  results,
  typeSample,
} from './checks.mjs';

// Waits until the status line's text matches `pattern`; the text then.
async function statusMatches(page, pattern) {
  const handle = await page.page.waitForFunction(
    ([source, flags]) => {
      const text = document.getElementById('status').textContent;
      return new RegExp(source, flags).test(text) && text;
    },
    [pattern.source, pattern.flags],
    {timeout: 10000},
  );
  return handle.jsonValue();
}

// Fits four points whose intercept the program writes in E notation; the
// results as the program wrote them: the count, the intercept, the slope.
async function fitSmallData(page) {
  await page.pick('small.dat', '1 1.999\r\n2 3.999\r\n3 5.999\r\n4 7.999\r\n');
  await readFile(page, 'small.dat');
  return results(await page.shows('slope =', {ended: true})).map((row) => /= +(\S+)$/.exec(row)[1]);
}

export const kUseChecks = [
  {
    name: 'the manual opens beside a run, which stays; leaving a run asks first',
    async run({browser, url, buildFolder}) {
      const page = await openPage(browser, url);
      await page.pick('points.dat', kSample);
      await page.answer(kFirstPrompt, 'n');
      await page.answer('x(1) = ', '4');
      await page.atPrompt('y(1) = ');
      for (const selector of ['#help a[href="manual.html"]', '#help a[href="manual.html#DATA_FILES"]']) {
        const [manual] = await Promise.all([page.context.waitForEvent('page'), page.page.click(selector)]);
        await manual.waitForLoadState();
        assert.match(await manual.textContent('#error-53'), /^53 File not found$/);
        await manual.close();
      }
      const screen = await page.atPrompt('y(1) = ');
      assert.equal(screen.rows[7], 'x(1) = 4', 'the run is not the one typed');
      assert.deepEqual(
        (await page.listedFiles()).map((file) => file.name),
        ['points.dat'],
      );
      // A reload in the run asks; kept, the run goes on.
      const asked = [];
      page.page.on('dialog', (dialog) => {
        asked.push(dialog.type());
        dialog.dismiss();
      });
      await page.page.reload({timeout: 3000}).catch(() => {});
      assert.deepEqual(asked, ['beforeunload']);
      await page.page.click('#terminal');
      await page.answer('y(1) = ', '9');
      await page.atPrompt('More data (Y/n)? ');
      // Once the run has ended, nothing is lost: no question.
      await page.page.keyboard.press('Control+c');
      await page.shows('Hit any key');
      await page.page.waitForTimeout(400);
      await page.page.keyboard.press('q');
      await page.shows('Hit any key', {ended: true});
      await page.page.reload();
      await page.page.waitForFunction(() => window.korvatPage !== undefined);
      assert.deepEqual(asked, ['beforeunload']);
      await closePage(page);

      // The one-file page's manual, a blob: tab, has no link that goes
      // nowhere.
      const oneFile = await openPage(browser, 'file://' + join(buildFolder, 'korvat.html'));
      await oneFile.atPrompt(kFirstPrompt);
      const [manual] = await Promise.all([
        oneFile.context.waitForEvent('page'),
        oneFile.page.click('#help a[href="manual.html"]'),
      ]);
      await manual.waitForLoadState();
      const links = await manual.$$eval('a[href]', (anchors) =>
        anchors.map((anchor) => anchor.getAttribute('href')).filter((href) => !href.startsWith('#')),
      );
      assert.deepEqual(links, [], 'links out of the carried manual');
      assert.match(await manual.textContent('body > header'), /tab that opened this manual/);
      await manual.close();
      await closePage(oneFile);
    },
  },
  {
    name: 'an error and the break said at once, with what to do; the results in the status',
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.pick('points.dat', kSample);
      await readFile(page, 'nothere.dat');
      await page.shows('Hit any key to return to system');
      // No key yet: the run waits at the key prompt.
      await statusMatches(
        page,
        /^Error 53: File not found\. No file of that name: add it with Choose files.*list of data files\. What error 53 means\. Any key ends the run\.$/,
      );
      assert.equal((await page.screen()).ended, false);
      await page.restart();
      await page.answer(kFirstPrompt, 'n');
      await page.atPrompt('x(1) = ');
      await page.key('Break');
      await page.shows('Hit any key to return to system');
      await statusMatches(page, /^The run was broken off by the break key \(Ctrl\+C\)\. Any key ends the run\.$/);
      // The results in the program's own text, in the order it shows them.
      await page.restart();
      await typeSample(page);
      await page.shows('slope =', {ended: true});
      await statusMatches(page, /^The fit is done\. 3 points: intercept 1, slope 2\./);
      await page.restart();
      const [count, intercept, slope] = await fitSmallData(page);
      assert.match(intercept, /E-0/, 'an intercept in E notation');
      await statusMatches(
        page,
        new RegExp(
          `^The fit is done\\. ${count} points: intercept ${intercept.replace(/[.+]/g, '\\$&')}, slope ${slope.replace(/[.+]/g, '\\$&')}\\.`,
        ),
      );
      await closePage(page);
    },
  },
  {
    name: 'the end of a run: no live cursor, how to run again, Enter runs again',
    async run({browser, url}) {
      const page = await openPage(browser, url);
      // Waits until the cursor is drawn and blinks (its class comes and
      // goes), or neither.
      const cursor = async (live) => {
        const handle = await page.page.waitForFunction(
          (wanted) =>
            new Promise((resolve) => {
              let blinked = false;
              const look = setInterval(() => {
                blinked ||= document.getElementById('terminal').classList.contains('cursor-off');
              }, 50);
              setTimeout(() => {
                clearInterval(look);
                const drawn = document.querySelector('#terminal .xterm-rows .xterm-cursor') !== null;
                resolve(blinked === wanted && drawn === wanted && {blinks: blinked, drawn});
              }, 1500);
            }),
          live,
          {timeout: 10000},
        );
        return handle.jsonValue();
      };
      await typeSample(page);
      const ended = await page.shows('slope =', {ended: true});
      await statusMatches(page, /Enter in the terminal, or Restart, runs the program again\.$/);
      assert.deepEqual(await cursor(false), {blinks: false, drawn: false});
      // Keys but Enter do nothing; Enter starts a fresh run.
      await page.text('n');
      assert.deepEqual((await page.screen()).rows, ended.rows);
      await page.key('Enter');
      let screen = await page.atPrompt(kFirstPrompt);
      assert.equal(screen.rows[6], '', 'the new run is on a fresh screen');
      assert.equal(screen.ended, false);
      assert.deepEqual(await cursor(true), {blinks: true, drawn: true});
      // The Enter that ends a run at the key prompt starts none.
      await readFile(page, 'nothere.dat');
      await page.shows('Hit any key to return to system');
      await page.page.waitForTimeout(400);
      await page.key('Enter');
      await page.shows('File not found', {ended: true});
      await page.page.waitForTimeout(200);
      assert.equal((await page.screen()).ended, true, 'the Enter at the key prompt started a run');
      await page.key('Enter');
      screen = await page.atPrompt(kFirstPrompt);
      assert.ok(!screen.rows.some((row) => row.includes('File not found')), 'no new run');
      await closePage(page);
    },
  },
  {
    name: 'a slow network shows the loading with its progress; no WebAssembly says so and what to do',
    async run({browser, url, buildFolder}) {
      // The program's files held back, as a slow network does: the
      // WebAssembly first, then the script that runs it.
      const context = await browser.newContext();
      const holds = {};
      const held = (name) => {
        holds[name] = {};
        holds[name].done = new Promise((resolve) => {
          holds[name].letGo = resolve;
        });
      };
      held('js');
      held('wasm');
      await context.route(/korvat\.(js|wasm)$/, async (route) => {
        await holds[route.request().url().endsWith('.js') ? 'js' : 'wasm'].done;
        await route.continue();
      });
      const page = new Page(await context.newPage());
      page.context = context;
      await page.page.goto(url, {waitUntil: 'commit'});
      const loading = page.page.locator('#terminal #loading');
      await loading.waitFor({state: 'visible'});
      assert.match(await loading.textContent(), /Loading the program/);
      assert.equal(await page.page.getByRole('progressbar', {name: /Loading the program/}).count(), 1);
      assert.equal(
        await page.page.evaluate(() => document.getElementById('loading-bar').max),
        1,
        'progress unknown yet',
      );
      // The bar fills as the WebAssembly comes.
      holds.wasm.letGo();
      const size = readFileSync(join(buildFolder, 'korvat.wasm')).length;
      await page.page.waitForFunction(
        (bytes) => {
          const bar = document.getElementById('loading-bar');
          return bar.max === bytes && bar.value === bytes;
        },
        size,
        {timeout: 10000},
      );
      holds.js.letGo();
      await page.page.waitForFunction(() => window.korvatPage !== undefined);
      await page.atPrompt(kFirstPrompt);
      assert.equal(await page.page.locator('#loading, #loading-bar').count(), 0, 'the loading bar outlives the load');
      await closePage(page);

      // A browser without WebAssembly (V8 without its compilers has none).
      const plain = await chromium.launch({
        executablePath: kChromium,
        headless: true,
        args: ['--disable-gpu', '--js-flags=--jitless'],
      });
      try {
        for (const address of [url, 'file://' + join(buildFolder, 'korvat.html')]) {
          const bare = new Page(await plain.newPage());
          await bare.page.goto(address);
          await bare.page.waitForFunction(() => /WebAssembly/.test(document.getElementById('status').textContent));
          const status = await bare.page.textContent('#status');
          assert.match(
            status,
            /^WebAssembly is turned off in this browser.*Allow WebAssembly.*another browser\./,
            address,
          );
          assert.doesNotMatch(status, /Reload/);
          assert.equal(await bare.page.locator('#loading').count(), 0, address);
          await bare.page.waitForFunction(() =>
            document.getElementById('terminal').textContent.includes('WebAssembly is turned off'),
          );
          assert.deepEqual(bare.errors, [], `errors on ${address}`);
          await bare.page.close();
        }
      } finally {
        await plain.close();
      }
    },
  },
  {
    name: "the rows that scroll off are kept and shown by the wheel; the screen stays the program's",
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.answer(kFirstPrompt, 'n');
      for (let i = 1; i <= 12; ++i) {
        if (i > 1) await page.answer('More data (Y/n)? ', '');
        await page.answer(`x(${i}) = `, String(i));
        await page.answer(`y(${i}) = `, String(2 * i + 1));
      }
      const screen = await page.atPrompt('More data (Y/n)? ');
      assert.ok(!screen.rows.includes('Find the least squares linear fit***'), 'the banner is still on the screen');
      const shownRows = () =>
        page.page.$$eval('#terminal .xterm-rows > div', (rows) => rows.map((row) => row.textContent.trimEnd()));
      const box = await page.page.locator('#terminal .xterm-screen').boundingBox();
      await page.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      for (let i = 0; i < 10; ++i) await page.page.mouse.wheel(0, -400);
      await page.page.waitForFunction(() =>
        [...document.querySelectorAll('#terminal .xterm-rows > div')].some((row) =>
          row.textContent.startsWith('Find the least squares linear fit***'),
        ),
      );
      assert.equal((await shownRows())[0], '************************************');
      // What the program's screen holds is unchanged by the scroll, and a
      // key brings the screen back.
      assert.deepEqual(await page.screen(), screen);
      await page.key('Enter');
      await page.atPrompt('x(13) = ');
      await page.page.waitForFunction(() =>
        [...document.querySelectorAll('#terminal .xterm-rows > div')].some((row) =>
          row.textContent.startsWith('x(13) ='),
        ),
      );
      await closePage(page);
    },
  },
  {
    name: "the plot: the program's number text, the dots over the line, a title, in view on a phone",
    async run({browser, url}) {
      for (const options of [{}, {viewport: {width: 390, height: 844}, isMobile: true, hasTouch: true}]) {
        const page = await openPage(browser, url, options);
        const [count, intercept, slope] = await fitSmallData(page);
        await page.page.waitForSelector('#plot svg');
        const plot = await page.page.evaluate(() => {
          const svg = document.querySelector('#plot svg');
          const children = [...svg.children];
          return {
            results: svg.querySelector('.results').textContent,
            title: svg.firstElementChild.tagName === 'title' ? svg.firstElementChild.textContent : null,
            dotsOverLine: children.indexOf(svg.querySelector('.points')) > children.indexOf(svg.querySelector('.fit')),
          };
        });
        assert.equal(plot.results, `intercept = ${intercept}   slope = ${slope}   (${count} points)`);
        assert.equal(plot.title, `The ${count} points and the line y = ${intercept} + ${slope}*x`);
        assert.ok(plot.dotsOverLine, 'the line is drawn over the dots');
        // The tick labels are the program's text too: no 0 before a point.
        const ticks = await page.page.$$eval('#plot .y-tick, #plot .x-tick', (labels) =>
          labels.map((label) => label.textContent),
        );
        assert.ok(ticks.length > 4 && ticks.every((tick) => !/^-?0\./.test(tick)), ticks.join(' '));
        if (options.isMobile) {
          await page.page.waitForFunction(() => {
            const box = document.querySelector('#plot svg').getBoundingClientRect();
            return box.top >= 0 && box.top < innerHeight;
          });
        }
        await closePage(page);
      }
    },
  },
  {
    name: "the reader's settings: dark and light, less motion, no idle restyling, 44 px targets; axe-core clean",
    async run({browser, url}) {
      const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
      for (const [device, size] of [
        ['desktop', {}],
        ['phone', phone],
      ]) {
        for (const colorScheme of ['light', 'dark']) {
          const where = `${device}, ${colorScheme}`;
          const page = await openPage(browser, url, {...size, colorScheme});
          await page.atPrompt(kFirstPrompt);
          const look = await page.page.evaluate(() => ({
            background: getComputedStyle(document.body).backgroundColor,
            scheme: getComputedStyle(document.documentElement).colorScheme,
          }));
          assert.equal(look.scheme, 'light dark', where);
          const dark = look.background === 'rgb(23, 24, 26)';
          assert.equal(dark, colorScheme === 'dark', `${where}: background ${look.background}`);
          await page.pick('unix.dat', '1 3\n2 5\n3 7\n');
          await page.pick('calibration.data', kSample);
          await typeSample(page);
          await page.shows('slope =', {ended: true});
          await page.page.waitForSelector('#plot svg');
          assert.deepEqual(await axeViolations(page), [], `the page, ${where}`);
          if (device === 'phone') {
            // Every button, field and labelled check box is 44 px high at least.
            const small = await page.page.$$eval('button, input, #controls label', (targets) =>
              targets
                .filter((target) => target.offsetParent !== null && target.type !== 'checkbox')
                .map((target) => [
                  target.id || target.textContent.trim() || target.tagName,
                  target.getBoundingClientRect(),
                ])
                .filter(([, box]) => box.height < 44 || (box.width < 44 && box.width > 0))
                .map(([name, box]) => `${name} ${Math.round(box.width)}x${Math.round(box.height)}`),
            );
            assert.deepEqual(small, [], `${where}: targets under 44 px`);
          }
          const manual = await page.context.newPage();
          await manual.goto(url + 'manual.html');
          assert.equal(await manual.locator('main').count(), 1, 'the manual has one main landmark');
          assert.deepEqual(await axeViolations(manual), [], `the manual, ${where}`);
          await manual.close();
          await closePage(page);
        }
      }
      // At the idle prompt the page restyles only for the cursor's blink,
      // about twice a second; with less motion the cursor does not blink.
      for (const reducedMotion of ['no-preference', 'reduce']) {
        const page = await openPage(browser, url, {reducedMotion});
        await page.atPrompt(kFirstPrompt);
        // Once the emulator has taken over and the page has settled.
        await page.page.waitForFunction(() => !document.getElementById('first-screen'));
        await page.page.waitForTimeout(1500);
        const session = await page.context.newCDPSession(page.page);
        await session.send('Performance.enable');
        const restyles = async () =>
          (await session.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'RecalcStyleCount')
            .value;
        const before = await restyles();
        await page.page.waitForTimeout(3000);
        const count = (await restyles()) - before;
        assert.ok(count <= 20, `${count} style recalculations in 3 s at the idle prompt (${reducedMotion})`);
        const blinked = await page.page.evaluate(
          () =>
            new Promise((resolve) => {
              let seen = false;
              const look = setInterval(() => {
                seen ||= document.getElementById('terminal').classList.contains('cursor-off');
              }, 50);
              setTimeout(() => {
                clearInterval(look);
                resolve(seen);
              }, 3000);
            }),
        );
        assert.equal(blinked, reducedMotion === 'no-preference', `the cursor blinks with ${reducedMotion}`);
        await closePage(page);
      }
    },
  },
  {
    name: 'Rename refuses a name that the program cannot open; the focus stays with the file',
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.atPrompt(kFirstPrompt);
      await page.pick('measurements.txt', kSample);
      const item = page.page.locator('#files > li', {has: page.page.locator('.file-name', {hasText: 'measurements'})});
      const field = item.getByRole('textbox');
      for (const unreachable of ['measurements.txt2', 'a+b.dat', '.hidden']) {
        await field.fill(unreachable);
        await item.getByRole('button', {name: 'Rename'}).click();
        assert.match(await field.evaluate((input) => input.validationMessage), /^No name typed at the program opens/);
        assert.deepEqual(
          (await page.listedFiles()).map((file) => [file.name, file.typed]),
          [['measurements.txt', null]],
          unreachable,
        );
      }
      await field.fill('measure.txt');
      await field.press('Enter');
      await page.waitForListed('measure.txt');
      assert.deepEqual(
        (await page.listedFiles()).map((file) => [file.name, file.typed]),
        [['measure.txt', 'measure.txt']],
      );
      await page.page.waitForFunction(() => document.activeElement.textContent === 'measure.txt');
      assert.equal(await page.page.evaluate(() => document.activeElement.className), 'file-name');
      await page.page.click('#terminal');
      await readFile(page, 'measure.txt');
      await page.shows('slope =', {ended: true});
      await closePage(page);
    },
  },
  {
    name: 'keys stay in the terminal; the keys that leave it shown and described; a help key',
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.atPrompt(kFirstPrompt);
      const focused = () => page.page.evaluate(() => document.activeElement.id || document.activeElement.className);
      // The keys that leave are beside the terminal, and describe its input.
      const described = await page.page.evaluate(() => {
        const input = document.querySelector('#terminal textarea');
        const hint = document.getElementById(input.getAttribute('aria-describedby'));
        const [frame, box] = [document.getElementById('screen'), hint].map((node) => node.getBoundingClientRect());
        return {text: hint.textContent, gap: box.top - frame.bottom, visible: hint.offsetParent !== null};
      });
      assert.match(described.text, /Ctrl\+F6.*Ctrl\+Shift\+L.*leaves.*Alt\+F1/s);
      assert.ok(described.visible && described.gap >= 0 && described.gap < 60, `the hint is ${described.gap} px below`);
      // With a selection, Tab and Shift+Tab are the program's.
      const box = await page.page.locator('#terminal .xterm-screen').boundingBox();
      const row = box.y + (box.height / 25) * 1.5;
      await page.page.mouse.move(box.x + 2, row);
      await page.page.mouse.down();
      await page.page.mouse.move(box.x + box.width / 4, row, {steps: 5});
      await page.page.mouse.up();
      assert.ok(await page.page.evaluate(() => window.korvatPage.terminal.hasSelection()));
      for (const key of ['Tab', 'Shift+Tab']) {
        await page.page.keyboard.press(key);
        assert.equal(await focused(), 'xterm-helper-textarea', `${key} left the terminal`);
      }
      await page.page.waitForFunction(() => window.korvatPage.terminal.buffer.active.cursorX === 37);
      // The help is announced, and types nothing.
      const before = await page.screen();
      for (const key of ['Alt+F1', 'Control+Shift+H']) {
        await page.page.evaluate(() => {
          document.getElementById('announce').textContent = '';
        });
        await page.page.keyboard.press(key);
        await page.page.waitForFunction(() => document.getElementById('announce').textContent.includes('Ctrl+F6'));
        assert.equal(await page.page.getAttribute('#announce', 'aria-live'), 'assertive');
        assert.equal(await focused(), 'xterm-helper-textarea');
      }
      assert.deepEqual(await page.screen(), before, 'the help key typed');
      // Each of the keys that leave does.
      for (const key of ['Control+F6', 'Control+Shift+L']) {
        await page.page.click('#terminal');
        await page.page.keyboard.press(key);
        assert.equal(await focused(), 'key-line', key);
      }
      assert.deepEqual(await page.screen(), before, 'a key that leaves typed');
      await closePage(page);
    },
  },
  {
    name: 'a phone in landscape and with its keyboard open: the terminal and the key row in view',
    async run({browser, url}) {
      const page = await openPage(browser, url, {
        viewport: {width: 844, height: 390},
        deviceScaleFactor: 3,
        isMobile: true,
        hasTouch: true,
      });
      await page.atPrompt(kFirstPrompt);
      await page.page.tap('#terminal');
      // The frame holds 25 rows and the key row under it in the visible
      // height, and the key row stays at the bottom of the window.
      const layout = () =>
        page.page.evaluate(() => {
          const frame = document.getElementById('screen').getBoundingClientRect();
          const keys = document.getElementById('touch-keys').getBoundingClientRect();
          return {
            frame: frame.height,
            keysTop: keys.top,
            keysBottom: keys.bottom,
            visible: window.visualViewport.height,
            font: window.korvatPage.terminal.options.fontSize,
          };
        });
      let seen = await layout();
      assert.ok(seen.frame + (seen.keysBottom - seen.keysTop) <= seen.visible, JSON.stringify(seen));
      assert.ok(
        seen.keysBottom <= seen.visible && seen.keysTop >= 0,
        `the key row is off screen: ${JSON.stringify(seen)}`,
      );
      await closePage(page);
      // A phone of 360x640 whose on-screen keyboard takes 300 px: the font
      // shrinks to fit, and the key row stays above the keyboard.
      const phone = await openPage(browser, url, {
        viewport: {width: 360, height: 640},
        deviceScaleFactor: 3,
        isMobile: true,
        hasTouch: true,
      });
      await phone.atPrompt(kFirstPrompt);
      await phone.page.tap('#terminal');
      const before = await phone.page.evaluate(() => window.korvatPage.terminal.options.fontSize);
      await phone.page.setViewportSize({width: 360, height: 340});
      await phone.page.waitForFunction((size) => window.korvatPage.terminal.options.fontSize < size, before);
      await phone.page.evaluate(() => document.getElementById('screen').scrollIntoView());
      const keys = await phone.page.evaluate(() => {
        const frame = document.getElementById('screen').getBoundingClientRect();
        const row = document.getElementById('touch-keys').getBoundingClientRect();
        return {frame: frame.height, top: row.top, bottom: row.bottom, visible: window.visualViewport.height};
      });
      assert.ok(keys.bottom <= keys.visible && keys.top >= 0, `the key row is off screen: ${JSON.stringify(keys)}`);
      assert.ok(keys.frame + keys.bottom - keys.top <= keys.visible, JSON.stringify(keys));
      await phone.page.tap('#touch-keys button[data-key="enter"]');
      await phone.atPrompt(kFilePrompt);
      await closePage(phone);
    },
  },
  {
    name: "zoom makes the text larger; a text size of the reader's, remembered; the frame scrolls, not the page",
    async run({browser, url}) {
      const page = await openPage(browser, url, {viewport: {width: 1280, height: 720}});
      await page.atPrompt(kFirstPrompt);
      const layout = () =>
        page.page.evaluate(() => {
          const frame = document.getElementById('screen');
          return {
            font: window.korvatPage.terminal.options.fontSize,
            pageScrolls: document.documentElement.scrollWidth > innerWidth,
            frameScrolls: frame.scrollWidth > frame.clientWidth,
          };
        });
      assert.equal((await layout()).font, 16);
      // The browser's zoom, as it is to a page: fewer CSS pixels, each of
      // more device pixels.
      const session = await page.context.newCDPSession(page.page);
      for (const factor of [2, 4]) {
        await session.send('Emulation.setDeviceMetricsOverride', {
          width: 1280 / factor,
          height: 720 / factor,
          deviceScaleFactor: factor,
          mobile: false,
        });
        await page.page.waitForFunction((ratio) => devicePixelRatio === ratio, factor);
        await page.page.waitForTimeout(300);
        assert.deepEqual(await layout(), {font: 16, pageScrolls: false, frameScrolls: true}, `zoom ${factor}`);
      }
      await session.send('Emulation.clearDeviceMetricsOverride');
      await page.page.waitForFunction(() => devicePixelRatio === 1);
      // The reader's size wins over the fit, and is remembered.
      await page.page.selectOption('#font-size', '32');
      await page.page.waitForFunction(() => window.korvatPage.terminal.options.fontSize === 32);
      assert.deepEqual(await layout(), {font: 32, pageScrolls: false, frameScrolls: true});
      await page.page.reload();
      await page.page.waitForFunction(() => window.korvatPage?.terminal.options.fontSize === 32);
      assert.equal(await page.page.inputValue('#font-size'), '32');
      await page.page.selectOption('#font-size', '');
      await page.page.waitForFunction(() => window.korvatPage.terminal.options.fontSize === 16);
      await closePage(page);
    },
  },
  {
    name: 'each file as the program will read it: its first pairs, items and problems; removed; its name typed',
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.atPrompt(kFirstPrompt);
      const many = Array.from({length: 1001}, (_, i) => `${i} ${2 * i + 1}\r\n`).join('');
      const cases = [
        // name, data, the pairs line, the problems
        ['points.dat', kSample, 'The program reads 3 pairs: (1, 3) (2, 5) (3, 7)', []],
        // The notes of the run's end, in the program's words: a heading's
        // words read as 0.
        [
          'header.csv',
          'x,y\r\n' + kSample.replace(/ /g, ','),
          'The program reads 4 pairs: (0, 0) (1, 3) (2, 5) (3, 7)',
          [/^HEADER\.CSV: 2 items that are not numbers, read as 0; the first on line 1: "x"/],
        ],
        // A whole line is one item: two lines, one pair, whose fit then
        // overflows; three lines leave an item without its partner.
        [
          'semi.csv',
          '1;3\r\n2;5\r\n',
          'The program reads 1 pair: (1, 2)',
          [
            /^SEMI\.CSV: 2 items with text after their number, which was dropped; the first on line 1: "1;3"/,
            /^SEMI\.CSV: 2 lines of other than two items, .* the first is line 1, with 1 item/,
          ],
        ],
        [
          'semi3.csv',
          '1;3\r\n2;5\r\n3;7\r\n',
          'The program reads 1 pair: (1, 2)',
          [
            /^Then the run ends with error 62, Input past end of file\./,
            /^SEMI3\.CSV: 3 items with text after their number/,
            /^SEMI3\.CSV: 3 lines of other than two items/,
          ],
        ],
        [
          'empty.dat',
          kSample + '\r\n',
          'The program reads 3 pairs: (1, 3) (2, 5) (3, 7)',
          [
            /^Then the run ends with error 62, Input past end of file\. The data file ended inside a pair/,
            /^EMPTY\.DAT: 1 item that is not a number, read as 0; the first on line 4: ""/,
            /^EMPTY\.DAT: 1 line of other than two items/,
          ],
        ],
        [
          'many.dat',
          many,
          'The program reads 1000 pairs: (0, 1) (1, 3) (2, 5) (3, 7) (4, 9) …',
          [/^MANY\.DAT: 1 pair after the 1000th, not read; the first on line 1001: "1000"/],
        ],
      ];
      for (const [name, data] of cases) await page.pick(name, data);
      const items = await page.page.$$eval('#files > li', (list) =>
        list.map((item) => ({
          name: item.querySelector('.file-name').textContent,
          pairs: item.querySelector('.pairs')?.textContent,
          items: [...item.querySelectorAll('.items code')].map((code) => code.textContent),
          problems: [...item.querySelectorAll('.problems li')].map((problem) => problem.textContent),
        })),
      );
      for (const [name, , pairs, problems] of cases) {
        const listed = items.find((item) => item.name === name);
        assert.equal(listed.pairs, pairs, name);
        assert.equal(listed.problems.length, problems.length, `${name}: ${listed.problems}`);
        problems.forEach((pattern, i) =>
          assert.match(listed.problems[i], pattern, `${name}: ${listed.pairs} ${listed.items}`),
        );
      }
      // The items as the scanner gives them: a heading's words, a whole
      // line of semicolons.
      assert.deepEqual(items.find((item) => item.name === 'header.csv').items.slice(0, 4), ['x', 'y', '1', '3']);
      assert.deepEqual(items.find((item) => item.name === 'semi.csv').items.slice(0, 2), ['1;3', '2;5']);
      // What the list says is what the program does.
      await page.page.getByRole('button', {name: 'Type it: header.csv'}).click();
      await page.atPrompt(kFirstPrompt + 'header.csv');
      for (let i = 0; i < 'header.csv'.length; ++i) await page.key('Backspace');
      await readFile(page, 'header.csv');
      assert.deepEqual(results(await page.shows('slope =', {ended: true})), [
        'Number of points read =  4',
        'intercept =  .3000001',
        'slope =      2.3',
      ]);
      // A file removed is gone from the list and from the program.
      await page.key('Enter');
      await page.atPrompt(kFirstPrompt);
      await page.page
        .locator('#files > li', {has: page.page.locator('.file-name', {hasText: 'points.dat'})})
        .getByRole('button', {name: 'Remove'})
        .click();
      assert.ok(!(await page.listedFiles()).some((file) => file.name === 'points.dat'));
      await page.page.click('#terminal');
      await readFile(page, 'points.dat');
      await page.shows('File not found');
      await closePage(page);
    },
  },
];
