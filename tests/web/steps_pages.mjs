// The Recursion panel's steps, run by run.mjs among its controls: Over and
// Out on fibonacci 6 by their buttons and their keys, each holding the run
// at the return the program's native trace has for it, the keys left to the
// terminal while it has the focus, Out unable at the outermost call; an
// event's number typed by the timeline, and one event an arrow key on it;
// and the tree of calls of a run past the tree's cap, gone back to an early
// event, drawn as the native trace has it then.
import { NativeTrace, StacksOfTrace } from './link_pages.mjs';
import { PausedAt, Slide } from './timeline_pages.mjs';

// The events of a text trace in order: {kind: 'enter' | 'hold' | 'return',
// depth (the activations open with it, itself too), label (as the tree
// shows it just after)}.
function EventsOfTrace(text) {
  const events = [];
  const stack = [];
  for (const line of text.split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const body = line.trimStart();
    if (body.startsWith('= ') || body === 'end') {
      const label = body === 'end' ? stack[stack.length - 1] : `${stack[stack.length - 1]} ${body}`;
      events.push({ kind: 'return', depth: stack.length, label });
      stack.pop();
    } else if (/^[A-Za-z]+\(/.test(body)) {
      stack.push(body);
      events.push({ kind: 'enter', depth: stack.length, label: body });
    } else {
      stack[stack.length - 1] = `${stack[stack.length - 1]} ${body}`;
      events.push({ kind: 'hold', depth: stack.length, label: stack[stack.length - 1] });
    }
  }
  return events;
}

// The event (from 1) of the return of the activation `open` activations
// deep as event k stands (at a return, the returning one counts as open).
function ReturnAt(events, k, open) {
  for (let e = k + 1; e <= events.length; e += 1) {
    const event = events[e - 1];
    if (event.kind === 'return' && event.depth === open) return e;
  }
  return null;
}

// The tree of calls just after event k as the page shows it: each call
// entered by then, as "entry:label", with * while it is open.
function TreeOfTrace(events, k) {
  const nodes = [];
  const open = [];
  for (let e = 1; e <= k; e += 1) {
    const event = events[e - 1];
    if (event.kind === 'enter') {
      nodes.push({ entry: e, label: event.label, open: true });
      open.push(nodes[nodes.length - 1]);
    } else {
      const node = open[open.length - 1];
      node.label = event.label;
      if (event.kind === 'return') {
        node.open = false;
        open.pop();
      }
    }
  }
  return nodes.map((node) => `${node.entry}:${node.label}${node.open ? '*' : ''}`);
}

function Same(failures, what, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) failures.push(`${what}: ${a}, not ${e}`);
}

const Buttons = (page) =>
  page.evaluate(() =>
    Object.fromEntries(
      ['step', 'step-over', 'step-out', 'back'].map((id) => [id, !document.getElementById(id).disabled]),
    ),
  );

// What the terminal's line of the cursor holds.
const CursorLine = (page) =>
  page.evaluate(
    () =>
      new Promise((done) =>
        window.recursions.terminal.write('', () => {
          const buffer = window.recursions.terminal.buffer.active;
          done(
            buffer
              .getLine(buffer.cursorY + buffer.baseY)
              .translateToString(true)
              .trimEnd(),
          );
        }),
      ),
  );

export function StepsControls({ NewPage, Settle, native }) {
  const OpenAt = async (browser, origin, address) => {
    const page = await NewPage(browser);
    await page.goto(`${origin}/${address}`);
    return page;
  };

  return [
    [
      'the steps: Over and Out on fibonacci 6, by buttons and keys, hold at the returns of the native trace',
      async (browser, origin, failures) => {
        const text = NativeTrace(native, 'fibonacci', ['6']).toString('utf8');
        const events = EventsOfTrace(text);
        const stacks = StacksOfTrace(text);
        const expect = (shown, k, what) => {
          Same(failures, `${what}: the event held at`, shown.events, k);
          Same(failures, `${what}: the stack`, shown.stack, stacks[k - 1]);
        };
        // Held at the entry of Fib(n=4): Over holds at its return, the
        // stack at the return the native trace's, one shorter after it.
        let page = await OpenAt(browser, origin, 'fibonacci.html?input=6&event=2');
        let shown = await PausedAt(page, 2);
        Same(failures, 'the event at 2', shown.event, 'At: entered Fib(n=4)');
        Same(failures, 'the buttons held at event 2', await Buttons(page), {
          step: true,
          'step-over': true,
          'step-out': true,
          back: true,
        });
        const over = ReturnAt(events, 2, events[1].depth);
        await page.click('#step-over');
        shown = await PausedAt(page, over);
        expect(shown, over, 'Over from the entry of Fib(n=4)');
        Same(failures, 'the event of Over', shown.event, 'At: returns Fib(n=4) = 3');
        await page.click('#step');
        expect(await PausedAt(page, over + 1), over + 1, 'a step after Over');
        await page.close();

        // Held inside Fib(n=4), at the entry of Fib(n=2): U (the focus on
        // the stack) goes out to the return of Fib(n=4); Alt+O on the
        // terminal, at that return, over to its caller's, the outermost's.
        page = await OpenAt(browser, origin, 'fibonacci.html?input=6&event=3');
        await PausedAt(page, 3);
        await page.focus('#stack');
        await page.keyboard.press('KeyU');
        const out = ReturnAt(events, 3, events[2].depth - 1);
        shown = await PausedAt(page, out);
        expect(shown, out, 'U (Out) from the entry of Fib(n=2)');
        // B goes one event back, S one on again.
        await page.keyboard.press('KeyB');
        shown = await PausedAt(page, out - 1);
        expect(shown, out - 1, 'B (Back)');
        await page.keyboard.press('KeyS');
        shown = await PausedAt(page, out);
        expect(shown, out, 'S (Step)');
        // On the terminal a letter alone is typed there, and steps nothing.
        await page.evaluate(() => window.recursions.terminal.focus());
        const before = await CursorLine(page);
        await page.keyboard.press('KeyO');
        Same(failures, 'the letter typed on the terminal', await CursorLine(page), `${before}o`);
        await page.keyboard.press('Backspace');
        await page.keyboard.down('Alt');
        await page.keyboard.press('KeyO');
        await page.keyboard.up('Alt');
        const outermost = ReturnAt(events, out, events[out - 1].depth - 1);
        shown = await PausedAt(page, outermost);
        expect(shown, outermost, 'Alt+O (Over) at the return of Fib(n=4)');
        Same(failures, 'the terminal after Alt+O', await CursorLine(page), before);
        // At the outermost call there is no caller to go out to; Over goes
        // on to the end of the run.
        Same(failures, 'the buttons at the outermost return', await Buttons(page), {
          step: true,
          'step-over': true,
          'step-out': false,
          back: true,
        });
        await page.click('#step-over');
        await Settle(page, 20000);
        const written = await page.evaluate(() => window.recursions.written());
        if (!written.endsWith('f= 8\r\n')) failures.push(`the run's end: ${JSON.stringify(written.slice(-20))}`);
        Same(failures, 'the buttons once the run is done', await Buttons(page), {
          step: true,
          'step-over': false,
          'step-out': false,
          back: true,
        });
        // The keys named on the buttons, for assistive technologies too.
        Same(
          failures,
          'the keys of the buttons',
          await page.evaluate(() =>
            ['pause', 'step', 'step-over', 'step-out', 'back'].map((id) =>
              document.getElementById(id).getAttribute('aria-keyshortcuts'),
            ),
          ),
          ['P Alt+P', 'S Alt+S', 'O Alt+O', 'U Alt+U', 'B Alt+B'],
        );
        return page;
      },
    ],
    [
      'the steps: an event number typed by the timeline goes there, a bad one is said, an arrow key moves one event',
      async (browser, origin, failures) => {
        const text = NativeTrace(native, 'fibonacci', ['6']).toString('utf8');
        const stacks = StacksOfTrace(text);
        const page = await OpenAt(browser, origin, 'fibonacci.html?input=6');
        await page.waitForFunction(
          () => document.body.dataset.state === 'waiting' && !document.getElementById('going-back').hidden,
          { timeout: 20000, polling: 20 },
        );
        const typeEvent = async (typed) => {
          await page.click('#timeline-to', { clickCount: 3 });
          await page.keyboard.press('Backspace');
          if (typed !== '') await page.keyboard.type(typed);
          await page.keyboard.press('Enter');
        };
        await typeEvent('7');
        let shown = await PausedAt(page, 7);
        Same(failures, 'the stack at event 7 typed', shown.stack, stacks[6]);
        for (const bad of ['0', '31', '2.5', '']) {
          await typeEvent(bad);
          const said = await page.$eval('#going', (line) => line.textContent);
          if (!said.includes('1 to 30')) failures.push(`${JSON.stringify(bad)} typed: ${JSON.stringify(said)}`);
        }
        // Nothing gone to meanwhile: one step on is event 8.
        await page.click('#step');
        shown = await PausedAt(page, 8);
        Same(failures, 'the stack at event 8 stepped to', shown.stack, stacks[7]);
        // The slider: one event each arrow key.
        await page.focus('#timeline');
        await page.keyboard.press('ArrowLeft');
        shown = await PausedAt(page, 7);
        Same(failures, 'the stack at event 7 by an arrow key', shown.stack, stacks[6]);
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('ArrowRight');
        shown = await PausedAt(page, 9);
        Same(failures, 'the stack at event 9 by two arrow keys', shown.stack, stacks[8]);
        Same(failures, 'the number by the timeline', await page.$eval('#timeline-to', (field) => field.value), '9');
        return page;
      },
    ],
    [
      'the steps: fibonacci 20, past the cap of the tree, gone back to event 10 shows the tree of the native trace',
      async (browser, origin, failures) => {
        const events = EventsOfTrace(NativeTrace(native, 'fibonacci', ['20']).toString('utf8'));
        const page = await OpenAt(browser, origin, 'fibonacci.html?input=20');
        await page.waitForFunction(
          () => document.body.dataset.state === 'waiting' && !document.getElementById('going-back').hidden,
          { timeout: 60000, polling: 50 },
        );
        const tree = () =>
          page.evaluate(() => ({
            tooLarge: document.getElementById('tree').dataset.tooLarge === 'true',
            note: document.querySelector('#tree .calltree-note').textContent,
          }));
        if (!(await tree()).tooLarge) failures.push('the whole run is not too large to draw');
        for (const k of [10, 11, 60]) {
          await Slide(page, k);
          const shown = await PausedAt(page, k, 60000);
          const expected = TreeOfTrace(events, k);
          Same(failures, `the tree at event ${k}`, shown.tree, expected);
          const now = await tree();
          if (now.tooLarge || !now.note.startsWith(`${expected.length} activation`))
            failures.push(`the tree's note at event ${k}: ${JSON.stringify(now)}`);
        }
        // At the last event again the tree is too large once more.
        await Slide(page, events.length);
        await PausedAt(page, events.length, 60000);
        const end = await tree();
        if (!end.tooLarge || !end.note.includes('too large'))
          failures.push(`the tree at the last event: ${JSON.stringify(end)}`);
        return page;
      },
    ],
  ];
}
