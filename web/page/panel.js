// The Recursion panel of a program's page: the activations open now, one
// row each, outermost first (more than about 40 fold in the middle), the
// depth now, the deepest so far and the activations so far; and stepping
// by activation event: Pause stops at the next event (an entry, a value an
// activation comes to hold, or a return) and shows it, Step goes one event
// on, Over goes on to the return of the call shown (at its return already,
// to its caller's), Out to the return of its caller, Go on runs on at the
// pace chosen. Over and Out act while the run is held at an event, Out
// inside a call that has a caller; the run goes on to there at full speed
// and is held there as Pause holds it. On the console programs the panel
// sets the pace, in events a second; on the figures the canvas's pace of
// drawing calls holds.
//
// The program's worker (runner.js, console/panel.hpp) watches its
// activations when the panel is open as the run starts; closing the panel
// stops the watching, so that the run goes at the pace of a page without
// the panel; opened again, it watches from the next run.
//
// On a figure's page (onRow given) the rows are a list box: Up and Down move
// among them, Enter, Space or a click chooses the activation of the row, as
// choosing its node in the tree does (picture.js).
//
// The numbers are in the panel's data-depth, data-deepest and
// data-activations, the events so far in data-events, and data-paused tells
// whether the run is held.
import { Grouped } from './rules.js';
import { Changed } from './store.js';
import { Counted, EventLine, StackRow, Text } from './texts.js';

// The pace steps, as the canvas has them: full speed, then 8192 down to 4
// a second.
const SLOWEST = SHARED_NUMBERS.PACE_SLOWEST_STEP;
const SLOWEST_RATE = SHARED_NUMBERS.PACE_SLOWEST_RATE;

// The depth of the activation of row `i` of the rows shown (the outermost
// 1), or null for the row that folds the middle ones.
export function RowDepth(rows, i) {
  const fold = rows.findIndex((row) => row.startsWith('\u2026'));
  if (fold < 0 || i < fold) return i + 1;
  if (i === fold) return null;
  const folded = Number(rows[fold].replace(/\D/g, ''));
  return i + folded;
}

export function CreatePanel({ store, element, control, onRow = null }) {
  const $ = (id) => document.getElementById(id);
  const stack = $('stack');
  const numbers = $('recursion-numbers');
  const eventLine = $('event');
  const pauseButton = $('pause');
  const pauseLabel = pauseButton.querySelector('.label');
  const overButton = $('step-over');
  const outButton = $('step-out');
  const paceLine = $('event-pace');
  let closedDuringRun = false;

  const setPanel = (patch) => store.set({ panel: Object.freeze({ ...store.get().panel, ...patch }) });

  // The panel as a run starts: watching if it is open, and held at the
  // first event when Pause was pressed once the run before had ended.
  function atStart() {
    const { panel, asked } = store.get();
    const open = element.open;
    const held = panel.paused && asked && open;
    closedDuringRun = false;
    store.set({ asked: held, eventStep: 0 });
    return { open, paused: held };
  }

  let active = -1; // the row the keys stand on (a list box's)
  function showRows(given, lang) {
    const rows = given.map((row) => StackRow(lang, row));
    const items = stack.children;
    // Rows that stand are kept, so that a long stack changes little.
    for (let i = 0; i < rows.length; i += 1) {
      if (i < items.length) {
        if (items[i].textContent !== rows[i]) items[i].textContent = rows[i];
      } else {
        const item = document.createElement('li');
        item.textContent = rows[i];
        if (onRow !== null) {
          item.id = `stack-row-${i}`;
          item.setAttribute('role', 'option');
          item.setAttribute('aria-selected', 'false');
        }
        stack.append(item);
      }
    }
    while (items.length > rows.length) stack.lastElementChild.remove();
    if (active >= rows.length) activate(rows.length - 1);
    // A list box while it has rows to choose (an empty one is a plain list).
    if (onRow !== null && rows.length > 0 !== stack.hasAttribute('role')) {
      if (rows.length > 0) stack.setAttribute('role', 'listbox');
      else stack.removeAttribute('role');
    }
  }

  function activate(i) {
    if (active >= 0 && active < stack.children.length) {
      stack.children[active].classList.remove('active');
      stack.children[active].setAttribute('aria-selected', 'false');
    }
    active = i;
    if (i < 0) {
      stack.removeAttribute('aria-activedescendant');
      return;
    }
    const item = stack.children[i];
    item.classList.add('active');
    item.setAttribute('aria-selected', 'true');
    stack.setAttribute('aria-activedescendant', item.id);
    item.scrollIntoView({ block: 'nearest' });
  }

  function chooseRow(i) {
    const depth = RowDepth(store.get().panel.rows, i);
    if (depth !== null) onRow(depth);
  }

  if (onRow !== null) {
    stack.addEventListener('keydown', (event) => {
      const n = stack.children.length;
      if (n === 0) return;
      const moves = { ArrowDown: 1, ArrowUp: -1, Home: -n, End: n };
      if (moves[event.key] !== undefined) {
        event.preventDefault();
        activate(Math.max(0, Math.min(n - 1, (active < 0 ? 0 : active) + moves[event.key])));
      } else if ((event.key === 'Enter' || event.key === ' ') && active >= 0) {
        event.preventDefault();
        chooseRow(active);
      }
    });
    stack.addEventListener('click', (event) => {
      const item = event.target.closest('li');
      if (item === null) return;
      const i = Array.prototype.indexOf.call(stack.children, item);
      activate(i);
      chooseRow(i);
    });
    stack.addEventListener('focus', () => {
      if (active < 0 && stack.children.length > 0) activate(stack.children.length - 1);
    });
  }

  function showPace({ eventStep, lang }) {
    if (paceLine === null) return;
    const rate = SLOWEST_RATE << (SLOWEST - eventStep);
    paceLine.textContent =
      eventStep === 0 ? Text(lang, 'panel.full-speed') : Counted(lang, 'panel.rate', rate, { n: rate });
  }
  showPace(store.get());

  store.subscribe((now, before) => {
    const panel = now.panel;
    const lang = now.lang;
    const say = (key, values) => Text(lang, key, values);
    if (panel !== before.panel || Changed(now, before, 'lang')) {
      element.dataset.depth = String(panel.depth);
      element.dataset.deepest = String(panel.deepest);
      element.dataset.activations = String(panel.activations);
      element.dataset.events = String(panel.events);
      element.dataset.paused = panel.paused ? 'true' : 'false';
      numbers.textContent = say('panel.numbers', {
        depth: Grouped(panel.depth, lang),
        deepest: Grouped(panel.deepest, lang),
        activations: Grouped(panel.activations, lang),
      });
      pauseLabel.textContent = say(panel.paused ? 'panel.go-on' : 'panel.pause');
      pauseButton.setAttribute('aria-pressed', panel.paused ? 'true' : 'false');
      let line = panel.event === '' ? '' : EventLine(lang, panel.event);
      if (!panel.watching) line = say(closedDuringRun ? 'panel.closed' : 'panel.opened');
      if (eventLine.textContent !== line) eventLine.textContent = line;
      if (panel.watching || panel.rows.length === 0) showRows(panel.rows, lang);
    }
    if (Changed(now, before, 'eventStep', 'lang')) showPace(now);
    // Over and Out while the run is held at an event; Out only inside a
    // call, which has a caller to go out to (the outermost has none).
    const held = now.live && panel.watching && panel.paused && panel.event !== '';
    overButton.disabled = !held;
    outButton.disabled = !held || panel.depth < 2;
    // The run is over: the controls do nothing more, but Pause, pressed
    // now, holds the next run at its first event. A run held at the event
    // gone back to leaves the next one free.
    if (before.live && !now.live && panel.paused && !now.asked) setPanel({ paused: false });
  });

  pauseButton.addEventListener('click', () => {
    // Pressed again while paused: go on. Shown at once; the program confirms.
    const paused = store.get().panel.paused;
    store.set({ asked: !paused });
    control(paused ? 'go' : 'pause');
    setPanel({ paused: !paused });
  });
  // Step, Over and Out let the run on and hold it again: the user's own hold.
  for (const [id, name] of [
    ['step', 'step'],
    ['step-over', 'over'],
    ['step-out', 'out'],
  ]) {
    $(id).addEventListener('click', () => {
      store.set({ asked: true });
      control(name);
    });
  }
  const slower = $('event-slower');
  if (slower !== null) {
    slower.addEventListener('click', () => {
      store.set({ eventStep: Math.min(store.get().eventStep + 1, SLOWEST) });
      control('slower');
    });
    $('event-faster').addEventListener('click', () => {
      store.set({ eventStep: Math.max(store.get().eventStep - 1, 0) });
      control('faster');
    });
  }
  element.addEventListener('toggle', () => {
    if (!element.open && store.get().panel.watching) {
      closedDuringRun = true;
      control('close');
      setPanel({ watching: false });
    }
  });

  return { atStart };
}
