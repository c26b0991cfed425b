// The shape of a run in the Recursion panel (#depth-plot): its depth
// against its events, for the whole run so far. The run's summary
// (state.summary) has the depths in columns, {per, low, high}: column i
// covers events i*per+1 .. (i+1)*per, with the least and the most depth at
// its events. Each pixel of the canvas, at whatever width the panel has,
// draws one vertical line from the least to the most depth of the columns
// under it; the event shown is marked.
//
// Clicking or dragging on it goes to the event under the pointer (the
// timeline's goTo); on the canvas, which takes the focus as a slider of the
// events, Left and Right step a pixel's worth of events, Page Up and Page
// Down ten times as far, Home and End to the first and the last.
//
// Gone back to an event, the run's summary is as of that event: the plot
// keeps the run's whole shape so far (the largest summary of the run), and
// marks the event shown on it. data-events is the events it covers,
// data-deepest its highest depth, data-columns and data-per its columns and
// the events a column, data-shown the event marked (0: none).
import { Grouped, SizedCanvas } from './rules.js';
import { Changed } from './store.js';
import { Text } from './texts.js';

const HEIGHT_PX = 120;
const PAD_PX = 4;
const LINE = '#9bd'; // the lines from the least to the most depth

// The columns resampled to `pixels`: for each pixel, the least of the lows
// and the most of the highs of the columns under it ({low, high}, arrays of
// `pixels`; none where there are no columns).
export function Resample(plot, pixels) {
  const n = plot.low.length;
  const low = [];
  const high = [];
  if (n === 0) return { low, high };
  for (let p = 0; p < pixels; p += 1) {
    const first = Math.min(n - 1, Math.floor((p * n) / pixels));
    const end = Math.max(first + 1, Math.min(n, Math.floor(((p + 1) * n) / pixels)));
    let least = plot.low[first];
    let most = plot.high[first];
    for (let c = first + 1; c < end; c += 1) {
      if (plot.low[c] < least) least = plot.low[c];
      if (plot.high[c] > most) most = plot.high[c];
    }
    low.push(least);
    high.push(most);
  }
  return { low, high };
}

// The event at `x` (a fraction of the width) on the plot of `events` events:
// one of the column under it, as far into the column as x is.
export function EventAt(plot, events, x) {
  const n = plot.low.length;
  if (n === 0 || events < 1) return 1;
  const u = Math.min(Math.max(x, 0), 1) * n;
  const column = Math.min(n - 1, Math.floor(u));
  const first = column * plot.per + 1;
  const last = Math.min(events, (column + 1) * plot.per);
  const event = first + Math.floor((u - column) * plot.per);
  return Math.max(1, Math.min(event, last));
}

// Where event k stands (a fraction of the width): the middle of its share of its column.
export function XOfEvent(plot, k) {
  const n = plot.low.length;
  if (n === 0) return 0;
  const column = Math.min(n - 1, Math.floor((k - 1) / plot.per));
  const into = (k - 1 - column * plot.per + 0.5) / plot.per;
  return (column + into) / n;
}

// The most depth of the plot.
export const Deepest = (plot) => plot.high.reduce((most, depth) => Math.max(most, depth), 0);

// options: store, element (#depth-plot, a <details> holding a canvas and
// .depth-plot-line), goTo(event).
export function CreateDepthPlot({ store, element, goTo }) {
  const canvas = element.querySelector('canvas');
  const line = element.querySelector('.depth-plot-line');
  const context = canvas.getContext('2d');
  let whole = null; // the largest summary of the run: {events, plot}
  let record = null;
  let dragging = false;
  let asked = 0; // the event last gone to by the pointer
  let frame = 0;

  const say = (key, values) => Text(store.get().lang, key, values);
  const grouped = (n) => Grouped(n, store.get().lang);
  // The event marked: the one a going back is on its way to, else the one shown.
  const marked = () => {
    const state = store.get();
    return whole === null ? 0 : Math.min(state.going || state.shown, whole.events);
  };

  function take(state) {
    const summary = state.summary || null;
    if (state.record !== record || summary === null) whole = null;
    record = state.record;
    if (summary !== null && (whole === null || summary.events >= whole.events))
      whole = { events: summary.events, plot: summary.plot };
  }

  function draw() {
    frame = 0;
    if (!element.open) return;
    const { ratio, width: pixelsWide, height: pixelsHigh } = SizedCanvas(canvas, HEIGHT_PX);
    context.fillStyle = '#0b0b0b';
    context.fillRect(0, 0, pixelsWide, pixelsHigh);
    if (whole === null || whole.plot.low.length === 0) return;
    const deepest = Math.max(1, Deepest(whole.plot));
    const pad = PAD_PX * ratio;
    // Depth 0 on the bottom edge, the deepest at the top.
    const y = (depth) => Math.round(pixelsHigh - pad - (depth / deepest) * (pixelsHigh - 2 * pad));
    const { low, high } = Resample(whole.plot, pixelsWide);
    // Under each line, faintly, the calls open all the while.
    const ground = y(0) + 1;
    context.fillStyle = '#233340';
    for (let p = 0; p < pixelsWide; p += 1) context.fillRect(p, y(low[p]), 1, Math.max(0, ground - y(low[p])));
    context.fillStyle = LINE;
    for (let p = 0; p < pixelsWide; p += 1) {
      const top = y(high[p]);
      const bottom = Math.max(top + 1, y(low[p]) + 1);
      context.fillRect(p, top, 1, bottom - top);
    }
    const k = marked();
    if (k > 0) {
      const x = Math.min(pixelsWide - 2 * ratio, Math.floor(XOfEvent(whole.plot, k) * pixelsWide));
      context.fillStyle = '#f95';
      context.fillRect(x, 0, Math.max(2, Math.round(2 * ratio)), pixelsHigh);
    }
  }

  function later() {
    if (frame === 0) frame = requestAnimationFrame(draw);
  }

  function name() {
    const events = whole === null ? 0 : whole.events;
    const deepest = whole === null ? 0 : Deepest(whole.plot);
    const k = marked();
    element.dataset.events = String(events);
    element.dataset.deepest = String(deepest);
    element.dataset.columns = String(whole === null ? 0 : whole.plot.low.length);
    element.dataset.per = String(whole === null ? 0 : whole.plot.per);
    element.dataset.shown = String(k);
    canvas.setAttribute('aria-label', say('plot.label'));
    canvas.setAttribute('aria-valuemin', '1');
    canvas.setAttribute('aria-valuemax', String(Math.max(1, events)));
    canvas.setAttribute('aria-valuenow', String(Math.max(1, k || events)));
    canvas.setAttribute(
      'aria-valuetext',
      k > 0 ? say('plot.at', { k: grouped(k), n: grouped(events) }) : say('plot.live', { n: grouped(events) }),
    );
    const text =
      whole === null
        ? say('plot.none')
        : say('plot.about', { n: grouped(events), deepest: grouped(deepest) }) +
          (k > 0 ? ` ${say('plot.at', { k: grouped(k), n: grouped(events) })}.` : '');
    if (line.textContent !== text) line.textContent = text;
  }

  function go(event) {
    if (whole === null || event === asked) return;
    asked = event;
    goTo(event);
  }

  const eventOf = (pointer) => {
    const rect = canvas.getBoundingClientRect();
    return EventAt(whole.plot, whole.events, (pointer.clientX - rect.left) / Math.max(1, rect.width));
  };

  canvas.addEventListener('pointerdown', (event) => {
    if (whole === null || event.button !== 0) return;
    dragging = true;
    asked = 0;
    canvas.setPointerCapture(event.pointerId);
    go(eventOf(event));
  });
  canvas.addEventListener('pointermove', (event) => {
    if (whole === null) return;
    const k = eventOf(event);
    canvas.title = say('plot.event', { k: grouped(k) });
    if (dragging) go(k);
  });
  const stop = () => {
    dragging = false;
  };
  canvas.addEventListener('pointerup', stop);
  canvas.addEventListener('pointercancel', stop);
  canvas.addEventListener('keydown', (event) => {
    if (whole === null) return;
    const step = Math.max(1, Math.ceil(whole.events / Math.max(1, canvas.clientWidth)));
    const from = marked() || whole.events;
    let to;
    switch (event.key) {
      case 'ArrowRight':
      case 'ArrowUp':
        to = from + step;
        break;
      case 'ArrowLeft':
      case 'ArrowDown':
        to = from - step;
        break;
      case 'PageUp':
        to = from + 10 * step;
        break;
      case 'PageDown':
        to = from - 10 * step;
        break;
      case 'Home':
        to = 1;
        break;
      case 'End':
        to = whole.events;
        break;
      default:
        return;
    }
    event.preventDefault();
    asked = 0;
    go(Math.max(1, Math.min(whole.events, to)));
  });
  element.addEventListener('toggle', later);
  if (typeof ResizeObserver === 'function') new ResizeObserver(later).observe(canvas);

  store.subscribe((now, before) => {
    if (!Changed(now, before, 'summary', 'record', 'shown', 'going', 'lang')) return;
    take(now);
    name();
    later();
  });
  take(store.get());
  name();
  later();
}
