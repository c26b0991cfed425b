// The page's modules that need no browser (web/page/): the record of a run
// (the input handed over, given to a fresh run again, and the terminal's
// text at a moment), the echo of typed lines, the store, the status line's
// words, which source lines are lit, the address of a moment, and the tree
// of calls as a picture.
//     node --test tests/web/page_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Record } from '../../web/page/record.js';
import { Echo, Grouped } from '../../web/page/rules.js';
import { InitialState, NO_PANEL, Store } from '../../web/page/store.js';
import { StatusText } from '../../web/page/status.js';
import { Lit, ReturnsTaken } from '../../web/page/source.js';
import { DrawsQuery, Parsed, Replies, Search } from '../../web/page/link.js';
import { DrawsInAddress } from '../../web/page/draws.js';
import { Model, Parsed as TreeLine } from '../../web/page/calltree.js';
import { TreeSvg } from '../../web/page/tree_svg.js';
import { PROGRAMS } from '../../web/programs.mjs';
import { Text } from '../../web/page/texts.js';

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

test("a moment's address: the replies and the event read back as written; a bad parameter said and passed over", () => {
  const moment = { inputs: ['6', '3 3', 'Вв&=+?'], event: 30 };
  const query = Search({ keep: ['lang=ru'], draws: bytes('2 2 4\x01'), ...moment });
  assert.match(query, /^\?lang=ru&draws=2\+2\+4%01&input=/);
  assert.deepEqual(Parsed(query), { inputs: moment.inputs, event: 30, clock: null, notes: [] });
  assert.deepEqual(DrawsInAddress(`?draws=${DrawsQuery(bytes('2 2 %\xff'))}`), bytes('2 2 %\xff'));
  assert.equal(Search({}), '');
  const bad = Parsed('?input=6&event=0&event=1e3&input=a%0Db&colour=red&clock=5');
  assert.deepEqual(bad.inputs, ['6']);
  assert.equal(bad.event, 0);
  assert.deepEqual(
    bad.notes.map(({ key }) => key),
    ['link.event', 'link.event', 'link.control', 'link.unknown', 'link.unknown'],
  );
  for (const lang of ['en', 'ru']) {
    const said = bad.notes.map(({ key, values }) => Text(lang, key, values, true)).join(' ');
    assert.match(said, /0\b.*1e3.*a\\x0db.*0x0d.*colour.*clock/s);
  }
  // A value from outside that looks like a text's key is said as it is.
  const [looksLikeKey] = Parsed('?@page.stop=1').notes;
  assert.match(Text('en', looksLikeKey.key, looksLikeKey.values, true), /“@page\.stop”/);
  assert.deepEqual(Parsed('?clock=1234&event=7', { clock: true }), { inputs: [], event: 7, clock: 1234, notes: [] });
});

test('the replies of a record: lines typed with their edits, not the Enter that ends the run nor the end of input', () => {
  const input = (text, enter = false) => ({ message: { type: 'input', bytes: bytes(text) }, enter });
  const keys = [input('1'), input('2\x7f'), input('3\r'), input('9\x1b4'), input('\r'), input('\r', true)];
  assert.deepEqual(Replies(keys), ['13', '4']);
  assert.deepEqual(Replies([input('3\n'), input('5\n'), { message: { type: 'eof' } }, input('\n', true)]), ['3', '5']);
});

test("the index's ready runs: every one's address reads back without a note, its replies and event as given", () => {
  for (const program of PROGRAMS) {
    assert.ok(program.lessons.length >= 1, program.name);
    for (const lesson of program.lessons) {
      const key = `lesson.${program.name}.${program.lessons.indexOf(lesson) + 1}`;
      assert.ok(Text('en', key) !== Text('ru', key), key);
      const query = Search({ inputs: lesson.input, event: lesson.event || 0 });
      const read = Parsed(query);
      assert.deepEqual(read.notes, []);
      assert.deepEqual(read.inputs, lesson.input);
    }
  }
});

// Fib(3): Fib(1) and Fib(2) below it; the picture at event 3 (Fib(1)
// returned, Fib(2) not entered yet) and at event 4 (Fib(2) entered).
test('the tree of calls as a picture: a row a call entered by the event, open ones bright, the one of the event marked', () => {
  const model = new Model(undefined, 1);
  for (const line of ['E Fib(n=3)', 'E Fib(n=1)', 'R Fib(n=1) = 1', 'E Fib(n=2)', 'R Fib(n=2) = 1', 'R Fib(n=3) = 2'])
    model.add(TreeLine(line));
  const at3 = TreeSvg(model, 3, 'fibonacci');
  assert.equal((at3.match(/<text /g) || []).length, 3);
  assert.match(at3, /<g class="open"><rect[^>]*\/><text[^>]*>Fib\(n=3\)<\/text>/);
  assert.match(at3, /<g class="returned at"><rect[^>]*\/><text[^>]*>Fib\(n=1\) = 1<\/text>/);
  assert.doesNotMatch(at3, /Fib\(n=2\)/);
  const atEnd = TreeSvg(model, 4, 'fibonacci');
  assert.match(atEnd, /<g class="open at"><rect[^>]*\/><text[^>]*>Fib\(n=2\)<\/text>/);
  assert.equal((atEnd.match(/<path /g) || []).length, 2);
});
