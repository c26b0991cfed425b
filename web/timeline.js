// The tree of calls in the Recursion panel, and going back in time.
//
// The panel gets the tree of the run's calls (#tree, calltree.js), drawn as
// the run reports its events, and, once the run is paused or done, Back
// (#back: one event back) and a timeline (#timeline, an input type=range
// whose value is the event shown, from the first event to the last one the
// run reached). Selecting a node of the tree goes to its entry event.
//
// Going to event k: the run is started afresh from its record (the same
// program, draws and clock, the same input handed over at once,
// backintime.js) in a worker of its own, told to stop at event k, and shown
// nothing until it is there; the run shown meanwhile stays as it is, live.
// Once there, the fresh run takes its place: the terminal shows what it had
// written by then with the echoes of the lines typed by then, the panel its
// stack, the canvas its picture, the tree its calls as they stood, and the
// source its line. A short "Going back" line shows while it takes more than
// a moment, and how long it took once there for a long way.
//
// A going back under way ends, the fresh run dropped and the run shown as
// it was, when anything acts on the run shown: Stop, the break, what is
// typed, Pause, Step or Go on, closing the panel, Run again. Another event
// chosen on the way (Back, the timeline, the tree) is gone to instead, once
// the choosing rests a moment; each Back counts from the event last chosen.
//
// page.js calls Timeline.launching(message) with the first message of each
// worker it starts, Timeline.starting(run, message) as a run of its own
// starts, Timeline.received(run, message) for each message of the run shown
// (true: taken here, page.js does nothing more with it),
// Timeline.tripReceived(run, message) for those of a fresh run on its way
// (but its output and drawing, which page.js keeps aside),
// Timeline.handed(run, message) for each input it hands the run shown,
// Timeline.cut() as something acts on the run shown, and Timeline.going()
// to know whether a going back is under way.
'use strict';

window.Timeline = (function () {
  const panel = document.getElementById('recursion');
  if (panel === null || typeof CallTree === 'undefined' || typeof BackInTime === 'undefined') return null;
  const figure = document.body.dataset.face === 'screen';
  const SHOW_GOING_AFTER_MS = 300;
  const TELL_HOW_LONG_AFTER_MS = 1000;
  // Another event chosen on the way is gone to once the choosing rests this long.
  const RETARGET_REST_MS = 150;

  const controls = document.createElement('div');
  controls.id = 'going-back';
  controls.hidden = true;
  controls.innerHTML =
    '<button id="back" type="button">Back</button> ' +
    '<label>Event <input id="timeline" type="range" min="1" max="1" value="1" step="1"></label> ' +
    '<output id="timeline-at" for="timeline"></output> <span id="going" aria-live="polite"></span>';
  const treeBox = document.createElement('div');
  treeBox.id = 'tree';
  panel.append(controls, treeBox);
  const backButton = controls.querySelector('#back');
  const slider = controls.querySelector('#timeline');
  const at = controls.querySelector('#timeline-at');
  const going = controls.querySelector('#going');

  const tree = CallTree.create(treeBox, { first: 1, onSelect: (event) => goTo(event) });
  let record = null; // of the run being shown, and of those started again from it
  let last = 0; // the last event reached
  let shown = 0; // the event shown while paused or gone back to; 0 while running
  let heldAt = 0; // the event the run is held at now, 0 when it is not held
  // {target, began, run, restart}: a going back under way; run, the fresh
  // run on its way (null while another target chosen rests).
  let trip = null;
  let goingTimer = 0;
  let sliding = 0;

  const grouped = (n) => Math.round(n).toLocaleString('en-US');

  function showControls(on) {
    controls.hidden = !on || last < 1;
    slider.max = String(Math.max(1, last));
    if (shown > 0) slider.value = String(shown);
    at.textContent = shown > 0 ? `${grouped(shown)} of ${grouped(last)}` : '';
    showBack();
  }

  // Back goes one event before the one shown, or before the one on the way to.
  function showBack() {
    backButton.disabled = (trip !== null ? trip.target : shown) <= 1;
  }

  // The tree as it stood at an event (null: as it grows), redrawn only when
  // that changes.
  let treeAt = null;
  function showTreeAt(k) {
    if (k === treeAt) return;
    treeAt = k;
    tree.showAt(k);
  }

  function highlight(event) {
    if (!window.ProgramSource) return;
    const kind = event.startsWith('entered') ? 'entry' : event.startsWith('returns') ? 'return' : null;
    window.ProgramSource.highlight(kind);
  }

  // --- as runs start, and what they send ------------------------------------

  // The first message of a worker: the tree's cap, and the clock its run
  // stands at (for a fresh run going back, its record's).
  function launching(message) {
    message.calltree = CallTree.DEFAULT_CAP;
    if (typeof message.clock !== 'number') message.clock = Date.now();
  }

  // A run of its own: a new record, a new tree.
  function starting(run, message) {
    cut();
    const { type, program, canvas, draws, clock } = message;
    record = new BackInTime.Record({ type, program, canvas, draws, clock });
    tree.reset();
    treeAt = null;
    last = 0;
    shown = 0;
    heldAt = 0;
    showControls(false);
  }

  // The calls of the run, to the tree. A run started again reports first
  // those the tree has already, which are the same: they are passed over.
  function takeEvents(run, lines) {
    for (const line of lines.split('\n')) {
      if (line === '') continue;
      run.calltreeEvents = (run.calltreeEvents || 0) + 1;
      if (run.calltreeEvents <= tree.model.events) continue;
      tree.add(Parsed(line));
    }
  }

  function Parsed(line) {
    const kind = line[0];
    const rest = line.slice(2);
    if (kind === 'E') {
      const [routine, ...args] = rest.split('\t');
      return {
        type: 'enter',
        routine,
        args: args.map((arg) => [arg.slice(0, arg.indexOf('=')), arg.slice(arg.indexOf('=') + 1)]),
      };
    }
    if (kind === 'H')
      return { type: 'hold', name: rest.slice(0, rest.indexOf('=')), value: rest.slice(rest.indexOf('=') + 1) };
    if (kind === 'R') return line.length > 1 ? { type: 'return', result: rest } : { type: 'return' };
    // X: one entry more than the tree draws.
    return { type: 'enter', routine: '', args: [] };
  }

  // From the run shown.
  function received(run, message) {
    if (message.type === 'calltree') {
      takeEvents(run, message.lines);
      return true;
    }
    if (message.type === 'recursion') {
      last = Math.max(last, message.events);
      shown = message.paused ? message.events : 0;
      heldAt = shown;
      showTreeAt(message.paused ? shown : null);
      highlight(message.paused ? message.event : '');
      showControls(message.paused);
    }
    return false;
  }

  // From the fresh run on its way: there once it is held at the target (or
  // has ended short of it).
  function tripReceived(run, message) {
    if (trip === null || trip.run !== run) return;
    if (message.type === 'calltree') takeEvents(run, message.lines);
    else if (message.type === 'recursion' && message.paused && message.events === trip.target) arrive(run, message);
    else if (message.type === 'exit' || message.type === 'crash') arrive(run, message);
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
    delete document.body.dataset.goingBack;
    const took = performance.now() - began;
    going.textContent =
      took > TELL_HOW_LONG_AFTER_MS ? `Went back to event ${grouped(target)} in ${(took / 1000).toFixed(1)} s.` : '';
    panel.dataset.wentBackMs = String(Math.round(took));
    if (message.type !== 'recursion') {
      shown = target;
      heldAt = 0;
    }
    window.recursions.adopt(run, record.shown(run.written), message);
    if (message.type !== 'recursion') {
      showTreeAt(shown);
      showControls(true);
    }
  }

  function handed(run, message) {
    if (record !== null) record.handed(message, run.writtenLength, !figure);
  }

  // --- going to an event -------------------------------------------------------

  function goTo(event) {
    if (record === null || last < 1 || !panel.open) return;
    const target = Math.min(Math.max(1, Math.round(event)), last);
    if (trip === null) {
      begin(target);
      return;
    }
    // On the way already: to the new target instead, or back to the event
    // the run shown stands at, which needs no going.
    if (target === heldAt) {
      cut();
      return;
    }
    if (target === trip.target) return;
    trip.target = target;
    if (trip.run !== null) window.recursions.drop(trip.run);
    trip.run = null;
    clearTimeout(trip.restart);
    trip.restart = setTimeout(() => {
      if (trip !== null && trip.run === null) setOff();
    }, RETARGET_REST_MS);
    if (going.textContent.startsWith('Going back')) going.textContent = `Going back to event ${grouped(target)}…`;
    showBack();
  }

  function begin(target) {
    trip = { target, began: performance.now(), run: null, restart: 0 };
    document.body.dataset.goingBack = 'true';
    clearTimeout(goingTimer);
    goingTimer = setTimeout(() => {
      if (trip !== null) going.textContent = `Going back to event ${grouped(trip.target)}…`;
    }, SHOW_GOING_AFTER_MS);
    setOff();
    window.recursions.showStop();
    showBack();
  }

  // The fresh run, started from the record, with its input after the start
  // message (counted as the page's own).
  function setOff() {
    const again = record.replay();
    const draws = again.start.draws === undefined ? null : again.start.draws;
    const run = window.recursions.replay(draws, { clock: again.start.clock, target: trip.target });
    trip.run = run;
    for (const input of again.inputs) {
      run.sent += 1;
      run.post(input, input.bytes ? [input.bytes.buffer] : []);
    }
  }

  // The going back under way ends, the run shown as it was. True if there
  // was one.
  function cut() {
    clearTimeout(sliding);
    if (trip === null) return false;
    if (trip.run !== null) window.recursions.drop(trip.run);
    clearTimeout(trip.restart);
    trip = null;
    clearTimeout(goingTimer);
    delete document.body.dataset.goingBack;
    going.textContent = '';
    window.recursions.showStop();
    showBack();
    return true;
  }

  const underWay = () => trip !== null;

  backButton.addEventListener('click', () => {
    const from = trip !== null ? trip.target : shown;
    if (from > 1) goTo(from - 1);
  });
  // Dragged: gone to once it rests a moment; let go: at once.
  slider.addEventListener('input', () => {
    at.textContent = `${grouped(Number(slider.value))} of ${grouped(last)}`;
    clearTimeout(sliding);
    sliding = setTimeout(() => goTo(Number(slider.value)), 150);
  });
  slider.addEventListener('change', () => {
    clearTimeout(sliding);
    if (trip !== null || Number(slider.value) !== heldAt) goTo(Number(slider.value));
  });
  // Closed, the panel watches nothing: nothing to go back in.
  panel.addEventListener('toggle', () => {
    if (!panel.open) cut();
  });

  // Done, or waiting for a reply: the run so far on the timeline.
  new MutationObserver(() => {
    if (['ended', 'waiting'].includes(document.body.dataset.state) && panel.dataset.paused !== 'true') {
      heldAt = 0;
      shown = shown || last;
      showTreeAt(shown === last ? null : shown);
      showControls(true);
    }
  }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });

  return { launching, starting, received, tripReceived, handed, cut, going: underWay, goTo, tree };
})();
