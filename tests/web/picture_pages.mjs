// A figure's picture linked with its calls, on the four figure pages as a
// learner meets them (run by run.mjs among its controls, on both builds):
// choosing an activation in the tree of calls, or on the stack of a run far
// too large for the tree, lights exactly the pixels of its share of the
// drawing, as the traced build draws them; a click on the picture goes to
// the activation that drew the pixel, and the pointer names its drawing
// call; colour by depth colours each depth apart, and the tree's rows
// alike; with nothing chosen the picture is the program's own again.
//
// Which drawing calls an activation makes, and where among the events, the
// programs' rules say; the events themselves come from the native
// program's trace of the same run: circles draws its circle, squares its
// four sides and polygons its outline just after an activation enters (at
// levels above 0), branches draws each branch just before the activation
// that grows from its end enters.
import { NativeTrace } from './link_pages.mjs';
import { TraceCalls } from './views_pages.mjs';

const Level = (call) => Number(/(?:level|depth)=(-?\d+)\)$/.exec(call.label)[1]);

// The events before each drawing call of a run, in the order made.
const DRAWN_AFTER = {
  circles: (calls) => calls.flatMap((call) => (Level(call) >= 1 ? [call.entry] : [])),
  squares: (calls) => calls.flatMap((call) => (Level(call) >= 1 ? Array(4).fill(call.entry) : [])),
  polygons: (calls, replies) =>
    calls.flatMap((call) => (Level(call) >= 1 ? Array(Number(replies[1])).fill(call.entry) : [])),
  branches: (calls) => calls.slice(1).map((call) => call.entry - 1),
};

// The run of a figure as the native trace and the programs' rules have it:
// its calls ({label, depth, entry, end}), and the drawing calls made by the
// time it stands at an event (by) and within an activation ([first, end)).
function Figure(native, program, replies) {
  const { calls } = TraceCalls(NativeTrace(native, program, replies).toString('utf8'));
  const after = DRAWN_AFTER[program](calls, replies);
  const by = (event) => after.filter((p) => p < event).length;
  return {
    calls,
    by,
    share: (call) => ({ first: by(call.entry), end: by(call.end) }),
  };
}

// The canvas as palette numbers, one hex digit a pixel ('?': no palette
// colour).
const Palette = (page) =>
  page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    const colours = new Map(window.SHARED_NUMBERS.PALETTE.map((rgb, i) => [rgb.join(','), i.toString(16)]));
    const out = new Array(640 * 480);
    for (let p = 0; p < out.length; p += 1)
      out[p] = colours.get(`${data[4 * p]},${data[4 * p + 1]},${data[4 * p + 2]}`) ?? '?';
    return out.join('');
  });

const Events = (page) => page.evaluate(() => Number(document.getElementById('recursion').dataset.events));

// Waits until the canvas shows the look `look` as of the event the panel
// shows, held there (for light, of the activation entered at `entry`; with
// `at`, the event it is to stand at).
async function LookShown(page, look, entry = null, at = null) {
  await page.waitForFunction(
    (wanted, chosen, event) => {
      const screen = document.getElementById('screen').dataset;
      const panel = document.getElementById('recursion').dataset;
      return (
        screen.look === wanted &&
        panel.paused === 'true' &&
        screen.lookShown === panel.events &&
        (event === null || panel.events === String(event)) &&
        (chosen === null || screen.lookEntry === String(chosen))
      );
    },
    { timeout: 60000, polling: 50 },
    look,
    entry,
    at,
  );
}

const Where = (a, b) => {
  let i = 0;
  while (i < a.length && a[i] === b[i]) i += 1;
  return i;
};

// The digit each pixel should show with an activation's share lit as of
// the event shown: the pen's yellow (e) where drawn by then, dark blue (1)
// where still to come, grey (8) for the rest drawn, black (0).
function LitPicture(drawn, toCome, all) {
  let out = '';
  for (let p = 0; p < all.length; p += 1)
    out += drawn[p] === '1' ? 'e' : toCome[p] === '1' ? '1' : all[p] === '1' ? '8' : '0';
  return out;
}

export function PictureControls({ Open, Type, Settle, native, PictureRange }) {
  // The pixels of the drawing calls [first, end) of the run, as the traced
  // build draws them ('1' drawn), each drawn once.
  const drawn = new Map();
  const Range = (program, replies, first, end) => {
    const key = `${program} ${replies.join(' ')} ${first} ${end}`;
    if (!drawn.has(key)) drawn.set(key, PictureRange(program, replies, first, end));
    return drawn.get(key);
  };

  // The figure's page with the replies typed, its drawing done, and the run
  // as the native trace has it.
  async function Drawn(browser, origin, program, replies) {
    const page = await Open(browser, origin, program);
    for (const reply of replies) {
      await Type(page, `${reply}\n`);
      await Settle(page);
    }
    return { page, figure: Figure(native, program, replies) };
  }

  // Chooses the activation of `call` by its node in the tree and checks what
  // the canvas lights, there and `steps` events on.
  async function CheckChosen(page, failures, figure, program, replies, call, steps = 0) {
    await page.click(`#tree .node[data-event="${call.entry}"]`);
    await LookShown(page, 'light', call.entry, call.entry);
    for (let i = 0; i < steps; i += 1) {
      const at = await Events(page);
      await page.click('#step');
      await page.waitForFunction((k) => Number(document.getElementById('recursion').dataset.events) > k, {}, at);
      await LookShown(page, 'light', call.entry);
    }
    const shown = await Events(page);
    const { first, end } = figure.share(call);
    const by = Math.max(first, Math.min(end, figure.by(shown)));
    const expected = LitPicture(
      Range(program, replies, first, by),
      Range(program, replies, by, end),
      Range(program, replies, 0, figure.by(shown)),
    );
    const seen = await Palette(page);
    if (seen !== expected) {
      const p = Where(seen, expected);
      failures.push(
        `${call.label} at event ${shown}: pixel (${p % 640}, ${Math.floor(p / 640)}) is ${seen[p]}, not ${expected[p]}`,
      );
    }
    return shown;
  }

  // A small run of each figure: each activation (or a spread of them)
  // chosen in the tree lights exactly its share.
  const small = (program, replies, { every = 1, steps = 0 } = {}) => [
    `the picture and its calls: ${program} ${replies.join(' ')}, each activation chosen lights its drawing calls`,
    async (browser, origin, failures) => {
      const { page, figure } = await Drawn(browser, origin, program, replies);
      // The last first: the tree shows the calls made by the event shown.
      for (let i = figure.calls.length - 1; i >= 0; i -= every) {
        await CheckChosen(page, failures, figure, program, replies, figure.calls[i]);
      }
      // Stepped on inside the outermost: its first calls drawn, in yellow.
      if (steps > 0) await CheckChosen(page, failures, figure, program, replies, figure.calls[0], steps);
      // Esc: the picture as the program drew it, at the event shown.
      await page.focus('#screen');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => document.getElementById('screen').dataset.look === undefined, {
        polling: 50,
      });
      const shown = await Events(page);
      const plain = (await Palette(page)).replace(/[^0]/g, '1');
      if (plain !== Range(program, replies, 0, figure.by(shown)))
        failures.push(`after Esc the picture at event ${shown} is not the traced build's`);
      await page.click('#stop');
      return page;
    },
  ];

  return [
    small('circles', ['2', '50'], { steps: 12 }),
    small('squares', ['4'], { steps: 6 }),
    small('polygons', ['3', '5']),
    small('branches', ['3'], { every: 23, steps: 9 }),
    [
      'the picture and its calls: circles 8, an activation far down chosen from the stack lights its drawing calls, one zoomed into in the overview too',
      async (browser, origin, failures) => {
        const replies = ['8', '50'];
        const { page, figure } = await Drawn(browser, origin, 'circles', replies);
        // Three quarters through the run, six deep: from the stack there.
        const deep = figure.calls.filter((call) => call.depth === 6);
        const call = deep[Math.floor((deep.length * 3) / 4)];
        await page.click('#timeline-to', { clickCount: 3 });
        await page.keyboard.press('Backspace');
        await page.keyboard.type(`${call.entry + 3}\n`);
        await page.waitForFunction(
          (k) =>
            document.getElementById('recursion').dataset.events === String(k) &&
            document.getElementById('recursion').dataset.paused === 'true',
          { timeout: 60000, polling: 50 },
          call.entry + 3,
        );
        await page.focus('#stack');
        await page.keyboard.press('Home');
        for (let i = 1; i < call.depth; i += 1) await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Enter');
        await LookShown(page, 'light', call.entry, call.entry);
        const { first, end } = figure.share(call);
        const expected = LitPicture(
          '0'.repeat(640 * 480),
          Range('circles', replies, first, end),
          Range('circles', replies, 0, first),
        );
        const seen = await Palette(page);
        if (seen !== expected) {
          const p = Where(seen, expected);
          failures.push(`${call.label}: pixel (${p % 640}, ${Math.floor(p / 640)}) is ${seen[p]}, not ${expected[p]}`);
        }
        if (end - first !== 21) failures.push(`${call.label} makes ${end - first} drawing calls, not 21`);
        // Zoomed into the outermost's first call in the overview (by its keys):
        // lit as of the event the run stands at, which stays.
        await page.evaluate(() => {
          document.getElementById('overview').open = true;
        });
        await page.focus('#overview-canvas');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Enter');
        const zoomed = figure.calls[1];
        await LookShown(page, 'light', zoomed.entry, call.entry);
        const share = figure.share(zoomed);
        const by = Math.min(share.end, figure.by(call.entry));
        const lit = LitPicture(
          Range('circles', replies, share.first, by),
          Range('circles', replies, by, share.end),
          Range('circles', replies, 0, figure.by(call.entry)),
        );
        const shown = await Palette(page);
        if (shown !== lit) {
          const p = Where(shown, lit);
          failures.push(
            `${zoomed.label} zoomed into: pixel (${p % 640}, ${Math.floor(p / 640)}) is ${shown[p]}, not ${lit[p]}`,
          );
        }
        await page.click('#stop');
        return page;
      },
    ],
    [
      'the picture and its calls: circles 2, a click on a circle goes to the activation that drew it, the pointer names its call',
      async (browser, origin, failures) => {
        const replies = ['2', '50'];
        const { page, figure } = await Drawn(browser, origin, 'circles', replies);
        // The third circle of radius 15 (drawing call 3), at a pixel that
        // only it sets.
        const call = figure.calls.filter((c) => c.depth === 2)[2];
        const own = Range('circles', replies, 3, 4);
        const before = Range('circles', replies, 0, 3);
        const afterwards = Range('circles', replies, 4, 5);
        const pixel = own.split('').findIndex((bit, p) => bit === '1' && before[p] === '0' && afterwards[p] === '0');
        if (pixel < 0) failures.push('no pixel of the third small circle alone');
        const box = await page.evaluate(() => {
          const r = document.getElementById('screen').getBoundingClientRect();
          return { left: r.left, top: r.top, width: r.width, height: r.height };
        });
        const x = box.left + ((pixel % 640) + 0.5) * (box.width / 640);
        const y = box.top + (Math.floor(pixel / 640) + 0.5) * (box.height / 480);
        await page.mouse.move(x, y);
        await page.waitForFunction(() => !document.getElementById('picture-hint').hidden, { polling: 50 });
        const [, cx, cy, r] = /x=(-?\d+), y=(-?\d+), r=(-?\d+)/.exec(call.label);
        const hint = await page.evaluate(() => document.getElementById('picture-hint').textContent);
        if (!hint.startsWith(`DrawCircle(${cx}, ${cy}, ${r}): depth 2, after event ${call.entry}`))
          failures.push(`the pointer names ${JSON.stringify(hint)}`);
        await page.mouse.click(x, y);
        await LookShown(page, 'light', call.entry, call.entry);
        const shown = await Events(page);
        if (shown !== call.entry) failures.push(`the click went to event ${shown}, not ${call.entry}`);
        const top = await page.evaluate(() => {
          const rows = document.getElementById('stack').children;
          return rows[rows.length - 1].textContent;
        });
        if (top !== call.label) failures.push(`the stack's innermost row is ${top}, not ${call.label}`);
        // Away from the picture: nothing chosen.
        await page.mouse.click(box.left + 5, box.top + 5);
        await page.waitForFunction(() => document.getElementById('screen').dataset.look === undefined, {
          polling: 50,
        });
        await page.click('#stop');
        return page;
      },
    ],
    [
      'the picture and its calls: circles 2 and branches 3 coloured by depth, each depth in its colour and the tree alike',
      async (browser, origin, failures) => {
        for (const [program, replies] of [
          ['circles', ['2', '50']],
          ['branches', ['3']],
        ]) {
          const { page, figure } = await Drawn(browser, origin, program, replies);
          await page.click('#by-depth');
          await page.waitForFunction(() => document.getElementById('screen').dataset.look === 'depths', {
            timeout: 60000,
            polling: 50,
          });
          // Each drawing call's pixels in its maker's depth colour, the later over the earlier.
          const colours = await page.evaluate(() => window.SHARED_NUMBERS.DEPTH_COLOURS);
          const after = DRAWN_AFTER[program](figure.calls, replies);
          const expected = new Array(640 * 480).fill('0');
          after.forEach((p, i) => {
            // The maker: the innermost call open just after event p.
            const maker = figure.calls.filter((c) => c.entry <= p && (c.end === 0 || c.end > p)).pop();
            const colour = colours[(maker.depth - 1) % colours.length].toString(16);
            const bits = Range(program, replies, i, i + 1);
            for (let q = bits.indexOf('1'); q >= 0; q = bits.indexOf('1', q + 1)) expected[q] = colour;
          });
          const seen = await Palette(page);
          if (seen !== expected.join('')) {
            const p = Where(seen, expected.join(''));
            failures.push(
              `${program} by depth: pixel (${p % 640}, ${Math.floor(p / 640)}) is ${seen[p]}, not ${expected[p]}`,
            );
          }
          // The tree's rows in the same colours.
          const rows = await page.evaluate(() =>
            Array.from(document.querySelectorAll('#tree .node'))
              .slice(0, 6)
              .map((node) => [
                Number(node.getAttribute('aria-level')),
                getComputedStyle(node.querySelector('.label')).borderLeftColor,
              ]),
          );
          const palette = await page.evaluate(() => window.SHARED_NUMBERS.PALETTE);
          for (const [level, colour] of rows) {
            const rgb = palette[colours[(level - 1) % colours.length]];
            if (colour !== `rgb(${rgb.join(', ')})`)
              failures.push(`${program}: a row of depth ${level} is edged ${colour}`);
          }
          // Off again: the picture as drawn, white on black.
          await page.click('#by-depth');
          await page.waitForFunction(() => document.getElementById('screen').dataset.look === undefined, {
            polling: 50,
          });
          const plain = await Palette(page);
          if (plain !== Range(program, replies, 0, after.length).replace(/1/g, 'f'))
            failures.push(`${program}: with colour by depth off the picture is not the traced build's`);
          await page.click('#stop');
          await page.close();
        }
        return null;
      },
    ],
  ];
}
