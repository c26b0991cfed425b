// The Recursion panel of a program's page: the activations open now, one
// row each, outermost first (more than about 40 fold in the middle), the
// depth now, the deepest so far and the activations so far; and stepping
// by activation event: Pause stops at the next event (an entry, a value an
// activation comes to hold, or a return) and shows it, Step goes one event
// on, Go on runs on at the pace chosen. On the console programs the panel
// sets the pace, in events a second; on the figures the canvas's pace of
// drawing calls holds.
//
// The program's worker (runner.js, console/panel.hpp) watches its
// activations when the panel is open as the run starts; closing the panel
// stops the watching, so that the run goes at the pace of a page without
// the panel; opened again, it watches from the next run.
//
// The numbers are in the panel's data-depth, data-deepest and
// data-activations, the events so far in data-events, and data-paused tells
// whether the run is held.
'use strict';

window.RecursionPanel = (function () {
  const panel = document.getElementById('recursion');
  if (panel === null) return null;
  const stack = document.getElementById('stack');
  const numbers = document.getElementById('recursion-numbers');
  const eventLine = document.getElementById('event');
  const pauseButton = document.getElementById('pause');
  const stepButton = document.getElementById('step');
  const slowerButton = document.getElementById('event-slower');
  const fasterButton = document.getElementById('event-faster');
  const paceLine = document.getElementById('event-pace');
  // The pace steps, as the canvas has them: full speed, then 8192 down to 4
  // a second (shared-numbers.js).
  const SLOWEST = SHARED_NUMBERS.PACE_SLOWEST_STEP;
  const SLOWEST_RATE = SHARED_NUMBERS.PACE_SLOWEST_RATE;
  let post = null; // hands a control to the running program
  let watching = false; // the run under way is watched
  let paused = false;
  // The hold is the user's (Pause or Step pressed), not the page's at the
  // event gone back to: only the user's holds the next run at its first event.
  let asked = false;
  let step = 0;

  const grouped = (n) => Math.round(n).toLocaleString('en-US');

  function showNumbers(depth, deepest, activations) {
    panel.dataset.depth = String(depth);
    panel.dataset.deepest = String(deepest);
    panel.dataset.activations = String(activations);
    numbers.textContent = `Depth now ${grouped(depth)}, deepest so far ${grouped(deepest)}, activations so far ${grouped(activations)}.`;
  }

  function showPaused(held) {
    paused = held;
    panel.dataset.paused = held ? 'true' : 'false';
    pauseButton.textContent = held ? 'Go on' : 'Pause';
    pauseButton.setAttribute('aria-pressed', held ? 'true' : 'false');
  }

  function showPace() {
    if (paceLine === null) return;
    paceLine.textContent = step === 0 ? 'Full speed.' : `${SLOWEST_RATE << (SLOWEST - step)} events a second.`;
  }

  function control(name) {
    if (post !== null) post(name);
  }

  // A new run: watched if the panel is open. Paused when it starts (Pause
  // pressed once the run before had ended), it is held at its first event.
  function start(send) {
    post = send;
    watching = panel.open;
    showNumbers(0, 0, 0);
    panel.dataset.events = '0';
    const held = paused && asked && watching;
    asked = held;
    showPaused(held);
    step = 0;
    showPace();
    stack.replaceChildren();
    eventLine.textContent = watching ? '' : 'Opened during a run: the panel watches from the next run.';
    // For the run's worker: whether the panel watches, and holds the run at its first event.
    return { open: watching, paused: held };
  }

  // What the program shows: its numbers, and the stack's rows.
  function show(message) {
    if (!watching) return;
    showNumbers(message.depth, message.deepest, message.activations);
    panel.dataset.events = String(message.events);
    showPaused(message.paused);
    eventLine.textContent = message.event === '' ? '' : `At: ${message.event}`;
    const rows = message.rows === '' ? [] : message.rows.split('\n');
    const items = stack.children;
    // Rows that stand are kept, so that a long stack changes little.
    for (let i = 0; i < rows.length; i += 1) {
      if (i < items.length) {
        if (items[i].textContent !== rows[i]) items[i].textContent = rows[i];
      } else {
        const item = document.createElement('li');
        item.textContent = rows[i];
        stack.append(item);
      }
    }
    while (items.length > rows.length) stack.lastElementChild.remove();
  }

  // A run gone back to in time (timeline.js) takes the place of the run
  // shown: the panel follows it from the event it is held at (show next),
  // at full speed as it got there.
  function adopt(send) {
    post = send;
    watching = panel.open;
    asked = false;
    step = 0;
    showPace();
  }

  // The run is over: the panel's controls do nothing more, but Pause,
  // pressed now, holds the next run at its first event. A run held at the
  // event gone back to leaves the next one free.
  function end() {
    post = null;
    if (paused && !asked) showPaused(false);
  }

  pauseButton.addEventListener('click', () => {
    // Pressed again while paused: go on. Shown at once; the program confirms.
    asked = !paused;
    control(paused ? 'go' : 'pause');
    showPaused(!paused);
  });
  stepButton.addEventListener('click', () => {
    asked = true;
    control('step');
  });
  if (slowerButton !== null) {
    slowerButton.addEventListener('click', () => {
      step = Math.min(step + 1, SLOWEST);
      showPace();
      control('slower');
    });
    fasterButton.addEventListener('click', () => {
      step = Math.max(step - 1, 0);
      showPace();
      control('faster');
    });
  }
  panel.addEventListener('toggle', () => {
    if (!panel.open && watching) {
      watching = false;
      control('close');
      eventLine.textContent = 'Closed: the run goes on unwatched.';
    }
  });

  return { start, adopt, show, end };
})();
