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
// backintime.js), told to stop at event k, and shown nothing until it is
// there: then the terminal shows what it had written by then with the
// echoes of the lines typed by then, the panel its stack, the canvas its
// picture, the tree its calls as they stood, and the source its line. A
// short "Going back" line shows while it takes more than a moment, and how
// long it took once there for a long way.
//
// page.js calls Timeline.launching(message) with the first message of each
// worker it starts (a run's own or one made ready for the next run), asks
// Timeline.replaying() whether the run it starts now goes back in time (it
// then takes a worker of its own), calls Timeline.starting(run, message) as
// a run starts, Timeline.received(run, message) for each message of the
// program (true: taken here, page.js does nothing more with it) and
// Timeline.handed(run, message) for each input it hands the program.
'use strict';

window.Timeline = (function () {
  const panel = document.getElementById('recursion');
  if (panel === null || typeof CallTree === 'undefined' || typeof BackInTime === 'undefined') return null;
  const figure = document.body.dataset.face === 'screen';
  const SHOW_GOING_AFTER_MS = 300;
  const TELL_HOW_LONG_AFTER_MS = 1000;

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
  let pending = null; // {target, began}: a going back asked for, the run to start
  let trip = null; // {target, began, run}: under way
  let goingTimer = 0;
  let sliding = 0;

  const grouped = (n) => Math.round(n).toLocaleString('en-US');

  function showControls(on) {
    controls.hidden = !on || last < 1;
    slider.max = String(Math.max(1, last));
    if (shown > 0) slider.value = String(shown);
    at.textContent = shown > 0 ? `${grouped(shown)} of ${grouped(last)}` : '';
    backButton.disabled = shown <= 1;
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

  // The first message of a worker: the clock its run stands at, the tree's
  // cap, and for a run going back, the record's draws and clock and the
  // event to stop at.
  function launching(message) {
    message.calltree = CallTree.DEFAULT_CAP;
    if (pending === null || record === null || message.type !== 'start') {
      message.clock = Date.now();
      return;
    }
    const again = record.replay();
    message.clock = again.start.clock;
    message.target = pending.target;
    // Held at the target, not at its first event as a run started paused is.
    if (message.recursion && typeof message.recursion === 'object')
      message.recursion = { ...message.recursion, paused: false };
    if (again.start.draws !== undefined) message.draws = again.start.draws;
    else delete message.draws;
    pending.message = message;
  }

  function replaying() {
    return pending !== null && record !== null;
  }

  function starting(run, message) {
    if (pending === null || pending.message !== message) {
      // A run of its own: a new record, a new tree.
      pending = null;
      const { type, program, canvas, draws, clock } = message;
      record = new BackInTime.Record({ type, program, canvas, draws, clock });
      tree.reset();
      treeAt = null;
      last = 0;
      shown = 0;
      heldAt = 0;
      trip = null;
      showControls(false);
      return;
    }
    // Started again from the record, to stop at the target.
    trip = { target: pending.target, began: pending.began, run };
    pending = null;
    document.body.dataset.goingBack = 'true';
    clearTimeout(goingTimer);
    goingTimer = setTimeout(() => {
      if (trip !== null) going.textContent = `Going back to event ${grouped(trip.target)}…`;
    }, SHOW_GOING_AFTER_MS);
    // The input, after the start message, counted as the page's own.
    for (const input of record.replay().inputs) {
      run.sent += 1;
      run.post(input, input.bytes ? [input.bytes.buffer] : []);
    }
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

  function received(run, message) {
    if (message.type === 'calltree') {
      takeEvents(run, message.lines);
      return true;
    }
    const back = trip !== null && trip.run === run;
    if (message.type === 'recursion') {
      last = Math.max(last, message.events);
      if (back) {
        if (!(message.paused && message.events === trip.target)) return true;
        arrive(run, message);
        return false;
      }
      shown = message.paused ? message.events : 0;
      heldAt = shown;
      showTreeAt(message.paused ? shown : null);
      highlight(message.paused ? message.event : '');
      showControls(message.paused);
      return false;
    }
    if (back && message.type === 'output') {
      run.written.push(message.bytes);
      run.writtenLength += message.bytes.length;
      return true;
    }
    if (back && (message.type === 'exit' || message.type === 'crash')) arrive(run, null);
    return false;
  }

  // There: everything shown as it stands just after the target.
  function arrive(run, message) {
    const { target, began } = trip;
    trip = null;
    clearTimeout(goingTimer);
    delete document.body.dataset.goingBack;
    const terminal = window.recursions.terminal;
    terminal.reset();
    for (const piece of record.shown(run.written)) terminal.write(piece);
    shown = message !== null ? message.events : target;
    heldAt = message !== null ? shown : 0;
    showTreeAt(shown);
    if (message !== null) highlight(message.event);
    const took = performance.now() - began;
    going.textContent =
      took > TELL_HOW_LONG_AFTER_MS ? `Went back to event ${grouped(target)} in ${(took / 1000).toFixed(1)} s.` : '';
    panel.dataset.wentBackMs = String(Math.round(took));
    showControls(true);
  }

  function handed(run, message) {
    if (record !== null) record.handed(message, run.writtenLength, !figure);
  }

  // --- going to an event -------------------------------------------------------

  function goTo(event) {
    if (record === null || last < 1) return;
    const target = Math.min(Math.max(1, Math.round(event)), last);
    pending = { target, began: performance.now() };
    // The focus stays where it was (a node of the tree, Back, the
    // timeline): the fresh run does not take it to the terminal.
    const focused = document.activeElement;
    window.recursions.start();
    if (focused && focused !== document.body && typeof focused.focus === 'function')
      focused.focus({ preventScroll: true });
  }

  backButton.addEventListener('click', () => {
    if (shown > 1) goTo(shown - 1);
  });
  // Dragged: gone to once it rests a moment; let go: at once.
  slider.addEventListener('input', () => {
    at.textContent = `${grouped(Number(slider.value))} of ${grouped(last)}`;
    clearTimeout(sliding);
    sliding = setTimeout(() => goTo(Number(slider.value)), 150);
  });
  slider.addEventListener('change', () => {
    clearTimeout(sliding);
    if (Number(slider.value) !== heldAt) goTo(Number(slider.value));
  });

  // Done, or waiting for a reply: the run so far on the timeline.
  new MutationObserver(() => {
    if (
      ['ended', 'waiting'].includes(document.body.dataset.state) &&
      trip === null &&
      panel.dataset.paused !== 'true'
    ) {
      heldAt = 0;
      shown = shown || last;
      showTreeAt(shown === last ? null : shown);
      showControls(true);
    }
  }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });

  return { launching, replaying, starting, received, handed, goTo, tree };
})();
