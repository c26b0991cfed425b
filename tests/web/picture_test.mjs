// The page's parts of a figure's picture linked with its calls that need no
// browser: the picture seen with a share lit or coloured by depth, the depth
// of a row of the stack (folded in the middle or not), and the replies a
// run for the picture's record is fed (the dialogue, not what came later).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ReadSharedNumbers } from '../../web/shared-numbers.mjs';

globalThis.SHARED_NUMBERS = ReadSharedNumbers(new URL('../../console/shared_numbers.hpp', import.meta.url).pathname);
const { Looked } = await import('../../web/page/canvas.js');
const { RowDepth } = await import('../../web/page/panel.js');
const { Record } = await import('../../web/page/record.js');

const N = globalThis.SHARED_NUMBERS;
const WIDTH = N.SCREEN_WIDTH;
const colour = (rgba, p) => [rgba[4 * p], rgba[4 * p + 1], rgba[4 * p + 2]];

// A picture of four pixels in the top row: white, the pen's yellow, white, black.
function Truth() {
  const truth = new Uint8ClampedArray(WIDTH * N.SCREEN_HEIGHT * 4);
  const set = (p, rgb) => truth.set([...rgb, 255], 4 * p);
  set(0, N.PALETTE[15]);
  set(1, N.PALETTE[N.PEN_COLOUR]);
  set(2, N.PALETTE[15]);
  return truth;
}

test('a share lit: drawn in yellow, to come in dark blue over anything, the rest drawn in grey, black stays', () => {
  const marks = new Uint8Array(WIDTH * N.SCREEN_HEIGHT);
  marks[0] = 1;
  marks[3] = 2;
  const into = new Uint8ClampedArray(marks.length * 4);
  Looked(Truth(), { marks }, into, 0, 1);
  assert.deepEqual(
    [0, 1, 2, 3, 4].map((p) => colour(into, p)),
    [
      N.PALETTE[N.PEN_COLOUR],
      N.PALETTE[N.DIMMED_COLOUR],
      N.PALETTE[N.DIMMED_COLOUR],
      N.PALETTE[N.TO_DRAW_COLOUR],
      N.PALETTE[0],
    ],
  );
  // Only the rows asked for change.
  assert.equal(into[4 * WIDTH + 3], 0);
});

test('coloured by depth: each drawn pixel in its colour, one the record has none for as drawn, black stays', () => {
  const depths = new Uint8Array(WIDTH * N.SCREEN_HEIGHT);
  depths[0] = N.DEPTH_COLOURS[0];
  depths[1] = N.DEPTH_COLOURS[3];
  depths[3] = N.DEPTH_COLOURS[1];
  const into = new Uint8ClampedArray(depths.length * 4);
  Looked(Truth(), { depths }, into, 0, 1);
  assert.deepEqual(
    [0, 1, 2, 3].map((p) => colour(into, p)),
    [N.PALETTE[N.DEPTH_COLOURS[0]], N.PALETTE[N.DEPTH_COLOURS[3]], N.PALETTE[15], N.PALETTE[0]],
  );
});

test('the depth of a row of the stack, folded in the middle or not', () => {
  assert.deepEqual(
    [0, 1, 2].map((i) => RowDepth(['A()', 'B()', 'C()'], i)),
    [1, 2, 3],
  );
  const rows = [...Array(20).keys()].map((i) => `R(${i + 1})`);
  rows.push('\u2026 1,234 more \u2026');
  for (let i = 0; i < 19; i += 1) rows.push(`R(${1255 + i})`);
  assert.equal(RowDepth(rows, 0), 1);
  assert.equal(RowDepth(rows, 19), 20);
  assert.equal(RowDepth(rows, 20), null);
  assert.equal(RowDepth(rows, 21), 1255);
  assert.equal(RowDepth(rows, 39), 1273);
});

test("a run for the picture's record is fed the replies typed before the first event, not the Enter that ends it", () => {
  const record = new Record({ program: 'circles', clock: 5 });
  const typed = (text) => ({ type: 'input', bytes: new TextEncoder().encode(text) });
  record.handed(typed('3\n'), 10, 0, false);
  record.handed(typed('50\n'), 20, 0, false);
  record.handed(typed(' '), 40, 700, false);
  record.handed(typed('\n'), 40, 1365, false, true);
  const { start, inputs } = record.dialogue();
  assert.equal(start.program, 'circles');
  assert.deepEqual(
    inputs.map((input) => new TextDecoder().decode(input.bytes)),
    ['3\n', '50\n'],
  );
});
