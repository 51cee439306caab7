// The README's picture of the page: the sample run of the keyboard path,
// with a data file chosen. Usage: node tests/screenshot.mjs [page folder]
// [picture]; by default build/web and docs/web-page.png.
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {Page, startBrowser} from './page.mjs';
import {serve} from './server.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const kPageFolder = resolve(process.argv[2] ?? join(kRoot, 'build/web'));
const kPicture = resolve(process.argv[3] ?? join(kRoot, 'docs/web-page.png'));

const server = await serve(kPageFolder);
const browser = await startBrowser();
try {
  const page = await Page.open(browser.context, server.url);
  await page.page.setViewportSize({width: 1240, height: 600});
  await page.millisecondsUntil('Read data from a file (Y/n)?');
  await page.pick('points.dat', '1,3\r\n2,5\r\n3,7\r\n');
  for (const line of ['n', '1', '3', '', '2', '5', '', '3', '7', 'n']) {
    await page.text(line);
    await page.key('Enter');
  }
  await page.millisecondsUntil('slope =');
  await page.page.screenshot({path: kPicture});
  await page.close();
} finally {
  await browser.close();
  server.close();
}
