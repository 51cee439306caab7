// The manual as a web page: the manual page formatted by mandoc as HTML,
// after the page's own notes, with the command-line options marked as not
// applying on the page and each error report of DIAGNOSTICS given an
// anchor (#error-53) for the page's links. Usage:
//   node manual.mjs mandoc korvat.1 notes.html output.html
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';

const [mandoc, source, notesFile, output] = process.argv.slice(2);
let manual = execFileSync(mandoc, ['-Thtml', '-Ofragment', source], {encoding: 'utf8'});
const edit = (pattern, replacement) => {
  const edited = manual.replace(pattern, replacement);
  if (edited === manual) throw new Error(`${source}: nothing matches ${pattern}`);
  manual = edited;
};
edit(/<dt><b>(\d+) /g, '<dt id="error-$1"><b>$1 ');
// A wide example scrolls sideways on a narrow screen: from the keyboard
// too.
edit(/<pre(?=[ >])/g, '<pre tabindex="0"');
edit(
  /<section class="Sh">\s*<h1 class="Sh" id="OPTIONS">(.*?)<\/h1>/s,
  '<section class="Sh not-on-page">\n<h1 class="Sh" id="OPTIONS">$1</h1>\n' +
    '<p class="note">On the page there is no command line: these options do not apply there.</p>',
);
const notes = readFileSync(notesFile, 'utf8');
writeFileSync(
  output,
  `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>korvat(1): the manual</title>
<link rel="icon" href="favicon.svg" type="image/svg+xml">
<meta name="color-scheme" content="light dark">
<style>
:root{color-scheme:light dark}
body{margin:0 auto;padding:1em 1.5em;max-width:48em;font-family:sans-serif;line-height:1.4;background:#fff;color:#111}
table.head{width:100%;color:#555}td.head-vol{text-align:center}td.head-rtitle{text-align:right}
h1.Sh{font-size:1.2em;margin-top:1.6em}a.permalink{color:inherit;text-decoration:none}
dt{font-weight:normal;margin-top:.5em}dd{margin-left:2em}pre{overflow-x:auto}
.not-on-page{color:#666}.note,.page-notes{background:#f4f4f0;border-left:4px solid #888;padding:.5em 1em}
dt:target{background:#ffe98a}code,kbd{background:#eee;padding:0 .2em}
@media (prefers-color-scheme:dark){body{background:#17181a;color:#e4e4e4}table.head{color:#b0b0b0}
.not-on-page{color:#a8a8a8}.note,.page-notes{background:#26282b}dt:target{background:#5a4a00}
code,kbd{background:#33363a}a{color:#8cc4ff}}
</style>
</head>
<body>
<header><p><a href="index.html">Back to the program</a></p></header>
<main>
<section class="page-notes">
${notes}</section>
${manual}
</main>
</body>
</html>
`,
);
