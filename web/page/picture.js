// A figure's picture and its calls, linked: what an activation draws, and
// which call drew a part of the picture.
//
// Choosing an activation (a node of the tree of calls or a row of the
// stack: choose, chooseDepth) goes to its entry and lights on the canvas
// everything it and the activations below it draw in the whole run (a call
// zoomed into in the overview is lit where the run stands: light): in the
// pen's yellow what they have drawn by the event
// shown, in dark blue what they are still to draw, the rest of the picture
// dimmed to grey. Esc, or a click on the canvas away from the picture,
// chooses nothing and gives the picture back as it is. Pointing at the
// canvas names the drawing call nearest the pointer (within NEAR_PX);
// clicking there goes to the event after which it was made and chooses the
// activation that made it. The switch #by-depth colours each pixel by the
// depth of the call that drew it, as the tree's and the overview's rows.
//
// What is lit comes from the record of which call drew which pixels, kept
// by a second run of the program fed the same replies (run.js pictureOf,
// drawing/picture_record.hpp), started when first needed and kept while the
// run shown is the same run; it answers one question at a time here.
//
// The store holds the activation chosen (`selected`, its entry event, 0 for
// none) and the switch (`byDepth`). The canvas says what it shows in
// data-look (light or depths; none: the picture as drawn), data-look-entry
// and data-look-shown (the event it is lit as of), and the record's state
// in data-picture (reading, ready, full, failed).
import { Grouped } from './rules.js';
import { Changed } from './store.js';
import { Text } from './texts.js';

const WIDTH = SHARED_NUMBERS.SCREEN_WIDTH;
const HEIGHT = SHARED_NUMBERS.SCREEN_HEIGHT;
// A drawn pixel this many CSS pixels from the pointer, or nearer, is pointed at.
const NEAR_PX = 4;

export function CreatePicture({ store, runs, canvas, element, note, hint, byDepth, goTo }) {
  // Choosing an activation goes to its entry (or to event `at`) on every
  // page; lighting it (the overview's zoom, which shows the whole run and
  // is not to move it) leaves the run where it stands.
  function choose(entry, at = entry) {
    store.set({ selected: entry });
    goTo(at);
  }
  const light = (entry) => store.set({ selected: entry });
  document.addEventListener(
    'keydown',
    (event) => {
      if (event.key !== 'Escape' || store.get().selected === 0) return;
      if (event.target.closest && event.target.closest('#terminal, input, textarea')) return;
      // Esc does what it does where it is pressed too (the overview zooms
      // out), but on the canvas it is not handed to the program.
      if (event.target.id === 'screen') event.stopPropagation();
      store.set({ selected: 0 });
    },
    true,
  );
  if (element === null) {
    store.subscribe((now, before) => {
      if (Changed(now, before, 'record')) store.set({ selected: 0 });
    });
    return { choose, light, chooseDepth() {} };
  }

  const say = (key, values) => Text(store.get().lang, key, values);
  let source = null; // the record's run: {record, handle, ready, full, failed}
  const waiting = new Map(); // the answers awaited, by question id
  let nextId = 1;

  // The record's run for the run shown, started if need be; null while there
  // is no drawing watched to keep it for.
  function current() {
    const state = store.get();
    if (state.record === null || state.graphics === null || !state.panel.watching) return null;
    if (source !== null && source.record === state.record) return source;
    drop();
    const made = { record: state.record, ready: false, full: false, failed: false };
    made.handle = runs.pictureOf(state.record, {
      ready: (message) => {
        if (source !== made) return;
        made.ready = true;
        made.full = message.full;
        element.dataset.picture = message.full ? 'full' : 'ready';
        refresh();
      },
      answer: (message) => {
        const then = waiting.get(message.id);
        waiting.delete(message.id);
        if (then !== undefined && source === made) then(message.answer, message.pixels);
      },
      failed: () => {
        if (source !== made) return;
        made.failed = true;
        element.dataset.picture = 'failed';
        asked = null;
        refresh();
      },
    });
    source = made;
    element.dataset.picture = 'reading';
    return made;
  }

  function drop() {
    if (source !== null) source.handle.drop();
    source = null;
    waiting.clear();
    asked = null;
    delete element.dataset.picture;
  }

  // Asks the record's run; false when there is none to ask.
  function ask(question, then) {
    const record = current();
    if (record === null || record.failed) return false;
    const id = nextId;
    nextId += 1;
    waiting.set(id, then);
    record.handle.ask({ id, ...question });
    return true;
  }

  // --- the look over the picture ------------------------------------------------

  let asked = null; // the look asked for and not yet answered
  let shown = null; // the look on the canvas: {key, query, answer}

  // The look the state asks for: the activation chosen lit, or the depths,
  // as of the event shown.
  function wanted(state) {
    const at = state.panel.events;
    if (state.selected > 0)
      return { key: `light ${state.selected} ${at}`, question: { query: 'light', entry: state.selected, shown: at } };
    if (state.byDepth) return { key: `depths ${at}`, question: { query: 'depths', shown: at } };
    return null;
  }

  function show(look, key = null, query = null, answer = null) {
    canvas.look(look);
    shown = key === null ? null : { key, query, answer };
    if (shown === null) {
      delete element.dataset.look;
      delete element.dataset.lookEntry;
      delete element.dataset.lookShown;
    } else {
      element.dataset.look = query.query;
      element.dataset.lookEntry = String(query.entry || 0);
      element.dataset.lookShown = String(query.shown);
    }
    tell();
  }

  function refresh() {
    const want = wanted(store.get());
    if (want === null) {
      if (shown !== null) show(null);
      tell();
      return;
    }
    if ((shown !== null && shown.key === want.key) || asked !== null) {
      tell();
      return;
    }
    const record = current();
    if (record === null || record.failed || record.full) {
      if (shown !== null) show(null);
      tell();
      return;
    }
    asked = want.key;
    tell();
    ask(want.question, (answer, pixels) => {
      asked = null;
      const now = wanted(store.get());
      if (now !== null && now.key === want.key) {
        if (pixels === null) show(null);
        else
          show(
            want.question.query === 'light' ? { marks: pixels } : { depths: pixels },
            want.key,
            want.question,
            answer,
          );
      }
      refresh();
    });
  }

  // The line under the canvas: what it shows, or why it shows nothing more.
  function tell() {
    const state = store.get();
    const wants = wanted(state) !== null;
    let text = '';
    if (wants && state.graphics !== null && !state.panel.watching) text = say('picture.unwatched');
    else if (wants && source !== null && source.failed) text = say('picture.failed');
    else if (wants && source !== null && source.full) text = say('picture.full');
    else if (wants && (source === null || !source.ready)) text = say('picture.reading');
    else if (shown !== null && shown.query.query === 'light') {
      const { entry, depth, first, end, by } = shown.answer;
      text =
        first === end
          ? say('picture.nothing', { entry: Grouped(entry, state.lang) })
          : say('picture.lit', {
              entry: Grouped(entry, state.lang),
              depth: Grouped(depth, state.lang),
              drawn: Grouped(Math.max(0, Math.min(end, by) - first), state.lang),
              calls: Grouped(end - first, state.lang),
            });
    } else if (shown !== null) text = say('picture.depths');
    if (note.textContent !== text) note.textContent = text;
  }

  // --- pointing at the picture --------------------------------------------------

  // The screen point under a pointer's event, and how near counts there.
  function pointOf(event) {
    const rect = element.getBoundingClientRect();
    if (rect.width === 0 || rect.height === 0) return null;
    const x = Math.floor(((event.clientX - rect.left) * WIDTH) / rect.width);
    const y = Math.floor(((event.clientY - rect.top) * HEIGHT) / rect.height);
    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return null;
    return { x, y, radius: Math.max(1, Math.round((NEAR_PX * WIDTH) / rect.width)) };
  }

  const nearest = (point) => {
    const state = store.get();
    return { query: 'nearest', ...point, shown: state.panel.events, entry: state.selected };
  };

  let pointing = false; // a question about the point under the pointer is out
  let pointed = null; // the pointer's last place, not asked about yet
  function hover() {
    if (pointing || pointed === null) return;
    const { point, left, top } = pointed;
    pointed = null;
    pointing = ask(nearest(point), (answer) => {
      pointing = false;
      if (answer.label === undefined) {
        hint.hidden = true;
      } else {
        const lang = store.get().lang;
        hint.textContent = say('picture.hint', {
          label: answer.label,
          depth: Grouped(answer.depth, lang),
          event: Grouped(answer.event, lang),
        });
        hint.dataset.event = String(answer.event);
        hint.dataset.maker = String(answer.maker);
        hint.style.left = `${left + 14}px`;
        hint.style.top = `${top + 14}px`;
        hint.hidden = false;
      }
      hover();
    });
  }
  element.addEventListener('pointermove', (event) => {
    const point = pointOf(event);
    if (point === null) return;
    const box = element.parentElement.getBoundingClientRect();
    pointed = { point, left: event.clientX - box.left, top: event.clientY - box.top };
    hover();
  });
  element.addEventListener('pointerleave', () => {
    pointed = null;
    hint.hidden = true;
  });
  element.addEventListener('click', (event) => {
    const point = pointOf(event);
    if (point === null) return;
    ask(nearest(point), (answer) => {
      if (answer.label === undefined || answer.maker === 0) {
        store.set({ selected: 0 });
        return;
      }
      choose(answer.maker, answer.event);
    });
  });

  // The activation `depth` deep on the stack at the event shown.
  function chooseDepth(depth) {
    ask({ query: 'open-at', event: store.get().panel.events, depth }, (answer) => {
      if (answer.entry > 0) choose(answer.entry);
    });
  }

  byDepth.addEventListener('change', () => store.set({ byDepth: byDepth.checked }));

  store.subscribe((now, before) => {
    if (Changed(now, before, 'record')) {
      drop();
      if (now.selected !== 0) store.set({ selected: 0 });
    }
    if (Changed(now, before, 'byDepth') && byDepth.checked !== now.byDepth) byDepth.checked = now.byDepth;
    if (Changed(now, before, 'selected', 'byDepth', 'panel', 'record', 'graphics', 'lang')) refresh();
  });

  return { choose, light, chooseDepth };
}
