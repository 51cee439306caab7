// The page as one HTML file, for a page opened from the disk, where a
// browser refuses it the files beside it: the style sheets and scripts
// that index.html names put in their place, the WebAssembly in base64 in
// window.korvatWasm, the favicon as a data URL. Usage:
//   node one_file.mjs folder output.html
// where folder holds index.html and the files it names.
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [folder, output] = process.argv.slice(2);
const read = (name) => readFileSync(join(folder, name), 'utf8');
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
replaced(/<link rel="icon" href="([^"]+)" type="([^"]+)">/, (_, name, type) =>
  `<link rel="icon" href="data:${type};base64,${readFileSync(join(folder, name)).toString('base64')}">`);
const wasm = readFileSync(join(folder, 'korvat.wasm')).toString('base64');
replaced(/<script src="load.js"><\/script>/, () =>
  `<script>window.korvatWasm = '${wasm}';</script>\n<script>\n${script(read('load.js'))}</script>`);
replaced(/<script src="([^"]+)"><\/script>/g, (_, name) => `<script>\n${script(read(name))}</script>`);
// The one-file page is the one to download; it has no other to offer.
page = page.replace(/ <a href="korvat.html" download>The\s+page as one file<\/a>, to open from your disk./, '');
writeFileSync(output, page);
