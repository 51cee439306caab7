// The program's first screen as plain text, shown while the terminal
// emulator is still being set up, which takes longer than the program
// needs to write its first prompt. It follows the emulator for the few
// things that the program writes on a fresh screen: printable ASCII, CR, LF
// (the terminal's output side makes it CR LF), Backspace, the cursor saved
// and restored (ESC 7, ESC 8), Index (ESC D), the cursor moved (CSI A, G,
// H), a row erased (CSI K), the scrolling region (CSI r) and the cursor's
// shape (CSI SP q): the program's first prompt and its echo. Anything
// else, and a line feed that would scroll, ends the text's updates: the
// emulator then shows the screen from all the bytes, which are kept for it.
'use strict';

(function () {
  const kEscape = 0x1b;

  class FirstScreen {
    constructor(columns, rows) {
      this.columns = columns;
      this.rows = rows;
      this.reset();
    }

    reset() {
      this.cells = Array.from({length: this.rows}, () => new Array(this.columns).fill(' '));
      // x is `columns` after the last column is written: the next character
      // goes to the start of the next row.
      this.x = 0;
      this.y = 0;
      this.saved = {x: 0, y: 0};
      this.top = 0;
      this.bottom = this.rows - 1;
      this.cursorShape = 'block';
      this.following = true;
      this.pending = []; // an escape sequence not yet complete
      this.bytes = [];
    }

    // Takes the program's bytes; false once they went beyond what this
    // screen follows.
    write(bytes) {
      for (const byte of bytes) this.bytes.push(byte);
      for (const byte of bytes) {
        if (!this.following) break;
        this.following = this.pending.length > 0 ? this.escape(byte) : this.byte(byte);
      }
      return this.following;
    }

    // The rows as text, and the cursor.
    text() {
      return {rows: this.cells.map((row) => row.join('')), cursor: [Math.min(this.x, this.columns - 1), this.y]};
    }

    byte(byte) {
      if (byte >= 0x20 && byte < 0x7f) {
        if (this.x >= this.columns) {
          if (!this.lineFeed()) return false;
          this.x = 0;
        }
        this.cells[this.y][this.x++] = String.fromCharCode(byte);
        return true;
      }
      switch (byte) {
        case 0x0d:
          this.x = 0;
          return true;
        case 0x0a:
          this.x = 0;
          return this.lineFeed();
        case 0x08:
          this.restrict();
          if (this.x > 0) --this.x;
          return true;
        case kEscape:
          this.pending = [byte];
          return true;
        default:
          return false;
      }
    }

    // A row down, unless that would scroll.
    lineFeed() {
      if (this.y === this.bottom) return false;
      if (this.y < this.rows - 1) ++this.y;
      return true;
    }

    // The cursor back on the screen, as the emulator puts it before a move.
    restrict() {
      this.x = Math.min(this.columns - 1, Math.max(0, this.x));
      this.y = Math.min(this.rows - 1, Math.max(0, this.y));
    }

    escape(byte) {
      this.pending.push(byte);
      const sequence = this.pending;
      // ESC and one character
      if (sequence.length === 2 && byte !== 0x5b) {
        this.pending = [];
        switch (String.fromCharCode(byte)) {
          case '7':
            this.saved = {x: this.x, y: this.y};
            return true;
          case '8':
            this.x = this.saved.x;
            this.y = Math.max(0, Math.min(this.saved.y, this.rows - 1));
            return true;
          case 'D':
            this.restrict();
            return this.lineFeed();
          default:
            return false;
        }
      }
      if (sequence.length === 2) return true; // ESC [
      if (byte >= 0x20 && byte < 0x40) return sequence.length < 16; // parameters, intermediates
      if (byte > 0x7e || byte < 0x20) return false;
      this.pending = [];
      return this.control(String.fromCharCode(...sequence.slice(2, -1)), String.fromCharCode(byte));
    }

    // A control sequence: ESC [, its parameters and intermediates, its final.
    control(middle, final) {
      const match = /^([0-9;]*)( ?)$/.exec(middle);
      if (!match) return false;
      const numbers = match[1] === '' ? [] : match[1].split(';').map((text) => (text === '' ? 0 : Number(text)));
      const spaced = match[2] === ' ';
      if (spaced) {
        if (final !== 'q' || numbers.length > 1) return false;
        this.cursorShape = ['block', 'block', 'block', 'underline', 'underline', 'bar', 'bar'][numbers[0] ?? 0];
        return this.cursorShape !== undefined;
      }
      switch (final) {
        case 'A': {
          const count = numbers[0] || 1;
          const aboveTop = this.y - this.top;
          this.restrict();
          this.y -= aboveTop >= 0 ? Math.min(aboveTop, count) : count;
          this.restrict();
          return true;
        }
        case 'G':
          this.x = (numbers[0] || 1) - 1;
          this.restrict();
          return true;
        case 'H':
          this.y = (numbers[0] || 1) - 1;
          this.x = (numbers[1] || 1) - 1;
          this.restrict();
          return true;
        case 'K': {
          const row = this.cells[this.y];
          const [from, to] = [
            [this.x, this.columns],
            [0, this.x + 1],
            [0, this.columns],
          ][numbers[0] ?? 0] ?? [0, 0];
          row.fill(' ', from, Math.min(to, this.columns));
          return true;
        }
        case 'r': {
          const top = (numbers[0] || 1) - 1;
          const bottom = (numbers[1] && numbers[1] <= this.rows ? numbers[1] : this.rows) - 1;
          if (bottom > top) {
            this.top = top;
            this.bottom = bottom;
            this.x = 0;
            this.y = 0;
          }
          return true;
        }
        default:
          return false;
      }
    }
  }

  // The first screen in `element`, a <pre>: the rows, the cursor a span of
  // its own.
  function draw(screen, element) {
    const {rows, cursor} = screen.text();
    const [x, y] = cursor;
    const before =
      rows
        .slice(0, y)
        .map((row) => row + '\n')
        .join('') + rows[y].slice(0, x);
    const mark = document.createElement('span');
    mark.className = 'cursor ' + screen.cursorShape;
    mark.textContent = rows[y][x];
    const after =
      rows[y].slice(x + 1) +
      rows
        .slice(y + 1)
        .map((row) => '\n' + row)
        .join('');
    element.replaceChildren(before, mark, after);
  }

  globalThis.korvatFirstScreen = {FirstScreen, draw};
})();
