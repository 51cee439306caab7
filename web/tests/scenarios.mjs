// What the page's tests do: the steps of each scenario, typed alike into the
// page and into the native program and the Node build in tmux, and what the
// screen shows at each point where the program waits or has ended.
//
// Steps: {text} types characters; {key} presses one key of keys.mjs;
// {line} types a line and Enter; {pick} gives the page a file through its
// picker, {drop} drops one on the page (the tmux panes have it in the
// program's directory from the start); {restart} presses the page's
// Restart, after which the page goes on alone; {at} waits until the
// cursor's row holds the text, {shown} until any row does, and the screen
// stays still (with `ended`, also until the page's run has ended); then the
// page's rows and cursor must be those of the programs in tmux (unless
// `native: false`) and `expect` must hold.
import assert from 'node:assert/strict';

const kBanner = [
  '************************************',
  'Find the least squares linear fit***',
  '  y = a + b*x',
  '************************************',
];
const kFirstPrompt = 'Read data from a file (Y/n)? ';

// The function-key line of an 80-column screen: ten fields of 8.
const kKeyLine = Array.from({length: 10}, (_, i) => String(i + 1).padEnd(8))
  .join('')
  .trimEnd();

function pointSteps(number, x, y) {
  return [
    {at: `x(${number}) = `},
    {line: String(x)},
    {at: `y(${number}) = `},
    {line: String(y)},
    {at: 'More data (Y/n)? '},
  ];
}

export const kScenarios = [
  {
    name: 'the dialogue, editing keys and the key line above scrolling rows',
    steps: [
      {
        at: kFirstPrompt,
        expect(screen) {
          assert.deepEqual(screen.rows.slice(0, 5), [...kBanner, '']);
          assert.equal(screen.rows[5], kFirstPrompt.trimEnd());
          assert.deepEqual(screen.cursor, [kFirstPrompt.length, 5]);
        },
      },
      {line: 'n'},
      {at: 'x(1) = '},
      // x9, Home, Del: 9; End, Backspace: empty; then 1.
      {text: 'x9'},
      {key: 'Home'},
      {key: 'Delete'},
      {key: 'End'},
      {key: 'Backspace'},
      {text: '1'},
      {
        at: 'x(1) = 1',
        expect(screen) {
          assert.equal(screen.rows[7], 'x(1) = 1');
          assert.deepEqual(screen.cursor, ['x(1) = 1'.length, 7]);
        },
      },
      {key: 'Enter'},
      {at: 'y(1) = '},
      // 33, Left, Backspace: the first 3 goes.
      {text: '33'},
      {key: 'Left'},
      {key: 'Backspace'},
      {key: 'Enter'},
      {at: 'More data (Y/n)? '},
      {key: 'Enter'},
      // abc and Esc: the line goes; q is no number and is asked again.
      {at: 'x(2) = '},
      {text: 'abc'},
      {key: 'Escape'},
      {line: 'q'},
      {
        shown: 'Redo from start',
        expect(screen) {
          assert.deepEqual(screen.rows.slice(10, 13), ['x(2) = q', '', 'Redo from start']);
          assert.deepEqual(screen.cursor, [0, 13]);
        },
      },
      {line: '2'},
      {at: 'y(2) = '},
      // 50, Ctrl-Left to its start, Ctrl-End erases it all; then 5.
      {text: '50'},
      {key: 'WordLeft'},
      {key: 'EraseToEnd'},
      {line: '5'},
      {at: 'More data (Y/n)? '},
      {key: 'KeyLine'},
      {
        at: 'More data (Y/n)? ',
        expect(screen) {
          assert.equal(screen.rows[24], kKeyLine);
          assert.equal(screen.rows[15], 'More data (Y/n)?');
          assert.deepEqual(screen.cursor, ['More data (Y/n)? '.length, 15]);
        },
      },
      {key: 'Enter'},
      ...[3, 4, 5, 6, 7, 8].flatMap((x) => [...pointSteps(x, x, 2 * x + 1), {key: 'Enter'}]),
      ...pointSteps(9, 9, 19),
      {
        at: 'More data (Y/n)? ',
        expect(screen) {
          // The banner has scrolled away; the key line stays on the last row.
          assert.equal(screen.rows[24], kKeyLine);
          assert.equal(screen.rows.indexOf(kBanner[1]), -1);
          assert.equal(screen.rows[23], 'More data (Y/n)?');
          assert.equal(screen.rows[22], 'y(9) = 19');
          assert.deepEqual(screen.cursor, ['More data (Y/n)? '.length, 23]);
        },
      },
      {line: 'n'},
      {
        shown: 'slope =',
        ended: true,
        expect(screen) {
          const end = screen.rows.indexOf('slope =      2');
          assert.notEqual(end, -1, 'no slope row');
          assert.deepEqual(screen.rows.slice(end - 2, end), ['Number of points read =  9', 'intercept =  1']);
          assert.equal(screen.exitStatus, 0);
        },
      },
    ],
  },
  {
    name: 'a data file chosen with the picker, under its short name',
    files: {pointlist: '1,3\r\n2,5\r\n3,7\r\n4,9.5\r\n'},
    steps: [
      {at: kFirstPrompt},
      {pick: 'pointlist'},
      {key: 'Enter'},
      {at: 'Filename containing x-y data in 2-column format: '},
      {line: 'pointlis.t'},
      {
        shown: 'slope =',
        expect(screen, page) {
          const end = screen.rows.indexOf('slope =      2.15');
          assert.notEqual(end, -1, 'no slope row');
          assert.deepEqual(screen.rows.slice(end - 2, end), ['Number of points read =  4', 'intercept =  .7499998']);
          assert.deepEqual(page.listed, [{name: 'pointlist', typed: 'pointlis.t', problems: []}]);
        },
      },
      // A new run on Restart finds the file still there, under its long
      // name this time.
      {restart: true},
      {at: kFirstPrompt},
      {key: 'Enter'},
      {at: 'Filename containing x-y data in 2-column format: '},
      {line: 'POINTLIS.T'},
      {
        shown: 'slope =',
        ended: true,
        expect(screen) {
          assert.deepEqual(screen.rows.slice(5, 10), [
            kFirstPrompt.trimEnd(),
            'Filename containing x-y data in 2-column format: POINTLIS.T',
            'Number of points read =  4',
            'intercept =  .7499998',
            'slope =      2.15',
          ]);
        },
      },
    ],
  },
  {
    name: 'a data file dropped on the page during a run',
    files: {'dropped.dat': '5,1\r\n6,2\r\n'},
    steps: [
      {at: kFirstPrompt},
      {key: 'Enter'},
      {at: 'Filename containing x-y data in 2-column format: '},
      {drop: 'dropped.dat'},
      {line: 'dropped.dat'},
      {
        shown: 'slope =',
        ended: true,
        expect(screen, page) {
          assert.deepEqual(screen.rows.slice(7, 10), [
            'Number of points read =  2',
            'intercept = -4',
            'slope =      1',
          ]);
          assert.deepEqual(page.listed, [{name: 'dropped.dat', typed: 'dropped.dat', problems: []}]);
        },
      },
    ],
  },
  {
    name: 'the break and the key prompt',
    steps: [
      {at: kFirstPrompt},
      {line: 'n'},
      {at: 'x(1) = '},
      {text: '123'},
      {key: 'Left'},
      {key: 'Break'},
      {
        shown: 'Hit any key to return to system',
        expect(screen) {
          assert.equal(screen.rows[7], 'x(1) = 123*Break*');
          assert.equal(screen.ended, false);
        },
      },
      {text: 'q'},
      {
        shown: 'Hit any key to return to system',
        ended: true,
        expect(screen) {
          assert.equal(screen.exitStatus, 130);
        },
      },
    ],
  },
  {
    name: 'an error report',
    steps: [
      {at: kFirstPrompt},
      {key: 'Enter'},
      {at: 'Filename containing x-y data in 2-column format: '},
      {line: 'nothere.dat'},
      {
        shown: 'Hit any key to return to system',
        expect(screen) {
          const report = screen.rows.findIndex((row) => row.startsWith('File not found'));
          assert.notEqual(report, -1, 'no error report');
          assert.match(screen.rows[report], /^File not found in module KORVAT {3}at address [0-9A-F]{4}:[0-9A-F]{4}$/);
          assert.equal(screen.rows[report - 1], '');
          assert.equal(screen.ended, false);
        },
      },
      {key: 'Enter'},
      {
        shown: 'Hit any key to return to system',
        ended: true,
        expect(screen) {
          assert.equal(screen.exitStatus, 53); // the number of File not found
        },
      },
    ],
  },
  {
    // Only the keyboard is a device in the browser.
    name: 'a device other than the keyboard',
    native: false,
    steps: [
      {at: kFirstPrompt},
      {key: 'Enter'},
      {at: 'Filename containing x-y data in 2-column format: '},
      {line: 'COM1:'},
      {
        shown: 'Hit any key to return to system',
        expect(screen) {
          assert.ok(
            screen.rows.some((row) => /^Device unavailable in module KORVAT {3}at address /.test(row)),
            'no Device unavailable report',
          );
        },
      },
    ],
  },
];
