// The canvas's pace keys pressed while the Recursion panel holds the run,
// run by run.mjs among its controls: circles 5 (341 circles) with radius
// 100, held by the panel's Pause at its first activation, before anything
// is drawn; the canvas's keys pressed there; then the panel's Go on. What
// the keys set holds from the drawing's next calls on, not only after a
// stretch drawn at full speed: twelve steps slower draws a few calls a
// second, and a pause (with one more call let through, or without) holds
// the drawing within a call or two.

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The keys pressed on the canvas while the panel holds the run, and what
// the drawing does once the panel lets it go on.
const HELD_KEYS = [
  {
    name: 'twelve steps slower',
    keys: Array(12).fill('Minus'),
    told: '4 calls/s',
    // At four calls a second, 1.5 s draws about seven calls, never the
    // whole of the 341.
    drawn: [1, 20],
    paused: false,
  },
  { name: 'a pause', keys: ['Space'], told: ', paused', drawn: [0, 2], paused: true },
  { name: 'a pause and one more call', keys: ['Space', 'Period'], told: ', paused', drawn: [0, 3], paused: true },
];

export function HeldPaceControls({ Open, Type, Settle, Ended, Compare, CanvasKey, Progress, Drawn, WaitProgress }) {
  const focus = (page) => page.evaluate(() => window.recursions.terminal.focus());

  // circles 5 with radius 100, held by the panel at its first event.
  async function Held(browser, origin, failures) {
    const page = await Open(browser, origin, 'circles');
    await Type(page, '5\n');
    await Settle(page);
    await page.click('#pause');
    await focus(page);
    await Type(page, '100\n');
    await page
      .waitForFunction(
        () => {
          const panel = document.getElementById('recursion');
          return panel.dataset.paused === 'true' && Number(panel.dataset.events) === 1;
        },
        { timeout: 10000, polling: 20 },
      )
      .catch(() => failures.push('the run was not held at its first event'));
    return page;
  }

  return HELD_KEYS.map(({ name, keys, told, drawn, paused }) => [
    `the canvas: ${name} pressed while the panel holds circles 5 acts from the next drawing call`,
    async (browser, origin, failures) => {
      const page = await Held(browser, origin, failures);
      for (const key of keys) await CanvasKey(page, key);
      // Told beside the canvas while the run is still held.
      await WaitProgress(page, `(text) => text.split(' | ')[0].includes(${JSON.stringify(told)})`, 5000).catch(
        async () => failures.push(`while held, the progress line says ${JSON.stringify(await Progress(page))}`),
      );
      const before = Drawn(await Progress(page));
      if (before !== 0) failures.push(`${before} calls drawn while held at the first activation`);
      // The panel's Go on.
      await page.click('#pause');
      await page
        .waitForFunction(() => document.getElementById('recursion').dataset.paused === 'false', {
          timeout: 5000,
          polling: 20,
        })
        .catch(() => failures.push('the panel did not go on'));
      await sleep(1500);
      let progress = await Progress(page);
      const calls = Drawn(progress);
      if (calls < drawn[0] || calls > drawn[1])
        failures.push(`${calls} of 341 calls drawn 1.5 s after Go on: ${JSON.stringify(progress)}`);
      if (!progress.split(' | ')[0].includes(told)) failures.push(`the progress line says ${JSON.stringify(progress)}`);
      if (paused) {
        // It stays paused; Space on the canvas goes on to the end.
        await sleep(500);
        Compare(failures, 'the calls drawn while paused', Drawn(await Progress(page)), calls);
        await CanvasKey(page, 'Space');
        progress = await WaitProgress(page, (text) => text.startsWith('circles: 341 of 341 drawn'), 30000).catch(() =>
          Progress(page),
        );
        if (!progress.startsWith('circles: 341 of 341 drawn'))
          failures.push(`after Space, the progress line says ${JSON.stringify(progress)}`);
        await Settle(page);
      }
      await page.click('#stop');
      await Ended(page, 10000);
      return page;
    },
  ]);
}
