// The README's pictures of the page: the desktop page after the sample run
// of the keyboard path with a data file chosen, the page on a phone after
// the same run, and the plot of a fit of 200 points from a file. Usage:
//   node tests/screenshot.mjs [page folder] [picture folder]
// by default build/web and docs/ (web-page.png, web-phone.png,
// web-plot.png).
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchBrowser, Page} from './page.mjs';
import {serve} from './server.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const kPageFolder = resolve(process.argv[2] ?? join(kRoot, 'build/web'));
const kPictures = resolve(process.argv[3] ?? join(kRoot, 'docs'));

async function sampleRun(page) {
  for (const line of ['n', '1', '3', '', '2', '5', '', '3', '7', 'n']) {
    await page.text(line);
    await page.key('Enter');
  }
  await page.shows('slope =', {ended: true});
}

const server = await serve(kPageFolder);
const browser = await launchBrowser();
try {
  const desktop = await Page.open(await browser.newContext({viewport: {width: 1280, height: 1000}}), server.url);
  await desktop.atPrompt('Read data from a file (Y/n)? ');
  await desktop.pick('points.dat', '1,3\r\n2,5\r\n3,7\r\n');
  await desktop.pick('unix.txt', '1 3\n2 5\n3 7\n');
  await sampleRun(desktop);
  await desktop.page.screenshot({path: join(kPictures, 'web-page.png')});

  const phone = await Page.open(
    await browser.newContext({
      viewport: {width: 390, height: 844},
      deviceScaleFactor: 2,
      isMobile: true,
      hasTouch: true,
    }),
    server.url,
  );
  await phone.atPrompt('Read data from a file (Y/n)? ');
  await sampleRun(phone);
  await phone.page.screenshot({path: join(kPictures, 'web-phone.png')});

  const plot = await Page.open(await browser.newContext({viewport: {width: 1280, height: 1000}}), server.url);
  const points = Array.from({length: 200}, (_, i) => {
    const x = i * 0.25;
    return `${x} ${(12 - 0.8 * x + Math.sin(i * 2.3) * 3).toFixed(3)}\r\n`;
  });
  await plot.pick('noisy.dat', points.join(''));
  await plot.text('');
  await plot.key('Enter');
  await plot.text('noisy.dat');
  await plot.key('Enter');
  await plot.shows('slope =', {ended: true});
  await plot.page.locator('#plot svg').screenshot({path: join(kPictures, 'web-plot.png')});
} finally {
  await browser.close();
  server.close();
}
