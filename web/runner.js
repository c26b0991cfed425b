// The worker that runs one program of the site, built to WebAssembly.
//
// The page starts it with {type: 'start', program, build, plain, draws,
// canvas, module, recursion} (build: the program's build to run, <build>.js
// and <build>.wasm; plain: it is the build without Asyncify, whose waits and
// main block the engine suspends and resumes (JavaScript promise
// integration), and which this worker wraps for it; draws: the bytes of
// KNIGHTTRIP_DRAWS, or none; module: the program's
// WebAssembly module, as the first run's worker compiled it, so that the
// code the engine has optimised in one run serves the next; without it
// the worker compiles the program itself, and hands the module back,
// {type: 'module', module}), or readies it beforehand with
// {type: 'load', ...the same} and starts it later with {type: 'go',
// recursion} (recursion: {open, paused}, the Recursion panel as the run
// starts), and then
// hands it what is typed ({type: 'input', bytes}, {type: 'eof'}), the keys
// pressed on the canvas ({type: 'key', key}: enter, escape, pause, slower,
// faster, one-more), the Recursion panel's controls ({type: 'recursion',
// control}: pause, step, over, out, go, slower, faster, close) and the break and Stop
// controls ({type: 'break'}, {type: 'stop'}). The worker sends back what the program writes ({type:
// 'output', bytes}, the bytes of its standard output and error as written),
// {type: 'waiting', received, enter, events} when it waits for input with
// everything written so far sent (received: how many of the page's messages
// it has had; enter: it waits for Enter to go on, not for a reply; events:
// the activation events made by then, while the Recursion panel watches), the
// drawing ({type: 'canvas-open'}, {type: 'canvas-rows', first,
// count, pixels}, {type: 'canvas-close'}), the drawing's progress line
// and its pace ({type: 'progress', text, pace: {stage: drawing, complete or
// stopped, paused, callsPerSecond (0 at full speed), slower, faster (a step
// either way is left)}}), the Recursion panel's view ({type: 'recursion',
// depth, deepest, activations, events, paused, event, rows, calls}: calls,
// those the innermost activation has made so far) and at last
// {type: 'exit', code}, or
// {type: 'crash', message} if the program could not run on. A run made
// for its trace ({trace: the file's name} in its start message) writes it
// to that file (RECURSIONS_TRACE) and sends it ({type: 'trace', bytes}) as
// it ends. A run made for the record of which call drew which pixels
// ({picture: true} in its start message; drawing/picture_record.hpp) shows
// nothing; once its drawing is complete it sends {type: 'picture-ready',
// full (too large to keep whole)} and then answers the page's questions ({type:
// 'picture', id, query: light, depths, nearest or open-at, and the query's
// numbers: PICTURE_FIELDS}) with {type: 'picture-answer', id, pixels (one
// byte a pixel, or null), answer}.
'use strict';

var Module;

// The signals, the canvas's key numbers and the Recursion panel's control
// numbers, as the program has them.
importScripts('shared-numbers.js');
const BREAK_SIGNAL = SHARED_NUMBERS.BREAK_SIGNAL;
const STOP_SIGNAL = SHARED_NUMBERS.STOP_SIGNAL;
// A wait for input ends with this when a key was pressed on the canvas: the
// program then asks the canvas for it (drawing/canvas.cpp).
const CANVAS_KEY_SIGNAL = SHARED_NUMBERS.CANVAS_KEY_SIGNAL;
const CANVAS_KEYS = SHARED_NUMBERS.DRAWING_KEYS;
// The Recursion panel's controls by name, as the program numbers them
// (console/shared_numbers.hpp, PanelControl).
const RECURSION_CONTROLS = SHARED_NUMBERS.RECURSION_CONTROLS;
// The questions about a picture's calls, each with its numbers in the order
// the program takes them (web_picture_query, drawing/picture_record.cpp).
const PICTURE_QUERIES = SHARED_NUMBERS.PICTURE_QUERIES;
const PICTURE_FIELDS = {
  light: ['entry', 'shown'],
  depths: ['shown'],
  nearest: ['x', 'y', 'radius', 'shown', 'entry'],
  'open-at': ['event', 'depth'],
};
const Page = {
  program: '',
  input: [], // typed chunks not yet read; an empty one is the end of input
  signal: 0,
  keys: [], // keys pressed on the canvas, not yet taken
  keyArrived: false, // a key came since the last wait for input saw one
  waiter: null,
  sleeper: null, // a wait of the drawing, ended by the next message
  sleepTimer: 0,
  ended: false,
  trace: '', // the file of the trace of a run made for its trace
  canvas: false,
  recursionOpen: false, // the Recursion panel open as the run starts
  recursionControls: [], // pressed on the panel, not yet taken
  received: 0, // messages of the page's input and controls
  channel: new MessageChannel(),

  // Each write as it comes: the program's console holds its output and
  // writes it in blocks (console/web.cpp). (The file system hands over a
  // view of the memory as signed bytes.)
  write(bytes) {
    if (this.ended) return;
    const copy = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length).slice();
    self.postMessage({ type: 'output', bytes: copy }, [copy.buffer]);
  },

  // Calls resume once input or a signal is there; `enter`: the program
  // waits for Enter to go on.
  whenInput(enter, resume) {
    if (this.signal !== 0 || this.input.length > 0 || this.keyArrived) {
      resume();
      return;
    }
    this.waiter = resume;
    // The Recursion panel shows where the run stands; the events made by
    // now tell where in the run the reply comes.
    const events = typeof Module._web_recursion_waits === 'function' ? Module._web_recursion_waits() : 0;
    self.postMessage({ type: 'waiting', received: this.received, enter, events });
  },

  takeInput(buffer, capacity) {
    const signal = this.takeSignal();
    if (signal !== 0) return signal;
    if (this.input.length === 0) {
      this.keyArrived = false;
      return CANVAS_KEY_SIGNAL;
    }
    const chunk = this.input[0];
    if (chunk.length === 0) {
      this.input.shift();
      return 0;
    }
    const n = Math.min(capacity, chunk.length);
    HEAPU8.set(chunk.subarray(0, n), buffer);
    if (n === chunk.length) this.input.shift();
    else this.input[0] = chunk.subarray(n);
    return n;
  },

  takeSignal() {
    const signal = this.signal;
    this.signal = 0;
    return signal;
  },

  dropInput() {
    this.input = [];
  },

  takeKey() {
    return this.keys.length > 0 ? this.keys.shift() : 0;
  },

  // Calls resume after the next message, or after ms at the latest; with
  // ms 0, after the messages that came in so far.
  sleep(ms, resume) {
    if (ms <= 0 || this.signal !== 0 || this.keys.length > 0) {
      this.afterMessages(resume);
      return;
    }
    this.sleeper = resume;
    this.sleepTimer = setTimeout(() => this.wakeSleeper(), ms);
  },

  wakeSleeper() {
    const sleeper = this.sleeper;
    if (sleeper === null) return;
    this.sleeper = null;
    clearTimeout(this.sleepTimer);
    this.resume(sleeper);
  },

  // Calls resume after the messages that came in so far.
  afterMessages(resume) {
    this.channel.port2.onmessage = () => this.resume(resume);
    this.channel.port1.postMessage(0);
  },

  wake() {
    const waiter = this.waiter;
    if (waiter === null) return;
    this.waiter = null;
    this.resume(waiter);
  },

  resume(continuation) {
    if (this.ended) return;
    try {
      continuation();
    } catch (e) {
      this.caught(e);
    }
  },

  // The end of the run, however it came.
  end(code) {
    if (this.ended) return;
    if (this.trace !== '') this.sendTrace();
    this.ended = true;
    self.postMessage({ type: 'exit', code });
  },

  // The file of the trace, as the program has written it.
  sendTrace() {
    let bytes = new Uint8Array(0);
    try {
      bytes = FS.readFile(this.trace);
    } catch {
      // No trace written: an empty one.
    }
    const copy = bytes.slice();
    self.postMessage({ type: 'trace', bytes: copy }, [copy.buffer]);
  },

  caught(e) {
    if (this.ended || (e && e.name === 'ExitStatus')) return;
    this.ended = true;
    self.postMessage({ type: 'crash', message: String(e && e.message ? e.message : e) });
  },

  // 1: open; 0: there is no canvas; 2: open for the record of the picture's calls alone.
  canvasOpen() {
    if (this.picture) return 2;
    if (this.canvas) self.postMessage({ type: 'canvas-open' });
    return this.canvas ? 1 : 0;
  },

  picture: false, // a run made for the record of the picture's calls
  pictureQueries: [], // not yet answered

  pictureReady(full) {
    self.postMessage({ type: 'picture-ready', full });
  },

  // The next question: its kind and its numbers, its id first; null when none is left.
  pictureQuery() {
    const query = this.pictureQueries.shift();
    if (query === undefined) return null;
    const numbers = [query.id, ...PICTURE_FIELDS[query.query].map((name) => Number(query[name]) || 0)];
    return { kind: PICTURE_QUERIES[query.query], numbers };
  },

  pictureAnswer(id, pixels, json) {
    self.postMessage({ type: 'picture-answer', id, pixels, answer: JSON.parse(json) }, pixels ? [pixels.buffer] : []);
  },

  canvasRows(pixels, first, count) {
    self.postMessage({ type: 'canvas-rows', first, count, pixels }, [pixels.buffer]);
  },

  canvasClose() {
    self.postMessage({ type: 'canvas-close' });
  },

  progress(text, pace) {
    self.postMessage({ type: 'progress', text, pace });
  },

  takeRecursionControl() {
    return this.recursionControls.length > 0 ? this.recursionControls.shift() : 0;
  },

  // The summary of the run, JSON (console/run_summary.hpp): sent with the view
  // that follows it.
  summary: '',
  recursionSummary(json) {
    this.summary = json;
  },

  recursionShow(depth, deepest, activations, events, paused, event, rows, calls) {
    const summary = this.summary;
    this.summary = '';
    self.postMessage({ type: 'recursion', depth, deepest, activations, events, paused, event, rows, calls, summary });
  },
};

// The program's standard output and error: the page's terminal.
function attachTerminal() {
  const device = FS.makedev(64, 0);
  FS.registerDevice(device, {
    open() {},
    close() {},
    read() {
      return 0;
    },
    write(stream, buffer, offset, length) {
      Page.write(buffer.subarray(offset, offset + length));
      return length;
    },
  });
  FS.mkdev('/dev/page', device);
  for (const fd of [1, 2]) {
    FS.close(FS.getStream(fd));
    FS.open('/dev/page', 'w');
  }
}

// The bytes of a variable's value as the runtime puts them into the
// environment: one character a byte. A value there ends at its first NUL,
// which no environment can hold; a NUL is handed over as the text \x00
// instead, which is how knighttrip quotes a control byte when it refuses a
// value (knights/trip_draws.cpp): the value is refused all the same, its
// words stay as they were, and the message quotes what was typed.
function EnvironmentValue(bytes) {
  let value = '';
  for (const byte of bytes) value += byte === 0 ? '\\x00' : String.fromCharCode(byte);
  return value;
}

// The plain build's waits (web/library.js), each returning a promise, as
// imports at which the engine suspends the program until it settles.
function Suspending(imports) {
  for (const module of Object.values(imports)) {
    for (const [name, value] of Object.entries(module)) {
      if (value === self._web_wait_input || value === self._web_wait) module[name] = new WebAssembly.Suspending(value);
    }
  }
}

// The plain build's exports, its main block as one that may be suspended
// (returning a promise of its result). Under their short names, main's is
// the one that the runtime's Module._main stands for.
function Promising(exports) {
  const main = /Module\["asm"\]\["([^"]+)"\]/.exec(String(Module._main));
  if (main === null || typeof exports[main[1]] !== 'function') throw new Error('the plain build names no main block');
  return { ...exports, [main[1]]: WebAssembly.promising(exports[main[1]]) };
}

// main, allowed to wait; when it returns, the run ends as after any main.
function runMain() {
  let result;
  try {
    // The Recursion panel watches the run if it is open as the run starts.
    Module._web_recursion_start(Page.recursionOpen ? 1 : 0);
    result = Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
  } catch (e) {
    Page.caught(e);
    return;
  }
  Promise.resolve(result).then(
    (code) => Page.resume(() => Module._web_exit(code)),
    (e) => Page.caught(e),
  );
}

// The Recursion panel as the run starts ({open, paused}): watching it, and
// holding it at its first event.
function TakeRecursion(recursion) {
  Page.recursionOpen = recursion !== undefined && recursion.open === true;
  Page.recursionControls = recursion !== undefined && recursion.paused === true ? [RECURSION_CONTROLS.pause] : [];
}

// The program's WebAssembly module, compiled as it streams in; a server
// that does not name the file's type gets it compiled whole.
function Compiled(address) {
  return WebAssembly.compileStreaming(fetch(address)).catch(() =>
    fetch(address)
      .then((response) => response.arrayBuffer())
      .then((bytes) => WebAssembly.compile(bytes)),
  );
}

// Loads the program; its main block runs once `go` is set too.
let loaded = false;
let go = false;
function load(message) {
  // {clock}: the time of day the run's clock stands at throughout, so that
  // a run started again from its record draws as it did (knighttrip seeds
  // its draws from it). {calltree}: the most activations the page's tree of
  // calls draws, each event sent as {type: 'calltree', lines}; {target}: the
  // event to stop at (web/page/timeline.js, console/panel.hpp).
  if (typeof message.clock === 'number') Date.now = () => message.clock;
  Page.calltreeCap = message.calltree || 0;
  Page.recursionTarget = message.target || 0;
  Page.calltreeEvents = (lines) => self.postMessage({ type: 'calltree', lines });
  Page.canvas = message.canvas === true;
  Page.picture = message.picture === true;
  TakeRecursion(message.recursion);
  Page.program = message.program;
  const build = message.build || message.program;
  Module = {
    noInitialRun: true,
    preRun: [
      () => {
        if (message.draws instanceof Uint8Array) ENV.KNIGHTTRIP_DRAWS = EnvironmentValue(message.draws);
        if (typeof message.trace === 'string' && message.trace !== '') {
          Page.trace = message.trace;
          ENV.RECURSIONS_TRACE = message.trace;
        }
      },
    ],
    onRuntimeInitialized() {
      attachTerminal();
      loaded = true;
      if (go) runMain();
    },
    quit(code, toThrow) {
      Page.end(code);
      throw toThrow;
    },
    onAbort(what) {
      Page.caught(what);
    },
    instantiateWasm: (imports, receive) => {
      if (message.plain) Suspending(imports);
      const given = message.module instanceof WebAssembly.Module;
      const compiled = given ? Promise.resolve(message.module) : Compiled(`${build}.wasm`);
      compiled
        .then((module) => {
          // Handed to the page, for the runs after this one.
          if (!given) self.postMessage({ type: 'module', module });
          return module;
        })
        .then((module) =>
          WebAssembly.instantiate(module, imports).then((instance) => {
            receive(message.plain ? { exports: Promising(instance.exports) } : instance, module);
          }),
        )
        .catch((e) => Page.caught(e));
      return {};
    },
    print() {},
    printErr() {},
  };
  importScripts(`${build}.js`);
}

self.onmessage = (event) => {
  const message = event.data;
  // The panel's controls are not input: they are not counted.
  if (!['start', 'load', 'go', 'recursion', 'picture'].includes(message.type)) Page.received += 1;
  switch (message.type) {
    case 'start':
      go = true;
      load(message);
      break;
    case 'load':
      load(message);
      break;
    case 'go':
      go = true;
      if (message.recursion !== undefined) TakeRecursion(message.recursion);
      if (loaded) runMain();
      break;
    case 'input':
      Page.input.push(new Uint8Array(message.bytes));
      Page.wake();
      break;
    case 'eof':
      Page.input.push(new Uint8Array(0));
      Page.wake();
      break;
    case 'break':
      if (Page.signal === 0) Page.signal = BREAK_SIGNAL;
      Page.wake();
      break;
    case 'stop':
      Page.signal = STOP_SIGNAL;
      Page.wake();
      break;
    case 'recursion':
      if (RECURSION_CONTROLS[message.control] !== undefined)
        Page.recursionControls.push(RECURSION_CONTROLS[message.control]);
      break;
    case 'picture':
      if (PICTURE_FIELDS[message.query] !== undefined) Page.pictureQueries.push(message);
      break;
    case 'key':
      if (CANVAS_KEYS[message.key] !== undefined) {
        Page.keys.push(CANVAS_KEYS[message.key]);
        Page.keyArrived = true;
        Page.wake();
      }
      break;
  }
  Page.wakeSleeper();
};
