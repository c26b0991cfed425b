// The one store of a program page's run: every module reads the state from
// here and subscribes to its changes; only set() changes it.
//
// The state (InitialState) is a frozen object: a change is a new state, so
// that a listener tells what changed by comparing the state with the one
// before. A listener that sets the state while it is told of a change is
// told again, after the others, of the state it made.

export class Store {
  constructor(state) {
    this.state = Object.freeze({ ...state });
    this.told = this.state;
    this.listeners = [];
    this.telling = false;
  }

  get() {
    return this.state;
  }

  // Changes the fields given; the listeners are told once the change is in.
  set(patch) {
    this.state = Object.freeze({ ...this.state, ...patch });
    if (this.telling) return;
    this.telling = true;
    try {
      while (this.told !== this.state) {
        const before = this.told;
        const now = this.state;
        this.told = now;
        for (const listener of this.listeners.slice()) listener(now, before);
      }
    } finally {
      this.telling = false;
    }
  }

  // listener(state, before), at every change; returns the way to stop it.
  subscribe(listener) {
    this.listeners.push(listener);
    return () => {
      this.listeners = this.listeners.filter((other) => other !== listener);
    };
  }
}

// Whether any of the fields differ between the two states.
export function Changed(now, before, ...fields) {
  return fields.some((field) => now[field] !== before[field]);
}

// A run's panel before its first event.
export const NO_PANEL = Object.freeze({
  watching: false,
  depth: 0,
  deepest: 0,
  activations: 0,
  events: 0,
  paused: false,
  event: '', // "entered Fib(n=3)", "holds EchoReversed() v=5", "returns Fib(n=1) = 1"
  calls: 0, // the calls made by the activation of the event, at a return
  rows: [],
});

// The page before its first run.
export function InitialState() {
  return {
    // starting (nothing heard from the program yet), running, waiting (for
    // a reply, or for the Enter that ends the run: waitingFor) or ended.
    phase: 'starting',
    waitingFor: 'reply',
    live: false, // the run shown goes on
    exitCode: null, // once ended by the program
    failure: null, // once ended otherwise: why (null: it could not run on)
    // The drawing: graphics null (no canvas yet), 'open' or 'closed'; its
    // pace ({stage, paused, callsPerSecond, slower, faster}) and progress line.
    graphics: null,
    pace: null,
    progress: '',
    // The Recursion panel: what the program shows of its activations
    // (NO_PANEL), and the user's own hold (Pause or Step pressed).
    panel: NO_PANEL,
    // The summary of the whole run as the panel last showed it (null: none
    // yet), console/run_summary.hpp's JSON: the calls by argument values and
    // by depth, the run's shape and the calls near the outermost one.
    summary: null,
    asked: false,
    eventStep: 0, // the console programs' pace of events: 0 full speed, 1 ... slowest
    // Going back: the record of the run, the last event it reached, the
    // event the run shown is held at (0: not held), the event shown (0:
    // the run as it goes), the event a going back is on its way to (0:
    // none), and how long the last one took.
    record: null,
    last: 0,
    held: 0,
    shown: 0,
    going: 0,
    wentBack: null, // {target, ms}
    // A figure's picture and its calls (picture.js): the activation chosen
    // (its entry event; 0: none), lit on the canvas, and whether the
    // picture is coloured by depth.
    selected: 0,
    byDepth: false,
    // The language of the page's texts (texts.js): en or ru.
    lang: 'en',
  };
}
