// The page's HTML with the files that index.html names put in it: the style
// sheets and scripts, and the favicon as a data URL. Two forms:
//   node one_file.mjs output.html folder...
// the page as one file, for a page opened from the disk, where a browser
// refuses it the files beside it: everything, the WebAssembly in base64 in
// window.korvatWasm, the terminal emulator (xterm.js), and the manual;
//   node one_file.mjs --served output.html folder...
// the served index.html: the small files only, so that the first prompt
// waits for fewer requests; the program and its WebAssembly stay files of
// their own, which the browser compiles as they arrive, and so does the
// emulator, which the page loads after the first prompt.
// Each file is taken from the first of the folders that holds it.
import {existsSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const served = process.argv[2] === '--served';
const [output, ...folders] = process.argv.slice(served ? 3 : 2);
const kKeptWhenServed = new Set(['korvat.js']);
const path = (name) => {
  const folder = folders.find((candidate) => existsSync(join(candidate, name)));
  if (folder === undefined) throw new Error(`${name} is in none of ${folders.join(', ')}`);
  return join(folder, name);
};
const read = (name) => readFileSync(path(name), 'utf8');
// Text that ends an inline script or style early is written so that it
// does not.
const script = (text) => text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
const style = (text) => text.replace(/<\/(style)/gi, '<\\/$1');

let page = read('index.html');
const replaced = (pattern, make) => {
  let count = 0;
  page = page.replace(pattern, (...match) => {
    ++count;
    return make(...match);
  });
  if (count === 0) throw new Error(`index.html: nothing matches ${pattern}`);
};
replaced(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => `<style>\n${style(read(name))}</style>`);
replaced(
  /<link rel="icon" href="([^"]+)" type="([^"]+)">/,
  (_, name, type) => `<link rel="icon" href="data:${type};base64,${readFileSync(path(name)).toString('base64')}">`,
);
if (!served) {
  const wasm = readFileSync(path('korvat.wasm')).toString('base64');
  // The emulator, which the served page loads once its first prompt is
  // shown (page.js), is there from the start.
  replaced(
    /<script src="load.js"><\/script>/,
    (tag) => `<script>window.korvatWasm = '${wasm}';</script>\n${tag}\n<script>\n${script(read('xterm.js'))}</script>`,
  );
  // The one-file page is the one to download; it has no other to offer.
  replaced(/ <a href="korvat.html" download>The\s+page as one file<\/a>, to open from your disk./, () => '');
  // It carries the manual, which its links open in a tab of their own
  // (page.js). That tab has no address to go back to: its first line says
  // where the program is.
  const manual = read('manual.html').replace(
    /<p><a href="index.html">Back to the program<\/a><\/p>/,
    '<p>The program runs on in the tab that opened this manual.</p>',
  );
  if (manual.includes('href="index.html"'))
    throw new Error('manual.html: its link to the program is not the one known');
  replaced(/<\/body>/, () => `<script type="text/plain" id="carried-manual">${script(manual)}</script>\n</body>`);
}
replaced(/<script src="([^"]+)"><\/script>/g, (tag, name) =>
  served && kKeptWhenServed.has(name) ? tag : `<script>\n${script(read(name))}</script>`,
);
writeFileSync(output, page);
