// The site's tests of going back in a run: a run started again from its
// record comes to the same moment (knighttrip's random board from the clock
// its run started with).

// What knighttrip writes until it waits or ends, run in a worker of the
// page whose clock stands at `clock`.
async function KnighttripAt(page, clock) {
  return page.evaluate(
    (at) =>
      new Promise((done) => {
        const worker = new Worker('runner.js');
        let written = '';
        worker.onmessage = (event) => {
          const message = event.data;
          if (message.type === 'output') written += String.fromCharCode(...message.bytes);
          if (message.type === 'waiting' || message.type === 'exit' || message.type === 'crash') {
            worker.terminate();
            done(written);
          }
        };
        worker.postMessage({ type: 'start', program: 'knighttrip', canvas: false, clock: at });
      }),
    clock,
  );
}

export const BACKINTIME_CONTROLS = [
  [
    'knighttrip started again at the clock of its run draws the same random board',
    async (browser, origin, failures) => {
      const page = await browser.Page();
      await page.goto(`${origin}/index.html`);
      const clock = 1766584800123;
      const first = await KnighttripAt(page, clock);
      const again = await KnighttripAt(page, clock);
      if (!first.includes('\r\n')) failures.push(`knighttrip wrote ${JSON.stringify(first)}`);
      if (again !== first)
        failures.push(
          `the board again: ${JSON.stringify(again.slice(0, 120))}, not ${JSON.stringify(first.slice(0, 120))}`,
        );
      // Another clock, another board (one of three at least).
      const others = [];
      for (let i = 1; i <= 3; i += 1) others.push(await KnighttripAt(page, clock + i * 7919));
      if (others.every((other) => other === first)) failures.push('every clock draws the same board');
      return page;
    },
  ],
];
