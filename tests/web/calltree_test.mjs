// The tree of calls (web/page/calltree.js) made from event lists written
// out here by the routines' own definitions, and from the lines of the
// programs' tree feed.
//     node --test tests/web/calltree_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Model, Parsed } from '../../web/page/calltree.js';
import { AckermannEvents, FibEvents, ReverseEvents } from './call_events.mjs';

function Built(events, cap) {
  const model = new Model(cap);
  for (const event of events) model.add(event);
  return model;
}

// The tree as lines: each node's label indented two blanks a level.
function Outline(model, k = null) {
  return model.nodes
    .filter((node) => model.entered(node, k))
    .map((node) => `${'  '.repeat(node.depth)}${model.label(node, k)}`);
}

test('fibonacci 6: 15 nodes, every repeated call a node of its own', () => {
  const model = Built(FibEvents(6));
  assert.equal(model.nodes.length, 15);
  assert.equal(model.activations, 15);
  assert.deepEqual(Outline(model), [
    'Fib(n=6) = 8',
    '  Fib(n=4) = 3',
    '    Fib(n=2) = 1',
    '    Fib(n=3) = 2',
    '      Fib(n=1) = 1',
    '      Fib(n=2) = 1',
    '  Fib(n=5) = 5',
    '    Fib(n=3) = 2',
    '      Fib(n=1) = 1',
    '      Fib(n=2) = 1',
    '    Fib(n=4) = 3',
    '      Fib(n=2) = 1',
    '      Fib(n=3) = 2',
    '        Fib(n=1) = 1',
    '        Fib(n=2) = 1',
  ]);
  assert.deepEqual(model.nodes[0].children, [1, 6]);
  assert.deepEqual(model.stack, []);
  // Each node's entry event is its place in the stream.
  const events = FibEvents(6);
  for (const node of model.nodes) assert.equal(model.label(node, node.event), events[node.event].label);
});

test('ackermann 1 1', () => {
  assert.deepEqual(Outline(Built(AckermannEvents(1, 1))), [
    'Ackermann(m=1, n=1) = 3',
    '  Ackermann(m=1, n=0) = 2',
    '    Ackermann(m=0, n=1) = 2',
    '  Ackermann(m=0, n=2) = 3',
  ]);
});

test('reverse of 3 numbers: a chain, each holding its number once read', () => {
  const events = ReverseEvents([5, 7, -3, 0]);
  const model = Built(events);
  assert.deepEqual(Outline(model), [
    'EchoReversed() v=5',
    '  EchoReversed() v=7',
    '    EchoReversed() v=-3',
    '      EchoReversed() v=0',
  ]);
  // Just after the second entry the first holds its 5 and the second nothing yet.
  assert.deepEqual(Outline(model, 2), ['EchoReversed() v=5', '  EchoReversed()']);
});

test('the tree as it stood after each event: the stack then, the later calls not made, results only once returned', () => {
  const events = FibEvents(6);
  const whole = Built(events);
  const growing = new Model();
  events.forEach((event, k) => {
    growing.add(event);
    const labels = (nodes, model, at) => nodes.map((node) => model.label(node, at));
    assert.deepEqual(
      labels(whole.stackAt(k), whole, k),
      labels(growing.stack, growing, null),
      `the stack after event ${k}`,
    );
    assert.deepEqual(Outline(whole, k), Outline(growing), `the tree after event ${k}`);
  });
  // After the first return: Fib(n=2) = 1 under the two open ones.
  assert.deepEqual(Outline(whole, 3), ['Fib(n=6)', '  Fib(n=4)', '    Fib(n=2) = 1']);
});

test('beyond the cap no nodes are made, the activations still counted, and the stack below still followed', () => {
  const events = FibEvents(12); // 287 activations
  const model = Built(events, 100);
  assert.equal(model.tooLarge, true);
  assert.equal(model.nodes.length, 100);
  assert.equal(model.activations, 287);
  assert.equal(model.depth, 0);
  assert.deepEqual(model.stack, []);
  // The nodes made before the cap return with their results all the same.
  assert.equal(model.label(model.nodes[0]), 'Fib(n=12) = 144');
  const exactly = Built(FibEvents(11), 177);
  assert.equal(exactly.tooLarge, false);
  assert.equal(exactly.nodes.length, 177);
  assert.equal(Built(FibEvents(11), 176).tooLarge, true);
});

test('beyond the cap the tree is whole just after each event before the first call with no node, as a tree with no cap', () => {
  const events = FibEvents(12);
  const capped = Built(events, 100);
  const whole = Built(events);
  // The 101st entry is the first with no node.
  const beyond = events.findIndex(
    (event, i) => event.type === 'enter' && events.slice(0, i + 1).filter((e) => e.type === 'enter').length === 101,
  );
  assert.equal(capped.fits(beyond - 1), true);
  assert.equal(capped.fits(beyond), false);
  assert.equal(capped.fits(null), false);
  for (const k of [0, 1, 17, beyond - 1]) assert.deepEqual(Outline(capped, k), Outline(whole, k), `after event ${k}`);
  assert.equal(whole.fits(null), true);
  assert.equal(whole.fits(events.length - 1), true);
});

test('a program whose first activation is not its only outermost one: each is a root', () => {
  const events = [
    { type: 'enter', label: 'SearchTour(row=1, column=1, step=1)' },
    { type: 'return', label: 'SearchTour(row=1, column=1, step=1)' },
    { type: 'enter', label: 'SearchTour(row=1, column=2, step=1)' },
    { type: 'return', label: 'SearchTour(row=1, column=2, step=1)' },
  ];
  const model = Built(events);
  assert.deepEqual(
    model.nodes.map((node) => node.parent),
    [-1, -1],
  );
  assert.deepEqual(Outline(model), ['SearchTour(row=1, column=1, step=1)', 'SearchTour(row=1, column=2, step=1)']);
  assert.throws(() => model.add({ type: 'jump' }));
});

test("the feed's lines: each node's labels as the program wrote them, the one standing at each event", () => {
  // As console/web_tree_feed.hpp writes them: Fib(3) with its calls, then
  // a reverse whose second activation is the first beyond a cap of 3.
  const lines = [
    'E Fib(n=3)',
    'E Fib(n=1)',
    'R Fib(n=1) = 1',
    'E Fib(n=2)',
    'R Fib(n=2) = 1',
    'R Fib(n=3) = 2',
    'E EchoReversed()',
    'H EchoReversed() v=5',
    'X',
  ];
  assert.deepEqual(Parsed('E Ack(m=1, n=0)'), { type: 'enter', label: 'Ack(m=1, n=0)' });
  assert.deepEqual(Parsed('H Echo() v=-3'), { type: 'hold', label: 'Echo() v=-3' });
  assert.deepEqual(Parsed('R Echo() v=0'), { type: 'return', label: 'Echo() v=0' });
  const model = new Model(3, 1);
  for (const line of lines) model.add(Parsed(line));
  assert.deepEqual(Outline(model), ['Fib(n=3) = 2', '  Fib(n=1) = 1', '  Fib(n=2) = 1']);
  // Events from 1: the entries at 1, 2 and 4, the returns at 3, 5 and 6.
  assert.deepEqual(Outline(model, 3), ['Fib(n=3)', '  Fib(n=1) = 1']);
  assert.deepEqual(Outline(model, 5), ['Fib(n=3)', '  Fib(n=1) = 1', '  Fib(n=2) = 1']);
  assert.equal(model.tooLarge, true);
  assert.equal(model.activations, 5);
  // The label is the line's text whatever it says: the tree forms none.
  const odd = new Model();
  odd.add({ type: 'enter', label: 'Walk(path=[5: 419, ...])' });
  odd.add({ type: 'hold', label: 'Walk(path=[5: 419, ...]) v=7' });
  odd.add({ type: 'return', label: 'Walk(path=[5: 419, ...]) v=7 = true' });
  assert.deepEqual(
    [0, 1, 2, null].map((k) => odd.label(odd.nodes[0], k)),
    [
      'Walk(path=[5: 419, ...])',
      'Walk(path=[5: 419, ...]) v=7',
      'Walk(path=[5: 419, ...]) v=7 = true',
      'Walk(path=[5: 419, ...]) v=7 = true',
    ],
  );
  assert.equal(odd.nodeOf(1), odd.nodes[0]);
});
