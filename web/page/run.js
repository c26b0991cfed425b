// The runs of a program page. The program runs in a worker (runner.js);
// this side starts it, hands it what is typed and pressed, and takes in
// everything it sends, in one place (receive), for the run shown and for a
// fresh run on its way to a moment gone back to (a trip, timeline.js).
//
// What a run shows goes to the store (the phase, its drawing's pace and
// progress, the Recursion panel's view), to the terminal (what it writes)
// and to the canvas (what it draws). A trip keeps what it writes and draws
// aside, out of sight, until it becomes the run shown (adopt).
//
// The worker of the next run is loaded while the page waits for the Enter
// that ends a run, or once it has ended, so that Run again starts at once.
// The program's WebAssembly module is compiled once, by the first worker,
// which hands it back: what the engine optimises in one run, the next runs
// have at once.
import { Record } from './record.js';
import { NO_PANEL } from './store.js';

// A second break, or Stop, gives the program this long to end by itself
// before the page ends it.
const GRACE_MS = 100;
const encoder = new TextEncoder();

// options: store; program; figure (a screen program); hasCanvas; terminal
// ({write, reset}); canvas (canvas.js); tree (the tree of calls' cap);
// panelAtStart() ({open, paused}: the Recursion panel as a run starts);
// draws() (knighttrip's draws, bytes or null); acting() (told whenever
// something acts on the run shown); timeline ({events(run, lines) for the
// tree of calls, shown(message): the panel's view of the run shown, at(run,
// message) and ended(run, message): a trip's view, and its end).
export function CreateRuns(options) {
  const { store, program, figure, terminal, canvas } = options;
  // Where the engine can suspend WebAssembly at a wait itself, the
  // program's plain build runs (<program>-jspi: no Asyncify checks in its
  // recursion); elsewhere its Asyncify build (web/web.cmake).
  const plain = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
  const build = plain ? `${program}-jspi` : program;
  let compiled = null; // the program's module, once a worker has compiled it
  let current = null; // the run shown
  let spare = null; // {run, draws}: a worker loaded for the next run

  class Run {
    constructor(first) {
      this.worker = new Worker('runner.js');
      this.first = first;
      this.trip = false;
      this.traced = null; // a run for its trace: {done, failed}
      this.pictured = null; // a run for the record of its picture's calls: {ready, answer, failed}
      this.ended = false;
      this.breakSent = false;
      this.sent = 0; // messages of input handed over
      this.line = []; // the line typed so far, not handed over yet
      this.written = [];
      this.writtenLength = 0;
      this.events = 0; // the activation events it had made, as last heard
      this.treeEvents = 0; // event lines taken for the tree of calls
      // What it shows beside the terminal: the store's fields while it is
      // the run shown; a trip's drawing in `screen`.
      this.view = { graphics: null, pace: null, progress: '' };
      this.screen = null;
      this.worker.onmessage = (event) => receive(this, event.data);
      this.worker.onerror = (event) => {
        event.preventDefault();
        receive(this, { type: 'crash', message: event.message });
      };
      this.worker.postMessage(compiled !== null ? { ...first, module: compiled } : first);
    }

    post(message, transfer = []) {
      if (!this.ended) this.worker.postMessage(message, transfer);
    }

    // Its view changes, shown when it is the run shown.
    show(patch) {
      Object.assign(this.view, patch);
      if (this === current) store.set(patch);
    }

    drop() {
      this.ended = true;
      this.worker.terminate();
    }
  }

  // A worker's first message: the program to load (`type` load or start),
  // with `fields` more.
  function First(type, draws, recursion, fields = {}) {
    const first = { type, program, build, plain, canvas: options.hasCanvas, recursion, ...fields };
    first.calltree = options.tree;
    if (typeof first.clock !== 'number') first.clock = Date.now();
    if (draws !== null) first.draws = draws;
    return first;
  }

  const drawsKey = (draws) => (draws === null ? '' : Array.from(draws).join(' '));

  function prepareSpare() {
    if (spare !== null) return;
    const draws = options.draws();
    spare = { run: new Run(First('load', draws, undefined)), draws: drawsKey(draws) };
  }

  // --- what a worker sends ---------------------------------------------------

  // A trip's messages are taken as the run shown's, but what it writes and
  // draws is kept aside (its picture in `screen`), its panel's view and its
  // end go to the timeline, and it waits for nothing.
  function receive(run, message) {
    if (message.type === 'module') {
      if (compiled === null) compiled = message.module;
      return;
    }
    if (run.ended) return;
    if (run.traced !== null) {
      tracedMessage(run, message);
      return;
    }
    if (run.pictured !== null) {
      picturedMessage(run, message);
      return;
    }
    const shown = !run.trip;
    if (shown && run !== current) {
      // A worker loaded for the next run that could not load is not used.
      if (message.type === 'crash' || message.type === 'exit') run.drop();
      return;
    }
    if (shown && store.get().phase === 'starting') store.set({ phase: 'running' });
    switch (message.type) {
      case 'output':
        run.written.push(message.bytes);
        run.writtenLength += message.bytes.length;
        if (shown) terminal.write(message.bytes);
        break;
      case 'waiting':
        run.events = Math.max(run.events, message.events || 0);
        // Only once everything typed so far has reached the program.
        if (shown && message.received === run.sent) {
          terminal.write('', () => {
            if (run === current && !run.ended && run.sent === message.received) {
              store.set({ phase: 'waiting', waitingFor: message.enter ? 'enter' : 'reply' });
              if (message.enter) prepareSpare();
            }
          });
        }
        break;
      case 'exit':
      case 'crash':
        if (!shown) options.timeline.ended(run, message);
        else if (message.type === 'exit') end(run, message.code);
        else end(run, null, message.message);
        break;
      case 'canvas-open':
        if (shown) canvas.clear();
        else run.screen = canvas.blankScreen();
        run.show({ graphics: 'open', pace: null, progress: '' });
        break;
      case 'canvas-rows':
        if (shown || run.screen !== null)
          canvas.paint(message.first, message.count, message.pixels, shown ? null : run.screen);
        break;
      case 'canvas-close':
        run.show({ graphics: 'closed' });
        break;
      case 'progress':
        run.show({ progress: message.text, pace: message.pace });
        break;
      case 'calltree':
        options.timeline.events(run, message.lines);
        break;
      case 'recursion':
        run.events = Math.max(run.events, message.events);
        if (!shown) {
          options.timeline.at(run, message);
          break;
        }
        // (A view sent before the program took the panel's closing is not shown.)
        if (store.get().panel.watching)
          store.set(
            message.summary
              ? { panel: PanelView(message), summary: JSON.parse(message.summary) }
              : { panel: PanelView(message) },
          );
        options.timeline.shown(message);
        break;
    }
  }

  // --- starting and ending --------------------------------------------------

  // `moment`: {target, clock} of a run to hold at event `target` (0: none),
  // started with its clock at `clock` (null: now).
  function start(moment = { target: 0, clock: null }) {
    options.acting();
    if (current !== null && !current.ended) end(current, null);
    terminal.reset();
    canvas.clear();
    const draws = options.draws();
    const recursion = options.panelAtStart();
    const fields = {};
    if (moment.target > 0) fields.target = moment.target;
    if (moment.clock !== null) fields.clock = moment.clock;
    let run;
    if (Object.keys(fields).length > 0) {
      if (spare !== null) spare.run.drop();
      run = new Run(First('start', draws, recursion, fields));
    } else if (spare !== null && spare.draws === drawsKey(draws) && !spare.run.ended) {
      run = spare.run;
      run.post({ type: 'go', recursion });
    } else {
      if (spare !== null) spare.run.drop();
      run = new Run(First('start', draws, recursion));
    }
    spare = null;
    current = run;
    store.set({
      phase: 'starting',
      waitingFor: 'reply',
      exitCode: null,
      failure: null,
      graphics: null,
      pace: null,
      progress: '',
      live: true,
      panel: { ...NO_PANEL, watching: recursion.open, paused: recursion.paused },
      summary: null,
      record: new Record(RecordedStart(run.first)),
    });
  }

  // The run is over: with its exit code, or with neither (a new run, or a
  // program that could not go on).
  function end(run, code, failure) {
    if (run.ended) return;
    run.drop();
    if (run !== current) return;
    const exited = code !== null && code !== undefined;
    if (exited) prepareSpare();
    // The drawing's keys do nothing more.
    run.show({ pace: null });
    store.set({ live: false });
    terminal.write('', () => {
      if (run !== current) return;
      store.set({
        phase: 'ended',
        exitCode: exited ? code : null,
        failure: exited || !failure ? null : failure,
      });
    });
  }

  // --- what is handed to the run shown --------------------------------------

  // `typing`: keys of a line not yet ended, or pace keys, which leave what
  // the program waits for as it is.
  function send(message, transfer, typing = false) {
    const run = current;
    if (run === null || run.ended) return;
    options.acting();
    const { record, phase, waitingFor } = store.get();
    const enter = phase === 'waiting' && waitingFor === 'enter';
    if (record !== null) record.handed(message, run.writtenLength, run.events, !figure, enter);
    run.sent += 1;
    if (!typing) store.set({ phase: 'running' });
    run.post(message, transfer);
  }

  function sendText(text) {
    const bytes = encoder.encode(text);
    const typing = figure && !/[\r\n]/.test(text);
    send({ type: 'input', bytes }, [bytes.buffer], typing);
  }

  // Ctrl-C: the first is noted by the program and acted on at its next read
  // or write; a second one ends the run at once.
  function pressBreak() {
    options.acting();
    const run = current;
    if (run === null || run.ended) return;
    send({ type: 'break' });
    if (!run.breakSent) {
      run.breakSent = true;
      return;
    }
    setTimeout(() => {
      if (run.ended) return;
      terminal.write(figure ? '^C\r\n' : '\r\n');
      end(run, 255);
    }, GRACE_MS);
  }

  function stop() {
    options.acting();
    const run = current;
    if (run === null || run.ended) return;
    send({ type: 'stop' });
    setTimeout(() => {
      if (!run.ended) end(run, 255);
    }, GRACE_MS);
  }

  // A key of the canvas; the pace keys leave what the program waits for as
  // it is.
  function key(name) {
    send({ type: 'key', key: name }, undefined, name !== 'enter' && name !== 'escape');
  }

  // A control of the Recursion panel. Pause, Step, Over, Out, Go on and closing act on
  // where the run stands: a going back under way ends.
  function control(name) {
    if (name !== 'slower' && name !== 'faster') options.acting();
    if (current !== null && !current.ended) current.post({ type: 'recursion', control: name });
  }

  // --- going back (timeline.js) ----------------------------------------------

  // A fresh run of the record, its Recursion panel as `recursion` and its
  // start message with `fields` more, handed the record's input at once
  // (`replayed`: the record's replay, or only its dialogue).
  function again(record, recursion, fields, replayed = record.replay()) {
    const { start, inputs } = replayed;
    const draws = start.draws === undefined ? null : start.draws;
    const run = new Run(First('start', draws, recursion, { clock: start.clock, ...fields }));
    for (const input of inputs) {
      run.sent += 1;
      run.post(input, input.bytes ? [input.bytes.buffer] : []);
    }
    return run;
  }

  // A fresh run of the record, told to stop at event `target`.
  function replay(record, target) {
    const run = again(record, { open: true, paused: false }, { target });
    run.trip = true;
    return run;
  }

  // A fresh run of the record, unwatched, writing its trace to `file`
  // (RECURSIONS_TRACE), its input the record's and then its end, as the
  // native program's from a file of the same replies: a promise of the
  // trace's bytes once the run has ended.
  function traceOf(record, file) {
    return new Promise((done, failed) => {
      const run = again(record, { open: false, paused: false }, { trace: file });
      run.traced = { done, failed };
      run.post({ type: 'eof' });
    });
  }

  // A fresh run of a figure's record, fed its dialogue, that keeps the
  // record of which call drew which pixels (drawing/picture_record.hpp)
  // and, once its drawing is complete, answers questions about it:
  // {ask(question), drop()}. `ready({full})` is called then, `answer({id,
  // pixels, answer})` with each answer, `failed()` if it ends instead.
  function pictureOf(record, { ready, answer, failed }) {
    const run = again(record, { open: false, paused: false }, { picture: true }, record.dialogue());
    run.pictured = { ready, answer, failed };
    return { ask: (question) => run.post({ type: 'picture', ...question }), drop: () => run.drop() };
  }

  function picturedMessage(run, message) {
    if (message.type === 'picture-ready') run.pictured.ready(message);
    else if (message.type === 'picture-answer') run.pictured.answer(message);
    else if (message.type === 'exit' || message.type === 'crash') {
      run.drop();
      run.pictured.failed();
    }
  }

  function tracedMessage(run, message) {
    if (message.type === 'trace') {
      run.drop();
      run.traced.done(message.bytes);
    } else if (message.type === 'crash') {
      run.drop();
      run.traced.failed(new Error(message.message));
    }
  }

  // The trip is there: it becomes the run shown, the terminal showing
  // `pieces`, the canvas its picture; `message`, the first it shows.
  function adopt(run, pieces, message) {
    if (current !== null && !current.ended) current.drop();
    run.trip = false;
    current = run;
    terminal.reset();
    for (const piece of pieces) terminal.write(piece);
    canvas.clear();
    if (run.screen !== null) canvas.put(run.screen);
    // The hold is the page's, at the event gone back to, and the pace full speed as it got there.
    store.set({ ...run.view, phase: 'running', live: true, exitCode: null, failure: null, asked: false, eventStep: 0 });
    receive(run, message);
  }

  return {
    build,
    start,
    send,
    sendText,
    eof: () => send({ type: 'eof' }),
    pressBreak,
    stop,
    key,
    control,
    replay,
    adopt,
    traceOf,
    pictureOf,
    current: () => current,
    // Whether the run shown goes on.
    live: () => current !== null && !current.ended,
  };
}

// What the record of a run keeps of its first message.
function RecordedStart({ type, program, canvas, draws, clock }) {
  return { type, program, canvas, draws, clock };
}

// The panel's view as the program sends it.
function PanelView(message) {
  return Object.freeze({
    watching: true,
    depth: message.depth,
    deepest: message.deepest,
    activations: message.activations,
    events: message.events,
    paused: message.paused,
    event: message.event,
    calls: message.calls || 0,
    rows: message.rows === '' ? [] : message.rows.split('\n'),
  });
}
