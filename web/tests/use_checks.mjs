// The page as people use it: the manual beside the run, the words of an
// end, a new run after one, loading and failing to load, the rows that
// scroll off, the plot's numbers, the reader's settings and the file
// list's Rename. Each check gets what those of checks.mjs get.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {closePage, kFirstPrompt, kSample, openPage} from './checks.mjs';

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
      assert.match(await manual.textContent('body > p'), /tab that opened this manual/);
      await manual.close();
      await closePage(oneFile);
    },
  },
];
