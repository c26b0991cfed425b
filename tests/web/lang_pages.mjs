// The site's tests of its two languages: with ?lang=ru the index and every
// program's page show no English of their own (their visible texts, the
// buttons, aria-labels, titles, placeholders and pictures' texts), while a
// run is held at a call and once it has ended, and with ?lang=en no
// Russian (but the programs' own); the switch (#lang) changes the texts at
// once, the run going on as it stood, and the next page opened keeps the
// choice; with no choice the page follows the browser's languages; a page
// opened from the disk says it must be served in the language chosen.
//
// What the page shows of the programs themselves is theirs and is left
// out: the terminal's contents, the source, code, the programs' names, the
// routines' labels (Fib(n=6)), the tree's rows, the glosses' Russian, and
// the keys named as keyboards print them (Enter, Esc, Backspace, Ctrl-C).
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { PROGRAMS } from '../../web/programs.mjs';
import { TEXTS } from '../../web/page/texts.js';
import { Slide } from './timeline_pages.mjs';

const KEY = 'recursions-lang';
const NAMES = PROGRAMS.map((p) => p.name).sort((a, b) => b.length - a.length);

// The page's texts of its own: [{where, text}], from the visible text nodes
// and from the attributes of every element, the parts named above left out.
const PageTexts = (page, lang) =>
  page.evaluate((lang) => {
    const skipped = (element) =>
      element.closest(
        '#terminal *, #source pre, code, #lang, .calltree .label, #gloss td[lang="ru"], td[lang="ru"]',
      ) !== null ||
      // In English, what stands in Russian by design: the terminal.
      (lang === 'en' && element.closest('[lang="ru"]:not(html)') !== null && element.id !== 'terminal');
    const texts = [{ where: 'title', text: document.title }];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (node.textContent.trim() === '' || skipped(parent) || !parent.checkVisibility()) continue;
      texts.push({ where: `text of ${parent.tagName.toLowerCase()}#${parent.id}`, text: node.textContent });
    }
    for (const element of document.body.querySelectorAll('*')) {
      if (skipped(element)) continue;
      for (const attribute of ['aria-label', 'title', 'placeholder', 'alt']) {
        const value = element.getAttribute(attribute);
        if (value !== null && value.trim() !== '')
          texts.push({ where: `${attribute} of ${element.tagName.toLowerCase()}#${element.id}`, text: value });
      }
    }
    return texts;
  }, lang);

// The texts of `lang` that show the other language.
function Foreign(lang, texts) {
  return texts.filter(({ text }) => {
    let left = text;
    for (const name of NAMES) left = left.split(name).join(' ');
    left = left
      .replace(/[A-Za-z_]\w*\([^()]*\)( = \S+)?/g, ' ')
      .replace(/Ctrl[-+](C|D|Pause)|Alt\+[A-Z]|\b(Enter|Esc|Backspace|Alt)\b/g, ' ')
      .replace(/[\w./-]+\.(cpp|hpp)\b/g, ' ');
    return lang === 'ru' ? /[A-Za-z]{2,}/.test(left) : /[А-Яа-яЁё]/.test(left);
  });
}

async function CheckLanguage(failures, page, lang, what) {
  const shown = await page.evaluate(() => ({
    visible: document.body.checkVisibility(),
    html: document.documentElement.lang,
    terminal: document.getElementById('terminal') && document.getElementById('terminal').lang,
    gloss: document.getElementById('gloss') && document.getElementById('gloss').checkVisibility(),
    switch: document.getElementById('lang') && document.getElementById('lang').value,
    label: document.querySelector('label[for="lang"]') && document.querySelector('label[for="lang"]').textContent,
  }));
  if (!shown.visible) failures.push(`${what}: the page is out of sight`);
  if (shown.html !== lang) failures.push(`${what}: <html lang="${shown.html}">, not ${lang}`);
  if (shown.terminal !== null && shown.terminal !== 'ru')
    failures.push(`${what}: the terminal's lang ${shown.terminal}`);
  if (shown.gloss !== null && shown.gloss !== (lang === 'en'))
    failures.push(`${what}: the glosses ${shown.gloss ? 'shown' : 'hidden'} in ${lang}`);
  if (shown.switch !== lang) failures.push(`${what}: the switch shows ${shown.switch}`);
  if (shown.label !== TEXTS[lang]['lang.label']) failures.push(`${what}: the switch is labelled ${shown.label}`);
  const texts = await PageTexts(page, lang);
  if (texts.length < 5) failures.push(`${what}: only ${texts.length} texts found`);
  for (const { where, text } of Foreign(lang, texts).slice(0, 8))
    failures.push(`${what}: ${where} in ${lang === 'ru' ? 'English' : 'Russian'}: ${JSON.stringify(text)}`);
}

const State = (page) =>
  page.evaluate(() => ({
    state: document.body.dataset.state,
    held:
      document.getElementById('recursion').dataset.paused === 'true' &&
      document.getElementById('event').textContent !== '',
    events: document.getElementById('recursion').dataset.events,
    status: document.getElementById('status').textContent,
  }));

// Waits for `test` of the page's State.
async function WaitState(page, test, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const state = await State(page);
    if (test(state)) return state;
    if (Date.now() - start > timeout) throw new Error(`waited for the page, which stands at ${JSON.stringify(state)}`);
    await new Promise((done) => setTimeout(done, 20));
  }
}

// The program's run held at one of its first activations: Pause pressed as
// it waits for its first reply, which is typed then (or as it runs, for
// knighttour's long run; or once the run has ended, for Run again, where it
// asks for none). Returns the replies left.
async function Held(page, program, Type) {
  const answers = [...program.run.answers];
  const asks = answers.length > 0;
  let state = await WaitState(page, (s) => ['waiting', 'ended'].includes(s.state) || (!asks && s.state === 'running'));
  if (!asks && program.name !== 'knighttour') {
    await page.evaluate(() => window.recursions.terminal.focus());
    while ((state = await WaitState(page, (s) => ['waiting', 'ended'].includes(s.state))).state !== 'ended')
      await Type(page, '\n');
  }
  await page.click('#pause');
  // (A figure asks for all its replies before its first activation.)
  while (state.state === 'waiting' && !state.held && answers.length > 0) {
    await page.evaluate(() => window.recursions.terminal.focus());
    await Type(page, `${answers.shift()}\n`);
    await new Promise((done) => setTimeout(done, 100));
    state = await WaitState(page, (s) => s.held || ['waiting', 'ended'].includes(s.state));
  }
  state = await WaitState(page, (s) => s.held || s.state === 'ended');
  if (!state.held) {
    await page.click('#again');
    await WaitState(page, (s) => s.held);
  }
  return answers;
}

// On from a hold to the run's end: the replies left typed, Enter where the
// run waits for it; a run that would go on long is stopped.
async function ToTheEnd(page, program, answers, Type, Settle) {
  if (program.name === 'knighttour') {
    await page.click('#stop');
  } else {
    await page.click('#pause');
    while ((await Settle(page)) !== 'ended') {
      await page.evaluate(() => window.recursions.terminal.focus());
      await Type(page, answers.length > 0 ? `${answers.shift()}\n` : '\n');
    }
  }
  await WaitState(page, (s) => s.state === 'ended');
}

export function LanguageControls({ Type, Settle, site }) {
  return [
    [
      'languages: ?lang=ru shows no English of the page, ?lang=en no Russian, on the index and every page, held and ended',
      async (browser, origin, failures) => {
        const page = await browser.Page();
        // A browser that prefers the other language: the address decides.
        const browserLanguages = { ru: ['en-US', 'en'], en: ['ru-RU', 'ru'] };
        for (const lang of ['ru', 'en']) {
          await page.evaluateOnNewDocument((languages) => {
            Object.defineProperty(Navigator.prototype, 'languages', { get: () => languages });
          }, browserLanguages[lang]);
          await page.goto(`${origin}/index.html?lang=${lang}`);
          await CheckLanguage(failures, page, lang, `index.html?lang=${lang}`);
          const link = await page.$eval('a.name', (a) => a.getAttribute('href'));
          if (!link.endsWith(`?lang=${lang}`)) failures.push(`index.html?lang=${lang} links to ${link}`);
          for (const program of PROGRAMS) {
            const address = `${program.name}.html?lang=${lang}`;
            await page.goto(`${origin}/${address}`);
            try {
              const answers = await Held(page, program, Type);
              await CheckLanguage(failures, page, lang, `${address}, held`);
              await ToTheEnd(page, program, answers, Type, Settle);
              await CheckLanguage(failures, page, lang, `${address}, ended`);
            } catch (e) {
              failures.push(`${address}: ${e.message}`);
            }
          }
        }
        return page;
      },
    ],
    [
      'languages: the switch changes the texts at once while a run is held, the run as it was, and the next page keeps it',
      async (browser, origin, failures) => {
        const page = await browser.Page();
        try {
          await page.goto(`${origin}/fibonacci.html`);
          await CheckLanguage(failures, page, 'en', 'fibonacci.html');
          const fibonacci = PROGRAMS.find((p) => p.name === 'fibonacci');
          await Held(page, fibonacci, Type);
          await page.click('#step');
          const before = await WaitState(page, (s) => s.held && s.events === '2');
          const written = await page.evaluate(() => {
            window.notReloaded = true;
            return window.recursions.writtenLength();
          });
          // The switch is reached from the link before it with Tab.
          await page.focus('header a');
          await page.keyboard.press('Tab');
          const focused = await page.evaluate(() => document.activeElement.id);
          if (focused !== 'lang') failures.push(`Tab from the heading's link goes to #${focused}, not the switch`);
          await page.select('#lang', 'ru');
          await CheckLanguage(failures, page, 'ru', 'fibonacci.html switched to Russian');
          const after = await State(page);
          const same = await page.evaluate(() => ({
            page: window.notReloaded === true,
            written: window.recursions.writtenLength(),
          }));
          if (!same.page) failures.push('the page was loaded again');
          if (!after.held || after.events !== before.events || same.written !== written)
            failures.push(
              `the run switched: ${JSON.stringify({ after, written: same.written })}, not ${JSON.stringify({ before, written })}`,
            );
          if (after.status !== TEXTS.ru['status.held']) failures.push(`the status line switched: ${after.status}`);
          // The run goes on, its texts in Russian.
          await page.click('#step');
          await WaitState(page, (s) => s.held && s.events === '3');
          const event = await page.$eval('#event', (e) => e.textContent);
          if (!event.startsWith('Сейчас: ')) failures.push(`the event line after a step: ${event}`);
          await ToTheEnd(page, fibonacci, [], Type, Settle);
          await CheckLanguage(failures, page, 'ru', 'fibonacci.html switched, ended');
          // The next page, and the next visit, keep the choice.
          await page.goto(`${origin}/index.html`);
          await CheckLanguage(failures, page, 'ru', 'index.html after the switch');
          await page.goto(`${origin}/reverse.html`);
          await Settle(page);
          await CheckLanguage(failures, page, 'ru', 'reverse.html after the switch');
          // And back to English, kept as well.
          await page.select('#lang', 'en');
          await CheckLanguage(failures, page, 'en', 'reverse.html switched to English');
          await page.goto(`${origin}/index.html`);
          await CheckLanguage(failures, page, 'en', 'index.html after the switch back');
        } finally {
          await page.evaluate((key) => localStorage.removeItem(key), KEY).catch(() => {});
        }
        return page;
      },
    ],
    [
      'languages: going back in Russian, numbers grouped by spaces, and switched to English on the way without cutting it',
      async (browser, origin, failures) => {
        const page = await browser.Page();
        try {
          await page.goto(`${origin}/fibonacci.html?lang=ru`);
          await Settle(page);
          await page.evaluate(() => window.recursions.terminal.focus());
          // fibonacci 40: going back to near its end is long enough to show
          // the going line, even at the run's own speed.
          await Type(page, '40\n');
          await Settle(page);
          await page.waitForFunction(() => !document.getElementById('going-back').hidden, {
            timeout: 120000,
            polling: 50,
          });
          const last = Number(await page.evaluate(() => document.getElementById('timeline').max));
          const ru = (n) => n.toLocaleString('en-US').replace(/,/g, '\u00a0');
          const en = (n) => n.toLocaleString('en-US');
          const lines = () =>
            page.evaluate(() => ({
              numbers: document.getElementById('recursion-numbers').textContent,
              at: document.getElementById('timeline-at').textContent,
              going: document.getElementById('going').textContent,
              note: document.querySelector('#tree .calltree-note').textContent,
            }));
          const ended = await lines();
          const activations = Number(
            await page.evaluate(() => document.getElementById('recursion').dataset.activations),
          );
          if (ended.at !== `${ru(last)} из ${ru(last)}`) failures.push(`the timeline's line: ${ended.at}`);
          if (ended.numbers !== `Глубина сейчас: 0, наибольшая: 39, всего активаций: ${ru(activations)}.`)
            failures.push(`the panel's numbers: ${ended.numbers}`);
          if (!/^Дерево вызовов слишком велико.* не больше 5\u00a0000\. /.test(ended.note))
            failures.push(`the tree's note: ${ended.note}`);
          // Near its end: the longest way back.
          const target = last - 5;
          await Slide(page, target);
          await page.waitForFunction(() => document.getElementById('going').textContent !== '', {
            timeout: 10000,
            polling: 10,
          });
          const going = (await lines()).going;
          if (going !== `Возврат к событию ${ru(target)}…`) failures.push(`going back: ${going}`);
          await page.select('#lang', 'en');
          const switched = await lines();
          if (switched.going !== `Going back to event ${en(target)}…`)
            failures.push(`switched on the way: ${switched.going}`);
          await page.waitForFunction(
            (k) => {
              const panel = document.getElementById('recursion');
              return panel.dataset.paused === 'true' && Number(panel.dataset.events) === k;
            },
            { timeout: 120000, polling: 20 },
            target,
          );
          const there = await lines();
          const took = Number(await page.evaluate(() => document.getElementById('recursion').dataset.wentBackMs));
          if (there.at !== `${en(target)} of ${en(last)}`) failures.push(`there: ${there.at}`);
          if (took > 1000 && !new RegExp(`^Went back to event ${en(target)} in \\d+\\.\\d s\\.$`).test(there.going))
            failures.push(`there after ${took} ms: ${there.going}`);
          await page.select('#lang', 'ru');
          const back = await lines();
          if (took > 1000 && !new RegExp(`^Возврат к событию ${ru(target)} занял \\d+,\\d с\\.$`).test(back.going))
            failures.push(`there after ${took} ms, in Russian: ${back.going}`);
          if (back.at !== `${ru(target)} из ${ru(last)}`) failures.push(`there, in Russian: ${back.at}`);
        } finally {
          await page.evaluate((key) => localStorage.removeItem(key), KEY).catch(() => {});
        }
        return page;
      },
    ],
    [
      "languages: with no choice made the page follows the browser's languages, the first of Russian and English",
      async (browser, origin, failures) => {
        for (const [languages, lang] of [
          [['ru-RU', 'ru', 'en-US'], 'ru'],
          [['de-DE', 'ru', 'en'], 'ru'],
          [['de-DE', 'en-GB', 'ru'], 'en'],
          [['fr-FR'], 'en'],
        ]) {
          const page = await browser.Page();
          await page.evaluateOnNewDocument((languages) => {
            Object.defineProperty(Navigator.prototype, 'languages', { get: () => languages });
          }, languages);
          for (const address of ['index.html', 'prime.html']) {
            await page.goto(`${origin}/${address}`);
            if (address !== 'index.html') await Settle(page);
            await CheckLanguage(failures, page, lang, `${address} in a browser of ${languages.join(', ')}`);
          }
          await page.close();
        }
        return null;
      },
    ],
    [
      'languages: a page opened from the disk says in Russian that it must be served',
      async (browser, origin, failures) => {
        const page = await browser.Page();
        await page.goto(`${pathToFileURL(join(site, 'fibonacci.html')).href}?lang=ru`);
        await new Promise((done) => setTimeout(done, 1500));
        const shown = await page.evaluate(() => ({
          state: document.body.dataset.state,
          visible: document.body.checkVisibility(),
          lang: document.documentElement.lang,
          status: document.getElementById('status').textContent,
          code: Array.from(document.querySelectorAll('#status code'), (code) => code.textContent),
        }));
        if (
          shown.state !== 'unserved' ||
          !shown.visible ||
          shown.lang !== 'ru' ||
          !/^Эта страница работает/.test(shown.status) ||
          shown.code.join() !== 'make web-serve'
        )
          failures.push(`from the disk, ?lang=ru, the page shows ${JSON.stringify(shown)}`);
        return page;
      },
    ],
  ];
}
