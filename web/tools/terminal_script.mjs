// The terminal emulator as a classic script from its ES module build, which
// is a third smaller than its UMD build: the module's body in a function of
// its own, its one export made the global Terminal. Usage:
//   node terminal_script.mjs xterm.mjs output.js
import {readFileSync, writeFileSync} from 'node:fs';

const [source, output] = process.argv.slice(2);
const text = readFileSync(source, 'utf8').replace(/\n\/\/# sourceMappingURL=.*\s*$/, '\n');
const exported = /export\s*\{\s*([\w$]+)\s+as\s+Terminal\s*\};?\s*$/;
const match = exported.exec(text);
if (!match) throw new Error(`${source}: no "export {... as Terminal}" at its end`);
const body = text.slice(0, match.index);
if (/^\s*(import|export)\b/m.test(body)) throw new Error(`${source}: imports or exports more than Terminal`);
writeFileSync(output, `(function () {\n'use strict';\n${body}\nglobalThis.Terminal = ${match[1]};\n})();\n`);
