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

// A routine declared with its body, a plain function of the same name
// before it, a brace in a comment and in a string.
const FIXTURE = `// fib
namespace {
// The plain one { with a brace in a comment
LongInt PlainFib(Integer n) {
  if (n < 3) return 1;
  return LongAdd(PlainFib(Sub(n, 2)), PlainFib(Sub(n, 1)));
}
NestingLimit FibNesting{7927};
constexpr Recursive<LongInt(Integer)> Fib{
    {"Fib", "n"}, FibNesting, kFast, [](Integer n) -> LongInt {
      WriteText("}"_cp866);
      if (n < 3) return 1;
      const LongInt first = Fib(Sub(n, 2));
      return LongAdd(first, Fib(Sub(n, 1)));
    }};
}  // namespace
int main() { return 0; }
`;

test('the routine is its declaration: the header to where its body opens, its returns', () => {
  assert.deepEqual(RoutineLines(FIXTURE, 'Fib'), {
    name: 'Fib',
    header: [9, 10],
    body: [9, 15],
    returns: [12, 14],
    // Where it returns: with no calls made and 1, or once it has made both.
    exits: [
      { line: 12, calls: 0, more: false, literal: '1' },
      { line: 14, calls: 2, more: false },
    ],
    reads: [],
    holds: [],
  });
  assert.equal(RoutineLines(FIXTURE, 'PlainFib'), null);
});

test('a routine without a result returns at the end of its body too', () => {
  const echo = `constexpr Recursive<void()> EchoReversed{{"EchoReversed"}, EchoNesting, [] {
  const Integer v = ReadNumber();
  EchoReversed.Holds("v", v);
  if (v != 0) EchoReversed();
  WriteNumber(v, 0);
}};
`;
  assert.deepEqual(RoutineLines(echo, 'EchoReversed'), {
    name: 'EchoReversed',
    header: [1, 1],
    body: [1, 6],
    returns: [6],
    // Its one call made under a condition: none or one.
    exits: [{ line: 6, calls: 0, more: true }],
    reads: [2],
    holds: [3],
  });
  const member = `class S {
  NestingLimit nesting_{9};
  const Recursive<void(int), std::function<void(int)>> Search{
      {"Search", "row"}, nesting_, [this](int row) {
        if (row > 8) return;
        Search(row + 1);
      }};
};
`;
  assert.deepEqual(RoutineLines(member, 'Search'), {
    name: 'Search',
    header: [3, 4],
    body: [3, 7],
    returns: [5, 7],
    exits: [
      { line: 5, calls: 0, more: false },
      { line: 7, calls: 1, more: false },
    ],
    reads: [],
    holds: [],
  });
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
    assert.match(lines[routine.header[0] - 1], new RegExp(`\\bRecursive<.*> ${routine.name}\\{`), program.name);
    assert.ok(routine.returns.length > 0, program.name);
    for (const line of routine.returns)
      assert.match(lines[line - 1], /\breturn\b|^\s*}/, `${program.name} line ${line}`);
  }
});

test("the page's source is the file's text, line by line, the routine's lines marked", () => {
  for (const program of PROGRAMS) {
    const html = ProgramSideHtml(root, program);
    for (const file of ProgramSources(root, program)) {
      const block = html.slice(html.indexOf(`data-path="${file.path}"`));
      const code = block.slice(block.indexOf('<code>', block.indexOf('<pre')) + 6, block.indexOf('</code></pre>'));
      const lines = [...code.matchAll(/<span class="([^"]*)" data-line="(\d+)"([^>]*)>([^<]*)<\/span>/g)];
      const text = lines
        .map((line) => line[4])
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
      assert.deepEqual(marked('read'), file.routine.reads);
      assert.deepEqual(marked('hold'), file.routine.holds);
      // Each return line tells the calls made by then, and its value where it is written out.
      assert.deepEqual(
        lines.filter((line) => line[1].split(' ').includes('return')).map((line) => line[3]),
        file.routine.exits.map(
          (exit) =>
            ` data-calls="${exit.calls}${exit.more ? '+' : ''}"${exit.literal ? ` data-result="${exit.literal}"` : ''}`,
        ),
      );
      assert.equal(marked('routine').length, file.routine.body[1] - file.routine.body[0] + 1);
    }
  }
});
