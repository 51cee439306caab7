// The page as a tool, beyond the program's screens: its file checks and
// names, copy and paste, a phone, accessibility, the page from the disk,
// the end of a run in words and the beep, the plot, the manual, what is
// installed, and the time to the first prompt. Each check gets
//   {browser, url, folder, native, buildFolder}
// (a browser of launchBrowser, the served page's address and folder, the
// native program, the build folder of the page) and throws on a fault.
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {Page} from './page.mjs';

const require = createRequire(import.meta.url);
export const kFirstPrompt = 'Read data from a file (Y/n)? ';
export const kFilePrompt = 'Filename containing x-y data in 2-column format: ';
export const kSample = '1 3\r\n2 5\r\n3 7\r\n';

export async function openPage(browser, url, options = {}) {
  const context = await browser.newContext(options);
  const page = await Page.open(context, url);
  page.context = context;
  return page;
}

export async function closePage(page) {
  assert.deepEqual(page.errors, [], 'errors on the page');
  await page.context.close();
}

// The rows of a run's results, from the count on.
export function results(screen) {
  const start = screen.rows.findIndex((row) => row.startsWith('Number of points read ='));
  assert.notEqual(start, -1, 'no count row:\n' + screen.rows.join('\n'));
  return screen.rows.slice(start, start + 3);
}

export async function readFile(page, name) {
  await page.answer(kFirstPrompt, '');
  await page.answer(kFilePrompt, name);
}

export async function typeSample(page) {
  await page.answer(kFirstPrompt, 'n');
  for (const [i, [x, y]] of [
    [1, 3],
    [2, 5],
    [3, 7],
  ].entries()) {
    if (i > 0) await page.answer('More data (Y/n)? ', '');
    await page.answer(`x(${i + 1}) = `, String(x));
    await page.answer(`y(${i + 1}) = `, String(y));
  }
  await page.answer('More data (Y/n)? ', 'n');
}

// A lone Esc is told from the start of a key's escape sequence by the
// quiet after it.
const kEscapeQuiet = 200;

export const kSampleResults = ['Number of points read =  3', 'intercept =  1', 'slope =      2'];

// The key that ends a run at the key prompt. Keys typed before the
// prompt's pause is over are discarded.
const kPromptPause = 200;
export async function endAtKeyPrompt(page, key) {
  await page.shows('Hit any key to return to system');
  await page.page.waitForTimeout(kPromptPause + 150);
  await page.page.keyboard.press(key);
  return page.shows('Hit any key', {ended: true});
}

// The screen once it has stopped changing.
async function stillScreen(page) {
  let last = '';
  let still = 0;
  for (;;) {
    const screen = await page.screen();
    const seen = JSON.stringify(screen);
    still = seen === last ? still + 1 : 0;
    if (still === 3) return screen;
    last = seen;
    await new Promise((done) => setTimeout(done, 40));
  }
}

export async function statusText(page) {
  return page.page.textContent('#status');
}

export async function clickInItem(page, fileName, buttonText) {
  await page.page
    .locator('#files > li', {has: page.page.locator('.file-name', {hasText: fileName})})
    .getByRole('button', {name: buttonText})
    .click();
}

// The program on the host, in a folder holding `files`, answering the first
// question with Enter and the second with `name`: its output and status.
// Its locale is UTF-8, as the page's program has it.
function nativeRead(native, files, name) {
  const folder = mkdtempSync(join(tmpdir(), 'korvat-names-'));
  try {
    for (const [file, data] of Object.entries(files)) writeFileSync(join(folder, file), data);
    const run = spawnSync(native, [], {
      cwd: folder,
      input: `\r\n${name}\r\n`,
      encoding: 'latin1',
      env: {...process.env, LC_ALL: 'C.UTF-8'},
    });
    return {output: run.stdout, status: run.status};
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// Where the plot's axes put a value: the line through two of the tick
// labels of the axis, by their screen positions.
async function axisScales(page) {
  return page.page.evaluate(() => {
    const scale = (selector, along) => {
      const labels = [...document.querySelectorAll(selector)].map((label) => {
        const box = label.getBoundingClientRect();
        return {value: Number(label.dataset.value), at: along === 'x' ? box.x + box.width / 2 : box.y + box.height / 2};
      });
      const [a, b] = [labels[0], labels[labels.length - 1]];
      return {perUnit: (b.at - a.at) / (b.value - a.value), from: a};
    };
    return {x: scale('.x-tick', 'x'), y: scale('.y-tick', 'y')};
  });
}

function toScreen(scales, x, y) {
  return [
    scales.x.from.at + (x - scales.x.from.value) * scales.x.perUnit,
    scales.y.from.at + (y - scales.y.from.value) * scales.y.perUnit,
  ];
}

// The centres of the plot's dots on the screen.
async function dotCentres(page) {
  return page.page.$$eval('#plot .points circle', (dots) =>
    dots.map((dot) => {
      const box = dot.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    }),
  );
}

// The labels' boxes are those of the text, whose middle sits about 4 px
// (a third of the font) above the value's line on the y axis: the check
// allows for that and for a pixel of rounding.
const kPixelSlack = 5;

async function checkDots(page, xs, ys, which) {
  const scales = await axisScales(page);
  const centres = await dotCentres(page);
  assert.equal(centres.length, xs.length, 'a dot for every point');
  for (const i of which) {
    const [px, py] = toScreen(scales, xs[i], ys[i]);
    assert.ok(
      Math.abs(centres[i][0] - px) < kPixelSlack && Math.abs(centres[i][1] - py) < kPixelSlack,
      `point ${i + 1} (${xs[i]}, ${ys[i]}) at ${centres[i]}, the axes put it at ${[px, py]}`,
    );
  }
  return scales;
}

// The colour of the drawn plot at page coordinates, from the SVG drawn
// into a canvas as the browser draws it.
async function plotPixel(page, points) {
  return page.page.evaluate(async (where) => {
    const svg = document.querySelector('#plot svg');
    const box = svg.getBoundingClientRect();
    const image = new Image();
    image.src = 'data:image/svg+xml;base64,' + btoa(new XMLSerializer().serializeToString(svg));
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = box.width;
    canvas.height = box.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0, box.width, box.height);
    return where.map(([x, y]) => [...context.getImageData(Math.round(x - box.x), Math.round(y - box.y), 1, 1).data]);
  }, points);
}

// The moderate, serious and critical violations that axe-core finds on
// the page (of `page`, a Page, or `page.page`, a page of playwright's).
export async function axeViolations(page) {
  const tab = page.page ?? page;
  await tab.addScriptTag({path: require.resolve('axe-core/axe.min.js')});
  return tab.evaluate(async () =>
    (await window.axe.run(document, {resultTypes: ['violations']})).violations
      .filter((violation) => ['moderate', 'serious', 'critical'].includes(violation.impact))
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(' ')}`),
  );
}

export const kChecks = [
  {
    name: 'a file with LF line ends is marked and converted; a byte order mark removed; a name renamed',
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.atPrompt(kFirstPrompt);
      await page.pick('lf.dat', '1 3\n2 5\n3 7\n');
      await page.pick('bom.dat', '\ufeff' + kSample);
      await page.pick('calibration.data', kSample);
      assert.deepEqual(await page.listedFiles(), [
        {name: 'bom.dat', typed: 'bom.dat', problems: ['Begins with a UTF-8 byte order mark: the first x reads as 0.']},
        {name: 'calibration.data', typed: null, problems: []},
        {
          name: 'lf.dat',
          typed: 'lf.dat',
          problems: ['Lines end in LF alone: the numbers on either side run together.'],
        },
      ]);
      // As the mark says: read as it is, the LF file gives wrong numbers.
      await readFile(page, 'lf.dat');
      let screen = await page.shows('slope =', {ended: true});
      assert.deepEqual(results(screen), [
        'Number of points read =  2',
        'intercept =  32.48077',
        'slope =     -.4807692',
      ]);
      await clickInItem(page, 'lf.dat', 'Convert to CR LF');
      await clickInItem(page, 'bom.dat', 'Remove the mark');
      const item = page.page.locator('#files > li', {has: page.page.locator('.file-name', {hasText: 'calibration'})});
      assert.match(await item.textContent(), /cannot be opened under this name: rename it/);
      assert.equal(await item.getByRole('textbox').inputValue(), 'calibrat.dat');
      await item.getByRole('button', {name: 'Rename'}).click();
      assert.deepEqual(await page.listedFiles(), [
        {name: 'bom.dat', typed: 'bom.dat', problems: []},
        {name: 'calibrat.dat', typed: 'calibrat.dat', problems: []},
        {name: 'lf.dat', typed: 'lf.dat', problems: []},
      ]);
      for (const name of ['lf.dat', 'bom.dat', 'calibrat.dat']) {
        await page.restart();
        await readFile(page, name);
        screen = await page.shows('slope =', {ended: true});
        assert.deepEqual(results(screen), kSampleResults, name);
      }
      await closePage(page);
    },
  },
  {
    // The page asks the program for the names it lists. Each file holds a
    // count of points of its own; the name the page lists for it must open
    // it in the program on the host and on the page, and a file listed as
    // unreachable must not open under its own name. A file that comes once
    // a run has ended is named as well.
    name: "the file list shows the program's own names, which open those files in the program",
    async run({browser, url, native}) {
      const names = [
        'points.dat',
        'POINTS.DAT',
        'Data.Txt',
        'pointlist',
        'DATA.TEXT',
        'abcdefghijklm',
        'calibration.data',
        'measurements.dat',
        'a+b.dat',
        '.hidden',
        'my data.csv',
        'x.',
        'pointlis.t',
        'abc ',
        'abc',
        'été.dat',
        '€uro.dat',
      ];
      const files = Object.fromEntries(
        names.map((name, i) => [name, Array.from({length: i + 2}, (_, k) => `${k} ${2 * k + 1}\r\n`).join('')]),
      );
      const page = await openPage(browser, url);
      for (const name of names) await page.pick(name, files[name]);
      const listed = await page.listedFiles();
      const typed = Object.fromEntries(listed.map((file) => [file.name, file.typed]));
      assert.deepEqual(typed, {
        'points.dat': 'points.dat',
        'POINTS.DAT': 'POINTS.DAT',
        'Data.Txt': 'DATA.TXT',
        pointlist: 'pointlist',
        'DATA.TEXT': 'DATA.TEX',
        abcdefghijklm: 'abcdefgh.ijk',
        'calibration.data': null,
        'measurements.dat': null,
        'a+b.dat': null,
        '.hidden': null,
        'my data.csv': 'my data.csv',
        'x.': 'x.',
        'pointlis.t': 'pointlis.t',
        'abc ': '"abc "',
        abc: 'abc',
        'été.dat': 'été.dat',
        '€uro.dat': null,
      });
      for (const [i, name] of names.entries()) {
        const count = `Number of points read =  ${i + 2}`;
        if (typed[name] !== null) {
          const run = nativeRead(native, files, typed[name]);
          assert.ok(run.output.includes(count), `${typed[name]} does not open ${name} natively:\n${run.output}`);
          await page.restart();
          await readFile(page, typed[name]);
          assert.deepEqual(results(await page.shows('slope =', {ended: true}))[0], count, `${typed[name]} on the page`);
        } else {
          const run = nativeRead(native, files, name);
          assert.ok(!run.output.includes(count), `${name} opens under its own name:\n${run.output}`);
        }
      }
      // The last run has ended: a file given now is named all the same.
      assert.equal((await page.screen()).ended, true);
      await page.pick('late.dat', kSample);
      const late = (await page.listedFiles()).find((file) => file.name === 'late.dat');
      assert.equal(late.typed, 'late.dat');
      await page.restart();
      await readFile(page, late.typed);
      assert.deepEqual(results(await page.shows('slope =', {ended: true})), kSampleResults);
      await closePage(page);
    },
  },
  {
    name: 'Ctrl+C copies a selection without a break, Ctrl+V and the right button paste',
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: new URL(url).origin});
      await page.atPrompt(kFirstPrompt);
      // Drags over the second row's text, as a user selects it.
      const box = await page.page.locator('#terminal .xterm-screen').boundingBox();
      const cell = {width: box.width / 80, height: box.height / 25};
      const row = box.y + cell.height * 1.5;
      await page.page.mouse.move(box.x + cell.width * 0.2, row);
      await page.page.mouse.down();
      await page.page.mouse.move(box.x + cell.width * 20, row, {steps: 5});
      await page.page.mouse.move(box.x + cell.width * 35.8, row, {steps: 5});
      await page.page.mouse.up();
      const selected = await page.page.evaluate(() => window.korvatPage.terminal.getSelection());
      assert.equal(selected, 'Find the least squares linear fit***');
      await page.key('Break');
      assert.equal(await page.page.evaluate(() => navigator.clipboard.readText()), selected);
      let screen = await page.screen();
      assert.ok(!screen.rows.some((row) => row.includes('*Break*')), 'the copy broke the run');
      assert.equal(screen.ended, false);
      // With the selection on the right button, the browser's own menu has
      // it to copy: the terminal's input field holds it, selected.
      await page.page.mouse.dblclick(box.x + cell.width * 2, row);
      await page.page.mouse.click(box.x + cell.width * 2, row, {button: 'right'});
      const field = await page.page.evaluate(() => {
        const input = document.activeElement;
        return {value: input.value, selected: input.value.slice(input.selectionStart, input.selectionEnd)};
      });
      assert.deepEqual(field, {value: 'Find', selected: 'Find'});
      await page.page.evaluate(() => {
        window.korvatPage.terminal.clearSelection();
        window.korvatPage.terminal.focus();
      });
      // Pasted lines are typed, their line ends as Enter.
      await page.page.evaluate(() => navigator.clipboard.writeText('n\n1\n3\n'));
      await page.page.keyboard.press('Control+v');
      await page.atPrompt('More data (Y/n)? ');
      screen = await page.screen();
      assert.deepEqual(screen.rows.slice(5, 9), [
        'Read data from a file (Y/n)? n',
        'Enter x,y:',
        'x(1) = 1',
        'y(1) = 3',
      ]);
      // Ctrl+Shift+C with nothing selected neither copies nor breaks;
      // Ctrl+C then breaks.
      await page.page.keyboard.press('Control+Shift+C');
      await page.key('Break');
      screen = await page.shows('Hit any key to return to system');
      assert.equal(screen.rows[9], 'More data (Y/n)? *Break*');
      await closePage(page);
    },
  },
  ...[
    {width: 390, height: 844},
    {width: 360, height: 640},
  ].map((viewport) => ({
    name: `a phone of ${viewport.width}x${viewport.height}: the sample run by taps`,
    async run({browser, url}) {
      const page = await openPage(browser, url, {viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
      await page.atPrompt(kFirstPrompt);
      const layout = await page.page.evaluate(() => ({
        pageWidth: document.documentElement.scrollWidth,
        window: innerWidth,
        keys: getComputedStyle(document.getElementById('touch-keys')).display,
        font: window.korvatPage.terminal.options.fontSize,
        frame: document.getElementById('screen').getBoundingClientRect().right,
      }));
      assert.equal(layout.window, viewport.width, "the page is laid out at the phone's width");
      assert.ok(layout.pageWidth <= viewport.width, `the page scrolls sideways: ${layout.pageWidth} px`);
      assert.ok(layout.frame <= viewport.width, 'the terminal reaches past the window');
      assert.equal(layout.keys, 'flex', 'no key row on a touch screen');
      assert.ok(layout.font >= 9, `font ${layout.font} px`);
      const tapKey = (name) => page.page.tap(`#touch-keys button[data-key="${name}"]`);
      // A tap on the terminal gives it the focus, and so the on-screen
      // keyboard; letters come from that keyboard as text input.
      await page.page.tap('#terminal');
      assert.equal(await page.page.evaluate(() => document.activeElement.className), 'xterm-helper-textarea');
      const type = async (text) => page.page.keyboard.insertText(text);
      await type('n');
      await tapKey('enter');
      // Every key of the row does what the keyboard's key does: the same
      // edits of one line, by keys and then by taps.
      const line = async () => {
        const screen = await stillScreen(page);
        return [screen.rows[7], screen.cursor[0]];
      };
      const kEdits = [
        ['left', 'ArrowLeft'],
        ['backspace', 'Backspace'],
        ['insert', 'Insert'],
        ['home', 'Home'],
        ['right', 'ArrowRight'],
        ['delete', 'Delete'],
        ['end', 'End'],
        ['right', 'ArrowRight'],
        ['tab', 'Tab'],
      ];
      await page.atPrompt('x(1) = ');
      const edited = [];
      for (const press of [(edit) => page.page.keyboard.press(edit[1]), (edit) => tapKey(edit[0])]) {
        await type('12345');
        for (const edit of kEdits.slice(0, 4)) await press(edit);
        await type('9');
        for (const edit of kEdits.slice(4)) await press(edit);
        edited.push(await line());
        await press(['escape', 'Escape']); // erases the line
        await page.page.waitForTimeout(kEscapeQuiet);
        assert.deepEqual(await line(), ['x(1) =', 7]);
      }
      assert.notDeepEqual(edited[0], ['x(1) = 12345', 12], 'the keys did not edit');
      assert.deepEqual(edited[1], edited[0], 'the taps edit otherwise than the keys');
      await tapKey('up'); // Up and Down beep
      await tapKey('down');
      await page.page.waitForFunction(() => window.korvatPage.bells() === 2);
      await type('1');
      await tapKey('enter');
      for (const [prompt, keys] of [
        ['y(1) = ', ['3']],
        ['More data (Y/n)? ', []],
        ['x(2) = ', ['2']],
        ['y(2) = ', ['5']],
        ['More data (Y/n)? ', []],
        ['x(3) = ', ['3']],
        ['y(3) = ', ['7']],
      ]) {
        await page.atPrompt(prompt);
        for (const text of keys) await type(text);
        await tapKey('enter');
      }
      await page.atPrompt('More data (Y/n)? ');
      await tapKey('keyLine');
      await page.shows('1       2       3');
      await type('n');
      await tapKey('enter');
      const screen = await page.shows('slope =', {ended: true});
      assert.deepEqual(results(screen), kSampleResults);
      assert.equal(screen.rows[7], 'x(1) = 1');
      assert.equal(
        await page.page.evaluate(() => document.activeElement.className),
        'xterm-helper-textarea',
        'the keys took the focus from the terminal',
      );
      assert.match(await statusText(page), /^The fit is done\./);
      assert.ok(await page.page.isVisible('#plot svg'), 'no plot');
      assert.deepEqual(await axeViolations(page), []);
      await closePage(page);
    },
  })),
  {
    name: 'narrow and wide windows: the font fits 80 columns down to 12 px, the page never scrolls sideways',
    async run({browser, url}) {
      for (const width of [1280, 800, 600, 420]) {
        const page = await openPage(browser, url, {viewport: {width, height: 700}});
        await page.atPrompt(kFirstPrompt);
        const layout = await page.page.evaluate(() => ({
          pageWidth: document.documentElement.scrollWidth,
          font: window.korvatPage.terminal.options.fontSize,
          terminal: document.querySelector('#terminal .xterm-screen').getBoundingClientRect().width,
          frame: document.getElementById('screen').clientWidth,
          frameScrolls: document.getElementById('screen').scrollWidth,
        }));
        assert.ok(layout.pageWidth <= width, `${width}: the page is ${layout.pageWidth} px wide`);
        if (layout.font > 12) {
          assert.ok(layout.frameScrolls <= layout.frame, `${width}: the terminal scrolls at font ${layout.font}`);
        } else {
          assert.ok(layout.frameScrolls > layout.frame, `${width}: 80 columns fit at the smallest font?`);
        }
        if (width === 1280) assert.equal(layout.font, 16);
        // Below 12 px the terminal scrolls in its frame instead.
        if (width === 420) assert.equal(layout.font, 12);
        await closePage(page);
      }
      // A window made narrower takes a smaller font, and a wider one the
      // largest again.
      const page = await openPage(browser, url, {viewport: {width: 1280, height: 700}});
      await page.atPrompt(kFirstPrompt);
      const font = () => page.page.evaluate(() => window.korvatPage.terminal.options.fontSize);
      await page.page.setViewportSize({width: 640, height: 700});
      await page.page.waitForFunction(() => window.korvatPage.terminal.options.fontSize < 16);
      assert.ok(await page.page.evaluate(() => document.documentElement.scrollWidth <= 640));
      const narrow = await font();
      await page.page.setViewportSize({width: 1280, height: 700});
      await page.page.waitForFunction(() => window.korvatPage.terminal.options.fontSize === 16);
      assert.ok(narrow >= 12 && narrow < 16, `font ${narrow} at 640 px`);
      await closePage(page);
    },
  },
  {
    name: 'accessible: no moderate, serious or critical axe-core violation, the end announced, a key out of the terminal',
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.atPrompt(kFirstPrompt);
      // The screen reader's copy of the screen holds the program's text.
      await page.page.waitForFunction(() =>
        document.querySelector('.xterm-accessibility-tree')?.textContent.includes('Read data from a file'),
      );
      await page.pick('unix.dat', '1 3\n2 5\n3 7\n');
      await page.pick('calibration.data', kSample);
      await typeSample(page);
      await page.shows('slope =', {ended: true});
      assert.equal(await page.page.getAttribute('#status', 'role'), 'status');
      assert.match(await statusText(page), /^The fit is done\./);
      assert.deepEqual(await axeViolations(page), []);
      // Tab is the program's; Ctrl+F6 leaves the terminal.
      await page.restart();
      await page.atPrompt(kFirstPrompt);
      await page.page.keyboard.press('Tab');
      assert.equal(await page.page.evaluate(() => document.activeElement.className), 'xterm-helper-textarea');
      assert.deepEqual((await page.screen()).cursor, [kFirstPrompt.length + 8, 5], 'Tab typed no blanks');
      await page.page.keyboard.press('Control+F6');
      assert.equal(await page.page.evaluate(() => document.activeElement.id), 'key-line');
      // The screen reader setting is remembered.
      await page.page.uncheck('#screen-reader');
      await page.page.reload();
      // The settings are read in a task that the emulator's first drawing
      // queues, as it takes the first screen away: a task queued after that
      // runs after it.
      await page.page.waitForFunction(
        () => window.korvatPage !== undefined && document.getElementById('first-screen') === null,
      );
      await page.page.evaluate(() => new Promise((done) => setTimeout(done)));
      assert.equal(await page.page.isChecked('#screen-reader'), false);
      assert.equal(await page.page.evaluate(() => window.korvatPage.terminal.options.screenReaderMode), false);
      await page.page.check('#screen-reader');
      await closePage(page);
    },
  },
  {
    name: 'from the disk: the one-file page runs, the served page says what to do',
    async run({browser, buildFolder}) {
      const page = await openPage(browser, 'file://' + join(buildFolder, 'korvat.html'));
      await page.pick('points.dat', kSample);
      await readFile(page, 'points.dat');
      assert.deepEqual(results(await page.shows('slope =', {ended: true})), kSampleResults);
      assert.ok(await page.page.isVisible('#plot svg'), 'no plot');
      // The manual comes with it.
      const [manual] = await Promise.all([
        page.context.waitForEvent('page'),
        page.page.click('#help a[href="manual.html"]'),
      ]);
      await manual.waitForLoadState();
      assert.match(await manual.textContent('#error-53'), /^53 File not found$/);
      await manual.close();
      await closePage(page);
      const served = await openPage(browser, 'file://' + join(buildFolder, 'index.html'));
      await served.page.waitForFunction(() => document.getElementById('status').textContent.includes('korvat.html'));
      assert.match(await statusText(served), /cannot load its program from your disk.*Open korvat\.html/);
      await served.shows('Open korvat.html');
      await closePage(served);
      // The one file needs nothing beside it (the manual it carries is text).
      const oneFile = readFileSync(join(buildFolder, 'korvat.html'), 'utf8').replace(
        /<script type="text\/plain" id="carried-manual">.*?<\/script>/s,
        '',
      );
      const outside = /<(script|link)[^>]+(src|href)="(?!data:)[^"]*"/.exec(oneFile);
      assert.equal(outside?.[0], undefined, 'the one-file page loads a file');
    },
  },
  {
    name: "the end of a run in words, with the link to the error's entry; the beep as a flash",
    async run({browser, url}) {
      const page = await openPage(browser, url);
      await page.atPrompt(kFirstPrompt);
      await page.page.keyboard.press('PageUp'); // a key that beeps
      await page.page.waitForFunction(() => window.korvatPage.bells() === 1);
      assert.ok(await page.page.evaluate(() => document.getElementById('screen').classList.contains('bell')));
      await page.page.waitForFunction(() => !document.getElementById('screen').classList.contains('bell'));
      await readFile(page, 'nothere.dat');
      await endAtKeyPrompt(page, 'Enter');
      assert.match(
        await statusText(page),
        /^Ended with error 53: File not found\. No file of that name: add it with Choose files.* What error 53 means\./,
      );
      assert.equal(await page.page.isVisible('#plot'), false);
      // The entry opens beside the run.
      const [entry] = await Promise.all([page.context.waitForEvent('page'), page.page.click('#status a')]);
      await entry.waitForURL(/manual\.html#error-53$/);
      assert.match(await entry.textContent('#error-53'), /^53 File not found$/);
      await entry.close();
      await page.restart();
      await page.answer(kFirstPrompt, 'n');
      await page.atPrompt('x(1) = ');
      await page.key('Break');
      await endAtKeyPrompt(page, 'q');
      assert.match(await statusText(page), /^Ended by the break key \(Ctrl\+C\)\./);
      await closePage(page);
    },
  },
  {
    name: "the plot of the sample run and of 1000 points, from the program's own points; none after an error",
    async run({browser, url}) {
      const page = await openPage(browser, url, {viewport: {width: 1280, height: 1000}, acceptDownloads: true});
      // The frames where the results and the plot first stand on the page.
      await page.page.evaluate(() => {
        window.seen = {};
        const look = () => {
          const now = performance.now();
          const buffer = window.korvatPage.terminal.buffer.active;
          for (let y = 0; y < buffer.length; ++y) {
            if (buffer.getLine(y).translateToString(true).startsWith('slope =')) window.seen.results ??= now;
          }
          if (document.querySelector('#plot:not([hidden]) svg')) window.seen.plot ??= now;
          if (!window.seen.plot || !window.seen.results) requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      });
      await typeSample(page);
      await page.shows('slope =', {ended: true});
      await checkDots(page, [1, 2, 3], [3, 5, 7], [0, 1, 2]);
      assert.match(await page.page.textContent('#plot .results'), /intercept = 1 +slope = 2 +\(3 points\)/);
      const seen = await page.page.evaluate(() => window.seen);
      // The time is measured, and held to a limit only where one is asked
      // for: a loaded machine says nothing about the page.
      console.log(`     the plot ${Math.round(seen.plot - seen.results)} ms after the results`);
      if (process.env.KORVAT_PLOT_LIMIT) {
        const limit = Number(process.env.KORVAT_PLOT_LIMIT);
        assert.ok(seen.plot - seen.results <= limit, `the plot came ${seen.plot - seen.results} ms after the results`);
      }
      // A 1000-point file; the points that the program read are those of
      // the file rounded to Single.
      const xs = Array.from({length: 1000}, (_, i) => -50 + i * 0.137);
      const ys = xs.map((x, i) => 4.5 - 1.25 * x + ((i * 7919) % 23) - 11);
      await page.restart();
      await page.pick('many.dat', xs.map((x, i) => `${x.toFixed(3)} ${ys[i].toFixed(3)}\r\n`).join(''));
      await readFile(page, 'many.dat');
      const screen = await page.shows('slope =', {ended: true});
      assert.equal(results(screen)[0], 'Number of points read =  1000');
      const scales = await checkDots(page, xs, ys, [0, 1, 250, 500, 777, 998, 999]);
      // The drawn picture has dots where the axes put points (the dots of
      // the lowest points are well off the line), and the line where the
      // program's intercept and slope put it.
      const [a, b] = [/intercept = +(\S+)/, /slope = +(\S+)/].map((p) => Number(p.exec(screen.rows.join('\n'))[1]));
      const low = [...ys.keys()].filter((i) => ys[i] - (4.5 - 1.25 * xs[i]) < -10).slice(0, 3);
      const pixels = await plotPixel(page, [
        ...low.map((i) => toScreen(scales, xs[i], ys[i])),
        // The dots are drawn over the line: it is looked for beyond the
        // first and the last point, in the plot's margins.
        toScreen(scales, -54, a + b * -54),
        toScreen(scales, 91, a + b * 91),
      ]);
      const isDot = ([r, g, bl]) => r < 90 && g > 60 && g < 130 && bl > 130;
      const isLine = ([r, g, bl]) => r > 150 && g < 110 && bl < 110;
      assert.ok(pixels.slice(0, low.length).every(isDot), `no dot where a point is: ${JSON.stringify(pixels)}`);
      assert.ok(pixels.slice(low.length).every(isLine), `no line where the fit is: ${JSON.stringify(pixels)}`);
      const [download] = await Promise.all([page.page.waitForEvent('download'), page.page.click('#download-svg')]);
      assert.equal(download.suggestedFilename(), 'korvat-fit.svg');
      const svg = readFileSync(await download.path(), 'utf8');
      assert.match(svg, /^<svg[^>]+xmlns="http:\/\/www.w3.org\/2000\/svg"/);
      assert.equal(svg.match(/<circle/g).length, 1000);
      // An odd count of numbers ends in an error: no plot.
      await page.restart();
      assert.equal(await page.page.isVisible('#plot'), false);
      await page.pick('odd.dat', '1 3\r\n2 5\r\n3\r\n');
      await readFile(page, 'odd.dat');
      await page.shows('Input past end of file');
      await endAtKeyPrompt(page, 'Enter');
      assert.equal(await page.page.isVisible('#plot'), false);
      assert.equal(await page.page.$('#plot svg'), null);
      await closePage(page);
    },
  },
  {
    name: "the manual: the page's notes first, the options marked, an anchor for every error",
    async run({browser, url}) {
      const context = await browser.newContext();
      const page = new Page(await context.newPage());
      page.context = context;
      await page.page.goto(url + 'manual.html');
      const manual = await page.page.evaluate(() => ({
        first: document.querySelector('main > section').className,
        options: document.getElementById('OPTIONS').parentElement.className,
        note: document.querySelector('.not-on-page .note')?.textContent,
        errors: [...document.querySelectorAll('dt[id^="error-"]')].map((entry) => entry.id),
        icon: document.querySelector('link[rel="icon"]')?.getAttribute('href'),
      }));
      assert.equal(manual.first, 'page-notes');
      assert.match(manual.options, /not-on-page/);
      assert.match(manual.note, /these options do not apply/);
      assert.deepEqual(
        manual.errors,
        [5, 6, 11, 13, 14, 24, 52, 53, 54, 55, 57, 62, 64, 68, 70, 71, 72, 75, 76, 255].map(
          (number) => `error-${number}`,
        ),
      );
      assert.equal(manual.icon, 'favicon.svg');
      await page.page.goto(url);
      // The file chooser is named once.
      const data = await page.page.locator('#data').ariaSnapshot();
      assert.equal(data.match(/choose files/gi).length, 1, data);
      const icon = await page.page.request.get(url + 'favicon.svg');
      assert.equal(icon.status(), 200);
      await closePage(page);
    },
  },
  {
    name: "installed: exactly the page's files",
    async run({buildFolder}) {
      const prefix = mkdtempSync(join(tmpdir(), 'korvat-install-'));
      try {
        execFileSync('cmake', ['--install', buildFolder, '--prefix', prefix], {stdio: 'pipe'});
        assert.deepEqual(readdirSync(prefix, {recursive: true}).sort(), [
          'favicon.svg',
          'index.html',
          'korvat.html',
          'korvat.js',
          'korvat.wasm',
          'manual.html',
          'xterm.js',
        ]);
      } finally {
        rmSync(prefix, {recursive: true, force: true});
      }
    },
  },
  {
    name: 'the first screen as text: as the emulator shows the same bytes, keys typed at it kept',
    async run({browser, url}) {
      // The emulator's script held back: the first screen takes the keys.
      const context = await browser.newContext();
      let letGo;
      const held = new Promise((resolve) => {
        letGo = resolve;
      });
      await context.route('**/xterm.js', async (route) => {
        await held;
        await route.continue();
      });
      const page = new Page(await context.newPage());
      page.context = context;
      // The page's load event may wait for the emulator's script.
      await page.page.goto(url, {waitUntil: 'commit'});
      const firstScreen = () => page.page.evaluate(() => document.getElementById('first-screen').textContent);
      const showing = (text) =>
        page.page.waitForFunction(
          (wanted) => document.getElementById('first-screen').textContent.includes(wanted),
          text,
        );
      await showing(kFirstPrompt.trimEnd());
      const shownFirst = (await firstScreen()).split('\n').map((row) => row.trimEnd());
      await page.page.keyboard.type('nz');
      await page.page.keyboard.press('Backspace');
      await page.page.keyboard.press('Enter');
      await showing('x(1) = ');
      letGo();
      await page.page.waitForFunction(
        () => window.korvatPage !== undefined && !document.getElementById('first-screen'),
      );
      const screen = await page.screen();
      const promptRow = shownFirst.findIndex((row) => row === kFirstPrompt.trimEnd());
      assert.deepEqual(
        screen.rows.slice(0, promptRow + 3),
        [...shownFirst.slice(0, promptRow), kFirstPrompt + 'n', 'Enter x,y:', 'x(1) ='],
        'the first screen and the emulator part',
      );
      assert.deepEqual(screen.cursor, ['x(1) = '.length, promptRow + 2]);
      await page.text('1');
      await page.key('Enter');
      await page.answer('y(1) = ', '3');
      await page.answer('More data (Y/n)? ', '');
      await page.answer('x(2) = ', '2');
      await page.answer('y(2) = ', '5');
      await page.answer('More data (Y/n)? ', 'n');
      assert.deepEqual(results(await page.shows('slope =')), [
        'Number of points read =  2',
        'intercept =  1',
        'slope =      2',
      ]);
      await closePage(page);

      // What the first screen shows of a table of bytes is what the
      // emulator shows; it stops following where it must.
      const cases = [
        {bytes: 'ab\r\ncd\nef\b\bX', follows: true},
        {bytes: 'x'.repeat(81) + 'y', follows: true},
        {bytes: 'x'.repeat(80) + '\x1b[AZ\b\bW', follows: true},
        {bytes: '\r\n\r\nab\x1b7\r\n\r\ncd\x1b8Z', follows: true},
        {bytes: '\x1bD\x1b[A\x1b7\x1b[1;24r\x1b8ab\x1b[3 q', follows: true},
        {bytes: '\n'.repeat(8) + 'ab\x1b[3;20rcd', follows: true},
        {bytes: '\n'.repeat(8) + '\x1b[12;20r\x1b[3A\x1b[2Aq\x1b[0;0rw\x1b[r', follows: true},
        {bytes: '\n'.repeat(5) + '\x1b[3;6r\x1b7\n\n\n\n\x1b8\x1b[9Ap\x1b[5 q', follows: true},
        {bytes: '\n'.repeat(24) + 'end', follows: true},
        {bytes: '\x1b[3;20r\x1b[10;5Hm\x1b[20An\x1b[22;1Ho\x1b[4Ap', follows: true},
        {bytes: 'abcdef\x1b[3G\x1b[KX\r\nabcdef\x1b[3G\x1b[1KY\r\nabcdef\x1b[2KZ\x1b[G!', follows: true},
        {bytes: 'x'.repeat(80) + '\x1b[K\x1b[5;70H\x1b[1Kq\x1b[99;99Hr\x1b[Hs\x1b[3;0Ht', follows: true},
        {bytes: '\n'.repeat(25), follows: false},
        {bytes: '\x1b[1;5r\n\n\n\n\x1bD', follows: false},
        {bytes: 'a\x1b[31mb', follows: false},
        {bytes: 'caf\xc3\xa9', follows: false},
        {bytes: 'a\x07', follows: false},
        {bytes: 'a\x1bMb', follows: false},
        {bytes: 'a\x1b[2Jb', follows: false},
      ];
      const tablePage = await openPage(browser, url);
      const seen = await tablePage.page.evaluate(
        async (list) =>
          Promise.all(
            list.map(({bytes}) => {
              const data = Uint8Array.from(bytes, (c) => c.charCodeAt(0));
              const screen = new korvatFirstScreen.FirstScreen(80, 25);
              const follows = screen.write(data);
              const terminal = new Terminal({cols: 80, rows: 25, convertEol: true, scrollback: 0});
              const holder = document.createElement('div');
              document.body.append(holder);
              terminal.open(holder);
              return new Promise((resolve) =>
                terminal.write(data, () => {
                  const buffer = terminal.buffer.active;
                  const rows = [];
                  for (let y = 0; y < 25; ++y) rows.push(buffer.getLine(y).translateToString(false));
                  const emulator = {rows, cursor: [Math.min(buffer.cursorX, 79), buffer.cursorY]};
                  terminal.dispose();
                  holder.remove();
                  resolve({follows, first: screen.text(), emulator});
                }),
              );
            }),
          ),
        cases,
      );
      for (const [i, {bytes, follows}] of cases.entries()) {
        assert.equal(seen[i].follows, follows, `follows ${JSON.stringify(bytes)}`);
        if (follows) assert.deepEqual(seen[i].first, seen[i].emulator, `the screen of ${JSON.stringify(bytes)}`);
      }
      await closePage(tablePage);
    },
  },
  {
    // Cold loads: a new context each, with nothing cached. The time is the
    // first frame at which the prompt stands in the terminal, from the start
    // of the navigation. It is measured and shown; it is held to a limit
    // only where KORVAT_FIRST_PROMPT_LIMIT asks for one (in milliseconds),
    // since the load of a shared machine says nothing about the page.
    name: 'the first prompt of five cold loads, timed',
    async run({browser, url, folder}) {
      const limit = process.env.KORVAT_FIRST_PROMPT_LIMIT;
      const times = [];
      const ready = [];
      for (let i = 0; i < 5; ++i) {
        const context = await browser.newContext();
        // The prompt counts as shown in the first frame whose start finds
        // it in the terminal's frame, as text of the first screen or rows
        // of the emulator; the emulator is ready once it shows its rows.
        await context.addInitScript(() => {
          const look = () => {
            const shown = document.getElementById('terminal')?.textContent.includes('Read data from a file');
            window.firstPrompt ??= shown ? performance.now() : undefined;
            if (
              document.querySelector('#terminal .xterm-rows')?.textContent.includes('Read data from a file') &&
              !document.getElementById('first-screen')
            ) {
              window.emulatorReady = performance.now();
              return;
            }
            requestAnimationFrame(look);
          };
          requestAnimationFrame(look);
        });
        const page = await context.newPage();
        await page.goto(url);
        times.push(await (await page.waitForFunction(() => window.firstPrompt)).jsonValue());
        ready.push(await (await page.waitForFunction(() => window.emulatorReady)).jsonValue());
        await context.close();
      }
      const median = (list) => list.sort((a, b) => a - b)[2];
      const sizes = ['index.html', 'xterm.js', 'korvat.js', 'korvat.wasm'].map((name) =>
        readFileSync(join(folder, name)),
      );
      const total = (list) => Math.round(list.reduce((sum, bytes) => sum + bytes.length, 0) / 1024);
      const shown = median(times);
      console.log(
        `     first prompt: median ${Math.round(shown)} ms of ${times.map(Math.round).join(', ')}; ` +
          `in the emulator: median ${Math.round(median(ready))} ms; ` +
          `the page ${total(sizes)} KiB, ${total(sizes.map((bytes) => gzipSync(bytes)))} KiB gzipped`,
      );
      if (limit) assert.ok(shown <= Number(limit), `median ${Math.round(shown)} ms, more than ${limit} ms`);
    },
  },
];
