// The run's views under the tree of calls, their parts that need no
// browser (web/page/overview.js, depth_plot.js, counts.js): the icicle's
// boxes from a run's summary, zoomed and not, with calls still open and
// calls not kept; the boxes found under the pointer and by the arrow keys;
// the depth plot's columns resampled to any width and its events under the
// pointer; the counts by argument values and by depth.
//     node --test tests/web/views_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BoxAt, BoxMovedTo, CallEnteredAt, Icicle, InnermostOpen } from '../../web/page/overview.js';
import { Deepest, EventAt, Resample, XOfEvent } from '../../web/page/depth_plot.js';
import { CountsOf } from '../../web/page/counts.js';
import { FibEvents } from './call_events.mjs';

// Fib(3), whole: Fib(3) enters at 1, Fib(1) spans 2..3, Fib(2) 4..5, Fib(3) returns at 6.
const FIB3 = {
  events: 6,
  activations: 3,
  calls: [
    ['Fib(n=3)', 1, 1, 6, 2],
    ['Fib(n=1)', 2, 2, 3, 2],
    ['Fib(n=2)', 2, 4, 5, 2],
  ],
  keptDepth: 10,
};
// The same run as of event 4, Fib(2) just entered.
const FIB3_AT_4 = {
  events: 4,
  activations: 3,
  calls: [
    ['Fib(n=3)', 1, 1, 0, 2],
    ['Fib(n=1)', 2, 2, 3, 2],
    ['Fib(n=2)', 2, 4, 0, 2],
  ],
  keptDepth: 10,
};

const placed = (icicle) => icicle.boxes.map((box) => [box.label, box.row, box.x, box.width, box.open, box.below]);

test('the icicle: each call as wide as its events, from its entry to its return, its calls under it', () => {
  const whole = Icicle(FIB3);
  assert.deepEqual([whole.from, whole.to, whole.rows], [1, 6, 2]);
  assert.deepEqual(placed(whole), [
    ['Fib(n=3)', 0, 0, 1, false, 0],
    ['Fib(n=1)', 1, 1 / 6, 2 / 6, false, 0],
    ['Fib(n=2)', 1, 3 / 6, 2 / 6, false, 0],
  ]);
  // An open call reaches the summary's last event.
  const at4 = Icicle(FIB3_AT_4);
  assert.deepEqual(placed(at4), [
    ['Fib(n=3)', 0, 0, 1, true, 0],
    ['Fib(n=1)', 1, 1 / 4, 2 / 4, false, 0],
    ['Fib(n=2)', 1, 3 / 4, 1 / 4, true, 0],
  ]);
  assert.equal(InnermostOpen(at4), 2);
  assert.equal(InnermostOpen(whole), -1);
  // Calls deeper than kept: a shaded block under the kept call, down to its deepest.
  const kept = Icicle({ ...FIB3, calls: [['Fib(n=3)', 1, 1, 6, 2]], keptDepth: 1 });
  assert.deepEqual([kept.rows, ...placed(kept)], [2, ['Fib(n=3)', 0, 0, 1, false, 1]]);
});

test('zoomed into a call: its span fills the width, its own calls only, its depth the top band', () => {
  // Fib(5): Fib(3) (events 2..7) with Fib(1) and Fib(2) under it, then Fib(4) (8..17).
  const summary = SummaryOf(FibEvents(5));
  const fib3 = CallEnteredAt(summary, 2);
  assert.equal(summary.calls[fib3][0], 'Fib(n=3)');
  const zoomed = Icicle(summary, fib3);
  assert.deepEqual([zoomed.from, zoomed.to, zoomed.rows], [2, 7, 2]);
  assert.deepEqual(placed(zoomed), [
    ['Fib(n=3)', 0, 0, 1, false, 0],
    ['Fib(n=1)', 1, 1 / 6, 2 / 6, false, 0],
    ['Fib(n=2)', 1, 3 / 6, 2 / 6, false, 0],
  ]);
  const fib4 = CallEnteredAt(summary, 8);
  const four = Icicle(summary, fib4);
  assert.deepEqual([four.from, four.to, four.rows, four.boxes.length], [8, 17, 3, 5]);
  assert.equal(CallEnteredAt(summary, 4), -1); // a return
  // Whole, every call's calls lie within it, side by side, one band down.
  const whole = Icicle(summary);
  assert.equal(whole.boxes.length, 9);
  for (const [i, box] of whole.boxes.entries()) {
    const under = whole.boxes.filter((other, j) => j > i && other.row === box.row + 1 && other.x < box.x + box.width);
    for (const call of under.filter((other) => other.x >= box.x))
      assert.ok(call.x + call.width <= box.x + box.width + 1e-12, `${call.label} under ${box.label}`);
  }
});

test('the box under the pointer, and the boxes the arrow keys move to', () => {
  const whole = Icicle(FIB3);
  for (const [x, row, box] of [
    [0.5, 0, 0],
    [0.2, 1, 1],
    [0.6, 1, 2],
    [0.1, 1, -1], // Fib(3)'s entry
    [0.9, 1, -1], // Fib(3)'s return, with no call under it
    [0.5, 2, -1],
  ])
    assert.equal(BoxAt(whole, x, row), box, `at ${x}, ${row}`);
  // The shaded block is its call's.
  const kept = Icicle({ ...FIB3, calls: [['Fib(n=3)', 1, 1, 6, 2]], keptDepth: 1 });
  assert.equal(BoxAt(kept, 0.5, 1), 0);
  // A box narrower than a pixel is hit where it is drawn.
  const narrow = { boxes: [{ row: 0, below: 0, x: 0.5, width: 0.0001 }] };
  assert.equal(BoxAt(narrow, 0.5005, 0), -1);
  assert.equal(BoxAt(narrow, 0.5005, 0, 0.001), 0);
  for (const [from, key, to] of [
    [0, 'ArrowDown', 1],
    [1, 'ArrowRight', 2],
    [2, 'ArrowRight', 2],
    [2, 'ArrowLeft', 1],
    [2, 'ArrowUp', 0],
    [1, 'ArrowDown', 1],
    [0, 'ArrowRight', 0],
    [1, 'End', 2],
    [2, 'Home', 1],
    [-1, 'ArrowDown', 0],
  ])
    assert.equal(BoxMovedTo(whole, from, key), to, `${key} from ${from}`);
});

test("the depth plot's columns resampled to the pixels: each pixel the least and the most of its columns", () => {
  const plot = { per: 1, low: [0, 1, 2, 1, 0, 3], high: [1, 2, 3, 2, 1, 3] };
  assert.deepEqual(Resample(plot, 3), { low: [0, 1, 0], high: [2, 3, 3] });
  assert.deepEqual(Resample(plot, 4), { low: [0, 1, 1, 0], high: [1, 3, 2, 3] });
  // Wider than the columns: each column over the pixels under it.
  assert.deepEqual(Resample(plot, 12).high, [1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 3, 3]);
  // A lone peak stays at any width, and so does the least.
  const peak = { per: 1, low: [1, 1, 1, 1, 0, 1, 1, 1, 1], high: [2, 2, 2, 2, 9, 2, 2, 2, 2] };
  for (let pixels = 1; pixels <= 20; pixels += 1) {
    const { low, high } = Resample(peak, pixels);
    assert.equal(high.length, pixels);
    assert.equal(Math.max(...high), 9, `${pixels} pixels`);
    assert.equal(Math.min(...low), 0, `${pixels} pixels`);
  }
  assert.equal(Deepest(peak), 9);
  assert.deepEqual(Resample({ per: 1, low: [], high: [] }, 5), { low: [], high: [] });
});

test('the event under the pointer is one of its column, and each event is found where it is marked', () => {
  // Columns of 4 events, the last one holding events 9 and 10 only.
  const plot = { per: 4, low: [0, 1, 1], high: [2, 3, 2] };
  for (const [x, event] of [
    [0, 1],
    [0.5, 7],
    [1 / 3 - 1e-9, 4],
    [1 / 3, 5],
    [0.999, 10],
    [1, 10],
    [-0.2, 1],
  ])
    assert.equal(EventAt(plot, 10, x), event, `at ${x}`);
  for (let k = 1; k <= 10; k += 1) assert.equal(EventAt(plot, 10, XOfEvent(plot, k)), k, `event ${k}`);
});

test('the counts: by argument values with the repeats, cut lists, and by depth', () => {
  // Fib(4): Fib(4), Fib(2), Fib(3), Fib(1), Fib(2).
  const fib4 = CountsOf({
    activations: 5,
    arguments: [
      ['Fib(n=2)', 2],
      ['Fib(n=4)', 1],
      ['Fib(n=3)', 1],
      ['Fib(n=1)', 1],
    ],
    kinds: 4,
    others: 0,
    depths: [1, 2, 2],
  });
  assert.deepEqual(
    fib4.rows.map((row) => [row.label, row.count, row.first, row.repeats]),
    [
      ['Fib(n=2)', 2, 0.5, 0.5],
      ['Fib(n=4)', 1, 0.5, 0],
      ['Fib(n=3)', 1, 0.5, 0],
      ['Fib(n=1)', 1, 0.5, 0],
    ],
  );
  assert.deepEqual([fib4.counted, fib4.kinds, fib4.repeats, fib4.cut, fib4.others], [5, 4, 1, false, 0]);
  assert.deepEqual(
    fib4.depths.map((row) => [row.depth, row.count, row.share]),
    [
      [1, 1, 0.5],
      [2, 2, 1],
      [3, 2, 1],
    ],
  );
  // The list cut to its two most made of five values, three calls not counted by value.
  const cut = CountsOf({
    activations: 20,
    arguments: [
      ['F(a=1)', 8],
      ['F(a=2)', 4],
    ],
    kinds: 5,
    others: 3,
    depths: [20],
  });
  assert.deepEqual([cut.counted, cut.repeats, cut.cut, cut.others, cut.rows.length], [17, 12, true, 3, 2]);
});

// The summary of a whole run from its events, as the worker makes it (for
// the test of a larger tree than by hand): its calls with their spans and
// deepest depths, all kept.
function SummaryOf(events) {
  const calls = [];
  const open = [];
  events.forEach((event, i) => {
    const k = i + 1;
    if (event.type === 'enter') {
      const call = [event.label, open.length + 1, k, 0, open.length + 1];
      calls.push(call);
      open.push(call);
      for (const outer of open) outer[4] = Math.max(outer[4], open.length);
    } else if (event.type === 'return') {
      open.pop()[3] = k;
    }
  });
  return { events: events.length, activations: calls.length, calls, keptDepth: Infinity };
}
