// The lint of the page's JavaScript, its build tools and tests, and the
// release's check of the page: ESLint's recommended rules, with the globals
// of the place where each file runs. npm run lint runs it from the top of
// the tree, as the check of the page lies outside this folder: the
// patterns start there.
import js from '@eslint/js';
import globals from 'globals';

// What the page's scripts make for one another: the program (korvat.js),
// the terminal emulator (xterm.js) and the first screen (first_screen.js).
const pageGlobals = {createKorvat: 'readonly', Terminal: 'readonly', korvatFirstScreen: 'readonly'};

export default [
  js.configs.recommended,
  {
    // The page's classic scripts.
    files: ['web/*.js'],
    languageOptions: {sourceType: 'script', globals: {...globals.browser, ...pageGlobals}},
  },
  {
    // Run before the program by emscripten's --pre-js, inside its
    // JavaScript: its Module and runtime objects.
    files: ['web/host_*.js'],
    languageOptions: {globals: {Module: 'writable', TTY: 'readonly', ENV: 'readonly'}},
  },
  {
    files: ['web/host_node.js'],
    languageOptions: {globals: globals.node},
  },
  {
    // The build's Node scripts, and the tools' settings.
    files: ['web/tools/*.mjs', 'web/*.config.mjs'],
    languageOptions: {globals: globals.node},
  },
  {
    // The tests run in Node and hand functions to the page to run.
    files: ['web/tests/*.mjs', 'release/page_check.mjs'],
    languageOptions: {globals: {...globals.node, ...globals.browser, ...pageGlobals}},
  },
];
