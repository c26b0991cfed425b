// Going back in time in the Recursion panel: the tree of calls (#tree,
// page/calltree.js), drawn as the run reports its events, and, once the run is
// paused or done, Back (#back: one event back) and a timeline (#timeline,
// an input type=range whose value is the event shown, from the first event
// to the last one the run reached, one event an arrow key; and beside it
// #timeline-to, where an event's number typed is gone to with Enter).
// Selecting a node of the tree goes to its entry event.
//
// Going to event k: the run is started afresh from its record (the same
// program, draws and clock, the same input handed over at once, record.js)
// in a worker of its own, told to stop at event k, and shown nothing until
// it is there; the run shown meanwhile stays as it is, live. Once there,
// the fresh run takes its place (run.js, adopt): the terminal shows what it
// had written by then with the echoes of the lines typed by then, the
// panel its stack, the canvas its picture, the tree its calls as they
// stood, and the source its line. A short "Going back" line shows while it
// takes more than a moment, and how long it took once there for a long way.
//
// A going back under way ends, the fresh run dropped and the run shown as
// it was, when anything acts on the run shown (cut): Stop, the break, what
// is typed, Pause, Step or Go on, closing the panel, Run again. Another
// event chosen on the way (Back, the timeline, the tree) is gone to
// instead, once the choosing rests a moment; each Back counts from the
// event last chosen.
import { Parsed } from './calltree.js';
import { Grouped } from './rules.js';
import { Changed } from './store.js';
import { Text } from './texts.js';

const SHOW_GOING_AFTER_MS = 300;
const TELL_HOW_LONG_AFTER_MS = 1000;
// Another event chosen on the way is gone to once the choosing rests this long.
const RETARGET_REST_MS = 150;
const SLIDE_REST_MS = 150;

// options: store, panel (the #recursion element), tree (calltree.js's
// drawing), runs (run.js).
export function CreateTimeline({ store, panel, tree, runs }) {
  const $ = (id) => document.getElementById(id);
  const controls = $('going-back');
  const backButton = $('back');
  const slider = $('timeline');
  const at = $('timeline-at');
  const typed = $('timeline-to');
  const going = $('going');
  // {target, began, run, restart}: a going back under way; run, the fresh
  // run on its way (null while another target chosen rests).
  let trip = null;
  let goingTimer = 0;
  let sliding = 0;
  // The going line: null (empty), or {key, target, s}, to word again in
  // another language.
  let goingLine = null;

  const say = (key, values) => Text(store.get().lang, key, values);
  const grouped = (n) => Grouped(n, store.get().lang);
  const eventOf = (k) => say('timeline.at', { k: grouped(k), n: grouped(store.get().last) });
  function showGoing(line) {
    goingLine = line;
    if (line === null) {
      going.textContent = '';
      return;
    }
    // Seconds to a tenth, with a decimal comma in Russian.
    const s = line.s === undefined ? '' : line.s.toFixed(1).replace('.', store.get().lang === 'ru' ? ',' : '.');
    going.textContent = say(line.key, { k: grouped(line.target), s, n: grouped(store.get().last) });
  }

  // The tree as it stood at an event (null: as it grows), redrawn only when
  // that changes.
  let treeAt = null;
  // The tree of the run shown as it goes (or ended): as it grows, unless
  // the run stands short of the calls the tree has (a run gone back, then
  // let go and ended, by Stop say, where it was held).
  function treeOfRun(events) {
    return events < tree.model.events ? events : null;
  }
  function showTreeAt(k) {
    if (k === treeAt) return;
    treeAt = k;
    tree.showAt(k);
  }

  function showBack() {
    // Back goes one event before the one shown, or before the one on the way to.
    backButton.disabled = (trip !== null ? trip.target : store.get().shown) <= 1;
  }

  store.subscribe((now, before) => {
    // A run of its own: a new record, a new tree.
    if (now.record !== before.record) {
      cut();
      tree.reset();
      treeAt = null;
      store.set({ last: 0, shown: 0, held: 0 });
      return;
    }
    // Done, or waiting for a reply: the run so far on the timeline.
    if (Changed(now, before, 'phase') && ['ended', 'waiting'].includes(now.phase) && !now.panel.paused) {
      const shown = now.shown || now.last;
      showTreeAt(shown === now.last ? treeOfRun(now.panel.events) : shown);
      store.set({ held: 0, shown });
      return;
    }
    if (Changed(now, before, 'lang') && goingLine !== null) showGoing(goingLine);
    if (Changed(now, before, 'last', 'shown', 'going', 'lang')) {
      controls.hidden = now.shown === 0 || now.last < 1;
      slider.max = String(Math.max(1, now.last));
      // On the way to an event, the one gone to: a key pressed meanwhile
      // counts from there.
      const standing = now.going > 0 ? now.going : now.shown;
      if (standing > 0) slider.value = String(standing);
      typed.max = slider.max;
      // (Not while a number is being typed there.)
      if (standing > 0 && document.activeElement !== typed) typed.value = String(standing);
      at.textContent = now.shown > 0 ? eventOf(now.shown) : '';
      showBack();
      if (now.going > 0) document.body.dataset.goingBack = 'true';
      else delete document.body.dataset.goingBack;
    }
  });

  // --- what the runs send ---------------------------------------------------

  // The calls of a run, to the tree. A run started again reports first
  // those the tree has already, which are the same: they are passed over.
  function events(run, lines) {
    for (const line of lines.split('\n')) {
      if (line === '') continue;
      run.treeEvents += 1;
      if (run.treeEvents <= tree.model.events) continue;
      tree.add(Parsed(line));
    }
  }

  // The panel's view of the run shown: held at an event, or going on.
  function shown(message) {
    const state = store.get();
    const k = message.paused ? message.events : 0;
    showTreeAt(message.paused ? k : treeOfRun(message.events));
    store.set({ last: Math.max(state.last, message.events), shown: k, held: k });
  }

  // A trip is there once it is held at the target (or has ended short of it).
  function tripAt(run, message) {
    if (trip !== null && trip.run === run && message.paused && message.events === trip.target) arrive(run, message);
  }

  function tripEnded(run, message) {
    if (trip !== null && trip.run === run) arrive(run, message);
  }

  // There: the fresh run becomes the run shown, everything shown as it
  // stands just after the target.
  function arrive(run, message) {
    // Closed on the way (its toggle not told yet): nothing to show it in.
    if (!panel.open) {
      cut();
      return;
    }
    const { target, began } = trip;
    clearTimeout(trip.restart);
    trip = null;
    clearTimeout(goingTimer);
    const took = performance.now() - began;
    showGoing(took > TELL_HOW_LONG_AFTER_MS ? { key: 'timeline.went', target, s: took / 1000 } : null);
    panel.dataset.wentBackMs = String(Math.round(took));
    store.set({ going: 0, wentBack: { target, ms: took } });
    runs.adopt(run, store.get().record.shown(run.written, target), message);
    if (message.type !== 'recursion') {
      showTreeAt(target);
      store.set({ shown: target, held: 0 });
    }
  }

  // --- going to an event -------------------------------------------------------

  function goTo(event) {
    const { record, last } = store.get();
    if (record === null || last < 1 || !panel.open) return;
    const target = Math.min(Math.max(1, Math.round(event)), last);
    if (trip === null) {
      begin(target);
      return;
    }
    // On the way already: to the new target instead, or back to the event
    // the run shown stands at, which needs no going.
    if (target === store.get().held) {
      cut();
      return;
    }
    if (target === trip.target) return;
    trip.target = target;
    if (trip.run !== null) trip.run.drop();
    trip.run = null;
    clearTimeout(trip.restart);
    trip.restart = setTimeout(() => {
      if (trip !== null && trip.run === null) setOff();
    }, RETARGET_REST_MS);
    if (goingLine !== null && goingLine.key === 'timeline.going') showGoing({ key: 'timeline.going', target });
    store.set({ going: target });
  }

  function begin(target) {
    trip = { target, began: performance.now(), run: null, restart: 0 };
    clearTimeout(goingTimer);
    goingTimer = setTimeout(() => {
      if (trip !== null) showGoing({ key: 'timeline.going', target: trip.target });
    }, SHOW_GOING_AFTER_MS);
    setOff();
    store.set({ going: target });
  }

  function setOff() {
    trip.run = runs.replay(store.get().record, trip.target);
  }

  // The going back under way ends, the run shown as it was. True if there
  // was one.
  function cut() {
    clearTimeout(sliding);
    if (trip === null) return false;
    if (trip.run !== null) trip.run.drop();
    clearTimeout(trip.restart);
    trip = null;
    clearTimeout(goingTimer);
    showGoing(null);
    store.set({ going: 0 });
    return true;
  }

  backButton.addEventListener('click', () => {
    const from = trip !== null ? trip.target : store.get().shown;
    if (from > 1) goTo(from - 1);
  });
  // Dragged: gone to once it rests a moment; let go: at once.
  slider.addEventListener('input', () => {
    at.textContent = eventOf(Number(slider.value));
    clearTimeout(sliding);
    sliding = setTimeout(() => goTo(Number(slider.value)), SLIDE_REST_MS);
  });
  slider.addEventListener('change', () => {
    clearTimeout(sliding);
    if (trip !== null || Number(slider.value) !== store.get().held) goTo(Number(slider.value));
  });
  // An event's number typed: gone to with Enter; one that is not an event
  // of the run is said, and nothing else done.
  typed.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    const text = typed.value.trim();
    const k = Number(text);
    const last = store.get().last;
    if (text === '' || !Number.isInteger(k) || k < 1 || k > last) {
      showGoing({ key: 'timeline.bad', target: 0 });
      return;
    }
    if (goingLine !== null && goingLine.key === 'timeline.bad') showGoing(null);
    if (trip !== null || k !== store.get().held) goTo(k);
  });
  // Closed, the panel watches nothing: nothing to go back in.
  panel.addEventListener('toggle', () => {
    if (!panel.open) cut();
  });

  return { events, shown, at: tripAt, ended: tripEnded, cut, goTo };
}
