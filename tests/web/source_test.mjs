// The program's source as its page shows it (web/source.mjs): the routine
// found in its file, with its header and returns, and every text a program
// writes glossed in English in programs.json.
//     node --test tests/web/source_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { resolve } from 'node:path';
import { ProgramSideHtml, ProgramSources, ProgramTexts, RoutineLines, Texts } from '../../web/source.mjs';
import { PROGRAMS } from '../../web/programs.mjs';

const root = resolve(new URL('../..', import.meta.url).pathname);

test('every text a program writes has its gloss, and every gloss is of a text it writes', () => {
  for (const program of PROGRAMS) {
    const written = ProgramTexts(ProgramSources(root, program));
    assert.ok(written.length > 0, `${program.name} writes no text of its own`);
    const glossed = (program.gloss || []).map((gloss) => gloss.text);
    assert.deepEqual([...glossed].sort(), [...written].sort(), `${program.name}'s glosses`);
    for (const gloss of program.gloss) {
      assert.ok(gloss.english.trim() !== '', `${program.name}: no English for ${JSON.stringify(gloss.text)}`);
      assert.doesNotMatch(gloss.english, /[а-яё]/i, `${program.name}: ${JSON.stringify(gloss.english)}`);
      // A prompt's trailing blank stays in its gloss: the reply follows it.
      assert.equal(/ $/.test(gloss.english), / $/.test(gloss.text), `${program.name}: ${JSON.stringify(gloss)}`);
    }
  }
});

test('the texts of a source are its cp866 literals, escapes undone', () => {
  const source =
    'WriteText("f= "_cp866);\n// "not"_cp866 is in a comment too\nWriteText("a \\"b\\""_cp866); WriteText("plain");\n';
  assert.deepEqual(Texts(source), [
    { text: 'f= ', line: 1 },
    { text: 'not', line: 2 },
    { text: 'a "b"', line: 3 },
  ]);
});

// A routine reported through its Activation, another of the same name
// beside it, braces in comments and strings.
const FIXTURE = `// fib
namespace {
constexpr Routine FibCall{"Fib", "n"};
// The plain one { with a brace in a comment
LongInt Fib(Integer n) {
  if (n < 3) return 1;
  return LongAdd(Fib(Sub(n, 2)), Fib(Sub(n, 1)));
}
LongInt FibWithin(Integer n,
                  std::int32_t cost) {
  Activation entry{{FibNesting, cost}, FibCall, n};
  if (!recursion::Watched()) return Fib(n);
  WriteText("}"_cp866);
  if (n < 3) return entry.Returns(1);
  const LongInt first = FibWithin(Sub(n, 2), 5);
  return entry.Returns(LongAdd(first, FibWithin(Sub(n, 1), 7)));
}
}  // namespace
int main() { return 0; }
`;

test('the routine is the function that reports its activations, with the returns that report', () => {
  assert.deepEqual(RoutineLines(FIXTURE, 'Fib'), {
    name: 'FibWithin',
    header: [9, 10],
    body: [9, 17],
    returns: [14, 16],
  });
});

test('without a Routine, the function of its name; a routine without a result returns at its end too', () => {
  const plain = FIXTURE.replace(/constexpr Routine[^\n]*\n/, '');
  assert.deepEqual(RoutineLines(plain, 'Fib'), { name: 'Fib', header: [4, 4], body: [4, 7], returns: [5, 6] });
  const echo =
    'void EchoReversed() {\n  const Integer v = ReadNumber();\n  if (v != 0) EchoReversed();\n  WriteNumber(v, 0);\n}\n';
  assert.deepEqual(RoutineLines(echo, 'EchoReversed'), {
    name: 'EchoReversed',
    header: [1, 1],
    body: [1, 5],
    returns: [5],
  });
  const early = 'class S {\n  void Search(int row) {\n    if (row > 8) return;\n    Search(row + 1);\n  }\n};\n';
  assert.deepEqual(RoutineLines(early, 'Search'), { name: 'Search', header: [2, 2], body: [2, 5], returns: [3, 5] });
  assert.equal(RoutineLines(echo, 'Fib'), null);
});

test("every program's routine is found in its sources, its header naming it", () => {
  for (const program of PROGRAMS) {
    const files = ProgramSources(root, program);
    assert.equal(files[0].path, `${program.folder}/${program.name}.cpp`);
    const defining = files.filter((file) => file.routine);
    assert.equal(defining.length, 1, program.name);
    const { text, routine } = defining[0];
    const lines = text.split('\n');
    assert.match(lines[routine.header[0] - 1], new RegExp(`\\b${routine.name}\\(`), program.name);
    assert.ok(routine.returns.length > 0, program.name);
    for (const line of routine.returns)
      assert.match(lines[line - 1], /\breturn\b|^\s*}\s*$/, `${program.name} line ${line}`);
  }
});

test("the page's source is the file's text, line by line, the routine's lines marked", () => {
  for (const program of PROGRAMS) {
    const html = ProgramSideHtml(root, program);
    for (const file of ProgramSources(root, program)) {
      const block = html.slice(html.indexOf(`data-path="${file.path}"`));
      const code = block.slice(block.indexOf('<code>', block.indexOf('<pre')) + 6, block.indexOf('</code></pre>'));
      const lines = [...code.matchAll(/<span class="([^"]*)" data-line="(\d+)">([^<]*)<\/span>/g)];
      const text = lines
        .map((line) => line[3])
        .join('')
        .replace(/&lt;/g, '<')
        .replace(/&gt;/g, '>')
        .replace(/&quot;/g, '"')
        .replace(/&amp;/g, '&');
      assert.equal(text, file.text, file.path);
      if (!file.routine) continue;
      const marked = (name) => lines.filter((line) => line[1].split(' ').includes(name)).map((line) => Number(line[2]));
      assert.deepEqual(
        marked('header'),
        Array.from(
          { length: file.routine.header[1] - file.routine.header[0] + 1 },
          (_, i) => file.routine.header[0] + i,
        ),
      );
      assert.deepEqual(marked('return'), file.routine.returns);
      assert.equal(marked('routine').length, file.routine.body[1] - file.routine.body[0] + 1);
    }
  }
});
