// The overview of a run in the Recursion panel (#overview): the whole tree
// of calls at a glance, as an icicle. One band a depth, the outermost call
// at the top; each call a box as wide as the events it spans, from its entry
// to its return (to the last event of the summary while it is still open),
// so that a call's calls stand under it, side by side, in the order made.
// The colours are the tree's (calltree.css): open calls bright, returned
// ones dim, the innermost open call marked while the run stands at an
// event. Where the summary keeps no calls below a depth (keptDepth), a kept
// call's subtree shows as a shaded block down to the deepest its calls
// reached. Coloured by depth (state.byDepth), each band is its depth's
// colour, as the tree's rows and a figure's picture are.
//
// It is drawn from the run's summary (state.summary, made by the program's
// worker): {events, activations, calls: [[label, depth, entry, return
// (0: open), deepest], ...] in entry order, keptDepth, depths, ...}.
//
// Clicking a box zooms into that call: its span fills the width, its calls
// under it. "Whole run" (or Esc) shows the whole run again. On the canvas,
// which takes the focus, the arrow keys move between the boxes (Left and
// Right along a band, Up to the caller, Down to the first call made),
// Enter zooms into the box chosen (and the call zoomed into is told to
// options.choose); the line under it names the call under the pointer or
// chosen. The element's data-activations is the panel's
// count of activations; data-zoom the entry event of the call zoomed into
// (0: the whole run); data-kept-depth the depth below which its calls are
// shaded blocks.
import { DepthColour, Grouped, SizedCanvas } from './rules.js';
import { Changed } from './store.js';
import { Counted, Text } from './texts.js';

const ROW_PX = 18; // a band's height while the bands fit
const MOST_PX = 220; // the canvas's height at most: deeper runs get thinner bands
const LEAST_PX = 40;
const LABEL_MIN_PX = 28; // a box narrower than this shows no label

// A call of the summary: [label, depth, entry, return, deepest].
const LABEL = 0;
const DEPTH = 1;
const ENTRY = 2;
const RETURN = 3;
const DEEPEST = 4;

// The last event of a call's span: its return, or the summary's last event
// while it is open.
const EndOf = (call, events) => (call[RETURN] > 0 ? call[RETURN] : Math.max(call[ENTRY], events));

// The index of the call entered at `entry`, or -1 (the calls are in entry order).
export function CallEnteredAt(summary, entry) {
  const calls = summary.calls;
  let low = 0;
  let high = calls.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (calls[middle][ENTRY] < entry) low = middle + 1;
    else high = middle;
  }
  return low < calls.length && calls[low][ENTRY] === entry ? low : -1;
}

// The icicle of a summary zoomed into its call `zoom` (an index into its
// calls; -1: the whole run): the events it spans (from, to), its bands
// (rows) and its boxes, each {call (index), label, row (0: the top band),
// x, width (fractions of the whole width), open, below (the bands under it
// its calls not kept fill: 0 for none)}, in entry order.
export function Icicle(summary, zoom = -1) {
  const calls = summary.calls;
  const events = summary.events;
  let from = 1;
  let to = Math.max(1, events);
  let first = 0;
  let last = calls.length;
  let top = 1;
  if (zoom >= 0) {
    const call = calls[zoom];
    from = call[ENTRY];
    to = EndOf(call, events);
    top = call[DEPTH];
    first = zoom;
    last = zoom + 1;
    while (last < calls.length && calls[last][DEPTH] > top) last += 1;
  }
  const length = to - from + 1;
  const boxes = [];
  let bottom = top;
  for (let i = first; i < last; i += 1) {
    const call = calls[i];
    const entry = call[ENTRY];
    const end = EndOf(call, events);
    const depth = call[DEPTH];
    const deepest = Math.max(depth, call[DEEPEST]);
    boxes.push({
      call: i,
      label: call[LABEL],
      row: depth - top,
      x: (entry - from) / length,
      width: (end - entry + 1) / length,
      entry,
      end,
      open: call[RETURN] === 0,
      depth,
      below: depth >= summary.keptDepth && deepest > depth ? deepest - depth : 0,
    });
    bottom = Math.max(bottom, deepest);
  }
  return { from, to, rows: boxes.length === 0 ? 0 : bottom - top + 1, boxes };
}

// The box of the icicle at (x, row) (x a fraction of the width), counting
// the shaded block under a call as its own; -1 for none. A box too narrow
// to be hit is found where it is drawn, a pixel wide (`pixel`, a fraction).
export function BoxAt(icicle, x, row, pixel = 0) {
  let found = -1;
  for (let i = 0; i < icicle.boxes.length; i += 1) {
    const box = icicle.boxes[i];
    if (row < box.row || row > box.row + box.below) continue;
    if (x >= box.x && x < box.x + Math.max(box.width, pixel)) found = i;
  }
  return found;
}

// The box the arrow key `key` moves to from box i; i itself where it leads nowhere.
export function BoxMovedTo(icicle, i, key) {
  const boxes = icicle.boxes;
  if (boxes.length === 0) return -1;
  if (i < 0 || i >= boxes.length) return 0;
  const row = boxes[i].row;
  const find = (from, step, test) => {
    for (let j = from; j >= 0 && j < boxes.length; j += step) if (test(boxes[j])) return j;
    return i;
  };
  switch (key) {
    case 'ArrowRight':
      return find(i + 1, 1, (box) => box.row === row);
    case 'ArrowLeft':
      return find(i - 1, -1, (box) => box.row === row);
    case 'ArrowUp':
      return find(i - 1, -1, (box) => box.row === row - 1);
    case 'ArrowDown':
      return i + 1 < boxes.length && boxes[i + 1].row === row + 1 ? i + 1 : i;
    case 'Home':
      return find(0, 1, (box) => box.row === row);
    case 'End':
      return find(boxes.length - 1, -1, (box) => box.row === row);
    default:
      return i;
  }
}

// The innermost open call among the boxes (the last open one in entry order), or -1.
export function InnermostOpen(icicle) {
  for (let i = icicle.boxes.length - 1; i >= 0; i -= 1) if (icicle.boxes[i].open) return i;
  return -1;
}

const COLOURS = {
  background: '#0b0b0b',
  returned: { fill: '#262626', edge: '#4a4a4a', text: '#aaa' },
  open: { fill: '#3a3a10', edge: '#ff5', text: '#fff' },
  at: '#f95',
  focus: '#8cf',
  below: 'rgba(140, 190, 255, 0.3)',
};

// A box in the colour of its depth (coloured by depth): filled darker while
// it is open, lighter once it has returned.
function DepthColours(box) {
  const rgb = DepthColour(box.depth).join(', ');
  return { fill: `rgba(${rgb}, ${box.open ? 0.55 : 0.3})`, edge: `rgb(${rgb})`, text: '#fff' };
}

// options: store, element (#overview, a <details>): in it #overview-canvas,
// #overview-whole (the button), #overview-line; choose(entry), told of the
// call zoomed into (picture.js: on a figure's page it lights what it draws).
export function CreateOverview({ store, element, choose = () => {} }) {
  const canvas = element.querySelector('canvas');
  const whole = element.querySelector('.overview-whole');
  const line = element.querySelector('.overview-line');
  const context = canvas.getContext('2d');
  let zoomEntry = 0; // the entry event of the call zoomed into; 0: the whole run
  let icicle = { from: 1, to: 1, rows: 0, boxes: [] };
  let chosen = -1; // the box chosen by the keys (drawn with the focus ring)
  let pointed = -1; // the box under the pointer
  let frame = 0;

  const say = (key, values) => Text(store.get().lang, key, values);
  const grouped = (n) => Grouped(n, store.get().lang);
  const summaryOf = (state) => state.summary || null;

  function layout() {
    const summary = summaryOf(store.get());
    if (summary === null) {
      icicle = { from: 1, to: 1, rows: 0, boxes: [] };
      zoomEntry = 0;
    } else {
      let zoom = zoomEntry > 0 ? CallEnteredAt(summary, zoomEntry) : -1;
      if (zoom < 0) zoomEntry = 0;
      icicle = Icicle(summary, zoom);
    }
    if (chosen >= icicle.boxes.length) chosen = icicle.boxes.length - 1;
    if (pointed >= icicle.boxes.length) pointed = -1;
  }

  // The bands' height in CSS pixels.
  const rowHeight = () => (icicle.rows === 0 ? ROW_PX : Math.min(ROW_PX, MOST_PX / icicle.rows));

  function draw() {
    frame = 0;
    if (!element.open) return;
    const height = Math.max(LEAST_PX, Math.min(MOST_PX, icicle.rows * ROW_PX));
    canvas.style.height = `${height}px`;
    const { ratio, width: pixelsWide, height: pixelsHigh } = SizedCanvas(canvas, height);
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = COLOURS.background;
    context.fillRect(0, 0, pixelsWide, pixelsHigh);
    const band = rowHeight() * ratio;
    const state = store.get();
    const at = state.shown > 0 ? InnermostOpen(icicle) : -1;
    // Whole device pixels, so that the edges stay crisp.
    const place = (box) => {
      const left = Math.floor(box.x * pixelsWide);
      const right = Math.max(left + 1, Math.round((box.x + box.width) * pixelsWide));
      const top = Math.round(box.row * band);
      const bottom = Math.max(top + 1, Math.round((box.row + 1) * band));
      return { left, top, w: right - left, h: bottom - top };
    };
    // The labels' size: 12px, less in thinner bands.
    const fontPx = Math.max(9, Math.min(12, band / ratio - 4));
    context.font = `${Math.round(fontPx * ratio)}px "DejaVu Sans Mono", "Liberation Mono", monospace`;
    context.textBaseline = 'middle';
    const charWidth = Math.max(1, context.measureText('M').width);
    for (let i = 0; i < icicle.boxes.length; i += 1) {
      const box = icicle.boxes[i];
      const { left, top, w, h } = place(box);
      const colours = state.byDepth ? DepthColours(box) : box.open ? COLOURS.open : COLOURS.returned;
      context.fillStyle = colours.fill;
      context.fillRect(left, top, w, h);
      if (w >= 3 && h >= 3) {
        context.strokeStyle = colours.edge;
        context.lineWidth = 1;
        context.strokeRect(left + 0.5, top + 0.5, w - 1, h - 1);
      }
      if (box.below > 0) {
        const under = Math.round((box.row + 1 + box.below) * band) - (top + h);
        // Side by side, the blocks read as one shade whose lower edge is
        // the depth their calls reach.
        context.fillStyle = COLOURS.below;
        context.fillRect(left, top + h, w, under);
      }
      if (w >= LABEL_MIN_PX * ratio && h >= (fontPx + 1) * ratio) {
        // As many of its characters as the box holds (the font's are all as wide).
        const fits = Math.floor((w - 6 * ratio) / charWidth);
        const label = box.label.length <= fits ? box.label : box.label.slice(0, Math.max(0, fits));
        context.fillStyle = colours.text;
        context.fillText(label, left + 4 * ratio, top + h / 2);
      }
    }
    const ring = (i, colour) => {
      if (i < 0) return;
      const { left, top, w, h } = place(icicle.boxes[i]);
      context.strokeStyle = colour;
      context.lineWidth = 2 * ratio;
      context.strokeRect(left + ratio, top + ratio, Math.max(1, w - 2 * ratio), Math.max(1, h - 2 * ratio));
    };
    ring(at, COLOURS.at);
    if (document.activeElement === canvas) ring(chosen, COLOURS.focus);
    element.dataset.boxes = String(icicle.boxes.length);
    element.dataset.rows = String(icicle.rows);
  }

  function later() {
    if (frame === 0) frame = requestAnimationFrame(draw);
  }

  // The words of a box: its label, its depth and its events.
  function told(i) {
    const box = icicle.boxes[i];
    const summary = summaryOf(store.get());
    const call = summary.calls[box.call];
    const values = {
      label: box.label,
      depth: grouped(call[DEPTH]),
      from: grouped(box.entry),
      to: grouped(box.end),
      deepest: grouped(Math.max(call[DEPTH], call[DEEPEST])),
    };
    let told = say(box.open ? 'overview.box-open' : 'overview.box', values);
    if (box.below > 0) told += ` ${say('overview.below', values)}`;
    return told;
  }

  function showLine() {
    const summary = summaryOf(store.get());
    const shown = pointed >= 0 ? pointed : document.activeElement === canvas ? chosen : -1;
    let text;
    if (summary === null) text = say('overview.none');
    else if (shown >= 0) text = told(shown);
    else if (zoomEntry > 0 && icicle.boxes.length > 0) text = say('overview.zoomed', { label: icicle.boxes[0].label });
    else text = say('overview.help');
    if (line.textContent !== text) line.textContent = text;
    canvas.title = pointed >= 0 ? icicle.boxes[pointed].label : '';
  }

  function name() {
    const state = store.get();
    const summary = summaryOf(state);
    const activations = summary === null ? 0 : summary.activations;
    const deep = summary === null ? 0 : summary.depths.length;
    element.dataset.activations = String(activations);
    element.dataset.zoom = String(zoomEntry);
    element.dataset.keptDepth = String(summary === null ? 0 : summary.keptDepth);
    canvas.setAttribute(
      'aria-label',
      `${say('overview.label')}: ${Counted(state.lang, 'overview.calls', activations, {
        n: grouped(activations),
        deep: grouped(deep),
      })}`,
    );
    whole.disabled = zoomEntry === 0;
  }

  function refresh() {
    layout();
    name();
    showLine();
    later();
  }

  function zoomInto(i) {
    if (i < 0 || i >= icicle.boxes.length) return;
    const summary = summaryOf(store.get());
    zoomEntry = summary.calls[icicle.boxes[i].call][ENTRY];
    pointed = -1;
    chosen = 0;
    refresh();
    choose(zoomEntry);
  }

  function zoomOut() {
    if (zoomEntry === 0) return;
    const summary = summaryOf(store.get());
    const at = summary === null ? -1 : CallEnteredAt(summary, zoomEntry);
    zoomEntry = 0;
    refresh();
    // The call zoomed out of stays chosen.
    if (at >= 0) chosen = icicle.boxes.findIndex((box) => box.call === at);
    showLine();
    later();
  }

  // The box under a pointer's event.
  function boxOf(event) {
    const rect = canvas.getBoundingClientRect();
    if (rect.width === 0) return -1;
    const x = (event.clientX - rect.left) / rect.width;
    const row = Math.floor((event.clientY - rect.top) / rowHeight());
    return BoxAt(icicle, x, row, 1 / rect.width);
  }

  canvas.addEventListener('click', (event) => {
    const i = boxOf(event);
    if (i < 0) return;
    chosen = i;
    if (i === 0 && zoomEntry > 0) return;
    zoomInto(i);
  });
  canvas.addEventListener('pointermove', (event) => {
    const i = boxOf(event);
    if (i === pointed) return;
    pointed = i;
    showLine();
  });
  canvas.addEventListener('pointerleave', () => {
    pointed = -1;
    showLine();
  });
  canvas.addEventListener('keydown', (event) => {
    switch (event.key) {
      case 'Enter':
      case ' ':
        event.preventDefault();
        if (chosen >= 0 && !(chosen === 0 && zoomEntry > 0)) zoomInto(chosen);
        return;
      case 'Escape':
        if (zoomEntry === 0) return;
        event.preventDefault();
        zoomOut();
        return;
      case 'ArrowRight':
      case 'ArrowLeft':
      case 'ArrowUp':
      case 'ArrowDown':
      case 'Home':
      case 'End':
        event.preventDefault();
        chosen = BoxMovedTo(icicle, chosen, event.key);
        pointed = -1;
        showLine();
        later();
        return;
      default:
    }
  });
  canvas.addEventListener('focus', () => {
    if (chosen < 0 && icicle.boxes.length > 0) chosen = 0;
    showLine();
    later();
  });
  canvas.addEventListener('blur', () => {
    showLine();
    later();
  });
  whole.addEventListener('click', zoomOut);
  element.addEventListener('toggle', later);
  if (typeof ResizeObserver === 'function') new ResizeObserver(later).observe(canvas);

  store.subscribe((now, before) => {
    if (Changed(now, before, 'summary', 'lang', 'shown')) refresh();
    else if (Changed(now, before, 'byDepth')) later();
  });
  refresh();
  return { zoomInto, zoomOut };
}
