// The page's scenarios in headless Chromium, each beside the native program
// and the Node build in tmux panes. Usage:
//   node tests/run.mjs [page folder] [native program] [Node build]
// by default build/web, build/release/fit/korvat and
// build/web-node/korvat.js of the repository.
// A failed scenario leaves a screenshot of the page in build/web-tests/.
// Then the checks of the page as a tool (checks.mjs). Arguments after the
// three folders pick scenarios and checks by a part of their names.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {kKeys} from './keys.mjs';
import {kChecks} from './checks.mjs';
import {kUseChecks} from './use_checks.mjs';
import {launchBrowser, Page, startBrowser} from './page.mjs';
import {kScenarios} from './scenarios.mjs';
import {serve} from './server.mjs';
import {TmuxPane} from './tmux.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const kPageFolder = resolve(process.argv[2] || join(kRoot, 'build/web'));
const kNative = resolve(process.argv[3] || join(kRoot, 'build/release/fit/korvat'));
const kNodeBuild = resolve(process.argv[4] || join(kRoot, 'build/web-node/korvat.js'));
// The programs that the page's screens must equal, by name.
const kPaneCommands = {native: [kNative], 'Node build': [process.execPath, kNodeBuild]};
const kFailures = join(kRoot, 'build/web-tests');
const kColumns = 80;
const kRows = 25;
const kWaitMilliseconds = 10000;
const kLookEvery = 40;
// A screen is still once it has not changed over this many looks in a row.
const kStillLooks = 4;

const sleep = (milliseconds) => new Promise((done) => setTimeout(done, milliseconds));

function showScreen(screen) {
  return screen.rows.map((row) => '|' + row).join('\n') + `\ncursor ${screen.cursor}`;
}

// Waits until `ready` holds for the screen and the screen has stopped
// changing; the last screen seen when the time runs out.
async function settle(read, ready) {
  const until = Date.now() + kWaitMilliseconds;
  let last = '';
  let still = 0;
  for (;;) {
    const screen = await read();
    const seen = JSON.stringify(screen);
    still = seen === last ? still + 1 : 0;
    last = seen;
    if (ready(screen) && still >= kStillLooks) return {screen, ready: true};
    if (Date.now() > until) return {screen, ready: false};
    await sleep(kLookEvery);
  }
}

function readyFor(step) {
  if (step.at !== undefined) return (screen) => (screen.rows[screen.cursor[1]] ?? '').includes(step.at.trimEnd());
  return (screen) => screen.rows.some((row) => row.includes(step.shown));
}

async function runScenario(context, url, scenario) {
  const files = scenario.files ?? {};
  const page = await Page.open(context, url);
  const panes =
    scenario.native === false
      ? {}
      : Object.fromEntries(
          Object.entries(kPaneCommands).map(([name, command]) => [name, new TmuxPane(command, files, kColumns, kRows)]),
        );
  const everyPane = (act) => Object.values(panes).forEach(act);
  let checkpoint = 0;
  try {
    for (const step of scenario.steps) {
      if (step.text !== undefined) {
        await page.text(step.text);
        everyPane((pane) => pane.text(step.text));
      } else if (step.line !== undefined) {
        await page.text(step.line);
        await page.key('Enter');
        everyPane((pane) => {
          pane.text(step.line);
          pane.key('Enter');
        });
      } else if (step.key !== undefined) {
        await page.key(step.key);
        everyPane((pane) => pane.key(step.key));
        if (kKeys[step.key].quiet) await sleep(kKeys[step.key].quiet);
      } else if (step.pick !== undefined) {
        await page.pick(step.pick, files[step.pick]);
      } else if (step.drop !== undefined) {
        await page.drop(step.drop, files[step.drop]);
      } else if (step.restart) {
        await page.restart();
        everyPane((pane) => pane.close());
        for (const name of Object.keys(panes)) delete panes[name];
      } else {
        ++checkpoint;
        const where = `checkpoint ${checkpoint} (${step.at ?? step.shown})`;
        const ready = readyFor(step);
        const shown = await settle(
          () => page.screen(),
          (screen) => ready(screen) && (!step.ended || screen.ended),
        );
        assert.ok(shown.ready, `${where}: the page never showed it\n${showScreen(shown.screen)}`);
        for (const [name, pane] of Object.entries(panes)) {
          const other = await settle(() => pane.screen(kRows), ready);
          assert.ok(other.ready, `${where}: the ${name} never showed it\n${showScreen(other.screen)}`);
          assert.deepEqual(
            {rows: shown.screen.rows, cursor: shown.screen.cursor},
            other.screen,
            `${where}: the page's screen is not the ${name}'s\npage:\n` +
              `${showScreen(shown.screen)}\n${name}:\n${showScreen(other.screen)}`,
          );
        }
        step.expect?.(shown.screen, {listed: await page.listedFiles()});
      }
    }
    assert.deepEqual(page.errors, [], 'errors on the page');
  } catch (error) {
    mkdirSync(kFailures, {recursive: true});
    const shot = join(kFailures, scenario.name.replace(/[^a-z0-9]+/gi, '-') + '.png');
    await page.screenshot(shot);
    error.message += `\nscreenshot: ${shot}`;
    throw error;
  } finally {
    everyPane((pane) => pane.close());
    await page.close();
  }
}

const kOnly = process.argv.slice(5);
const picked = (item) => kOnly.length === 0 || kOnly.some((part) => item.name.includes(part));

const server = await serve(kPageFolder);
const browser = await startBrowser();
let failed = 0;
try {
  for (const scenario of kScenarios.filter(picked)) {
    try {
      await runScenario(browser.context, server.url, scenario);
      console.log(`ok   ${scenario.name}`);
    } catch (error) {
      ++failed;
      console.log(`FAIL ${scenario.name}\n${error.message}`);
    }
  }
  const checkBrowser = await launchBrowser();
  try {
    for (const check of [...kChecks, ...kUseChecks].filter(picked)) {
      try {
        await check.run({
          browser: checkBrowser,
          url: server.url,
          folder: kPageFolder,
          native: kNative,
          buildFolder: kPageFolder,
        });
        console.log(`ok   ${check.name}`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${check.name}\n${error.stack}`);
      }
    }
  } finally {
    await checkBrowser.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(failed === 0 ? 'every scenario passed' : `${failed} scenarios failed`);
process.exitCode = failed === 0 ? 0 : 1;
