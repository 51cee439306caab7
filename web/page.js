// The korvat page: the program in a terminal emulator, the files it may
// read, and a fresh run on Restart.
'use strict';

(function () {
  const kColumns = 80;
  const kRows = 25;
  const kKeyLineKey = 20;  // Ctrl-T, which the browser keeps for itself

  const terminal = new Terminal({
    cols: kColumns,
    rows: kRows,
    // A terminal's output side turns a line feed into CR LF; the program
    // relies on it as on any terminal.
    convertEol: true,
    scrollback: 0,
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: 16,
    theme: {background: '#000000', foreground: '#c0c0c0'},
  });
  terminal.open(document.getElementById('terminal'));

  const status = document.getElementById('status');
  const fileList = document.getElementById('files');
  const encoder = new TextEncoder();

  // The files the user gave, by name, copied into every run's file system.
  const files = new Map();

  // Keys typed and not yet read by the program, and the read waiting.
  class KeyQueue {
    constructor() {
      this.bytes = [];
      this.waiting = null;
    }
    push(bytes) {
      for (const byte of bytes) this.bytes.push(byte);
      if (this.waiting) {
        const resume = this.waiting;
        this.waiting = null;
        resume();
      }
    }
    take(most) {
      const bytes = Uint8Array.from(this.bytes.slice(0, most));
      this.bytes = this.bytes.slice(bytes.length);
      return bytes;
    }
    // Up to `most` bytes as soon as there is one; none once `milliseconds`
    // have passed (never, when negative).
    read(most, milliseconds) {
      if (this.bytes.length > 0) return Promise.resolve(this.take(most));
      return new Promise((resolve) => {
        let timer = null;
        this.waiting = () => {
          if (timer !== null) clearTimeout(timer);
          resolve(this.take(most));
        };
        if (milliseconds >= 0) {
          timer = setTimeout(() => {
            this.waiting = null;
            resolve(new Uint8Array(0));
          }, milliseconds);
        }
      });
    }
  }

  // The run on the screen. A run left behind by Restart keeps waiting for
  // keys that never come, and its output goes nowhere.
  let run = null;

  function startRun() {
    if (run) run.over = true;
    terminal.reset();
    const keys = new KeyQueue();
    const thisRun = {keys, over: false, module: null, ended: false, exitStatus: null};
    run = thisRun;
    status.textContent = 'Running.';
    const host = {
      // The keyboard and the screen are the terminal emulator.
      isTerminal: (stream) => stream === 0 || stream === 1,
      // The bytes are copied: they are a view of the program's memory.
      write(stream, bytes) {
        if (thisRun.over) return;
        if (stream === 1) {
          terminal.write(bytes.slice());
        } else {
          console.error(new TextDecoder().decode(bytes));
        }
      },
      columns: () => terminal.cols,
      rows: () => terminal.rows,
      echoStream: () => -1,
      // A run in the browser has no end of input: the keyboard never ends.
      readBytes: (most, milliseconds) => keys.read(most, milliseconds),
      bytesWaiting: () => keys.bytes.length,
      discardBytes() {
        keys.bytes = [];
      },
    };
    createKorvat({
      korvatHost: host,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      preRun: [(module) => {
        for (const [name, data] of files) module.FS.writeFile('/' + name, data);
      }],
      onExit: (code) => {
        thisRun.ended = true;
        thisRun.exitStatus = code;
        if (!thisRun.over) {
          status.textContent = `The program has ended with status ${code}. Restart runs it again.`;
        }
      },
    }).then((module) => {
      thisRun.module = module;
    });
    terminal.focus();
  }

  // A run ends by exit() while it resumes from a wait for a key: the
  // runtime throws its ExitStatus through the promise that brought the key
  // to stop the program there. That is the end of the run, not a fault.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  terminal.onData((data) => {
    if (run && !run.ended) run.keys.push(encoder.encode(data));
  });

  function showFiles() {
    fileList.replaceChildren();
    for (const [name, data] of [...files].sort()) {
      const item = document.createElement('li');
      item.textContent = name + ' (' + data.length + ' bytes)';
      fileList.append(item);
    }
    document.getElementById('no-files').hidden = files.size > 0;
  }

  // Files go into the current directory of the running program at once,
  // and into that of every later run.
  async function addFiles(list) {
    for (const file of list) {
      const data = new Uint8Array(await file.arrayBuffer());
      files.set(file.name, data);
      if (run && run.module && !run.ended) run.module.FS.writeFile('/' + file.name, data);
    }
    showFiles();
    terminal.focus();
  }

  const picker = document.getElementById('file-picker');
  picker.addEventListener('change', () => {
    addFiles([...picker.files]);
    picker.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    addFiles([...event.dataTransfer.files]);
  });

  document.getElementById('restart').addEventListener('click', startRun);
  document.getElementById('key-line').addEventListener('click', () => {
    if (run && !run.ended) run.keys.push([kKeyLineKey]);
    terminal.focus();
  });

  // For the page's tests: the screen's rows, without the blanks at their
  // ends, and the cursor once everything written so far has been drawn.
  window.korvatPage = {
    terminal,
    screen() {
      return new Promise((resolve) => terminal.write('', () => {
        const buffer = terminal.buffer.active;
        const rows = [];
        for (let y = 0; y < terminal.rows; ++y) {
          rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true).trimEnd());
        }
        resolve({rows, cursor: [buffer.cursorX, buffer.cursorY], ended: run.ended,
                 exitStatus: run.exitStatus});
      }));
    },
  };

  showFiles();
  startRun();
})();
