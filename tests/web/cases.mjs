// The cases of the site's tests. Each is typed on the program's page, key by
// key, as a person types: "\n" is Enter, "\x7f" Backspace, "\x1b" Esc,
// "\x04" Ctrl-D; `paste` items are pasted whole (for long inputs), `insert`
// items inserted as text, as input methods and on-screen keyboards insert
// it (DevTools' Input.insertText, with no key pressed). The
// program's own build gets the same input on its standard input, and what
// the page's terminal shows must be what the native program writes, with
// the page's echo of the typed lines where the program waited for them.
// `pixels`: the canvas must then hold the picture the native raster draws.
// `draws`: knighttrip's draws, in the page's address (?draws=) and in
// KNIGHTTRIP_DRAWS natively; `query` the address's raw value instead and
// `nativeDraws` the bytes of the variable, where the two differ in form;
// `nativeOutput` what the native output becomes for the page.
const lines = (...items) => items.map((item) => `${item}\n`);
const count = (n, from = 1) => Array.from({ length: n }, (_, i) => `${from + i}\n`).join('');

export const CASES = [
  // The figures: the screen console's line editor, and the picture.
  { program: 'polygons', keys: lines('3', '4', ''), pixels: true },
  { program: 'polygons', keys: lines('12', '5', ''), pixels: true },
  { program: 'polygons', keys: lines('0', '5', ''), pixels: true },
  { program: 'polygons', keys: ['12\x7f\x7f2\x7f3\n', '4\n', '\n'], pixels: true },
  // A run-time error while drawing: the picture stays on view until Enter.
  { program: 'polygons', keys: lines('61', '4', '') },
  { program: 'polygons', keys: lines('12abc') },
  { program: 'circles', keys: lines('3', '50', ''), pixels: true },
  { program: 'circles', keys: lines('5', '60', ''), pixels: true },
  { program: 'circles', keys: lines('3', '-40', ''), pixels: true },
  { program: 'circles', keys: lines('793', '3', '') },
  { program: 'branches', keys: lines('7', ''), pixels: true },
  { program: 'branches', keys: lines('4', ''), pixels: true },
  { program: 'branches', keys: lines('-3', ''), pixels: true },
  { program: 'squares', keys: lines('12', ''), pixels: true },
  // Esc empties the line: the native build is given as many Backspaces.
  { program: 'squares', keys: ['19\x1b7\n', '\n'], native: '19\x7f\x7f7\r\r', pixels: true },
  // A line holds 126 characters; those typed after them are ignored.
  { program: 'squares', keys: [`${' '.repeat(124)}3456\n`, '\n'], pixels: true },
  // The standard-streams programs: typed lines.
  { program: 'knighttour', keys: lines('') },
  { program: 'knighttrip', draws: '2 2 4 6 5 1 7 7 8 3 6 3 3 5', keys: lines('') },
  { program: 'knighttrip', draws: '2 2 9' },
  // The draws as KNIGHTTRIP_DRAWS takes them, byte for byte: tabs separate
  // them too; non-ASCII letters, control bytes, bytes that are no UTF-8 and
  // a value of blanks only are refused with exit code 2, quoted as typed.
  { program: 'knighttrip', draws: '2\t2\t4\t6\t5\t1\t7\t7\t8\t3\t6\t3\t3\t5', keys: lines('') },
  { program: 'knighttrip', draws: '\u0132\u0120\u0132\u0120\u0134' },
  { program: 'knighttrip', draws: '2 2 4 \u0446' },
  { program: 'knighttrip', draws: '2 \x01 2' },
  { program: 'knighttrip', draws: '2 2\x7f' },
  { program: 'knighttrip', draws: '   ' },
  { program: 'knighttrip', query: '2+%FF+2', nativeDraws: Buffer.from([0x32, 0x20, 0xff, 0x20, 0x32]) },
  // A NUL, which no environment variable can hold: refused as natively a
  // control byte is, quoted as \x00.
  {
    program: 'knighttrip',
    draws: '2 2\x004',
    nativeDraws: Buffer.from('2 2\x014', 'latin1'),
    nativeOutput: (text) => text.replace('\\x01', '\\x00'),
  },
  {
    program: 'knighttrip',
    draws: '\x00',
    nativeDraws: Buffer.from('\x01', 'latin1'),
    nativeOutput: (text) => text.replace('\\x01', '\\x00'),
  },
  { program: 'factorial', keys: lines('10', '') },
  { program: 'factorial', keys: lines('17', '') },
  { program: 'factorial', keys: lines('$1F', '') },
  { program: 'prime', keys: lines('97', '') },
  { program: 'prime', keys: lines('91', '') },
  { program: 'radix', keys: lines('255', '16', '') },
  { program: 'radix', keys: lines('5', '1', '17', '2', '') },
  { program: 'radix', keys: ['10\n', '\x04'] },
  { program: 'ackermann', keys: lines('2 3', '') },
  { program: 'ackermann', keys: lines('1 1131', '') },
  { program: 'ackermann', keys: lines('1 1132') },
  { program: 'ackermann', keys: lines('2', '3 7', '') },
  { program: 'fibonacci', keys: lines('', '   ', '20', '') },
  { program: 'fibonacci', keys: lines('46', '') },
  { program: 'fibonacci', keys: lines('3173') },
  { program: 'fibonacci', keys: lines('12.5') },
  { program: 'fibonacci', keys: ['2000\x7f\x7f\x7f5\n', '\n'] },
  { program: 'fibonacci', keys: ['\x04'] },
  // Inserted text, on both faces.
  { program: 'fibonacci', keys: [{ insert: '20' }, '\n', '\n'] },
  { program: 'fibonacci', keys: [{ insert: '2' }, { insert: '5' }, '\x7f', { insert: '0' }, '\n', { insert: '\n' }] },
  { program: 'fibonacci', keys: [{ insert: '\u0436' }, '\n'] },
  { program: 'radix', keys: [{ insert: '255' }, '\n', { insert: '16' }, '\n', '\n'] },
  { program: 'polygons', keys: [{ insert: '3' }, '\n', { insert: '4' }, '\n', '\n'], pixels: true },
  { program: 'squares', keys: [{ insert: '12' }, '\x7f', { insert: '3\n' }, { insert: '\n' }], pixels: true },
  { program: 'circles', keys: [{ insert: '1\u0436' }, '\n'] },
  { program: 'reverse', keys: lines('5', '7', '-3', '0', '') },
  { program: 'reverse', keys: lines('1 2', '70000', '0', '') },
  { program: 'reverse', keys: ['4\n', '\x04'] },
  // The deepest recursion a program allows, waiting at its deepest reads.
  { program: 'reverse', keys: [{ paste: count(2641) }, '2642\n', '2643\n', '0\n', '\n'] },
  { program: 'reverse', keys: [{ paste: count(2642) }, '2643\n', '2644\n'] },
];
