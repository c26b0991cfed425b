// The trace of a program of the browser build written to a file of its
// worker's in-memory file system (RECURSIONS_TRACE=/trace.txt or
// /trace.json), read as the page reads it: as the program waits for input
// and as the run ends (tests/web/worker_model.mjs runs each program).
//     node --test tests/web/trace_file_test.mjs          (the build in build-web)
//     WEB_BUILD=<dir> node --test tests/web/trace_file_test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const bin = path.resolve(process.env.WEB_BUILD || path.join(here, '../../build-web'), 'bin');

function Run(program, trace, replies) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'recursions-web-trace-'));
  try {
    const result = path.join(dir, 'result.json');
    execFileSync(process.execPath, [path.join(here, 'worker_model.mjs'), bin, program, trace, result, ...replies]);
    return JSON.parse(fs.readFileSync(result, 'utf8'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('the tree in a file holds each line made before each wait for a reply, and the whole tree at the end', () => {
  const run = Run('reverse', '/trace.txt', ['5', '7', '0', '']);
  assert.equal(run.code, 0);
  assert.deepEqual(
    run.seen.map((s) => s.text),
    [
      'EchoReversed()\n',
      'EchoReversed()\nv=5\n  EchoReversed()\n',
      'EchoReversed()\nv=5\n  EchoReversed()\n  v=7\n    EchoReversed()\n',
      'EchoReversed()\nv=5\n  EchoReversed()\n  v=7\n    EchoReversed()\n    v=0\n    end\n  end\nend\n',
      'EchoReversed()\nv=5\n  EchoReversed()\n  v=7\n    EchoReversed()\n    v=0\n    end\n  end\nend\n',
    ],
  );
});

// The events of a whole run and of one cut short: valid JSON, every begin
// event with its end.
for (const [name, reply, code, last] of [
  ['a whole run', '3', 0, { ph: 'E', name: 'Fact(n=3)', args: { result: 6 } }],
  [
    'a run cut short by a run-time error',
    '0',
    202,
    { ph: 'E', name: 'Fact(n=0)', args: { cut: 'run-time error 202' } },
  ],
]) {
  test(`the events in a file: ${name}, balanced and closed`, () => {
    const run = Run('factorial', '/trace.json', [reply, '']);
    assert.equal(run.code, code);
    const { traceEvents: events, displayTimeUnit } = JSON.parse(run.seen.at(-1).text);
    assert.equal(displayTimeUnit, 'ms');
    assert.deepEqual(events[0], { name: 'process_name', ph: 'M', pid: 1, tid: 1, args: { name: 'factorial' } });
    const open = [];
    for (const event of events.slice(1)) {
      if (event.ph === 'B') open.push(event.name);
      else assert.equal(event.name, open.pop());
    }
    assert.deepEqual(open, []);
    const end = events.at(-1);
    assert.deepEqual({ ph: end.ph, name: end.name, args: end.args }, last);
  });
}
