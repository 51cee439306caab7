// The korvat page: the program in a terminal emulator, the files it may
// read, the keys a touch screen lacks, the end of the run in words, the plot
// of a fit, and a fresh run on Restart.
'use strict';

(function () {
  const kColumns = 80;
  const kRows = 25;
  const kKeyLineKey = '\x14'; // Ctrl-T, which the browser keeps for itself
  const kFontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';
  // The terminal's font shrinks to fit 80 columns into the window, down to
  // a size still easy to read; below it the terminal scrolls sideways
  // inside its frame. On a touch screen it shrinks to fit 25 rows and the
  // key row into the visible height too (a phone in landscape, the
  // on-screen keyboard open), down to the smallest size. The reader may
  // choose a size instead (#font-size).
  const kLargestFont = 16;
  const kReadableFont = 12;
  const kSmallestFont = 9;
  const kRowHeight = 1.2; // of the font's size, at most
  const kFramePadding = 16; // #terminal's padding and #screen's border, both sides

  // The reader's choices kept in the browser: a text, or a choice that is
  // on or off.
  const settings = {
    readText(name) {
      try {
        return localStorage.getItem('korvat.' + name);
      } catch {
        return null; // storage refused (a file:// page in some browsers)
      }
    },
    writeText(name, value) {
      try {
        localStorage.setItem('korvat.' + name, value);
      } catch {
        // not remembered, still applied
      }
    },
    read(name, fallback) {
      const value = settings.readText(name);
      return value === null ? fallback : value === 'on';
    },
    write(name, on) {
      settings.writeText(name, on ? 'on' : 'off');
    },
  };

  const screenFrame = document.getElementById('screen');
  const terminalElement = document.getElementById('terminal');
  const status = document.getElementById('status');
  const fileList = document.getElementById('files');
  const encoder = new TextEncoder();

  // The widest font that fits 80 columns into the window, from the width of
  // the font's characters. A window wider than any monospace font's 80
  // columns at the largest size needs no measure, which would cost the first
  // prompt a few milliseconds.
  const kWidestColumn = 0.7; // of the font's size
  // The most that the page's margins and a scroll bar take from the
  // window's width at any usual font size: a window that is wide enough
  // even so needs no layout of the page to know it.
  const kPageMargins = 120;
  function fittingFontSize() {
    if (chosenFont) return chosenFont;
    return Math.min(widthFit(), heightFit());
  }
  // The browser's zoom: the fit is made for the window as it is unzoomed,
  // so that zooming in makes the text larger, the terminal scrolling in its
  // frame when 80 columns no longer fit (a pinch on a phone zooms the
  // visual viewport alone, which no fit follows).
  const loadedRatio = window.devicePixelRatio || 1;
  const zoom = () => (window.devicePixelRatio || 1) / loadedRatio;
  function widthFit() {
    const widest = kColumns * kLargestFont * kWidestColumn;
    if ((window.innerWidth - kPageMargins - kFramePadding) * zoom() >= widest) return kLargestFont;
    const available = (document.querySelector('main').clientWidth - kFramePadding) * zoom();
    if (available >= widest) return kLargestFont;
    const context = document.createElement('canvas').getContext('2d');
    context.font = `${kLargestFont}px ${kFontFamily}`;
    const columnWidth = context.measureText('0'.repeat(kColumns)).width / kLargestFont;
    const size = Math.floor((2 * available) / columnWidth) / 2;
    return Math.max(kReadableFont, Math.min(kLargestFont, size));
  }
  const touchScreen = matchMedia('(pointer: coarse)');
  function heightFit() {
    if (!touchScreen.matches) return kLargestFont;
    const viewport = window.visualViewport;
    const height = viewport ? viewport.height * viewport.scale : window.innerHeight;
    const keys = document.getElementById('touch-keys').offsetHeight;
    const available = height - keys - kFramePadding - 8;
    const size = Math.floor((2 * available) / (kRows * kRowHeight)) / 2;
    return Math.max(kSmallestFont, Math.min(kLargestFont, size));
  }
  // The size the reader chose, or null for the fit; remembered, and read
  // with the other settings after the first prompt.
  let chosenFont = null;
  const fontChoice = document.getElementById('font-size');

  // The settings are read after the first prompt: the first look into the
  // browser's storage takes some milliseconds.
  const screenReader = document.getElementById('screen-reader');
  const sound = document.getElementById('sound');

  // The program's first screen as text (first_screen.js) until the
  // terminal emulator has drawn it: the emulator's set-up takes longer than
  // the program needs for its first prompt, and waits for it.
  let fontSize = fittingFontSize();
  const firstScreenElement = document.createElement('pre');
  firstScreenElement.id = 'first-screen';
  firstScreenElement.style.fontFamily = kFontFamily;
  firstScreenElement.style.fontSize = fontSize + 'px';
  terminalElement.append(firstScreenElement);
  const firstScreen = new korvatFirstScreen.FirstScreen(kColumns, kRows);
  korvatFirstScreen.draw(firstScreen, firstScreenElement);

  let terminal = null;
  let emulator = null;

  // The emulator's script is fetched only now: fetched with the page, it
  // would slow the first prompt down. The one-file page carries it.
  function loadEmulator() {
    if (globalThis.Terminal) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'xterm.js';
      script.onload = resolve;
      script.onerror = () => reject(new Error('xterm.js could not be loaded'));
      document.head.append(script);
    });
  }

  // The emulator, once: made, given the bytes of the first screen, and
  // shown instead of it when it has drawn them. The promise holds once the
  // emulator has read those bytes.
  function startEmulator() {
    emulator ??= loadEmulator().then(setUpTerminal);
    return emulator;
  }

  // Once the first prompt is on the screen (the program's first wait for a
  // key), the side column and the emulator.
  let emulatorScheduled = false;
  function startEmulatorSoon() {
    if (emulatorScheduled) return;
    emulatorScheduled = true;
    requestAnimationFrame(() =>
      setTimeout(() => {
        showSideColumn();
        startEmulator();
      }),
    );
  }
  function showSideColumn() {
    document.querySelector('aside').classList.remove('waiting');
  }

  // The loading bar over the terminal, until the program writes or fails.
  function endLoading() {
    document.getElementById('loading')?.remove();
  }

  // The program's output, to the emulator or the first screen.
  function show(bytes) {
    endLoading();
    if (terminal) {
      terminal.write(bytes);
    } else if (firstScreen.write(bytes)) {
      korvatFirstScreen.draw(firstScreen, firstScreenElement);
    }
  }

  function setUpTerminal() {
    showSideColumn();
    document.removeEventListener('keydown', typeAtFirstScreen);
    terminal = new Terminal({
      cols: kColumns,
      rows: kRows,
      // A terminal's output side turns a line feed into CR LF; the program
      // relies on it as on any terminal.
      convertEol: true,
      // The rows that scroll off the top are kept, to be read again with
      // the wheel or the scroll bar; the program's screen is the last 25.
      scrollback: 1000,
      // The cursor blinks by the page's timer (blinkCursor), not by the
      // emulator's endless CSS animation, which restyles every frame.
      cursorBlink: false,
      fontFamily: kFontFamily,
      fontSize,
      // Turned on once the emulator shows the screen (enableScreenReader).
      screenReaderMode: false,
      theme: {background: '#000000', foreground: '#c0c0c0'},
    });
    firstScreenElement.classList.add('covering');
    terminal.open(terminalElement);
    // A screen reader says, with the terminal's input, the keys that leave it.
    terminal.textarea.setAttribute('aria-describedby', 'terminal-keys');
    // The keys go to the emulator from now on, unless another part of the
    // page has taken the focus meanwhile.
    if (document.activeElement === document.body) terminal.focus();
    terminal.onBell(ringBell);
    terminal.onData(typeKeys);
    terminal.attachCustomKeyEventHandler(handleKey);
    // The program's cursor shape (CSI Ps SP q) is taken, but not its blink,
    // which is the page's.
    terminal.parser.registerCsiHandler({intermediates: ' ', final: 'q'}, (params) => {
      const shape = ['block', 'block', 'block', 'underline', 'underline', 'bar', 'bar'][params[0] || 0];
      if (shape) terminal.options.cursorStyle = shape;
      return true;
    });
    // An on-screen keyboard types by input events with no key press before
    // them, which the emulator passes over in its screen reader mode: they
    // are typed here then.
    let pressed = false;
    terminal.textarea.addEventListener(
      'keypress',
      () => {
        pressed = true;
      },
      true,
    );
    terminal.textarea.addEventListener('input', (event) => {
      const typed = !pressed && event.inputType === 'insertText' && event.data;
      pressed = false;
      if (typed && terminal.options.screenReaderMode) typeKeys(event.data);
    });
    if (!run.ended) blinkCursor(true);
    window.korvatPage = testHooks();
    return new Promise((resolve) =>
      terminal.write(Uint8Array.from(firstScreen.bytes), () => {
        const rendered = terminal.onRender(() => {
          rendered.dispose();
          firstScreenElement.remove();
          enableScreenReader();
        });
        terminal.refresh(0, kRows - 1);
        resolve();
      }),
    );
  }

  // The cursor's blink: twice a second a class hides it, while a run reads
  // keys, unless the reader asks for less motion; a key shows it at once.
  const kBlinkMilliseconds = 600;
  const lessMotion = matchMedia('(prefers-reduced-motion: reduce)');
  let blinkTimer = null;
  function blinkCursor(on) {
    clearInterval(blinkTimer);
    blinkTimer = null;
    terminalElement.classList.remove('cursor-off');
    if (!on || lessMotion.matches) return;
    blinkTimer = setInterval(() => terminalElement.classList.toggle('cursor-off'), kBlinkMilliseconds);
  }
  lessMotion.addEventListener('change', () => blinkCursor(run !== null && !run.ended));

  // A window that changes size, or a visible viewport that the on-screen
  // keyboard shrinks, gets the font that fits it.
  let refitting = false;
  function refit() {
    if (refitting) return;
    refitting = true;
    requestAnimationFrame(() => {
      refitting = false;
      fontSize = fittingFontSize();
      firstScreenElement.style.fontSize = fontSize + 'px';
      if (terminal && fontSize !== terminal.options.fontSize) terminal.options.fontSize = fontSize;
    });
  }
  window.addEventListener('resize', refit);
  window.visualViewport?.addEventListener('resize', refit);
  fontChoice.addEventListener('change', () => {
    chosenFont = Number(fontChoice.value) || null;
    settings.writeText('fontSize', fontChoice.value);
    refit();
  });

  // The settings and the screen reader's copy of the screen, which cost
  // some milliseconds, once the emulator shows the screen.
  function enableScreenReader() {
    setTimeout(() => {
      const remembered = settings.readText('fontSize');
      if (remembered && [...fontChoice.options].some((option) => option.value === remembered)) {
        fontChoice.value = remembered;
        chosenFont = Number(remembered) || null;
        refit();
      }
      screenReader.checked = settings.read('screenReader', true);
      sound.checked = settings.read('sound', false);
      terminal.options.screenReaderMode = screenReader.checked;
      // The program's texts, for the words of the status line.
      nameRules();
    });
  }

  screenReader.addEventListener('change', () => {
    if (terminal) terminal.options.screenReaderMode = screenReader.checked;
    settings.write('screenReader', screenReader.checked);
  });
  sound.addEventListener('change', () => settings.write('sound', sound.checked));

  // The beep: the terminal's frame flashes, and sounds only when asked to.
  let bells = 0;
  let audio = null;
  function ringBell() {
    ++bells;
    screenFrame.classList.remove('bell');
    void screenFrame.offsetWidth; // restarts the flash of a beep in a row
    screenFrame.classList.add('bell');
    if (!sound.checked) return;
    audio ??= new AudioContext();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.frequency.value = 880;
    volume.gain.value = 0.1;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.1);
  }
  screenFrame.addEventListener('animationend', () => screenFrame.classList.remove('bell'));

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

  // The files the user gave, by name, copied into every run's file system.
  const files = new Map();

  // The run on the screen. A run left behind by Restart keeps waiting for
  // keys that never come, and its output goes nowhere.
  let run = null;

  // The status line, with a link after its text and then `after`.
  function setStatus(text, link, after) {
    status.replaceChildren(text);
    if (link) {
      const anchor = document.createElement('a');
      anchor.href = link.href;
      anchor.target = '_blank'; // the manual beside the run, not instead of it
      anchor.textContent = link.text;
      status.append(' ', anchor, '.');
    }
    if (after) status.append(' ', after);
  }

  // What an error means on the page, and what to do about it, for the
  // errors that the page's files and names can bring; the manual's entry
  // says the rest.
  const kErrorAdvice = {
    5: 'A data item is too long, or the device named has no data (KYBD:).',
    6: 'The fit cannot be made: no points, all x equal, or a number beyond the single-precision range.',
    11: 'Equal x values leave no line to fit.',
    13: 'A number in the data file has a wrong type mark, such as 1.5%.',
    52: 'No name was typed: type a name shown in the list of data files.',
    53: 'No file of that name: add it with Choose files (or drop it on the page), or type a name shown in the list of data files.',
    54: 'That device cannot be read: type the name of a data file.',
    62: 'The data file ended inside a pair: an odd count of numbers, a heading line or an empty last line. See the notes for the file in the list.',
    64: 'The name breaks the file name rules: type the name shown in the list, or rename the file there.',
    68: 'The page has drive C: alone and no serial port: type a name shown in the list of data files.',
    76: 'The page keeps its files in C:\\ itself, in no folder: type the name alone.',
  };

  // The screen's rows, without the rows that scrolled off.
  function screenRows() {
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; ++y) rows.push(buffer.getLine(buffer.baseY + y).translateToString(true));
    return rows;
  }

  // The error report on the screen: its message and number (0 when the
  // program's texts are not there yet).
  function errorReport() {
    const report = screenRows()
      .map((row) => /^(.+?) in module KORVAT /.exec(row))
      .filter(Boolean)
      .pop();
    if (!report) return null;
    return {message: report[1], number: programTexts ? programTexts.errorNumber(report[1]) : 0};
  }

  function errorWords(heading, number, message) {
    const advice = kErrorAdvice[number];
    return {
      text: `${heading} ${number}: ${message}.` + (advice ? ' ' + advice : ''),
      link: {href: `manual.html#error-${number}`, text: `What error ${number} means`},
    };
  }

  // The results of a fit in words, in the program's own text: "3 points:
  // intercept 1, slope 2".
  function resultWords() {
    const rows = screenRows();
    const value = (label) =>
      rows
        .map((row) => new RegExp(`^${label} = +(\\S+)`).exec(row))
        .filter(Boolean)
        .pop()?.[1];
    const [count, intercept, slope] = ['Number of points read', 'intercept', 'slope'].map(value);
    if (slope === undefined) return 'The fit is done.';
    return `The fit is done. ${count} points: intercept ${intercept}, slope ${slope}.`;
  }

  // The end of a run in words. An error report's message is the line that
  // the program wrote before " in module".
  function describeEnd(code) {
    if (code === 0) return {text: resultWords()};
    if (code === 130) return {text: 'Ended by the break key (Ctrl+C).'};
    const report = errorReport();
    return errorWords('Ended with error', code, report ? report.message : 'an error');
  }

  // An error report or the break, said as soon as the program shows it and
  // waits at the key prompt for the key that ends the run.
  function sayKeyPrompt(thisRun) {
    if (!terminal || !programTexts || thisRun.said) return;
    terminal.write('', () => {
      if (thisRun.over || thisRun.ended || thisRun.said) return;
      // Called at every wait for a key: the cursor's row alone is read
      // until it is the key prompt.
      const buffer = terminal.buffer.active;
      const at = buffer.cursorY;
      if (buffer.getLine(buffer.baseY + at).translateToString(true) !== programTexts.keyPrompt) return;
      const rows = screenRows();
      thisRun.said = true;
      const after = 'Any key ends the run.';
      if (rows.slice(0, at).some((row) => row.endsWith(programTexts.breakText))) {
        setStatus('The run was broken off by the break key (Ctrl+C).', null, after);
        return;
      }
      const report = errorReport();
      if (!report || report.number === 0) return;
      const words = errorWords('Error', report.number, report.message);
      setStatus(words.text, words.link, after);
    });
  }

  function failToLoad(error) {
    endLoading();
    const fromDisk = location.protocol === 'file:' && !window.korvatWasm;
    let text;
    if (error.noWebAssembly) {
      text =
        'WebAssembly is turned off in this browser, and the program is WebAssembly: it cannot run here. ' +
        "Allow WebAssembly (or JavaScript optimisation) for this page in the browser's settings, " +
        'or ask whoever manages the browser to, or open the page in another browser.';
    } else if (fromDisk) {
      text =
        'This page cannot load its program from your disk: browsers refuse a page the files beside it. ' +
        'Open korvat.html, the page as one file, instead, or serve this folder ' +
        '(python3 -m http.server in it, then http://localhost:8000/).';
    } else {
      text = `The program could not be loaded (${error.message}). Check the connection and reload the page.`;
    }
    setStatus(text);
    startEmulator().then(() => terminal.write(text.replace(/(.{1,78})(\s|$)/g, '$1\r\n')));
  }

  // An instance of the compiled program, made with `options`, whose
  // WebAssembly is the one module that the page compiled; null when it
  // could not be had.
  function instance(program, options) {
    return createKorvat({
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(program.module, imports).then((made) => receive(made, program.module));
        return {};
      },
      ...options,
    });
  }

  // The program's own answers for the files (page_names.cc), from an
  // instance of it that never runs: a run's instance is not there before
  // the program is loaded nor once the run has ended, and while it runs it
  // sleeps in a read of the keys. Made once the first prompt is shown, or
  // when the first file comes, not to delay that prompt. Its current
  // directory holds the page's files, beside the runtime's own folders, as
  // a run's does.
  let programNames = null;
  function nameRules() {
    programNames ??= window.korvatProgram.then((program) => {
      if (program.error) return null;
      return instance(program, {noInitialRun: true}).then((module) => {
        const held = new Map(); // name: the data written for it
        // A null reply is the empty text (ccall's conversion); no answer
        // and no name is empty.
        const ask = (rule, name) => module.ccall(rule, 'string', ['string'], [name]) || null;
        return {
          // The directory's files made the page's.
          update() {
            for (const name of held.keys()) {
              if (files.has(name)) continue;
              module.FS.unlink('/' + name);
              held.delete(name);
            }
            for (const [name, data] of files) {
              if (held.get(name) === data) continue;
              module.FS.writeFile('/' + name, data);
              held.set(name, data);
            }
          },
          // What the program reads of the file (page_data.cc).
          checkData(name) {
            const text = module.ccall('korvat_check_data', 'number', ['string'], [name]);
            if (!text) return null;
            try {
              return JSON.parse(module.UTF8ToString(text));
            } finally {
              module._free(text);
            }
          },
          errorText: (number) => module.ccall('korvat_error_text', 'string', ['number'], [number]),
          answerFor: (name) => ask('korvat_answer_for', name),
          // The answer for a file not yet there, as it would be.
          answerForNew(name) {
            module.FS.writeFile('/' + name, new Uint8Array(0));
            try {
              return ask('korvat_answer_for', name);
            } finally {
              module.FS.unlink('/' + name);
            }
          },
          reachableName: (name) => ask('korvat_reachable_name', name),
          exists: (name) => module.FS.analyzePath('/' + name).exists,
          // The program's own texts (page_texts.cc).
          keyPrompt: module.ccall('korvat_key_prompt', 'string', [], []),
          breakText: module.ccall('korvat_break_text', 'string', [], []),
          errorNumber: (message) => module.ccall('korvat_error_number', 'number', ['string'], [message]),
          numberText(value) {
            const size = module.ccall('korvat_number_text_size', 'number', [], []);
            const out = module._malloc(size);
            module.ccall('korvat_number_text', null, ['number', 'number'], [value, out]);
            const text = module.UTF8ToString(out);
            module._free(out);
            return text;
          },
        };
      });
    });
    programNames.then((rules) => {
      programTexts = rules;
    });
    return programNames;
  }
  // The same, once they are there.
  let programTexts = null;

  function startRun() {
    if (run) run.over = true;
    if (terminal) {
      // The emulator's reset leaves the cursor as the end of a run hid it.
      terminal.reset();
      terminal.write('\x1b[?25h');
    } else {
      firstScreen.reset();
      korvatFirstScreen.draw(firstScreen, firstScreenElement);
    }
    hidePlot();
    if (terminal) blinkCursor(true);
    const keys = new KeyQueue();
    const thisRun = {keys, over: false, module: null, ended: false, exitStatus: null, typed: false, said: false};
    run = thisRun;
    setStatus('Loading the program.');
    const host = {
      // The keyboard and the screen are the terminal emulator.
      isTerminal: (stream) => stream === 0 || stream === 1,
      // The bytes are copied: they are a view of the program's memory.
      write(stream, bytes) {
        if (thisRun.over) return;
        if (stream === 1) {
          show(bytes.slice());
        } else {
          console.error(new TextDecoder().decode(bytes));
        }
      },
      columns: () => kColumns,
      rows: () => kRows,
      echoStream: () => -1,
      // A run in the browser has no end of input: the keyboard never ends.
      readBytes(most, milliseconds) {
        startEmulatorSoon();
        if (keys.bytes.length === 0) sayKeyPrompt(thisRun);
        return keys.read(most, milliseconds);
      },
      bytesWaiting: () => keys.bytes.length,
      discardBytes() {
        keys.bytes = [];
      },
      // The points of the fit as the program stored them, and its results.
      showFit(x, y, intercept, slope) {
        const [xs, ys] = [Float32Array.from(x), Float32Array.from(y)];
        nameRules().then((texts) => {
          if (!thisRun.over) drawPlot(xs, ys, intercept, slope, texts);
        });
      },
    };
    window.korvatProgram.then((program) => {
      if (thisRun.over) return;
      if (program.error) {
        failToLoad(program.error);
        return;
      }
      setStatus('Running.');
      instance(program, {
        korvatHost: host,
        preRun: [
          (module) => {
            for (const [name, data] of files) module.FS.writeFile('/' + name, data);
          },
        ],
        onExit: (code) => {
          thisRun.ended = true;
          thisRun.exitStatus = code;
          if (thisRun.over) return;
          startEmulator().then(() =>
            terminal.write('', () => {
              if (thisRun.over) return;
              const end = describeEnd(code);
              setStatus(end.text, end.link, 'Enter in the terminal, or Restart, runs the program again.');
              // Nothing reads keys now: no cursor that looks for them.
              terminal.write('\x1b[?25l');
              blinkCursor(false);
            }),
          );
        },
      }).then((module) => {
        thisRun.module = module;
      });
    });
    terminal?.focus();
  }

  // A run ends by exit() while it resumes from a wait for a key: the
  // runtime throws its ExitStatus through the promise that brought the key
  // to stop the program there. That is the end of the run, not a fault.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  // Keys for the run; after its end, Enter starts a new one.
  function typeKeys(data) {
    if (run?.ended && data === '\r') {
      startRun();
      return;
    }
    if (!run || run.ended) return;
    if (blinkTimer !== null) blinkCursor(true);
    run.typed = true;
    run.keys.push(typeof data === 'string' ? encoder.encode(data) : data);
  }

  // A run that has had keys and has not ended is lost with the page: the
  // browser asks before it goes.
  window.addEventListener('beforeunload', (event) => {
    if (!run || run.ended || !run.typed) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // Copy and paste as in other terminals: Ctrl+C (or Ctrl+Shift+C) copies a
  // selection instead of breaking, Ctrl+V (or Ctrl+Shift+V) lets the
  // browser paste into the terminal. Ctrl+F6 (or Ctrl+Shift+L) leaves the
  // terminal, whose Tab is the program's.
  async function copySelection() {
    const text = terminal.getSelection();
    terminal.clearSelection();
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const holder = document.createElement('textarea');
      holder.value = text;
      document.body.append(holder);
      holder.select();
      document.execCommand('copy');
      holder.remove();
      terminal.focus();
    }
  }
  // The keys that leave the terminal, and those that say how to read it:
  // the second of each needs no Fn key.
  function leavesTerminal(event) {
    const ctrl = event.ctrlKey && !event.altKey && !event.metaKey;
    return ctrl && (event.key === 'F6' || (event.shiftKey && event.code === 'KeyL'));
  }
  function asksHelp(event) {
    const alt = event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
    const ctrlShift = event.ctrlKey && event.shiftKey && !event.altKey && !event.metaKey;
    return (alt && event.key === 'F1') || (ctrlShift && event.code === 'KeyH');
  }
  const kHelp =
    'The terminal of the program, 80 columns and 25 rows. Keys go to the program; Tab is its key. ' +
    'Ctrl+F6 or Ctrl+Shift+L moves the focus out of the terminal. ' +
    "With a screen reader, read the screen's rows with its reading or review keys; " +
    'the status line after the terminal says how a run ended, and a link there leads to an error in the manual. ' +
    'Alt+F1 or Ctrl+Shift+H says this again.';
  function announce(text) {
    const region = document.getElementById('announce');
    region.textContent = '';
    // A new text in a cleared region is announced even when it is the same.
    setTimeout(() => {
      region.textContent = text;
    }, 50);
  }

  function handleKey(event) {
    if (leavesTerminal(event)) {
      if (event.type === 'keydown') {
        event.preventDefault();
        document.getElementById('touch-keys').offsetParent
          ? document.querySelector('#touch-keys button').focus()
          : document.getElementById('key-line').focus();
      }
      return false;
    }
    if (asksHelp(event)) {
      if (event.type === 'keydown') {
        event.preventDefault();
        announce(kHelp);
      }
      return false;
    }
    // Tab and Shift+Tab are the program's: the browser does not move the
    // focus with them.
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      if (event.type === 'keydown') event.preventDefault();
      return true;
    }
    const ctrl = event.ctrlKey && !event.altKey && !event.metaKey;
    if (!ctrl) return true;
    const letter = event.key.toLowerCase();
    if (letter === 'c' && (terminal.hasSelection() || event.shiftKey)) {
      if (event.type === 'keydown') {
        event.preventDefault();
        if (terminal.hasSelection()) copySelection();
      }
      return false;
    }
    if (letter === 'v') return false; // the browser's paste event follows
    return true;
  }

  // The keys a touch keyboard lacks, as the terminal sends them. A tap on
  // a key leaves the focus (and the on-screen keyboard) in the terminal.
  const kTouchKeys = {
    enter: '\r',
    escape: '\x1b',
    tab: '\t',
    backspace: '\x7f',
    break: '\x03',
    keyLine: kKeyLineKey,
    home: '\x1b[H',
    end: '\x1b[F',
    insert: '\x1b[2~',
    delete: '\x1b[3~',
  };
  const kArrows = {up: 'A', down: 'B', right: 'C', left: 'D'};
  function keyBytes(name) {
    const arrow = kArrows[name];
    return arrow ? (terminal?.modes.applicationCursorKeysMode ? '\x1bO' : '\x1b[') + arrow : kTouchKeys[name];
  }
  for (const button of document.querySelectorAll('#touch-keys button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      typeKeys(keyBytes(button.dataset.key));
      terminal?.focus();
    });
  }

  // Keys typed at the first screen, before the emulator takes them (and
  // when no other part of the page has the focus): characters, Ctrl+C and
  // the editing keys, as the emulator would send them.
  const kEditingKeys = {
    Enter: 'enter',
    Escape: 'escape',
    Tab: 'tab',
    Backspace: 'backspace',
    Home: 'home',
    End: 'end',
    Insert: 'insert',
    Delete: 'delete',
    ArrowUp: 'up',
    ArrowDown: 'down',
    ArrowRight: 'right',
    ArrowLeft: 'left',
  };
  function typeAtFirstScreen(event) {
    if (event.altKey || event.metaKey || document.activeElement !== document.body) return;
    let bytes;
    if (event.ctrlKey) {
      bytes = event.key.toLowerCase() === 'c' ? kTouchKeys.break : undefined;
    } else {
      bytes = event.key.length === 1 ? event.key : keyBytes(kEditingKeys[event.key]);
    }
    if (bytes === undefined) return;
    event.preventDefault();
    typeKeys(bytes);
  }
  document.addEventListener('keydown', typeAtFirstScreen);
  // A tap on the terminal brings up the on-screen keyboard.
  terminalElement.addEventListener('click', () => terminal?.focus());

  // The file list: each file with the name to type for it, or a field to
  // rename it when no name reaches it, and what the program would make of
  // its line ends and a byte order mark, with the cure.
  const kLf = 10;
  const kCr = 13;
  function hasBareLineFeed(data) {
    for (let i = 0; i < data.length; ++i) {
      if (data[i] === kLf && (i === 0 || data[i - 1] !== kCr)) return true;
    }
    return false;
  }
  function withCrLf(data) {
    const out = [];
    for (let i = 0; i < data.length; ++i) {
      if (data[i] === kLf && (i === 0 || data[i - 1] !== kCr)) out.push(kCr);
      out.push(data[i]);
    }
    return Uint8Array.from(out);
  }
  function hasByteOrderMark(data) {
    return data.length >= 3 && data[0] === 0xef && data[1] === 0xbb && data[2] === 0xbf;
  }

  // Puts `data` under `name` here and in the running program's directory,
  // in place of `oldName` when given.
  function storeFile(name, data, oldName) {
    const fs = run && run.module && !run.ended ? run.module.FS : null;
    if (oldName !== undefined && oldName !== name) {
      files.delete(oldName);
      if (fs) fs.unlink('/' + oldName);
    }
    files.set(name, data);
    if (fs) fs.writeFile('/' + name, data);
  }

  function button(text, action) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.addEventListener('click', action);
    return element;
  }

  // The name to type for a file, or a field to rename it when no name
  // reaches it.
  function howToOpen(name, data, rules) {
    const typed = rules.answerFor(name);
    if (typed !== null) {
      const code = document.createElement('code');
      code.className = 'typed-name';
      code.textContent = typed;
      // The name typed into the program's prompt, as the keys would.
      const type = button('Type it', () => {
        typeKeys(typed);
        terminal?.focus();
      });
      type.setAttribute('aria-label', `Type it: ${typed}`);
      return ['type ', code, ' ', type];
    }
    const warning = document.createElement('span');
    warning.className = 'unreachable';
    warning.textContent = 'cannot be opened under this name: rename it ';
    const field = document.createElement('input');
    field.value = rules.reachableName(name);
    field.setAttribute('aria-label', `New name for ${name}`);
    const refuse = (why) => {
      field.setCustomValidity(why);
      field.reportValidity();
    };
    const rename = button('Rename', async () => {
      const wanted = field.value.trim();
      if (wanted === '' || wanted === name) return;
      if (wanted.includes('/')) {
        refuse('The files are in one folder: a name holds no /.');
        return;
      }
      if (files.has(wanted) || rules.exists(wanted)) {
        refuse('A file of that name is there already.');
        return;
      }
      // The new name must be one that the program can open.
      if (rules.answerForNew(wanted) === null) {
        refuse(`No name typed at the program opens ${wanted}: try ${rules.reachableName(wanted)}.`);
        return;
      }
      storeFile(wanted, data, name);
      await showFiles();
      // The focus stays with the file, under its new name.
      const renamed = [...fileList.querySelectorAll('.file-name')].find((title) => title.textContent === wanted);
      renamed?.focus();
    });
    field.addEventListener('input', () => field.setCustomValidity(''));
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') rename.click();
    });
    return [warning, field, ' ', rename];
  }

  // What the program reads of a file, as it says (page_data.cc): the first
  // pairs and items, and as problems the error that would end the reading
  // and the notes the run would write at its end (items that are no
  // numbers, text after a number, lines of other than two items, pairs past
  // the 1000th, line feeds that joined two numbers).
  const kShownPairs = 5;
  function addReading(item, problems, reading, rules, marked) {
    if (reading.answer !== null) {
      const pairs = document.createElement('p');
      pairs.className = 'pairs';
      const shown = reading.pairs.map(([x, y]) => `(${x}, ${y})`).join(' ');
      const more = reading.count > kShownPairs ? ' …' : '';
      pairs.textContent =
        reading.count === 0
          ? 'The program reads no pair from it.'
          : `The program reads ${reading.count} ${reading.count === 1 ? 'pair' : 'pairs'}: ${shown}${more}`;
      item.append(pairs);
      const problem = (text) => {
        const entry = document.createElement('li');
        entry.textContent = text;
        problems.append(entry);
      };
      if (reading.error) {
        const advice = kErrorAdvice[reading.error];
        problem(
          `Then the run ends with error ${reading.error}, ${rules.errorText(reading.error)}.` +
            (advice ? ' ' + advice : ''),
        );
      }
      // The notes that the run writes at its end, in its words, without the
      // program's name in front; but for those that the marks above tell
      // with their cure: the line feeds, and the one item that a byte order
      // mark spoils.
      for (const note of reading.notes) {
        if (note.kind === 'joinedLineFeeds' && marked.lineFeeds) continue;
        if (note.kind === 'notNumbers' && note.count === 1 && marked.byteOrderMark) continue;
        problem(note.text.replace(/^korvat: /, ''));
      }
    }
    const items = document.createElement('p');
    items.className = 'items';
    items.append('Its first items: ');
    for (const text of reading.items) {
      const code = document.createElement('code');
      code.textContent = text;
      items.append(code, ' ');
    }
    if (reading.items.length === 0) items.append('none.');
    item.append(items);
  }

  // Takes a file out of the list and out of the running program's
  // directory.
  function removeFile(name) {
    files.delete(name);
    const fs = run && run.module && !run.ended ? run.module.FS : null;
    if (fs && fs.analyzePath('/' + name).exists) fs.unlink('/' + name);
  }

  // The list is drawn once the program's rules can be asked; without them
  // (the program could not be loaded) it has the files alone.
  async function showFiles() {
    const rules = files.size > 0 ? await nameRules() : null;
    rules?.update();
    fileList.replaceChildren();
    for (const [name, data] of [...files].sort()) {
      const item = document.createElement('li');
      const title = document.createElement('span');
      title.className = 'file-name';
      title.tabIndex = -1; // where the focus goes after a rename
      title.textContent = name;
      item.append(title, ` (${data.length} bytes)`);
      if (rules) item.append(': ', ...howToOpen(name, data, rules));
      item.append(
        ' ',
        button('Remove', () => {
          removeFile(name);
          showFiles();
          document.getElementById('choose-files').focus();
        }),
      );
      const reading = rules?.checkData(name);
      const problems = document.createElement('ul');
      problems.className = 'problems';
      const lineFeeds = hasBareLineFeed(data);
      const byteOrderMark = hasByteOrderMark(data);
      if (lineFeeds) {
        const problem = document.createElement('li');
        problem.append(
          'Lines end in LF alone: the numbers on either side run together. ',
          button('Convert to CR LF', () => {
            storeFile(name, withCrLf(data));
            showFiles();
          }),
        );
        problems.append(problem);
      }
      if (byteOrderMark) {
        const problem = document.createElement('li');
        problem.append(
          'Begins with a UTF-8 byte order mark: the first x reads as 0. ',
          button('Remove the mark', () => {
            storeFile(name, data.slice(3));
            showFiles();
          }),
        );
        problems.append(problem);
      }
      if (reading) {
        addReading(item, problems, reading, rules, {lineFeeds, byteOrderMark});
      }
      if (problems.childElementCount > 0) item.append(problems);
      fileList.append(item);
    }
    document.getElementById('no-files').hidden = files.size > 0;
  }

  // Files go into the current directory of the running program at once,
  // and into that of every later run.
  async function addFiles(list) {
    for (const file of list) storeFile(file.name, new Uint8Array(await file.arrayBuffer()));
    showFiles();
    terminal?.focus();
  }

  const picker = document.getElementById('file-picker');
  document.getElementById('choose-files').addEventListener('click', () => picker.click());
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

  // The one-file page carries the manual (tools/one_file.mjs): its links
  // to the manual open that copy, as the file beside it may not be there.
  document.addEventListener('click', (event) => {
    const carried = document.getElementById('carried-manual');
    const link = event.target.closest('a[href^="manual.html"]');
    if (!carried || !link) return;
    event.preventDefault();
    const manual = URL.createObjectURL(new Blob([carried.textContent], {type: 'text/html'}));
    window.open(manual + new URL(link.href).hash, '_blank');
  });

  document.getElementById('restart').addEventListener('click', startRun);
  document.getElementById('key-line').addEventListener('click', () => {
    typeKeys(kKeyLineKey);
    terminal?.focus();
  });

  // The plot of a fit: the points as the program stored them and its line,
  // on axes with ticks at round numbers.
  const plotSection = document.getElementById('plot');
  const plotFigure = document.getElementById('plot-figure');
  const kSvg = 'http://www.w3.org/2000/svg';
  const kPlot = {width: 560, height: 360, left: 64, right: 16, top: 34, bottom: 40};

  function hidePlot() {
    plotSection.hidden = true;
    plotFigure.replaceChildren();
  }

  // About `count` ticks at 1, 2 or 5 times a power of ten across [low, high].
  function ticks(low, high, count) {
    const raw = (high - low) / count;
    const power = 10 ** Math.floor(Math.log10(raw));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
    const values = [];
    for (let v = Math.ceil(low / step) * step; v <= high + step * 1e-9; v += step) {
      values.push(Math.abs(v) < step * 1e-9 ? 0 : v);
    }
    return {values, step};
  }

  // The range of the values, widened a little; one value or none gives a
  // range around it.
  function span(values) {
    let low = Infinity;
    let high = -Infinity;
    for (const v of values) {
      if (v < low) low = v;
      if (v > high) high = v;
    }
    if (!(low < high)) {
      const middle = Number.isFinite(low) ? low : 0;
      const half = Math.abs(middle) / 10 || 1;
      return [middle - half, middle + half];
    }
    const margin = (high - low) * 0.05;
    return [low - margin, high + margin];
  }

  function element(name, attributes, text) {
    const node = document.createElementNS(kSvg, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // The points, the line and the labels, the numbers in the program's own
  // text (a Single's free format without its sign's blank).
  function drawPlot(x, y, intercept, slope, texts) {
    const shown = (value) => texts.numberText(Math.fround(value)).trim();
    const {width, height, left, right, top, bottom} = kPlot;
    const [x0, x1] = span(x);
    const lineY = [intercept + slope * x0, intercept + slope * x1];
    const [y0, y1] = span([...y, ...lineY].filter(Number.isFinite));
    const px = (v) => left + ((v - x0) / (x1 - x0)) * (width - left - right);
    const py = (v) => height - bottom - ((v - y0) / (y1 - y0)) * (height - top - bottom);
    const svg = element('svg', {
      xmlns: kSvg,
      width,
      height,
      viewBox: `0 0 ${width} ${height}`,
      role: 'img',
      'aria-label': `The ${x.length} points and the line y = ${shown(intercept)} + ${shown(slope)}*x`,
      'font-family': 'sans-serif',
      'font-size': 12,
    });
    svg.append(element('title', {}, svg.getAttribute('aria-label')));
    svg.append(element('rect', {x: 0, y: 0, width, height, fill: '#fff'}));
    const axes = element('g', {stroke: '#444', fill: 'none'});
    axes.append(element('path', {d: `M${left},${top} V${height - bottom} H${width - right}`}));
    svg.append(axes);
    const labels = element('g', {fill: '#222'});
    for (const v of ticks(x0, x1, 6).values) {
      const p = px(v);
      axes.append(element('path', {d: `M${p},${height - bottom} v5`}));
      labels.append(
        element(
          'text',
          {x: p, y: height - bottom + 18, 'text-anchor': 'middle', class: 'x-tick', 'data-value': v},
          shown(v),
        ),
      );
    }
    for (const v of ticks(y0, y1, 5).values) {
      const p = py(v);
      axes.append(element('path', {d: `M${left},${p} h-5`}));
      labels.append(
        element('text', {x: left - 8, y: p + 4, 'text-anchor': 'end', class: 'y-tick', 'data-value': v}, shown(v)),
      );
    }
    labels.append(element('text', {x: width - right, y: height - 6, 'text-anchor': 'end'}, 'x'));
    labels.append(element('text', {x: 12, y: top - 8}, 'y'));
    svg.append(labels);
    // Points outside the plot (a line far from them) are clipped to it.
    svg.append(element('clipPath', {id: 'plot-area'}));
    svg.lastChild.append(
      element('rect', {x: left, y: top, width: width - left - right, height: height - top - bottom}),
    );
    svg.append(
      element('line', {
        class: 'fit',
        x1: px(x0),
        y1: py(lineY[0]),
        x2: px(x1),
        y2: py(lineY[1]),
        stroke: '#c0392b',
        'stroke-width': 2,
        'clip-path': 'url(#plot-area)',
      }),
    );
    // The dots over the line, which would hide them.
    const dots = element('g', {fill: '#1f5fa8', class: 'points', 'clip-path': 'url(#plot-area)'});
    for (let i = 0; i < x.length; ++i) {
      dots.append(element('circle', {cx: px(x[i]).toFixed(2), cy: py(y[i]).toFixed(2), r: 3}));
    }
    svg.append(dots);
    svg.append(
      element(
        'text',
        {
          x: left + 8,
          y: top - 12,
          fill: '#222',
          'font-size': 14,
          class: 'results',
          'xml:space': 'preserve',
          style: 'white-space: pre',
        },
        `intercept = ${shown(intercept)}   slope = ${shown(slope)}   (${x.length} points)`,
      ),
    );
    plotFigure.replaceChildren(svg);
    plotSection.hidden = false;
    // On a phone the plot comes below the fold: it is brought into view.
    if (matchMedia('(max-width: 600px), (pointer: coarse)').matches) {
      plotSection.scrollIntoView({block: 'nearest', behavior: lessMotion.matches ? 'auto' : 'smooth'});
    }
  }

  document.getElementById('download-svg').addEventListener('click', () => {
    const svg = plotFigure.querySelector('svg');
    if (!svg) return;
    const blob = new Blob([new XMLSerializer().serializeToString(svg)], {type: 'image/svg+xml'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'korvat-fit.svg';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // For the page's tests, once the emulator is set up: the screen's rows,
  // without the blanks at their ends, and the cursor once everything
  // written so far has been drawn.
  const testHooks = () => ({
    terminal,
    bells: () => bells,
    screen() {
      return new Promise((resolve) =>
        terminal.write('', () => {
          // The emulator keeps the spaces the program wrote at a row's end.
          const rows = screenRows().map((row) => row.trimEnd());
          const buffer = terminal.buffer.active;
          resolve({rows, cursor: [buffer.cursorX, buffer.cursorY], ended: run.ended, exitStatus: run.exitStatus});
        }),
      );
    },
  });

  showFiles();
  startRun();
})();
