// The record of a run (web/backintime.js): the input handed over, given to
// a fresh run again, and the terminal's text at a moment: the program's
// bytes written by then with the echoes of the lines typed by then.
//     node --test tests/web/backintime_test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';

const require = createRequire(import.meta.url);
const { Record, Echo } = require('../../web/backintime.js');

const bytes = (text) => new TextEncoder().encode(text);
const text = (pieces) =>
  pieces.map((piece) => (typeof piece === 'string' ? piece : new TextDecoder().decode(piece))).join('');

test("a line's echo: its characters, control characters as ^X, a line end for Enter", () => {
  assert.equal(Echo(bytes('12\n')), '12\r\n');
  assert.equal(Echo(bytes('Вв\x01\x7f')), 'Вв^A^?');
  assert.equal(Echo(bytes('5')), '5');
});

test('the terminal at a moment: the echoes where the lines were typed, none of those typed later', () => {
  const record = new Record({ type: 'start', program: 'reverse' });
  const written = [bytes('Prompt:\r\n'), bytes('7\r\n5\r\n')];
  record.handed({ type: 'input', bytes: bytes('5\n') }, 9);
  record.handed({ type: 'input', bytes: bytes('7\n') }, 9);
  record.handed({ type: 'input', bytes: bytes('0\n') }, 9);
  record.handed({ type: 'eof' }, 15);
  assert.equal(text(record.shown(written)), 'Prompt:\r\n5\r\n7\r\n0\r\n7\r\n5\r\n');
  assert.equal(text(record.shown(written, 12)), 'Prompt:\r\n5\r\n7\r\n0\r\n7\r\n');
  assert.equal(text(record.shown(written, 5)), 'Promp');
  // Handed over again, in order, as they were.
  const again = record.replay();
  assert.equal(again.start.program, 'reverse');
  assert.deepEqual(
    again.inputs.map((input) => input.type),
    ['input', 'input', 'input', 'eof'],
  );
  assert.equal(new TextDecoder().decode(again.inputs[1].bytes), '7\n');
});

test("the screen console echoes for itself: its keys are recorded without the page's echo; other messages are not recorded", () => {
  const record = new Record({ type: 'start', program: 'squares' });
  record.handed({ type: 'input', bytes: bytes('12\r') }, bytes('Введите количество уровней: ').length, false);
  record.handed({ type: 'key', key: 'pause' }, 30);
  record.handed({ type: 'break' }, 30);
  assert.equal(record.inputs.length, 1);
  assert.equal(text(record.shown([bytes('Введите количество уровней: 12\r\n')])), 'Введите количество уровней: 12\r\n');
});
