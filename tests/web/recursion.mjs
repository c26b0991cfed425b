// The Recursion panel's tests (web/page/panel.js), run by run.mjs among its
// controls, with its helpers: stepping fibonacci 5 event by event from its
// first event, a pause pressed at the prompt holding the run before its
// first activation (on a figure too, before its drawing), the numbers in
// #recursion, the middle of a deep stack folded, the canvas's pace set before
// the drawing, and the same bytes and
// pixels with the panel open as with it closed.

// The events of Fib(n), as its definition makes them, with the stack the
// panel shows at each: the activation entered on top, and at a return the
// activation returning, still on top.
function FibEvents(n) {
  const events = [];
  const stack = [];
  const fib = (k) => {
    const label = `Fib(n=${k})`;
    stack.push(label);
    events.push({ event: `At: entered ${label}`, rows: [...stack] });
    let result = 1;
    if (k !== 1 && k !== 2) {
      const first = fib(k - 2);
      result = first + fib(k - 1);
    }
    events.push({ event: `At: returns ${label} = ${result}`, rows: [...stack] });
    stack.pop();
    return result;
  };
  fib(n);
  return events;
}

async function Panel(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('recursion');
    return {
      depth: panel.dataset.depth,
      deepest: panel.dataset.deepest,
      activations: panel.dataset.activations,
      events: Number(panel.dataset.events),
      paused: panel.dataset.paused,
      event: document.getElementById('event').textContent,
      rows: Array.from(document.querySelectorAll('#stack > li'), (item) => item.textContent),
      numbers: document.getElementById('recursion-numbers').textContent,
    };
  });
}

// Waits until the panel stands paused at event `k`.
async function PausedAt(page, k, timeout = 10000) {
  await page.waitForFunction(
    `(() => { const panel = document.getElementById('recursion');
    return panel.dataset.paused === 'true' && Number(panel.dataset.events) === ${k}; })()`,
    { timeout, polling: 20 },
  );
  return Panel(page);
}

const Focus = (page) => page.evaluate(() => window.recursions.terminal.focus());

export function RecursionControls({
  Open,
  Type,
  Settle,
  Ended,
  Compare,
  CanvasPicture,
  CanvasKey,
  NativePicture,
  RunNative,
}) {
  return [
    [
      'the panel: fibonacci 5 paused at the prompt and stepped through every event',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'fibonacci');
        const open = await page.evaluate(() => document.getElementById('recursion').open);
        if (!open) failures.push('the panel is not open by default');
        await page.click('#pause');
        await Focus(page);
        await Type(page, '5\n');
        const expected = FibEvents(5);
        // Held before anything of the recursion ran on: at its first entry.
        let shown = await PausedAt(page, 1);
        Compare(failures, 'the activations at the first event', shown.activations, '1');
        Compare(failures, 'the event shown first', shown.event, expected[0].event);
        Compare(failures, 'the stack at the first event', shown.rows.join(' | '), expected[0].rows.join(' | '));
        if ((await page.evaluate(() => window.recursions.written())).includes('f='))
          failures.push('the result was written while paused');
        for (let k = 1; k < expected.length; k += 1) {
          await page.click('#step');
          shown = await PausedAt(page, k + 1);
          Compare(failures, `the event after ${k} steps`, shown.event, expected[k].event);
          Compare(failures, `the stack after ${k} steps`, shown.rows.join(' | '), expected[k].rows.join(' | '));
          Compare(failures, `the depth after ${k} steps`, shown.depth, String(expected[k].rows.length));
        }
        // One step more and the run goes on to its result.
        await page.click('#step');
        await Focus(page);
        await Settle(page);
        shown = await Panel(page);
        Compare(failures, 'the activations of Fib(5)', shown.activations, '9');
        Compare(failures, 'the deepest of Fib(5)', shown.deepest, '4');
        Compare(failures, 'the depth at the end', shown.depth, '0');
        Compare(failures, 'the stack at the end', shown.rows.length, 0);
        Compare(failures, 'the numbers told', shown.numbers, 'Depth now 0, deepest so far 4, activations so far 9.');
        const written = await page.evaluate(() => window.recursions.written());
        if (!written.endsWith(Buffer.from('f= 5\r\n', 'utf8').toString('latin1')))
          failures.push(`the result: ${JSON.stringify(written)}`);
        return page;
      },
    ],
    [
      'the panel: the numbers of factorial 1586 and the middle of its stack folded at the limit',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'factorial');
        await Type(page, '1586\n');
        await Settle(page);
        let shown = await Panel(page);
        Compare(failures, 'the activations', shown.activations, '1586');
        Compare(failures, 'the deepest', shown.deepest, '1586');
        Compare(failures, 'the depth', shown.depth, '0');
        await Type(page, '\n');
        await Ended(page);
        // 1587: the run ends at the limit with 1586 activations open.
        await page.click('#again');
        await Settle(page);
        await Type(page, '1587\n');
        await Ended(page);
        await page
          .waitForFunction(() => document.getElementById('recursion').dataset.depth === '1586', {
            timeout: 5000,
            polling: 20,
          })
          .catch(() => {});
        shown = await Panel(page);
        Compare(failures, 'the depth at the limit', shown.depth, '1586');
        Compare(failures, 'the rows shown', shown.rows.length, 40);
        Compare(failures, 'the outermost row', shown.rows[0], 'Fact(n=1587)');
        Compare(failures, 'the folded row', shown.rows[20], '\u2026 1,547 more \u2026');
        Compare(failures, 'the innermost row', shown.rows[39], 'Fact(n=2)');
        return page;
      },
    ],
    [
      'the panel: squares paused at the prompt holds before its first drawing call',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'squares');
        await page.click('#pause');
        await Focus(page);
        await Type(page, '3\n');
        let shown = await PausedAt(page, 1);
        Compare(
          failures,
          'the stack',
          shown.rows.join(' | '),
          'NestSquares(x1=0, y1=0, x2=400, y2=0, x3=400, y3=400, x4=0, y4=400, level=3)',
        );
        await new Promise((done) => setTimeout(done, 300));
        if ((await CanvasPicture(page)).includes('1'))
          failures.push('a line was drawn while paused at the first activation');
        // Two events on: the second figure entered, the first drawn.
        await page.click('#step');
        shown = await PausedAt(page, 2);
        Compare(failures, 'the stack one event on', shown.rows.length, 2);
        await page
          .waitForFunction(
            () => {
              const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 1).data;
              return pixels.some((value, i) => i % 4 !== 3 && value !== 0);
            },
            { timeout: 5000, polling: 50 },
          )
          .catch(() => failures.push('the first figure is not shown while paused after it'));
        // The progress line beside the canvas follows the held run: the
        // first square's four lines, at the second activation.
        const held = await page
          .waitForFunction(
            () => {
              const text = document.getElementById('progress').textContent;
              return text.startsWith('squares: 4 ') && text;
            },
            { timeout: 5000, polling: 50 },
          )
          .then((text) => text.jsonValue())
          .catch(() => page.evaluate(() => document.getElementById('progress').textContent));
        Compare(
          failures,
          'the progress line one event on',
          held.split(' | ')[0],
          'squares: 4 of 12 drawn (33%), depth 2',
        );
        await page.click('#pause');
        await Focus(page);
        await Settle(page);
        Compare(
          failures,
          'the picture',
          await CanvasPicture(page),
          NativePicture({ program: 'squares', keys: ['3\n'] }),
        );
        return page;
      },
    ],
    [
      'the canvas: the pace set before the drawing starts is the pace it starts at',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'squares');
        // The canvas's keys (its buttons work while it draws).
        for (let i = 0; i < 12; i += 1) await CanvasKey(page, 'Minus');
        await Focus(page);
        await Type(page, '12\n');
        await page
          .waitForFunction(() => document.getElementById('progress').textContent.includes('calls/s'), {
            timeout: 10000,
            polling: 20,
          })
          .catch(() => {});
        const progress = await page.evaluate(() => document.getElementById('progress').textContent);
        if (!/^squares: [1-3] of 48 drawn \(\d+%\)(, depth \d+)?, 4 calls\/s \|/.test(progress))
          failures.push(`the progress line says ${JSON.stringify(progress)}`);
        await page.click('#stop');
        await Ended(page, 10000);
        return page;
      },
    ],
    [
      'the panel open and closed: the same bytes and pixels',
      async (browser, origin, failures) => {
        const runs = [];
        for (const open of [true, false]) {
          const page = await Open(browser, origin, 'circles');
          if (!open) {
            await page.click('#recursion > summary');
            await page.click('#again');
            await Settle(page);
            if (await page.evaluate(() => document.getElementById('recursion').open))
              failures.push('the panel did not close');
          }
          await Type(page, '3\n');
          await Settle(page);
          await Type(page, '50\n');
          await Settle(page);
          const shown = await Panel(page);
          runs.push({
            written: await page.evaluate(() => window.recursions.written()),
            picture: await CanvasPicture(page),
            activations: shown.activations,
          });
          await page.close();
        }
        Compare(failures, 'the bytes, open and closed', runs[0].written, runs[1].written);
        Compare(failures, 'the pixels, open and closed', runs[0].picture, runs[1].picture);
        // 1 + 4 + 16 circles, and the 64 calls below them that draw nothing.
        Compare(failures, 'the activations counted with the panel open', runs[0].activations, '85');
        Compare(failures, 'the activations counted with the panel closed', runs[1].activations, '0');
        return null;
      },
    ],
    [
      'the panel: knighttour watched is the plain search, its calls shown the 38,010,697 placements',
      async (browser, origin, failures) => {
        const page = await Open(browser, origin, 'knighttour');
        // The whole run, done: the program waits for its last Enter.
        await page
          .waitForFunction(() => document.body.dataset.state === 'waiting', { timeout: 300000, polling: 200 })
          .catch(() => failures.push('the run did not end'));
        await Settle(page);
        const shown = await Panel(page);
        Compare(failures, 'the placements counted', shown.activations, '38010697');
        Compare(failures, 'the deepest', shown.deepest, '25');
        const native = RunNative({ program: 'knighttour', keys: ['\n'] }).output;
        Compare(
          failures,
          'the bytes, on the page and native',
          await page.evaluate(() => window.recursions.written()),
          native,
        );
        return page;
      },
    ],
    [
      'the panel: the pace of knighttour in events a second, and its stack',
      async (browser, origin, failures) => {
        // Pause pressed once a run has ended: the next is held at its first event.
        const page = await Open(browser, origin, 'knighttour');
        await page.click('#pause');
        await page.click('#again');
        await PausedAt(page, 1, 20000).catch(() => failures.push('the run was not held at its first event'));
        // Twelve steps slower: four events a second.
        for (let i = 0; i < 12; i += 1) await page.click('#event-slower');
        Compare(
          failures,
          'the pace told',
          await page.evaluate(() => document.getElementById('event-pace').textContent),
          '4 events a second.',
        );
        const from = (await Panel(page)).events;
        await page.click('#pause');
        await new Promise((done) => setTimeout(done, 1500));
        const after = (await Panel(page)).events;
        if (after - from < 2 || after - from > 9) failures.push(`${after - from} events in 1.5 s at four a second`);
        const shown = await Panel(page);
        if (shown.rows.length < 1 || !shown.rows[0].startsWith('SearchTour(row='))
          failures.push(`the stack: ${JSON.stringify(shown.rows)}`);
        await page.click('#stop');
        await Ended(page, 10000);
        return page;
      },
    ],
  ];
}
