// A program's own source, read when the site is made: its files, the texts
// it writes (its "..."_cp866 literals) and the lines of its recursive
// routine: the header, where it returns, and its whole body.
//
// A program is <folder>/<name>.cpp, its main block and routine; where the
// routine is declared in another file of the folder (knighttrip's search),
// that file is shown too. The routine is its declaration under its name,
//     constexpr Recursive<LongInt(Integer)> Fib{{"Fib", "n"}, FibNesting, [](Integer n) -> LongInt {
//       ...
//     }};
// whose body is the routine's own steps.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Pieces, Text } from './page/texts.js';

// The text with its comments, strings and character literals blanked out
// (each replaced by blanks of the same length, line ends kept), so that
// braces and words are found only in the code.
export function CodeOnly(text) {
  let out = '';
  let i = 0;
  const blank = (piece) => piece.replace(/[^\n]/g, ' ');
  while (i < text.length) {
    const rest = text.slice(i, i + 2);
    let end = i + 1;
    if (rest === '//') {
      end = text.indexOf('\n', i);
      if (end < 0) end = text.length;
    } else if (rest === '/*') {
      end = text.indexOf('*/', i + 2);
      end = end < 0 ? text.length : end + 2;
    } else if (text[i] === '"' || text[i] === "'") {
      const quote = text[i];
      end = i + 1;
      while (end < text.length && text[end] !== quote && text[end] !== '\n') end += text[end] === '\\' ? 2 : 1;
      end = Math.min(end + 1, text.length);
      out += quote + blank(text.slice(i + 1, end - 1)) + (end - 1 > i ? text[end - 1] : '');
      i = end;
      continue;
    } else {
      out += text[i];
      i = end;
      continue;
    }
    out += blank(text.slice(i, end));
    i = end;
  }
  return out;
}

// The line (from 1) that holds offset `at` of the text.
function LineAt(text, at) {
  let line = 1;
  for (let i = 0; i < at; i += 1) if (text[i] === '\n') line += 1;
  return line;
}

// A C++ string literal's characters, its escapes undone.
function Unescaped(body) {
  return body.replace(
    /\\(["'\\?abfnrtv])/g,
    (_, c) => ({ a: '\x07', b: '\b', f: '\f', n: '\n', r: '\r', t: '\t', v: '\v' })[c] ?? c,
  );
}

// The texts the program writes in its own words: [{text, line}], in order.
export function Texts(text) {
  const texts = [];
  const pattern = /"((?:[^"\\\n]|\\.)*)"_cp866/g;
  for (let found; (found = pattern.exec(text)) !== null;)
    texts.push({ text: Unescaped(found[1]), line: LineAt(text, found.index) });
  return texts;
}

// The offset of the brace that closes the one at `open` in the code.
function Closing(code, open) {
  let depth = 0;
  for (let at = open; at < code.length; at += 1) {
    if (code[at] === '{') depth += 1;
    else if (code[at] === '}' && --depth === 0) return at;
  }
  return code.length - 1;
}

// The lines of the routine's declaration in the text, or null if it is not
// declared there: {name, header: [first, last], body: [first, last],
// returns: [lines], exits, reads: [lines], holds: [lines]}. The header runs
// from the line that names it to the line where its body opens, the body
// to the line where the declaration ends; its returns are the lines of its
// return statements and, for a routine without a result, the line where
// its body closes. Each of them is also among its exits, {line, calls,
// more, literal}: how many calls of itself an activation has made once it
// returns there (`more`: at least that many, where some are made in a loop
// or under a condition), and the value it returns there when that is a
// literal (true, false, a number). Its reads are the lines where it reads
// a number, its holds those where it names the value it holds.
export function RoutineLines(text, routine) {
  const code = CodeOnly(text);
  const declared = new RegExp(`\\bRecursive<([^\\n]*)>\\s+${routine}\\s*\\{`).exec(code);
  if (declared === null) return null;
  const start = declared.index + declared[0].length - 1;
  const end = Closing(code, start);
  // The body's braces: the first after a lambda's parameter list.
  const lambda = /\]\s*(?:\([^)]*\))?[^{;]*\{/g;
  lambda.lastIndex = start;
  const opened = lambda.exec(code);
  if (opened === null || opened.index > end) return null;
  const open = opened.index + opened[0].length - 1;
  const close = Closing(code, open);
  const first = LineAt(code, declared.index);
  const body = [LineAt(code, open), LineAt(code, close)];
  const exits = Exits(code, open, close, routine);
  if (/^void\s*\(/.test(declared[1]) && !exits.some((exit) => exit.line === body[1]))
    exits.push({ line: body[1], ...exits.end });
  const lines = code.split('\n').slice(body[0] - 1, body[1]);
  const where = (pattern) => lines.flatMap((line, i) => (pattern.test(line) ? [body[0] + i] : []));
  return {
    name: routine,
    header: [first, body[0]],
    body: [first, LineAt(code, end)],
    returns: exits.map((exit) => exit.line),
    exits: exits.map(({ line, calls, more, literal }) => ({ line, calls, more, ...(literal ? { literal } : {}) })),
    reads: where(/\bRead\w*\s*\(/),
    holds: where(new RegExp(`\\b${routine}\\.Holds\\s*\\(`)),
  };
}

// The return statements of the body between the braces at `open` and
// `close`, with the calls of the routine made by the time each returns
// (RoutineLines); `end`: the same at the body's close.
function Exits(code, open, close, routine) {
  const exits = [];
  let calls = 0; // made on every way to here
  let more = false; // and some more on some ways
  let depth = 0;
  let at = open;
  const call = new RegExp(`\\b${routine}\\s*\\(`, 'g');
  while (at < close) {
    const lineEnd = Math.min(code.indexOf('\n', at) < 0 ? code.length : code.indexOf('\n', at), close);
    const line = code.slice(at, lineEnd);
    const depthAt = [];
    for (let i = 0, d = depth; i <= line.length; i += 1) {
      depthAt.push(d);
      if (line[i] === '{') d += 1;
      else if (line[i] === '}') d -= 1;
      if (i === line.length) depth = d;
    }
    const returned = /\breturn\b/.exec(line);
    let inReturn = 0;
    for (let found; (found = call.exec(line)) !== null;) {
      if (returned !== null && found.index > returned.index) inReturn += 1;
      else if (depthAt[found.index] > 1 || /\b(?:if|for|while|else|do)\b/.test(line.slice(0, found.index))) more = true;
      else calls += 1;
    }
    call.lastIndex = 0;
    if (returned !== null) {
      const literal = /\breturn\s+(true|false|-?\d+)\s*;/.exec(line);
      exits.push({ line: LineAt(code, at), calls: calls + inReturn, more, literal: literal ? literal[1] : undefined });
    }
    at = lineEnd + 1;
  }
  exits.end = { calls, more, literal: undefined };
  return exits;
}

// The files of a program as its page shows them: [{path, text, routine}],
// the main file first; routine is RoutineLines of the file that defines
// the routine, null in the others.
export function ProgramSources(root, program) {
  const main = join(program.folder, `${program.name}.cpp`);
  const files = [{ path: main, text: readFileSync(join(root, main), 'utf8') }];
  let defined = RoutineLines(files[0].text, program.routine);
  files[0].routine = defined;
  if (defined === null) {
    for (const name of readdirSync(join(root, program.folder))
      .filter((file) => file.endsWith('.cpp'))
      .sort()) {
      const path = join(program.folder, name);
      if (path === main) continue;
      const text = readFileSync(join(root, path), 'utf8');
      defined = RoutineLines(text, program.routine);
      if (defined !== null) {
        files.push({ path, text, routine: defined });
        break;
      }
    }
  }
  if (defined === null)
    throw new Error(`${program.name}: its routine ${program.routine} is declared in no file of ${program.folder}`);
  return files;
}

// The texts a program writes, from all its files, each once, in order.
export function ProgramTexts(files) {
  const seen = new Set();
  const texts = [];
  for (const file of files) {
    for (const { text } of Texts(file.text)) {
      if (!seen.has(text)) texts.push(text);
      seen.add(text);
    }
  }
  return texts;
}

const escape = (text) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// A file's lines, one element each (its number in data-line), the
// routine's marked: class routine on its every line, header on its header,
// return where it returns. The code's text is the file's, as it is.
function FileHtml(file) {
  const lines = file.text.split('\n');
  const ends = lines.length > 0 && lines[lines.length - 1] === '';
  if (ends) lines.pop();
  const marks = (n) => {
    const r = file.routine;
    if (!r || n < r.body[0] || n > r.body[1]) return `class="line" data-line="${n}"`;
    let names = 'line routine';
    if (n >= r.header[0] && n <= r.header[1]) names += ' header';
    if (r.reads.includes(n)) names += ' read';
    if (r.holds.includes(n)) names += ' hold';
    const exit = r.exits.find((item) => item.line === n);
    if (exit === undefined) return `class="${names}" data-line="${n}"`;
    const literal = exit.literal === undefined ? '' : ` data-result="${escape(exit.literal)}"`;
    return `class="${names} return" data-line="${n}" data-calls="${exit.calls}${exit.more ? '+' : ''}"${literal}`;
  };
  // Each line's end inside its element, so that the lines are blocks.
  const rows = lines.map(
    (line, i) => `<span ${marks(i + 1)}>${escape(line)}${i + 1 < lines.length || ends ? '\n' : ''}</span>`,
  );
  const routine = file.routine ? ` data-routine="${escape(file.routine.name)}"` : '';
  return `<figure class="file" data-path="${escape(file.path)}"${routine}><figcaption><code>${escape(file.path)}</code></figcaption>
<pre tabindex="0" role="region" aria-label="${escape(file.path)}"><code>${rows.join('')}</code></pre></figure>`;
}

// A text of the page's own in English, as markup, and the attributes that
// name it (its key, the values of its placeholders) for the page's script.
export const English = (key, values = {}) =>
  Pieces(Text('en', key, values))
    .map(({ code, text }) => (code ? `<code>${escape(text)}</code>` : escape(text)))
    .join('');
export const Keyed = (key, values = null) =>
  ` data-say="${key}"${values === null ? '' : ` data-say-values="${escape(JSON.stringify(values))}"`}`;

// What the page shows beside the program's run: its texts glossed in
// English (#gloss) and its source (#source), where the page's script
// (web/page/source.js) marks where the run stands.
export function ProgramSideHtml(root, program) {
  const files = ProgramSources(root, program);
  const glosses = (program.gloss || []).map(
    ({ text, english }) =>
      `<tr data-text="${escape(text)}"><td lang="ru"><code>“${escape(text)}”</code></td><td>“${escape(english)}”</td></tr>`,
  );
  const defining = files.find((file) => file.routine);
  // The paragraph on the routine, in English, and what the page's script
  // needs to show it in another language (page/language.js).
  const about = { routine: program.routine, where: files.length > 1 ? '@source.where' : '', path: defining.path };
  return `<div class="beside">
<section id="gloss" aria-labelledby="gloss-title">
<h2 id="gloss-title"${Keyed('gloss.title')}>${English('gloss.title')}</h2>
<table>
<thead><tr><th scope="col"${Keyed('gloss.writes')}>${English('gloss.writes')}</th><th scope="col"${Keyed('gloss.english')}>${English('gloss.english')}</th></tr></thead>
<tbody>
${glosses.join('\n')}
</tbody>
</table>
</section>
<section id="source" aria-labelledby="source-title" data-routine="${escape(program.routine)}">
<h2 id="source-title"${Keyed('source.title')}>${English('source.title')}</h2>
<p${Keyed('source.about', about)}>${English('source.about', about)}</p>${program.note ? `\n<p id="source-note"${Keyed(`note.${program.name}`)}>${English(`note.${program.name}`)}</p>` : ''}
${files.map(FileHtml).join('\n')}
</section>
</div>
<link rel="stylesheet" href="source.css">
<link rel="stylesheet" href="calltree.css">`;
}
