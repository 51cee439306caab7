// A program in a tmux pane of a server of its own, 80 by 25, fed the same
// steps as the page, its rows and cursor read back. `command` is the
// program and its arguments.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {kKeys} from './keys.mjs';

export class TmuxPane {
  constructor(command, files, columns, rows) {
    this.folder = mkdtempSync(join(tmpdir(), 'korvat-tmux-'));
    this.socket = join(this.folder, 'tmux.sock');
    const run = join(this.folder, 'run');
    execFileSync('mkdir', [run]);
    for (const [name, data] of Object.entries(files)) writeFileSync(join(run, name), data);
    // The pane stays after the program's end, showing what it left.
    writeFileSync(
      join(this.folder, 'run.sh'),
      `cd '${run}'\n${command.map((word) => `'${word}'`).join(' ')}\nexec sleep 600\n`,
    );
    const environment = {...process.env};
    delete environment.TMUX;
    this.environment = environment;
    this.tmux(
      'new-session',
      '-d',
      '-s',
      'main',
      '-x',
      String(columns),
      '-y',
      String(rows),
      'sh',
      join(this.folder, 'run.sh'),
    );
  }
  tmux(...words) {
    return execFileSync('tmux', ['-S', this.socket, '-f', '/dev/null', ...words], {
      env: this.environment,
      encoding: 'utf8',
      timeout: 10000,
    });
  }
  text(text) {
    this.tmux('send-keys', '-t', 'main', '-l', text);
  }
  key(name) {
    this.tmux('send-keys', '-t', 'main', kKeys[name].tmux);
  }
  screen(rows) {
    const lines = this.tmux('capture-pane', '-p', '-t', 'main').split('\n').slice(0, rows);
    while (lines.length < rows) lines.push('');
    const [x, y] = this.tmux('display', '-p', '-t', 'main', '#{cursor_x},#{cursor_y}').trim().split(',').map(Number);
    return {rows: lines.map((line) => line.trimEnd()), cursor: [x, y]};
  }
  close() {
    try {
      this.tmux('kill-server');
    } catch {
      // a server that is gone already
    }
    rmSync(this.folder, {recursive: true, force: true});
  }
}
