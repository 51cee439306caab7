// The host side of korvat's Node build, which the program's web platform
// files call: the standard streams' terminal tests, the output, the screen
// size and the keys of a terminal. Files and redirected input go through
// Node's own file calls (NODERAWFS) instead.

// The program sees the process's environment (NO87), which the runtime
// leaves out by default.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  Object.assign(ENV, process.env);
});

Module['korvatHost'] = (function () {
  const fs = require('fs');
  const tty = require('tty');

  // Keys typed and not yet read, and the read waiting for them.
  let typed = [];
  let ended = false;
  let waiting = null;
  let listening = false;

  function wake() {
    if (waiting) {
      const resume = waiting;
      waiting = null;
      resume();
    }
  }

  // The keyboard is read only once the program asks for keys, so that a
  // run that never does leaves standard input alone.
  function listen() {
    if (listening) return;
    listening = true;
    if (process.stdin.isTTY) {
      process.stdin.setRawMode(true);
      process.on('exit', () => process.stdin.setRawMode(false));
    }
    process.stdin.on('data', (chunk) => {
      for (const byte of chunk) typed.push(byte);
      wake();
    });
    process.stdin.on('end', () => {
      ended = true;
      wake();
    });
  }

  function take(most) {
    const bytes = Uint8Array.from(typed.slice(0, most));
    typed = typed.slice(bytes.length);
    return bytes;
  }

  return {
    isTerminal(fd) {
      return tty.isatty(fd);
    },
    // Every byte is written before the call returns; a pipe that is full
    // for the moment is waited for. A failure drops the rest and gives its
    // code for the program (host/web_bridge_web.h); 0 when all was written.
    write(stream, bytes) {
      const failures = {EPIPE: 1, ENOSPC: 2, EBADF: 3, EFBIG: 4};
      let done = 0;
      while (done < bytes.length) {
        try {
          done += fs.writeSync(stream, bytes, done, bytes.length - done);
        } catch (error) {
          if (error.code !== 'EAGAIN') return failures[error.code] || 5;
        }
      }
      return 0;
    },
    // 0: the size is not known.
    columns() {
      return process.stdout.isTTY ? process.stdout.columns : 0;
    },
    rows() {
      return process.stdout.isTTY ? process.stdout.rows : 0;
    },
    // The controlling terminal, for the echo while standard output is
    // redirected.
    echoStream() {
      try {
        return fs.openSync('/dev/tty', 'r+');
      } catch {
        return -1;
      }
    },
    // Up to `most` bytes as soon as there is one; none once `milliseconds`
    // have passed (never, when negative); null when the input has ended.
    readBytes(most, milliseconds) {
      listen();
      if (typed.length > 0) return Promise.resolve(take(most));
      if (ended) return Promise.resolve(null);
      return new Promise((resolve) => {
        let timer = null;
        waiting = () => {
          if (timer !== null) clearTimeout(timer);
          resolve(typed.length > 0 ? take(most) : null);
        };
        if (milliseconds >= 0) {
          timer = setTimeout(() => {
            waiting = null;
            resolve(new Uint8Array(0));
          }, milliseconds);
        }
      });
    },
    bytesWaiting() {
      listen();
      return typed.length;
    },
    discardBytes() {
      typed = [];
    },
  };
})();
