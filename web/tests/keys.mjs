// The keys of a scenario, each by the name that the browser's keyboard and
// the one that tmux send-keys give it. The key line has no browser key: the
// page's button stands for Ctrl-T there. A key with `quiet` needs that
// many milliseconds without keys after it: a lone Esc is told from the
// start of a key's escape sequence by the time that follows it.
export const kKeys = {
  Enter: {browser: 'Enter', tmux: 'Enter'},
  Backspace: {browser: 'Backspace', tmux: 'BSpace'},
  Delete: {browser: 'Delete', tmux: 'DC'},
  Insert: {browser: 'Insert', tmux: 'IC'},
  Left: {browser: 'ArrowLeft', tmux: 'Left'},
  Right: {browser: 'ArrowRight', tmux: 'Right'},
  Up: {browser: 'ArrowUp', tmux: 'Up'},
  WordLeft: {browser: 'Control+ArrowLeft', tmux: 'C-Left'},
  Home: {browser: 'Home', tmux: 'Home'},
  End: {browser: 'End', tmux: 'End'},
  EraseToEnd: {browser: 'Control+End', tmux: 'C-End'},
  Escape: {browser: 'Escape', tmux: 'Escape', quiet: 200},
  Break: {browser: 'Control+c', tmux: 'C-c'},
  KeyLine: {button: '#key-line', tmux: 'C-t'},
};
