// The site's own texts in English and in Russian (web/page/texts.js): each
// language has every text, none empty, with the same placeholders and code;
// the language chosen from the address, the choice kept and the browser's
// languages; numbers, counts, the status line and the drawing's progress
// line in Russian.
//     node --test tests/web/texts_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  ChosenLanguage,
  CountForm,
  EventLine,
  LANGUAGES,
  ProgressText,
  StackRow,
  TEXTS,
  Text,
} from '../../web/page/texts.js';
import { Grouped } from '../../web/page/rules.js';
import { StatusText } from '../../web/page/status.js';
import { InitialState, NO_PANEL } from '../../web/page/store.js';
import { PROGRAMS } from '../../web/programs.mjs';

const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const code = (text) => text.split('`').filter((piece, i) => i % 2 === 1);

test('every text in both languages, none empty, the same placeholders and code in each', () => {
  assert.deepEqual(LANGUAGES, ['en', 'ru']);
  const keys = new Set([...Object.keys(TEXTS.en), ...Object.keys(TEXTS.ru)]);
  assert.ok(keys.size > 50, `only ${keys.size} texts`);
  for (const key of keys) {
    for (const lang of LANGUAGES) {
      assert.equal(typeof TEXTS[lang][key], 'string', `${key} missing in ${lang}`);
      assert.notEqual(TEXTS[lang][key].trim(), '', `${key} empty in ${lang}`);
      assert.equal(
        code(TEXTS[lang][key]).length * 2 + 1,
        TEXTS[lang][key].split('`').length,
        `${key}: a \` unclosed in ${lang}`,
      );
    }
    assert.deepEqual(placeholders(TEXTS.ru[key]), placeholders(TEXTS.en[key]), `the placeholders of ${key}`);
    // Code is code in either language (the Russian may quote more of it).
    for (const piece of code(TEXTS.en[key])) assert.ok(code(TEXTS.ru[key]).includes(piece), `${key}: ${piece}`);
  }
  // The Russian is Russian: each text that is not only code, numbers or
  // the languages' own names has Cyrillic letters.
  for (const [key, text] of Object.entries(TEXTS.ru)) {
    if (key.startsWith('lang.') || key === 'index.alt') continue;
    assert.match(text.replace(/`[^`]*`/g, ''), /[а-яё]/i, `${key} in Russian: ${text}`);
  }
});

test("the programs' own words in English are those of programs.json, and every program has them in Russian", () => {
  for (const program of PROGRAMS) {
    assert.equal(TEXTS.en[`about.${program.name}`], program.about, program.name);
    assert.ok(TEXTS.ru[`about.${program.name}`], program.name);
    if (program.picture) assert.equal(TEXTS.en[`caption.${program.name}`], program.picture.caption, program.name);
    if (program.note) assert.equal(TEXTS.en[`note.${program.name}`], program.note, program.name);
    assert.equal(program.picture !== undefined, `caption.${program.name}` in TEXTS.ru, program.name);
    assert.equal(program.note !== undefined, `note.${program.name}` in TEXTS.ru, program.name);
  }
});

test('the language: the address, else the choice kept, else the first of Russian and English among the browser languages', () => {
  for (const [search, stored, languages, lang] of [
    ['?lang=ru', null, ['en-US'], 'ru'],
    ['?lang=en', 'ru', ['ru-RU'], 'en'],
    ['?draws=1+2&lang=ru', 'en', ['en'], 'ru'],
    ['?lang=de', 'ru', ['en'], 'ru'],
    ['', 'en', ['ru-RU', 'ru'], 'en'],
    ['', null, ['ru-RU', 'en-US'], 'ru'],
    ['', null, ['de-DE', 'ru', 'en'], 'ru'],
    ['', null, ['de-DE', 'en-GB', 'ru'], 'en'],
    ['', null, ['fr'], 'en'],
    ['', null, [], 'en'],
    ['', 'xx', undefined, 'en'],
  ])
    assert.equal(ChosenLanguage(search, stored, languages), lang, JSON.stringify([search, stored, languages]));
});

test('numbers grouped by commas in English and by no-break spaces in Russian; counts in their Russian forms', () => {
  for (const [n, en, ru] of [
    [0, '0', '0'],
    [999, '999', '999'],
    [1234, '1,234', '1\u00a0234'],
    [38010697, '38,010,697', '38\u00a0010\u00a0697'],
    [1e12, '1,000,000,000,000', '1\u00a0000\u00a0000\u00a0000\u00a0000'],
  ]) {
    assert.equal(Grouped(n), en);
    assert.equal(Grouped(n, 'en'), en);
    assert.equal(Grouped(n, 'ru'), ru);
  }
  const forms = (lang, ns) => ns.map((n) => CountForm(lang, n));
  assert.deepEqual(forms('ru', [1, 2, 4, 5, 11, 12, 14, 21, 22, 25, 101, 111, 1024]), [
    'one',
    'few',
    'few',
    'many',
    'many',
    'many',
    'many',
    'one',
    'few',
    'many',
    'one',
    'many',
    'few',
  ]);
  assert.deepEqual(forms('en', [1, 2, 21]), ['one', 'many', 'many']);
  assert.equal(
    Text('ru', 'source.about', { routine: 'Fib', where: '@source.where', path: 'a.cpp' }).includes(' (в `a.cpp`)'),
    true,
  );
});

test('the status line in Russian and in English', () => {
  const state = (patch) => ({ ...InitialState(), ...patch });
  for (const [patch, en, ru] of [
    [{}, 'Starting.', 'Запуск.'],
    [{ phase: 'ended', exitCode: 3 }, 'The run ended with exit code 3.', 'Выполнение завершилось с кодом выхода 3.'],
    [
      { phase: 'ended' },
      'The program stopped: it could not run on.',
      'Программа остановлена: она не смогла продолжить работу.',
    ],
    [
      { phase: 'running', graphics: 'open', pace: { stage: 'drawing', paused: false, callsPerSecond: 64 } },
      'Drawing at 64 calls a second.',
      'Рисует со скоростью 64 вызова в секунду.',
    ],
    [
      { phase: 'running', graphics: 'open', pace: { stage: 'drawing', paused: true, callsPerSecond: 0 } },
      'Drawing, paused (at full speed when it goes on).',
      'Рисование на паузе (продолжится на полной скорости).',
    ],
    [
      { phase: 'running', panel: { ...NO_PANEL, paused: true, event: 'entered Fib(n=3)' } },
      'Paused at a call: Step goes one event on, Go on runs on.',
      'Пауза на вызове: «Шаг» — на одно событие дальше, «Дальше» — продолжить.',
    ],
  ]) {
    assert.equal(StatusText(state(patch)), en);
    assert.equal(StatusText(state({ ...patch, lang: 'en' })), en);
    assert.equal(StatusText(state({ ...patch, lang: 'ru' })), ru);
  }
});

test("a figure's progress line in Russian, word for word as the program says it in English", () => {
  for (const [en, ru] of [
    [
      'polygons: 12 of 40 drawn (30%), depth 3, paused, 64 calls/s | Space go on, . one more, - slower, + faster',
      'polygons: нарисовано 12 из 40 (30%), глубина 3, пауза, 64 выз./с | пробел — дальше, . — ещё одну, - — медленнее, + — быстрее',
    ],
    [
      'circles: 341 of 341 drawn (100%), complete | Enter ends',
      'circles: нарисовано 341 из 341 (100%), готово | Enter завершает',
    ],
    ['branches: 7 drawn, stopped by a run-time error', 'branches: нарисовано 7, остановлено ошибкой выполнения'],
    [
      'squares: 1 of 5 drawn (20%) | Space pause, - slower, + faster',
      'squares: нарисовано 1 из 5 (20%) | пробел — пауза, - — медленнее, + — быстрее',
    ],
    ['', ''],
  ]) {
    assert.equal(ProgressText('en', en), en);
    assert.equal(ProgressText('ru', en), ru);
  }
});

test("the Recursion panel's event line and the stack's folded row in Russian; the labels as the program writes them", () => {
  for (const [event, en, ru] of [
    ['entered Fib(n=3)', 'At: entered Fib(n=3)', 'Сейчас: вход в Fib(n=3)'],
    ['holds EchoReversed() v=5', 'At: holds EchoReversed() v=5', 'Сейчас: значение в EchoReversed() v=5'],
    ['returns Fib(n=1) = 1', 'At: returns Fib(n=1) = 1', 'Сейчас: возврат из Fib(n=1) = 1'],
  ]) {
    assert.equal(EventLine('en', event), en);
    assert.equal(EventLine('ru', event), ru);
  }
  for (const [row, ru] of [
    ['… 1,234 more …', '… ещё 1\u00a0234 …'],
    ['… 7 more …', '… ещё 7 …'],
    ['Fib(n=3)', 'Fib(n=3)'],
  ]) {
    assert.equal(StackRow('en', row), row);
    assert.equal(StackRow('ru', row), ru);
  }
});
