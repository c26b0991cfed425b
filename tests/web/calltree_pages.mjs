// The tree of calls (web/calltree.js) drawn in a page of the site from
// event lists worked out here: one element a node with its entry event,
// the labels, the open path, going back to an event, selecting a node by
// click and by keyboard, the cap, and the page answering while it grows (a
// few hundred nodes drawn a frame).
import { AckermannEvents, FibEvents, ReverseEvents } from './call_events.mjs';

// A page of the site with the tree's script, and an empty #tree.
async function TreePage(browser, origin) {
  const page = await browser.Page();
  await page.goto(`${origin}/index.html`);
  await page.addStyleTag({ url: `${origin}/calltree.css` });
  await page.addScriptTag({ url: `${origin}/calltree.js` });
  await page.evaluate(() => {
    const tree = document.createElement('div');
    tree.id = 'tree';
    document.body.prepend(tree);
  });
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
        openEdges: document.querySelectorAll('#tree .edges path.open').length,
        note: document.querySelector('#tree .calltree-note').textContent,
        tooLarge: document.getElementById('tree').dataset.tooLarge === 'true',
        svgShown: shown(document.querySelector('#tree svg')),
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
      if (!shown.tooLarge || shown.svgShown || !shown.note.includes('too large to draw: 287 activations'))
        failures.push(`beyond the cap: ${JSON.stringify(shown.note)}, drawn ${shown.svgShown}`);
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
];
