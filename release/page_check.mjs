// The release's page as a user meets it: the unpacked web zip served by a
// static server, the README's sample run typed into it in headless
// Chromium, and the screen required to show the sample's lines.
//   node release/page_check.mjs PAGE_FOLDER ANSWERS EXPECTED
// ANSWERS holds the typed answers, one a line; EXPECTED the lines the
// screen must begin with once the slope stands on it (trailing blanks set
// aside, as the terminal's rows do not keep them).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {Page, startBrowser} from '../web/tests/page.mjs';
import {serve} from '../web/tests/server.mjs';

const [folder, answersFile, expectedFile] = process.argv.slice(2);
const answers = readFileSync(answersFile, 'utf8').split('\n').slice(0, -1);
const expected = readFileSync(expectedFile, 'utf8')
  .split('\n')
  .slice(0, -1)
  .map((line) => line.trimEnd());
const sleep = (milliseconds) => new Promise((done) => setTimeout(done, milliseconds));

const server = await serve(folder);
const browser = await startBrowser();
try {
  const page = await Page.open(browser.context, server.url);
  await page.millisecondsUntil('Read data from a file (Y/n)?');
  for (const answer of answers) {
    await page.text(answer);
    await page.key('Enter');
    await sleep(50);
  }
  const last = expected[expected.length - 1];
  let screen;
  for (let tries = 0; tries < 200; ++tries) {
    screen = await page.screen();
    if (screen.rows.some((row) => row.trimEnd() === last)) break;
    await sleep(50);
  }
  const rows = screen.rows.slice(0, expected.length).map((row) => row.trimEnd());
  assert.deepEqual(rows, expected, 'the page does not show the sample run');
  assert.deepEqual(page.errors, [], 'errors on the page');
  await page.close();
  console.log(`the page at ${server.url} showed the sample run`);
} finally {
  await browser.close();
  server.close();
}
