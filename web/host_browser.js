// Run before the program in the browser build. The keys reach the program
// only through Module.korvatHost (page.js): a read of the in-memory file
// system's terminal device, opened as a data file, ends at once instead of
// asking the browser for a line of text.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  TTY.default_tty_ops.get_char = function () {
    return null;
  };
});
