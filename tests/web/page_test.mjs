// The page's modules that need no browser (web/page/): the record of a run
// (the input handed over, given to a fresh run again, and the terminal's
// text at a moment), the echo of typed lines, the store, the status line's
// words, and which source lines are lit.
//     node --test tests/web/page_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Record } from '../../web/page/record.js';
import { Echo, Grouped } from '../../web/page/rules.js';
import { InitialState, NO_PANEL, Store } from '../../web/page/store.js';
import { StatusText } from '../../web/page/status.js';
import { Lit, ReturnsTaken } from '../../web/page/source.js';

const bytes = (text) => new TextEncoder().encode(text);
const text = (pieces) =>
  pieces.map((piece) => (typeof piece === 'string' ? piece : new TextDecoder().decode(piece))).join('');

test("a line's echo: its characters, control characters as ^X, a line end for Enter; numbers grouped", () => {
  assert.equal(Echo(bytes('12\n')), '12\r\n');
  assert.equal(Echo(bytes('Вв\x01\x7f\t')), 'Вв^A^?\t');
  assert.equal(Grouped(38010697), '38,010,697');
});

// reverse 3, 5, 0: each reply typed while the activation that reads it
// waits, just after its entry (events 1, 3, 5); the program writes nothing
// until the last one is read.
test('the terminal at an event: the echoes of the replies typed while the run stood there or before, none typed later', () => {
  const record = new Record({ type: 'start', program: 'reverse' });
  const prompt = 'Вводите числа:\r\n';
  record.handed({ type: 'input', bytes: bytes('3\n') }, bytes(prompt).length, 1);
  record.handed({ type: 'input', bytes: bytes('5\n') }, bytes(prompt).length, 3);
  record.handed({ type: 'input', bytes: bytes('0\n') }, bytes(prompt).length, 5);
  const before = [bytes(prompt)];
  const after = [bytes(prompt), bytes('0\r\n5\r\n3\r\n')];
  for (const [event, written, shown] of [
    [0, before, prompt],
    [1, before, `${prompt}3\r\n`],
    [2, before, `${prompt}3\r\n`],
    [3, before, `${prompt}3\r\n5\r\n`],
    [4, before, `${prompt}3\r\n5\r\n`],
    [6, before, `${prompt}3\r\n5\r\n0\r\n`],
    [Infinity, after, `${prompt}3\r\n5\r\n0\r\n0\r\n5\r\n3\r\n`],
  ])
    assert.equal(text(record.shown(written, event)), shown, `at event ${event}`);
  // Lines typed ahead stand where they were typed, among the program's output.
  const ahead = new Record({ type: 'start', program: 'factorial' });
  ahead.handed({ type: 'input', bytes: bytes('5\n') }, 4, 0);
  assert.equal(text(ahead.shown([bytes('n = 120\r\n')], 1)), 'n = 5\r\n120\r\n');
  // Handed over again, in order, as they were.
  const again = record.replay();
  assert.equal(again.start.program, 'reverse');
  assert.deepEqual(
    again.inputs.map((input) => new TextDecoder().decode(input.bytes)),
    ['3\n', '5\n', '0\n'],
  );
});

test("the screen console echoes for itself: its keys are recorded without the page's echo; other messages are not recorded", () => {
  const record = new Record({ type: 'start', program: 'squares' });
  record.handed({ type: 'input', bytes: bytes('12\r') }, bytes('Введите количество уровней: ').length, 0, false);
  record.handed({ type: 'key', key: 'pause' }, 30);
  record.handed({ type: 'break' }, 30);
  record.handed({ type: 'eof' }, 30, 0);
  assert.equal(record.inputs.length, 2);
  assert.equal(text(record.shown([bytes('Введите количество уровней: 12\r\n')])), 'Введите количество уровней: 12\r\n');
});

test('the store: a change is a new state, told to every listener, a change made while telling told after', () => {
  const store = new Store({ a: 1, b: 1 });
  const told = [];
  store.subscribe((now, before) => {
    told.push(`first ${before.a}${before.b}->${now.a}${now.b}`);
    if (now.a === 2 && now.b === 1) store.set({ b: 2 });
  });
  store.subscribe((now, before) => told.push(`second ${before.a}${before.b}->${now.a}${now.b}`));
  const first = store.get();
  store.set({ a: 2 });
  assert.deepEqual(told, ['first 11->21', 'second 11->21', 'first 21->22', 'second 21->22']);
  assert.equal(first.a, 1);
  assert.ok(Object.isFrozen(store.get()));
});

test('the status line tells each state in words', () => {
  const state = (patch) => ({ ...InitialState(), ...patch });
  const drawing = { stage: 'drawing', paused: false, callsPerSecond: 64, slower: true, faster: true };
  for (const [patch, words] of [
    [{}, 'Starting.'],
    [{ phase: 'running' }, 'Computing.'],
    [{ phase: 'waiting' }, 'Waiting for your reply: type it and press Enter.'],
    [{ phase: 'waiting', waitingFor: 'enter' }, 'Press Enter to end.'],
    [{ phase: 'running', graphics: 'open', pace: drawing }, 'Drawing at 64 calls a second.'],
    [
      { phase: 'running', graphics: 'open', pace: { ...drawing, paused: true, callsPerSecond: 0 } },
      'Drawing, paused (at full speed when it goes on).',
    ],
    [
      { phase: 'waiting', graphics: 'open', pace: { ...drawing, stage: 'stopped' } },
      'Stopped by a run-time error. Press Enter to end.',
    ],
    [
      { phase: 'running', panel: { ...NO_PANEL, paused: true, event: 'entered Fib(n=3)' } },
      'Paused at a call: Step goes one event on, Go on runs on.',
    ],
    [{ phase: 'ended', exitCode: 202 }, 'The run ended with exit code 202.'],
    [{ phase: 'ended', failure: 'it could not run on' }, 'The program stopped: it could not run on.'],
  ])
    assert.equal(StatusText(state(patch)), words, JSON.stringify(patch));
});

// The exits of the routines as the site's build finds them (web/source.mjs).
const FIB = [
  { line: 24, calls: 0, more: false, result: '1' },
  { line: 26, calls: 2, more: false },
];
const PRIME = [
  { line: 16, calls: 0, more: false, result: 'true' },
  { line: 17, calls: 0, more: false, result: 'false' },
  { line: 18, calls: 1, more: false },
];
const CLUSTER = [
  { line: 32, calls: 0, more: false },
  { line: 41, calls: 0, more: true },
];

test('the return taken: the one whose calls and value fit, an exact count before a least one', () => {
  for (const [exits, calls, result, lines] of [
    [FIB, 0, '1', [24]],
    [FIB, 2, '1', [26]],
    [FIB, 2, '8', [26]],
    [PRIME, 0, 'true', [16]],
    [PRIME, 0, 'false', [17]],
    [PRIME, 1, 'true', [18]],
    [CLUSTER, 0, undefined, [32]],
    [CLUSTER, 4, undefined, [41]],
  ])
    assert.deepEqual(ReturnsTaken(exits, calls, result), lines, `${calls} calls, ${result}`);
});

test('what the source lights: the event held at, or the read an activation waits at', () => {
  const held = (event, calls = 0) => ({
    ...InitialState(),
    phase: 'running',
    live: true,
    panel: { ...NO_PANEL, watching: true, paused: true, depth: 1, event, calls },
  });
  assert.deepEqual(Lit(held('entered Fib(n=3)')), { kind: 'entry', calls: 0, result: undefined });
  assert.deepEqual(Lit(held('holds EchoReversed() v=5')).kind, 'hold');
  assert.deepEqual(Lit(held('returns Fib(n=3) = 2', 2)), { kind: 'return', calls: 2, result: '2' });
  assert.deepEqual(Lit(held('returns DrawCluster(x=1, y=2, r=3, level=0)')).result, undefined);
  const waiting = { ...held(''), phase: 'waiting', panel: { ...NO_PANEL, watching: true, depth: 1 } };
  assert.deepEqual(Lit(waiting), { kind: 'read' });
  assert.equal(Lit({ ...waiting, panel: { ...waiting.panel, depth: 0 } }), null);
  assert.equal(Lit({ ...held('entered Fib(n=3)'), panel: { ...NO_PANEL, watching: false } }), null);
});
