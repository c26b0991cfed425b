// The tree of calls (web/page/calltree.js) drawn in a page of the site
// from event lists worked out here: one element a node with its entry
// event, the labels, the open path, going back to an event, selecting a
// node by click and by keyboard, the cap, and the page answering while it
// grows (a hundred nodes drawn a frame); the call shown kept in the tree's
// box, the tree as a screen reader is told it, and every argument of a
// long label in view.
import { AckermannEvents, FibEvents, ReverseEvents, SquaresEvents } from './call_events.mjs';

// A page of the site with the tree's module (handed to the test as
// window.CallTree), and an empty #tree, `width` wide if given.
async function TreePage(browser, origin, width = null) {
  const page = await browser.Page();
  await page.goto(`${origin}/index.html`);
  await page.addStyleTag({ url: `${origin}/calltree.css` });
  await page.addScriptTag({
    type: 'module',
    content: `import * as CallTree from '${origin}/page/calltree.js'; window.CallTree = CallTree;`,
  });
  await page.waitForFunction(() => window.CallTree !== undefined);
  await page.evaluate((wide) => {
    const tree = document.createElement('div');
    tree.id = 'tree';
    if (wide !== null) tree.style.width = wide;
    document.body.prepend(tree);
  }, width);
  return page;
}

// Draws the events with the given cap; returns what #tree shows.
async function Draw(page, events, cap, at = null) {
  return page.evaluate(
    (list, most, k) => {
      window.selected = [];
      window.drawn = window.CallTree.create(document.getElementById('tree'), {
        cap: most,
        onSelect: (event) => window.selected.push(event),
      });
      window.drawn.addAll(list);
      window.drawn.flush();
      if (k !== null) window.drawn.showAt(k);
      const shown = (item) => getComputedStyle(item).display !== 'none';
      return {
        nodes: Array.from(document.querySelectorAll('#tree [data-event]'), (node) => ({
          event: Number(node.dataset.event),
          label: node.textContent,
          open: node.classList.contains('open'),
          shown: shown(node),
        })),
        // The lines drawn bright: those from an open node's caller to it.
        openEdges: Array.from(document.querySelectorAll('#tree .node'), (node) =>
          getComputedStyle(node, '::before'),
        ).filter((line) => line.content !== 'none' && line.borderLeftColor === 'rgb(255, 255, 85)').length,
        note: document.querySelector('#tree .calltree-note').textContent,
        tooLarge: document.getElementById('tree').dataset.tooLarge === 'true',
        treeShown: shown(document.querySelector('#tree [role="tree"]')),
      };
    },
    events,
    cap,
    at,
  );
}

function Expect(failures, what, actual, expected) {
  if (JSON.stringify(actual) !== JSON.stringify(expected))
    failures.push(`${what}: ${JSON.stringify(actual)}, not ${JSON.stringify(expected)}`);
}

// Of each event, the entry event of the activation it is of: its own entry,
// or the entry of the one that holds a value or returns.
function Owners(events) {
  const open = [];
  return events.map((event, k) => {
    if (event.type === 'enter') open.push(k);
    return event.type === 'return' ? open.pop() : open[open.length - 1];
  });
}

// The tree's treeitems shown, as a screen reader is told them: the level,
// the name, and whether expanded.
function Told(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('#tree [role="tree"] [role="treeitem"]'))
      .filter((item) => item.checkVisibility())
      .map((item) => [
        Number(item.getAttribute('aria-level')),
        item.getAttribute('aria-label'),
        item.getAttribute('aria-expanded'),
      ]),
  );
}

const entries = (events) => events.flatMap((event, i) => (event.type === 'enter' ? [i] : []));

export const CALLTREE_CONTROLS = [
  [
    'the tree of calls: fibonacci 6, ackermann 1 1, reverse of 3 numbers, going back, selecting, the cap',
    async (browser, origin, failures) => {
      const page = await TreePage(browser, origin);
      // fibonacci 6: 15 nodes, each with its entry event, all returned.
      const fib = FibEvents(6);
      let shown = await Draw(page, fib, 5000);
      Expect(
        failures,
        'fibonacci 6: the entry events',
        shown.nodes.map((node) => node.event),
        entries(fib),
      );
      Expect(
        failures,
        'fibonacci 6: the first labels',
        shown.nodes.slice(0, 4).map((node) => node.label),
        ['Fib(n=6) = 8', 'Fib(n=4) = 3', 'Fib(n=2) = 1', 'Fib(n=3) = 2'],
      );
      Expect(
        failures,
        'fibonacci 6: labels with a result',
        shown.nodes.filter((node) => / = \d+$/.test(node.label)).length,
        15,
      );
      Expect(failures, 'fibonacci 6: open at the end', shown.nodes.filter((node) => node.open).length, 0);
      Expect(failures, 'fibonacci 6: the note', shown.note, '15 activations.');
      // Just after the first return (event 3): three nodes shown, two open.
      shown = await Draw(page, fib, 5000, 3);
      Expect(
        failures,
        'fibonacci 6 at event 3: the nodes shown',
        shown.nodes.filter((node) => node.shown).map((node) => [node.label, node.open]),
        [
          ['Fib(n=6)', true],
          ['Fib(n=4)', true],
          ['Fib(n=2) = 1', false],
        ],
      );
      Expect(failures, 'fibonacci 6 at event 3: the lines of the open path', shown.openEdges, 1);
      Expect(failures, 'fibonacci 6 at event 3: the note', shown.note, '3 activations.');
      // ackermann 1 1.
      shown = await Draw(page, AckermannEvents(1, 1), 5000);
      Expect(
        failures,
        'ackermann 1 1',
        shown.nodes.map((node) => node.label),
        ['Ackermann(m=1, n=1) = 3', 'Ackermann(m=1, n=0) = 2', 'Ackermann(m=0, n=1) = 2', 'Ackermann(m=0, n=2) = 3'],
      );
      // reverse of 3 numbers, then 0; while the last is open, all four are.
      const reverse = ReverseEvents([5, 7, -3, 0]);
      shown = await Draw(page, reverse, 5000, reverse.length - 5);
      Expect(
        failures,
        'reverse of 3 numbers at the deepest',
        shown.nodes.map((node) => [node.label, node.open]),
        [
          ['EchoReversed() v=5', true],
          ['EchoReversed() v=7', true],
          ['EchoReversed() v=-3', true],
          ['EchoReversed() v=0', true],
        ],
      );
      Expect(failures, 'reverse of 3 numbers: the open path', shown.openEdges, 3);
      // Selecting: a click, and Enter after moving down by keyboard.
      await Draw(page, fib, 5000);
      await page.click('#tree [data-event="2"]');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press(' ');
      Expect(failures, 'the entry events selected', await page.evaluate(() => window.selected), [2, 4, 1]);
      Expect(
        failures,
        'the focusable nodes',
        await page.evaluate(() => document.querySelectorAll('#tree [tabindex="0"]').length),
        1,
      );
      // The cap: fibonacci 12 has 287 activations.
      shown = await Draw(page, FibEvents(12), 100);
      if (!shown.tooLarge || shown.treeShown || !shown.note.includes('too large to draw: 287 activations'))
        failures.push(`beyond the cap: ${JSON.stringify(shown.note)}, drawn ${shown.treeShown}`);
      Expect(failures, 'the nodes kept in the page beyond the cap', shown.nodes.length, 0);
      // Growing by events as a run reports them: the page answers in between.
      const slowest = await page.evaluate(
        (list) =>
          new Promise((done) => {
            const tree = window.CallTree.create(document.getElementById('tree'));
            let at = 0;
            let worst = 0;
            let last = performance.now();
            const more = () => {
              const now = performance.now();
              worst = Math.max(worst, now - last);
              last = now;
              for (let i = 0; i < 2000 && at < list.length; i += 1) tree.add(list[at++]);
              if (at < list.length) requestAnimationFrame(more);
              else tree.whenDrawn(() => done({ worst, nodes: document.querySelectorAll('#tree [data-event]').length }));
            };
            requestAnimationFrame(more);
          }),
        FibEvents(17),
      );
      Expect(failures, 'fibonacci 17 drawn whole', slowest.nodes, 3193);
      if (slowest.worst > 500) failures.push(`a frame took ${Math.round(slowest.worst)} ms while the tree grew`);
      return page;
    },
  ],
  [
    'the tree of calls keeps the call shown in its box: fibonacci 12 at event 280, and at each event stepped through',
    async (browser, origin, failures) => {
      const page = await TreePage(browser, origin, '30rem');
      const fib = FibEvents(12);
      const owners = Owners(fib);
      await Draw(page, fib, 5000);
      // Shows event k; says whether the label of its activation is inside
      // the tree's box, marked, and whether the box scrolled when the label
      // was inside it already.
      const show = (k) =>
        page.evaluate(
          (event, entry) => {
            const box = document.getElementById('tree');
            const before = box.scrollTop;
            const pageBefore = window.scrollY;
            window.drawn.showAt(event);
            const outer = box.getBoundingClientRect();
            const top = outer.top + box.clientTop;
            const left = outer.left + box.clientLeft;
            const label = box.querySelector(`[data-event="${entry}"] .label`).getBoundingClientRect();
            // Where the label stands in the box's content, and so whether
            // it was in view before.
            const from = label.top - top + box.scrollTop;
            const wasIn = from >= before && from + label.height <= before + box.clientHeight;
            return {
              inside:
                label.top >= top - 0.5 &&
                label.bottom <= top + box.clientHeight + 0.5 &&
                label.left >= left - 0.5 &&
                label.right <= left + box.clientWidth + 0.5,
              needless: wasIn && box.scrollTop !== before,
              page: window.scrollY !== pageBefore,
              at: Array.from(box.querySelectorAll('.node.at'), (node) => Number(node.dataset.event)),
              scrolls: box.scrollHeight > box.clientHeight * 3,
            };
          },
          k,
          owners[k],
        );
      let shown = await show(280);
      if (!shown.scrolls) failures.push("fibonacci 12: the tree's box does not scroll");
      Expect(
        failures,
        'fibonacci 12 at event 280: the call shown in the box, marked',
        [shown.inside, shown.at],
        [true, [owners[280]]],
      );
      shown = await show(3);
      Expect(failures, 'fibonacci 12 back at event 3: the call shown in the box', shown.inside, true);
      const out = [];
      for (let k = 0; k < fib.length; k += 1) {
        shown = await show(k);
        if (!shown.inside || shown.needless || shown.page || shown.at[0] !== owners[k])
          out.push(
            `${k}${shown.inside ? '' : ' out of view'}${shown.needless ? ' scrolled needlessly' : ''}${shown.page ? ' the page scrolled' : ''}`,
          );
      }
      if (out.length > 0) failures.push(`stepping through fibonacci 12, at events ${out.slice(0, 10).join(', ')}`);
      return page;
    },
  ],
  [
    'the tree of calls as a screen reader is told it: treeitems with their levels, named with their labels, open or returned at the event shown',
    async (browser, origin, failures) => {
      const page = await TreePage(browser, origin);
      await Draw(page, FibEvents(6), 5000, 3);
      Expect(failures, 'fibonacci 6 at event 3', await Told(page), [
        [1, 'Fib(n=6), open', 'true'],
        [2, 'Fib(n=4), open', 'true'],
        [3, 'Fib(n=2) = 1, returned', null],
      ]);
      await page.evaluate(() => window.drawn.showAt(null));
      Expect(failures, 'fibonacci 6 at its end: the first three', (await Told(page)).slice(0, 3), [
        [1, 'Fib(n=6) = 8, returned', 'true'],
        [2, 'Fib(n=4) = 3, returned', 'true'],
        [3, 'Fib(n=2) = 1, returned', null],
      ]);
      // Calls with no result: the same label open and returned.
      const reverse = ReverseEvents([5, 7, -3, 0]);
      const told = (v, level, state) => [level, `EchoReversed() v=${v}, ${state}`, level < 4 ? 'true' : null];
      await Draw(page, reverse, 5000, 7);
      Expect(failures, 'reverse at its deepest', await Told(page), [
        told(5, 1, 'open'),
        told(7, 2, 'open'),
        told(-3, 3, 'open'),
        told(0, 4, 'open'),
      ]);
      for (const [k, states] of [
        [null, ['returned', 'returned', 'returned', 'returned']],
        [9, ['open', 'open', 'returned', 'returned']],
        [7, ['open', 'open', 'open', 'open']],
      ]) {
        await page.evaluate((event) => window.drawn.showAt(event), k);
        Expect(
          failures,
          `reverse at event ${k}`,
          await Told(page),
          [5, 7, -3, 0].map((v, i) => told(v, i + 1, states[i])),
        );
      }
      Expect(
        failures,
        'the treeitems that take the focus',
        await page.evaluate(() => document.querySelectorAll('#tree [role="treeitem"][tabindex="0"]').length),
        1,
      );
      return page;
    },
  ],
  [
    "the tree of calls shows every argument of squares' NestSquares in the panel's width, a long label over more lines",
    async (browser, origin, failures) => {
      const squares = SquaresEvents([0, 0, 400, 0, 400, 400, 0, 400], 12);
      // #tree as wide as in the panel at its narrowest and at its widest.
      for (const width of ['20rem', '38rem']) {
        const page = await TreePage(browser, origin, width);
        for (const k of [null, 12]) {
          await Draw(page, squares, 5000, k);
          const shown = await page.evaluate(() => {
            const box = document.getElementById('tree');
            const right = box.getBoundingClientRect().left + box.clientLeft + box.clientWidth;
            const labels = Array.from(box.querySelectorAll('.node .label'));
            return {
              wide: [box.scrollWidth, box.clientWidth],
              cut: labels.filter((label) => label.getBoundingClientRect().right > right + 0.5).length,
              levels: labels.filter((label) => /, level=\d+\)$/.test(label.textContent)).length,
              lefts: labels.map((label) => label.getBoundingClientRect().left),
            };
          });
          if (shown.wide[0] > shown.wide[1])
            failures.push(`${width}, at ${k}: the tree scrolls sideways, ${shown.wide.join(' > ')}`);
          Expect(failures, `${width}, at ${k}: the labels past the box's right edge`, shown.cut, 0);
          Expect(failures, `${width}, at ${k}: the labels ending in level=`, shown.levels, 13);
          // Each call still one step to the right of its caller.
          if (!shown.lefts.every((left, i) => i === 0 || left > shown.lefts[i - 1]))
            failures.push(
              `${width}, at ${k}: the calls not each to the right of its caller: ${shown.lefts.join(', ')}`,
            );
        }
        await page.close();
      }
      return null;
    },
  ],
];
