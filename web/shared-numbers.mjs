// The numbers and names the programs and the page share, read from their
// one source, console/shared_numbers.hpp, for the site's build: it writes
// them into the site as shared-numbers.js, a script that defines
// SHARED_NUMBERS for the page (web/page/) and the worker (runner.js, and the
// programs' imports in library.js).
//
// The header keeps to a few plain forms; anything else there, or a fact
// not found, stops the build with the name of what is missing.
import { readFileSync } from 'node:fs';

function fail(what) {
  throw new Error(`console/shared_numbers.hpp: ${what} not found in the form web/shared-numbers.mjs reads`);
}

function one(text, pattern, what) {
  const found = pattern.exec(text);
  if (!found) fail(what);
  return found;
}

// `inline constexpr int <name> = <number>;`
function integer(text, name) {
  return Number(one(text, new RegExp(`inline constexpr int ${name} = (-?\\d+);`), name)[1]);
}

// `inline constexpr std::array<<type>, <n>> <name> = {{ ... }};`: the n
// entries, each the list of its fields as written.
function table(text, type, name, field) {
  const found = one(text, new RegExp(`std::array<${type}, (\\d+)> ${name} = \\{\\{([^;]*)\\}\\};`), name);
  const rows = [...found[2].matchAll(new RegExp(`\\{\\s*(${field}(?:,\\s*${field})*)\\s*\\}`, 'g'))].map((row) =>
    row[1].split(/,\s*/),
  );
  if (rows.length !== Number(found[1])) fail(`all ${found[1]} entries of ${name}`);
  return rows;
}

// `inline constexpr std::array<int, <n>> <name> = {<number>, ...};`
function numbers(text, name) {
  const found = one(text, new RegExp(`std::array<int, (\\d+)> ${name} = \\{([-\\d,\\s]*)\\};`), name);
  const list = found[2].split(',').map((n) => Number(n.trim()));
  if (list.length !== Number(found[1])) fail(`all ${found[1]} entries of ${name}`);
  return list;
}

// `enum class <name> : int { kOne = 1, kTwoMore = 2, ... };`: each
// enumerator's number by its name as written, kOne, kTwoMore.
function enumeration(text, name) {
  const body = one(text, new RegExp(`enum class ${name} : int \\{([^}]*)\\};`), name)[1];
  const codes = Object.fromEntries([...body.matchAll(/(k\w+) = (\d+)/g)].map((m) => [m[1], Number(m[2])]));
  if (Object.keys(codes).length === 0) fail(`the enumerators of ${name}`);
  return codes;
}

// An enumerator's name as the page has it: kTwoMore as two-more.
function pageName(enumerator) {
  return enumerator
    .slice(1)
    .replace(/[A-Z]/g, (capital) => `-${capital.toLowerCase()}`)
    .slice(1);
}

export function ReadSharedNumbers(headerPath) {
  const text = readFileSync(headerPath, 'utf8');
  const palette = table(text, 'Rgb', 'kPalette', '0x[0-9A-Fa-f]{2}').map((rgb) => rgb.map(Number));
  const codes = enumeration(text, 'DrawingKey');
  const keys = {};
  const keyNames = {};
  for (const [key, name, characters, named] of table(
    text,
    'DrawingKeyPress',
    'kDrawingKeys',
    '(?:DrawingKey::k\\w+|"[^"\\\\]*")',
  )) {
    const code = codes[key.replace('DrawingKey::', '')];
    if (code === undefined) fail(`the number of ${key}`);
    const unquote = (quoted) => quoted.slice(1, -1);
    keys[unquote(name)] = code;
    for (const c of unquote(characters)) keyNames[c] = unquote(name);
    if (unquote(named) !== '') keyNames[unquote(named)] = unquote(name);
  }
  // The panel's controls by name (no control, 0, has none).
  const controls = Object.fromEntries(
    Object.entries(enumeration(text, 'PanelControl'))
      .filter(([, code]) => code !== 0)
      .map(([enumerator, code]) => [pageName(enumerator), code]),
  );
  // The stages by number, from 0 on.
  const stages = [];
  for (const [enumerator, code] of Object.entries(enumeration(text, 'ProgressStage')))
    stages[code] = pageName(enumerator);
  if (stages.includes(undefined)) fail('the numbers of ProgressStage from 0 on');
  return {
    SCREEN_WIDTH: integer(text, 'kScreenWidth'),
    SCREEN_HEIGHT: integer(text, 'kScreenHeight'),
    PALETTE: palette,
    BREAK_SIGNAL: integer(text, 'kBreakSignal'),
    STOP_SIGNAL: integer(text, 'kStopSignal'),
    CANVAS_KEY_SIGNAL: integer(text, 'kCanvasKeySignal'),
    // A drawing's key by its name: the number the program is handed.
    DRAWING_KEYS: keys,
    // A key on the canvas (KeyboardEvent.key): the name of the drawing's key it presses.
    DRAWING_KEY_NAMES: keyNames,
    // The pace's slowest step (step 0 is full speed; each step slower halves
    // the rate), and its rate a second.
    PACE_SLOWEST_STEP: integer(text, 'kPaceSlowestStep'),
    PACE_SLOWEST_RATE: integer(text, 'kPaceSlowestRate'),
    // A control of the Recursion panel by its name: the number the program is handed.
    RECURSION_CONTROLS: controls,
    // The pen's colour, and the part of the picture a chosen activation
    // draws: still to come, and the rest dimmed (palette numbers).
    PEN_COLOUR: integer(text, 'kPenColour'),
    TO_DRAW_COLOUR: integer(text, 'kToDrawColour'),
    DIMMED_COLOUR: integer(text, 'kDimmedColour'),
    // The palette number of each depth, the outermost first, round and round.
    DEPTH_COLOURS: numbers(text, 'kDepthColours'),
    // What the page asks of the record of a figure's calls, by name.
    PICTURE_QUERIES: Object.fromEntries(
      Object.entries(enumeration(text, 'PictureQuery'))
        .filter(([, code]) => code !== 0)
        .map(([enumerator, code]) => [pageName(enumerator), code]),
    ),
    // A drawing's stage by the number the program tells it with: drawing, complete, stopped.
    PROGRESS_STAGES: stages,
  };
}

// The script of the site that defines SHARED_NUMBERS.
export function SharedNumbersScript(numbers) {
  return `// Made by web/build-site.mjs from console/shared_numbers.hpp: the numbers
// and names the programs and the page share.
'use strict';
var SHARED_NUMBERS = Object.freeze({
${Object.entries(numbers)
  .map(([name, value]) => `  ${name}: ${JSON.stringify(value)},`)
  .join('\n')}
});
`;
}
