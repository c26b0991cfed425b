// The site's pages checked by axe-core (web/node_modules/axe-core, put into
// the page by the test alone; the site does not ship it): the index, and each
// program's page twice, held at a call (Pause pressed before the replies:
// the panel shows a stack, the tree of calls a node, the run's views opened
// under it, the source its lines lit up, Back and the timeline) and once the
// run has ended. Any violation of
// impact moderate, serious or critical fails, told by its rule, its impact
// and the elements it found. Each program's terminal speaks Russian, in a
// page in English: it is marked lang="ru".
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { PROGRAMS } from '../../web/programs.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const AXE = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const FAILING = new Set(['moderate', 'serious', 'critical']);

// What the replies are, per program: those typed after Pause, before the
// run's first call; then those that bring the run to its end once it goes on
// (factorial 1587 ends by itself at the limit of its recursion, its stack
// 1586 deep; knighttour, which reads nothing and searches a long while, is
// stopped).
const RUNS = {
  polygons: { held: ['3\n', '4\n'], end: ['\n'] },
  circles: { held: ['3\n', '50\n'], end: ['\n'] },
  branches: { held: ['4\n'], end: ['\n'] },
  squares: { held: ['3\n'], end: ['\n'] },
  knighttrip: { query: '?draws=2+2+4+6+5+1+7+7+8+3+6+3+3+5', held: [], end: ['\n'] },
  knighttour: { held: [], stop: true },
  factorial: { held: ['1587\n'], end: [] },
  prime: { held: ['97\n'], end: ['\n'] },
  radix: { held: ['255\n', '16\n'], end: ['\n'] },
  ackermann: { held: ['2 3\n'], end: ['\n'] },
  fibonacci: { held: ['5\n'], end: ['\n'] },
  reverse: { held: ['5\n'], end: ['7\n', '0\n', '\n'] },
};

// Runs axe on the page as it stands; each failing rule, with the elements
// it found. What axe cannot decide and leaves to a person fails too ("to
// review"), but for two things it cannot know here: the contrast of text
// it finds overlapped (the terminal's rows, under its accessibility layer,
// and the source's lines scrolled out of its view), and levels deeper than
// 6 in the tree of calls (aria-level, which some screen readers tell of
// headings only up to 6; a tree is as deep as its recursion).
async function Violations(page) {
  const found = await page.evaluate(async () => {
    const results = await window.axe.run(document);
    const told = (result, review) => ({
      id: result.id,
      help: result.help,
      review,
      nodes: result.nodes
        .filter(
          (node) =>
            !review ||
            ![...node.any, ...node.all, ...node.none].every((check) => check.id === 'aria-level') ||
            !node.html.includes('role="treeitem"'),
        )
        .map((node) => ({ impact: node.impact || result.impact, target: node.target.flat().join(' ') })),
    });
    return [
      ...results.violations.map((result) => told(result, false)),
      ...results.incomplete.filter((result) => result.id !== 'color-contrast').map((result) => told(result, true)),
    ];
  });
  const lines = [];
  for (const result of found) {
    const nodes = result.nodes.filter((node) => FAILING.has(node.impact));
    for (const impact of FAILING) {
      const targets = nodes.filter((node) => node.impact === impact).map((node) => node.target);
      if (targets.length === 0) continue;
      const more = targets.length > 8 ? ` and ${targets.length - 8} more` : '';
      lines.push(
        `${result.id} (${impact}${result.review ? ', to review' : ''}: ${result.help}): ${targets.slice(0, 8).join(', ')}${more}`,
      );
    }
  }
  return lines;
}

// The source's line numbers, the one text the pages' styles draw
// (::before), which axe does not read: against the background of their
// line, as contrasting as the text of its size must be (4.5 to 1), on a line
// of each kind (of the routine or not, lit up or not).
async function LineNumbers(page) {
  return page.evaluate(() => {
    const rgb = (colour) => colour.match(/[\d.]+/g).map(Number);
    const luminance = ([r, g, b]) => {
      const linear = (c) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const background = (element) => {
      for (let at = element; at !== null; at = at.parentElement) {
        const colour = rgb(getComputedStyle(at).backgroundColor);
        if (colour.length < 4 || colour[3] > 0) return colour;
      }
      return [255, 255, 255];
    };
    const seen = new Set();
    const low = [];
    for (const line of document.querySelectorAll('#source .line')) {
      if (seen.has(line.className)) continue;
      seen.add(line.className);
      const [lighter, darker] = [
        luminance(rgb(getComputedStyle(line, '::before').color)),
        luminance(background(line)),
      ].sort((a, b) => b - a);
      const ratio = (lighter + 0.05) / (darker + 0.05);
      if (ratio < 4.5) low.push(`the line numbers of "${line.className}" lines contrast ${ratio.toFixed(2)} to 1`);
    }
    return low;
  });
}

// The pages checked, with axe put in.
const checked = new WeakSet();

async function Check(page, failures, where) {
  if (!checked.has(page)) {
    if (await page.evaluate(() => typeof window.axe !== 'undefined')) failures.push('the site ships axe');
    await page.addScriptTag({ content: AXE });
    checked.add(page);
  }
  for (const line of await Violations(page)) failures.push(`${where}: ${line}`);
  for (const line of await LineNumbers(page)) failures.push(`${where}: ${line}`);
}

// A button pressed from the keyboard (where the page lays itself out as it
// loads, a click may land before the button is in place).
async function Press(page, selector) {
  await page.focus(selector);
  await page.keyboard.press('Enter');
}

export function AxeControls({ Type, Settle, Ended }) {
  const Focus = (page) => page.evaluate(() => window.recursions.terminal.focus());
  const program = async (name, failures, browser, origin, size) => {
    const run = RUNS[name];
    const page = await browser.Page();
    if (size) await page.setViewport(size);
    await page.goto(`${origin}/${name}.html${run.query || ''}`);
    await page.waitForFunction(() => document.body.dataset.state !== 'starting', { polling: 20 });
    const lang = await page.evaluate(() => document.getElementById('terminal').closest('[lang]').lang);
    if (lang !== 'ru') failures.push(`the terminal's language is ${JSON.stringify(lang)}, not "ru"`);
    // Held at a call: Pause, then the replies, or, for a program that reads
    // none before its calls, the run again.
    await Press(page, '#pause');
    if (run.held.length === 0) {
      await page
        .waitForFunction(() => document.getElementById('recursion').dataset.paused === 'true', {
          timeout: 30000,
          polling: 20,
        })
        .catch(() => {});
      await Press(page, '#again');
    }
    await Focus(page);
    for (const reply of run.held) {
      await Settle(page);
      await Type(page, reply);
    }
    const held = await page
      .waitForFunction(
        () =>
          document.getElementById('recursion').dataset.paused === 'true' &&
          document.querySelector('#stack > li') !== null &&
          document.querySelector('#tree .node') !== null &&
          !document.getElementById('going-back').hidden,
        { timeout: 30000, polling: 20 },
      )
      .then(
        () => true,
        () => false,
      );
    if (!held) {
      const shown = await page.evaluate(() => {
        const panel = document.getElementById('recursion');
        return `paused ${panel.dataset.paused}, ${panel.dataset.events} events, ${document.querySelectorAll('#stack > li').length} rows, ${document.querySelectorAll('#tree .node').length} nodes, status ${JSON.stringify(document.getElementById('status').textContent)}`;
      });
      failures.push(`the run was not held at a call with its stack and tree shown (${shown})`);
      return page;
    }
    // The run's views under the tree opened, by their headings.
    for (const view of ['overview', 'counts', 'depth-plot']) await Press(page, `#${view} > summary`);
    await Check(page, failures, 'held at a call');
    // Then on to the end.
    if (run.stop) {
      await Press(page, '#stop');
    } else {
      await Press(page, '#pause');
      await Focus(page);
      for (const reply of run.end) {
        if ((await Settle(page, 60000)) === 'ended') break;
        await Type(page, reply);
      }
    }
    await Ended(page, 60000);
    // Once Back and the timeline are offered for the run done.
    await page
      .waitForFunction(() => !document.getElementById('going-back').hidden, { timeout: 5000, polling: 20 })
      .catch(() => {});
    await Check(page, failures, 'ended');
    return page;
  };
  return [
    [
      'axe: the index',
      async (browser, origin, failures) => {
        const page = await browser.Page();
        await page.goto(`${origin}/index.html`);
        await Check(page, failures, 'the index');
        return page;
      },
    ],
    ...PROGRAMS.map((p) => [
      `axe: ${p.name} held at a call and ended`,
      (browser, origin, failures) => program(p.name, failures, browser, origin),
    ]),
    // On a wide screen the canvas is drawn twice its size, and the panel
    // beside it is narrower than the stack's rows.
    [
      'axe: squares at 2560 x 1440 held at a call and ended',
      (browser, origin, failures) => program('squares', failures, browser, origin, { width: 2560, height: 1440 }),
    ],
  ];
}
