// The site's tests of a program page's layout as a learner meets it on a
// laptop's window and on a phone: the page does not move once it has
// loaded, and with the run held at a call by the Recursion panel what the
// call is about is on view together, without scrolling: the picture (on a
// figure) or the terminal's last lines and the tree (on a console program),
// the stack of open activations, and the source's lit line (inside its own
// box's view too); on a phone, the stack with the terminal's last line. The
// stack's rows wrap: every argument shows without scrolling sideways, and
// its innermost row stays on view as the calls go deeper.

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const WINDOWS = [
  { name: '1366 x 768', viewport: { width: 1366, height: 768 } },
  { name: '1280 x 720', viewport: { width: 1280, height: 720 } },
  {
    name: 'a phone (390 x 844)',
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    phone: true,
  },
];

// The runs held at their first call: the replies typed, and whether its
// stack's rows are the long ones (squares: nine arguments).
const RUNS = [
  { program: 'circles', replies: ['3', '50'], figure: true },
  { program: 'squares', replies: ['12'], figure: true, longRows: true, depth: 12 },
  { program: 'fibonacci', replies: ['10'], figure: false },
];

// Settled once it has moved this little over its first seconds (the sum of
// its layout shifts, those just after an input left out).
const SHIFT_BOUND = 0.1;
const LOAD_MS = 3000;

// The page's layout shifts from its start, noted as they come.
function NoteShifts() {
  window.layoutShifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.hadRecentInput) continue;
      window.layoutShifts.push({
        at: Math.round(entry.startTime),
        value: entry.value,
        moved: entry.sources.map((source) => source.node?.id || source.node?.className || source.node?.nodeName),
      });
    }
  }).observe({ type: 'layout-shift', buffered: true });
}

async function Reply(page, line) {
  await page.evaluate(() => window.recursions.terminal.focus());
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

const Waiting = (page) =>
  page.waitForFunction(() => document.body.dataset.state === 'waiting', { timeout: 60000, polling: 20 });

// Held at its first call: Pause pressed before the replies.
async function HoldAtFirstCall(page, run) {
  await Waiting(page);
  await page.click('#pause');
  for (const [i, reply] of run.replies.entries()) {
    await Reply(page, reply);
    if (i + 1 < run.replies.length) {
      await page.waitForFunction(() => document.body.dataset.state === 'running', { polling: 20 }).catch(() => {});
      await Waiting(page);
    }
  }
  await page.waitForFunction(
    () =>
      document.getElementById('recursion').dataset.paused === 'true' &&
      document.getElementById('event').textContent.startsWith('At: entered'),
    { timeout: 30000, polling: 20 },
  );
  // Whatever follows the hold has been drawn.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await sleep(200);
}

// One event on, held again.
async function Step(page) {
  const at = await page.evaluate(() => Number(document.getElementById('recursion').dataset.events));
  await page.click('#step');
  await page.waitForFunction(
    (before) => Number(document.getElementById('recursion').dataset.events) > before,
    { timeout: 20000, polling: 20 },
    at,
  );
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Where what the learner looks at stands: boxes in the window's
// coordinates, each with the visible part of the box that scrolls it.
function Shown() {
  const box = (element) => {
    if (element === null) return null;
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  };
  // The part of a scrolling box its content shows through.
  const inner = (element) => {
    const { left, top } = element.getBoundingClientRect();
    const x = left + element.clientLeft;
    const y = top + element.clientTop;
    return { left: x, top: y, right: x + element.clientWidth, bottom: y + element.clientHeight };
  };
  const lit = Array.from(document.querySelectorAll('#source .line.now'));
  const view = lit.length > 0 ? lit[0].closest('pre') : null;
  // The terminal's last lines: from the last one written up to the cursor.
  const terminal = window.recursions.terminal;
  const buffer = terminal.buffer.active;
  const cursor = buffer.baseY + buffer.cursorY - buffer.viewportY;
  let last = cursor;
  while (
    last > 0 &&
    buffer
      .getLine(buffer.viewportY + last)
      .translateToString(true)
      .trim() === ''
  )
    last -= 1;
  const rows = Array.from(document.querySelectorAll('#terminal .xterm-rows > div'));
  const terminalBox = document.getElementById('terminal');
  const stack = document.getElementById('stack');
  const tree = document.getElementById('tree');
  return {
    view: { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight },
    screen: box(document.getElementById('screen')),
    stack: box(stack),
    stackView: inner(stack),
    stackRows: Array.from(stack.children, (row) => ({
      text: row.textContent,
      box: box(row),
      scrollWidth: row.scrollWidth,
      clientWidth: row.clientWidth,
    })),
    stackScrolls: stack.scrollWidth > stack.clientWidth,
    lit: lit.map(box),
    litText: lit.map((line) => line.textContent).join(''),
    litView: view === null ? null : inner(view),
    terminalRows: [last, cursor].map((i) => ({ row: i, box: box(rows[i] ?? null) })),
    terminalView: inner(terminalBox),
    tree: box(tree),
    treeView: inner(tree),
    treeAt: box(tree.querySelector('.node.at')),
  };
}

const Inside = (box, room) =>
  box !== null &&
  room !== null &&
  box.left >= room.left - 0.5 &&
  box.top >= room.top - 0.5 &&
  box.right <= room.right + 0.5 &&
  box.bottom <= room.bottom + 0.5;

// A row of the terminal on view: its height whole, and its start.
const RowInside = (box, room) =>
  box !== null &&
  box.top >= room.top - 0.5 &&
  box.bottom <= room.bottom + 0.5 &&
  box.left >= room.left - 0.5 &&
  box.left < room.right;

const Rounded = (box) =>
  box === null ? null : Object.fromEntries(Object.entries(box).map(([k, v]) => [k, Math.round(v)]));

function CheckHeld(failures, size, run, shown) {
  const fail = (what, box, room) =>
    failures.push(`${what} ${JSON.stringify(Rounded(box))} is not inside ${JSON.stringify(Rounded(room))}`);
  const onView = (what, box, room = shown.view) => {
    if (!Inside(box, room)) fail(what, box, room);
  };
  onView('the stack', shown.stack);
  const rowsOnView = (rows) => {
    for (const { row, box } of rows) {
      if (!RowInside(box, shown.view)) fail(`the terminal's row ${row}`, box, shown.view);
      else if (!RowInside(box, shown.terminalView)) fail(`the terminal's row ${row}`, box, shown.terminalView);
    }
  };
  if (size.phone) {
    rowsOnView(shown.terminalRows);
  } else {
    if (shown.lit.length === 0) failures.push('no source line is lit');
    for (const box of shown.lit) {
      onView('the lit source line', box);
      onView('the lit source line', box, shown.litView);
    }
    if (run.figure) onView('the picture', shown.screen);
    else {
      rowsOnView(shown.terminalRows);
      onView('the tree', shown.tree);
      onView('the call shown in the tree', shown.treeAt, shown.treeView);
    }
  }
  if (run.longRows) {
    if (shown.stackScrolls) failures.push('the stack scrolls sideways');
    for (const row of shown.stackRows) {
      if (row.scrollWidth > row.clientWidth)
        failures.push(
          `the stack's row ${JSON.stringify(row.text)} is ${row.scrollWidth} px wide in ${row.clientWidth}`,
        );
      if (!row.text.includes('level=')) failures.push(`the stack's row ${JSON.stringify(row.text)} has no level=`);
      else if (row.box.left < shown.stackView.left - 0.5 || row.box.right > shown.stackView.right + 0.5)
        fail(`the stack's row ${JSON.stringify(row.text)}`, row.box, shown.stackView);
    }
    if (shown.stackRows.length === 0) failures.push('the stack has no row');
  }
}

export const LAYOUT_CONTROLS = WINDOWS.flatMap((size) =>
  RUNS.map((run) => [
    `layout: ${run.program} at ${size.name} settles as it loads, and held at a call shows ${
      size.phone
        ? "the stack with the terminal's last line"
        : run.figure
          ? 'the picture, the stack and the lit source line'
          : "the terminal's last lines, the stack, the tree and the lit source line"
    } together${run.longRows ? ', the stack rows whole and the innermost on view' : ''}`,
    async (browser, origin, failures) => {
      const page = await browser.Page();
      await page.setViewport(size.viewport);
      await page.evaluateOnNewDocument(NoteShifts);
      await page.goto(`${origin}/${run.program}.html`);
      await sleep(LOAD_MS);
      const shifts = await page.evaluate(() => window.layoutShifts);
      const total = shifts.reduce((sum, shift) => sum + shift.value, 0);
      if (total >= SHIFT_BOUND)
        failures.push(`the page moves by ${total.toFixed(3)} as it loads: ${JSON.stringify(shifts)}`);
      await HoldAtFirstCall(page, run);
      CheckHeld(failures, size, run, await page.evaluate(Shown));
      if (run.longRows) {
        // Stepped down to the innermost call: its row on view in the stack's box.
        for (let k = 0; k < run.depth; k += 1) await Step(page);
        const shown = await page.evaluate(Shown);
        const before = failures.length;
        CheckHeld(failures, size, run, shown);
        const innermost = shown.stackRows[shown.stackRows.length - 1];
        if (shown.stackRows.length !== run.depth + 1) failures.push(`the stack has ${shown.stackRows.length} rows`);
        else if (!Inside(innermost.box, shown.stackView) || !Inside(innermost.box, shown.view))
          failures.push(`the innermost row ${JSON.stringify(Rounded(innermost.box))} is not on view`);
        for (let i = before; i < failures.length; i += 1) failures[i] = `at the innermost call: ${failures[i]}`;
      }
      return page;
    },
  ]),
);
