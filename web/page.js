// One program's page: its terminal, the canvas of the figure programs, and
// the controls. The program runs in a worker (runner.js); this side shows
// what it writes and draws, and hands it what is typed.
//
// The standard-streams programs get typed lines as from a terminal: the page
// echoes what is typed, Backspace erases, Ctrl-U erases the line, Enter sends
// the line, Ctrl-D at the start of a line is the end of the input (within a
// line it sends what is typed so far), Ctrl-C shows "^C" and is the break.
// The figure programs get the keys themselves, for the screen console's own
// line editor; Ctrl-C and Ctrl+Pause are their break key. Their canvas has
// the drawing window's keys (Space pause, - slower, + or = faster, . or
// Right arrow one more call while paused, Enter), also as buttons, and a
// progress line like the window's title.
//
// Every way of typing reaches the program: keys, pasted text, and text
// inserted by input methods and on-screen keyboards.
//
// The page's state is in the body's data-state: running, waiting (for
// input, with all output shown) or ended, with data-exit-code; the status
// line tells it in words: a reply or the Enter that ends the run waited
// for, computing, drawing (at which pace), or the exit code.
//
// The terminal and the canvas are sized to the window (fit below): both on
// view whole where the window has room for them, the canvas at the largest
// whole-number scale left beside the terminal.
'use strict';

(function () {
  const body = document.body;
  const program = body.dataset.program;
  const figure = body.dataset.face === 'screen';
  const status = document.getElementById('status');
  const stopButton = document.getElementById('stop');
  const againButton = document.getElementById('again');
  const drawsField = document.getElementById('draws');
  const canvas = document.getElementById('screen');
  const progress = document.getElementById('progress');
  const paceButtons = Array.from(document.querySelectorAll('button[data-key]'));
  const context = canvas ? canvas.getContext('2d', { alpha: false }) : null;
  // The screen's size and its 16 colours, as the programs have them
  // (shared-numbers.js).
  const WIDTH = SHARED_NUMBERS.SCREEN_WIDTH;
  const HEIGHT = SHARED_NUMBERS.SCREEN_HEIGHT;
  const PALETTE = SHARED_NUMBERS.PALETTE;
  // A second break, or Stop, gives the program this long to end by itself
  // before the page ends it.
  const GRACE_MS = 100;
  const encoder = new TextEncoder();

  const terminal = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 100000,
    screenReaderMode: true,
    cursorBlink: false,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", monospace',
    fontSize: 15,
  });
  terminal.open(document.getElementById('terminal'));

  let run = null;

  function setState(state) {
    body.dataset.state = state;
  }

  // --- the status ----------------------------------------------------------

  // What the program does, in words; the pace buttons work while it draws.
  function showStatus(current) {
    if (current !== run || current.ended) return;
    const pace = current.graphics ? current.pace : null;
    const drawing = body.dataset.state === 'running' && pace !== null && pace.stage === 'drawing';
    let text;
    if (current.heldAtCall) {
      text = 'Paused at a call: Step goes one event on, Go on runs on.';
    } else if (body.dataset.state === 'waiting') {
      if (pace !== null && pace.stage === 'stopped') text = 'Stopped by a run-time error. Press Enter to end.';
      else if (current.waitingFor === 'enter') text = 'Press Enter to end.';
      else text = 'Waiting for your reply: type it and press Enter.';
    } else if (!current.heard) {
      text = 'Starting.';
    } else if (drawing) {
      const rate = pace.callsPerSecond === 0 ? 'at full speed' : `at ${pace.callsPerSecond} calls a second`;
      text = pace.paused ? `Drawing, paused (${rate} when it goes on).` : `Drawing ${rate}.`;
    } else {
      text = 'Computing.';
    }
    if (status.textContent !== text) status.textContent = text;
    for (const button of paceButtons) {
      const key = button.dataset.key;
      let usable = drawing;
      if (key === 'one-more') usable = drawing && pace.paused;
      if (key === 'slower') usable = drawing && pace.slower;
      if (key === 'faster') usable = drawing && pace.faster;
      button.disabled = !usable;
    }
  }

  function disablePace() {
    for (const button of paceButtons) button.disabled = true;
  }

  // --- the run -----------------------------------------------------------

  // The worker of the next run, loaded while the page waits for the Enter
  // that ends a run, or once it has ended, so that Run again starts at once:
  // {worker, draws (as it was given them), failed}.
  let spare = null;

  function drawsKey(draws) {
    return draws === null ? '' : Array.from(draws).join(' ');
  }

  // The program's WebAssembly module, compiled once for every run of the
  // page: what the engine optimises while one run runs, the next has at
  // once. Null when it cannot be had here (the worker then compiles it).
  //
  // Where the engine can suspend WebAssembly at a wait itself, the program's
  // plain build runs (<program>-jspi: no Asyncify checks in its recursion);
  // elsewhere its Asyncify build (web/web.cmake).
  const plain = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
  const build = plain ? `${program}-jspi` : program;
  let compiled = null;
  function compiledProgram() {
    if (compiled === null) {
      const address = `${build}.wasm`;
      // A server that does not name the file's type gets it compiled whole.
      compiled = WebAssembly.compileStreaming(fetch(address))
        .catch(() =>
          fetch(address)
            .then((response) => response.arrayBuffer())
            .then((bytes) => WebAssembly.compile(bytes)),
        )
        .catch(() => null);
    }
    return compiled;
  }

  // A worker, with the way to post to it: in order, its first message (the
  // program to load, with `fields` more) once the module is compiled.
  function launch(type, draws, recursion, fields = {}) {
    const worker = new Worker('runner.js');
    const first = { type, program, build, plain, canvas: context !== null, recursion, ...fields };
    if (draws !== null) first.draws = draws;
    if (window.Timeline) window.Timeline.launching(first);
    let chain = compiledProgram().then((module) => {
      if (module !== null) first.module = module;
      worker.postMessage(first);
    });
    const post = (message, transfer) => {
      chain = chain.then(() => worker.postMessage(message, transfer || []));
    };
    return { worker, post, first };
  }

  function prepareSpare() {
    if (spare !== null) return;
    const draws = drawsBytes();
    const ready = { ...launch('load', draws), draws: drawsKey(draws), failed: false };
    ready.worker.onerror = (event) => {
      event.preventDefault();
      ready.failed = true;
    };
    spare = ready;
  }

  // A worker for a run with these draws: the one ready, if it fits.
  // recursion: the Recursion panel is open as the run starts.
  function newWorker(draws, recursion) {
    const ready = spare;
    spare = null;
    if (ready !== null && !ready.failed && ready.draws === drawsKey(draws)) {
      ready.post({ type: 'go', recursion });
      return ready;
    }
    if (ready !== null) ready.worker.terminate();
    return launch('start', draws, recursion);
  }

  function NewRun(worker, post) {
    return {
      worker,
      post,
      ended: false,
      breakSent: false,
      sent: 0,
      line: [],
      written: [],
      writtenLength: 0,
      heard: false,
      waitingFor: 'reply',
      graphics: false,
      pace: null,
    };
  }

  // Stop works while a run goes on, and while the page goes back in one.
  function showStop() {
    const going = window.Timeline ? window.Timeline.going() : false;
    stopButton.disabled = !going && (run === null || run.ended);
  }

  // The Recursion panel's controls, to the run shown. Pause, Step, Go on and
  // closing the panel act on where it stands: a going back under way ends.
  function panelControl(current, control) {
    if (window.Timeline && control !== 'slower' && control !== 'faster') window.Timeline.cut();
    if (current !== null && !current.ended) current.post({ type: 'recursion', control });
  }

  function start() {
    // A going back under way ends with the run it went back in.
    if (window.Timeline) window.Timeline.cut();
    if (run !== null && !run.ended) end(run, null);
    terminal.reset();
    clearCanvas();
    const draws = drawsBytes();
    // The Recursion panel (recursion.js), handed the way to post its controls.
    let current = null;
    const recursion = window.RecursionPanel
      ? window.RecursionPanel.start((control) => panelControl(current, control))
      : { open: false, paused: false };
    const { worker, post, first } = newWorker(draws, recursion);
    current = NewRun(worker, post);
    run = current;
    worker.onmessage = (event) => receive(current, event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      end(current, null, event.message);
    };
    if (window.Timeline) window.Timeline.starting(current, first);
    delete body.dataset.exitCode;
    showStop();
    setState('running');
    showStatus(current);
    terminal.focus();
  }

  function receive(current, message) {
    if (current !== run || current.ended) return;
    if (window.Timeline && window.Timeline.received(current, message)) return;
    // The first word from the program: it is no longer starting.
    if (!current.heard) {
      current.heard = true;
      showStatus(current);
    }
    switch (message.type) {
      case 'output':
        current.written.push(message.bytes);
        current.writtenLength += message.bytes.length;
        terminal.write(message.bytes);
        break;
      case 'waiting':
        // Only once everything typed so far has reached the program.
        if (message.received === current.sent) {
          terminal.write('', () => {
            if (current === run && !current.ended && current.sent === message.received) {
              current.waitingFor = message.enter ? 'enter' : 'reply';
              setState('waiting');
              showStatus(current);
              if (message.enter) prepareSpare();
            }
          });
        }
        break;
      case 'exit':
        end(current, message.code);
        break;
      case 'crash':
        end(current, null, message.message);
        break;
      case 'canvas-open':
        clearCanvas();
        canvas.dataset.graphics = 'open';
        current.graphics = true;
        current.pace = null;
        showStatus(current);
        break;
      case 'canvas-rows':
        paintRows(message.first, message.count, message.pixels);
        break;
      case 'canvas-close':
        canvas.dataset.graphics = 'closed';
        current.graphics = false;
        settleProgress();
        showStatus(current);
        break;
      case 'progress':
        progress.textContent = message.text;
        current.pace = message.pace;
        showStatus(current);
        break;
      case 'recursion':
        if (window.RecursionPanel) window.RecursionPanel.show(message);
        // Held at an activation's event (not at a prompt, before the first).
        current.heldAtCall = message.paused && message.event !== '';
        showStatus(current);
        break;
    }
  }

  // The run is over: with its exit code, or with neither (a new run, or a
  // program that could not go on).
  function end(current, code, failure) {
    if (current.ended) return;
    current.ended = true;
    current.worker.terminate();
    if (current !== run) return;
    if (window.RecursionPanel) window.RecursionPanel.end();
    showStop();
    disablePace();
    if (code !== null && code !== undefined) prepareSpare();
    settleProgress();
    terminal.write('', () => {
      if (current !== run) return;
      if (code !== null && code !== undefined) {
        body.dataset.exitCode = String(code);
        status.textContent = `The run ended with exit code ${code}.`;
      } else {
        status.textContent = `The program stopped: ${failure || 'it could not run on'}.`;
      }
      setState('ended');
      againButton.focus({ preventScroll: true });
    });
  }

  // `typing`: keys of a line not yet ended, which leave the program waiting
  // for the rest of it (the status stays as it is).
  // Whatever the run shown is handed ends a going back under way: the run
  // goes on from where it stands.
  function send(current, message, transfer, typing = false) {
    if (window.Timeline) {
      window.Timeline.cut();
      window.Timeline.handed(current, message);
    }
    current.sent += 1;
    setState('running');
    if (!typing) showStatus(current);
    current.post(message, transfer);
  }

  function sendBytes(current, text) {
    const bytes = encoder.encode(text);
    const typing = figure && !/[\r\n]/.test(text);
    send(current, { type: 'input', bytes }, [bytes.buffer], typing);
  }

  // Ctrl-C: the first is noted by the program and acted on at its next read
  // or write; a second one ends the run at once.
  function pressBreak(current) {
    if (!current.breakSent) {
      current.breakSent = true;
      send(current, { type: 'break' });
      return;
    }
    send(current, { type: 'break' });
    setTimeout(() => {
      if (current.ended) return;
      terminal.write(figure ? '^C\r\n' : '\r\n');
      end(current, 255);
    }, GRACE_MS);
  }

  function stop(current) {
    send(current, { type: 'stop' });
    setTimeout(() => {
      if (!current.ended) end(current, 255);
    }, GRACE_MS);
  }

  // --- typing --------------------------------------------------------------

  // Keys for the screen console: as they are, but the break.
  function screenKeys(current, data) {
    let keys = '';
    for (const c of data) {
      if (c === '\x03') {
        if (keys !== '') sendBytes(current, keys);
        keys = '';
        pressBreak(current);
      } else {
        keys += c;
      }
    }
    if (keys !== '') sendBytes(current, keys);
  }

  // How a typed character shows: control characters as ^X.
  function shown(c) {
    const code = c.codePointAt(0);
    if (code < 32 && c !== '\t') return '^' + String.fromCharCode(code + 64);
    if (code === 127) return '^?';
    return c;
  }

  function eraseLast(current) {
    const c = current.line.pop();
    if (c === undefined) return;
    terminal.write('\b \b'.repeat(shown(c).length));
  }

  // Typed lines, edited as a terminal edits them.
  function lineKeys(current, data) {
    for (const c of data) {
      if (current.ended) return;
      switch (c) {
        case '\r':
        case '\n':
          terminal.write('\r\n');
          sendBytes(current, current.line.join('') + '\n');
          current.line = [];
          break;
        case '\x7f':
        case '\b':
          eraseLast(current);
          break;
        case '\x15':
          while (current.line.length > 0) eraseLast(current);
          break;
        case '\x04':
          if (current.line.length === 0) {
            send(current, { type: 'eof' });
          } else {
            sendBytes(current, current.line.join(''));
            current.line = [];
          }
          break;
        case '\x03':
          terminal.write('^C');
          current.line = [];
          pressBreak(current);
          break;
        default:
          terminal.write(shown(c));
          current.line.push(c);
      }
    }
  }

  // While a key is down: whether the terminal has its text already. In its
  // screen-reader mode the terminal lets a key's character go on into its
  // text field too, where it arrives once more as inserted text; and a key
  // of an input method (code 229) it reads from the field itself.
  let keyDown = false;
  let keyGaveText = false;

  terminal.onData((data) => {
    if (keyDown) keyGaveText = true;
    // The break ends a going back under way, also from a run that has ended.
    if (data.includes('\x03') && window.Timeline) window.Timeline.cut();
    if (run === null || run.ended) return;
    if (figure) screenKeys(run, data);
    else lineKeys(run, data);
  });

  // Text inserted with no key that gave it (input methods, on-screen
  // keyboards, dictation, a test's Input.insertText), which the terminal in
  // its screen-reader mode leaves to its text field: typed as the terminal
  // types its keys, a line break as Enter.
  // (Noted on the way down to the field, before the terminal takes the key.)
  const field = terminal.textarea;
  window.addEventListener(
    'keydown',
    (event) => {
      if (event.target !== field) return;
      keyDown = true;
      keyGaveText = event.keyCode === 229;
    },
    true,
  );
  window.addEventListener(
    'keyup',
    (event) => {
      if (event.target !== field) return;
      keyDown = false;
      keyGaveText = false;
    },
    true,
  );
  // (Before the field takes it: the field's own input events split a line
  // break from the text before it.)
  field.addEventListener('beforeinput', (event) => {
    if ((keyDown && keyGaveText) || event.isComposing) return;
    if (event.inputType === 'insertText' && event.data) {
      terminal.input(event.data.replace(/\r?\n/g, '\r'), true);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      terminal.input('\r', true);
    }
  });

  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Pause' || !event.ctrlKey) return;
    if (window.Timeline) window.Timeline.cut();
    if (run === null || run.ended) return;
    event.preventDefault();
    pressBreak(run);
  });

  // --- the canvas ----------------------------------------------------------

  function clearCanvas() {
    if (context === null) return;
    context.fillStyle = '#000';
    context.fillRect(0, 0, WIDTH, HEIGHT);
    delete canvas.dataset.graphics;
    progress.textContent = '';
  }

  // Once the drawing is over, its keys (after the "|") do nothing more.
  function settleProgress() {
    if (progress === null) return;
    const bar = progress.textContent.indexOf(' | ');
    if (bar >= 0) progress.textContent = progress.textContent.slice(0, bar);
  }

  // The canvas's keys, as the drawing window has them.
  const CANVAS_KEYS = SHARED_NUMBERS.DRAWING_KEY_NAMES;

  function canvasKey(name) {
    if (run === null || run.ended) return;
    // The pace keys leave what the program waits for as it is.
    send(run, { type: 'key', key: name }, undefined, name !== 'enter' && name !== 'escape');
  }

  // Onto the canvas, or into a picture of the whole screen (`into`).
  function paintRows(first, count, pixels, into = null) {
    const image = into || context.createImageData(WIDTH, count);
    const rgba = image.data;
    for (let i = 0, j = into ? first * WIDTH * 4 : 0; i < pixels.length; i += 1, j += 4) {
      const colour = PALETTE[pixels[i] & 15];
      rgba[j] = colour[0];
      rgba[j + 1] = colour[1];
      rgba[j + 2] = colour[2];
      rgba[j + 3] = 255;
    }
    if (!into) context.putImageData(image, 0, first);
  }

  // A black screen, as the canvas opens.
  function BlackScreen() {
    const image = context.createImageData(WIDTH, HEIGHT);
    for (let j = 3; j < image.data.length; j += 4) image.data[j] = 255;
    return image;
  }

  // --- the layout ----------------------------------------------------------

  const runArea = document.querySelector('.run');
  const terminalBox = document.getElementById('terminal');
  const graphics = document.querySelector('.graphics');
  // The terminal's font sizes, largest first: it shrinks to leave the canvas
  // room beside it, down to the smallest that reads well; below that it
  // keeps its size and scrolls in its own box.
  const FONT_SIZES = [15, 14.5, 14, 13.5, 13, 12.5, 12, 11.5];

  // The terminal's box at a font size: its screen (sized at once when the
  // font changes; the rows follow when next drawn) with the box's padding
  // and border.
  const terminalScreen = terminalBox.querySelector('.xterm-screen');
  function terminalSize(fontSize) {
    if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
    const style = getComputedStyle(terminalBox);
    const sum = (...names) => names.reduce((total, name) => total + parseFloat(style[name]), 0);
    return {
      width: terminalScreen.offsetWidth + sum('paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth'),
      height: terminalScreen.offsetHeight + sum('paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth'),
    };
  }

  // The largest font size at which the terminal fits the room, or null.
  function fittingFont(width, height) {
    for (const size of FONT_SIZES) {
      const box = terminalSize(size);
      if (box.width <= width && box.height <= height) return size;
    }
    return null;
  }

  // Sizes the terminal and the canvas to the window: the canvas at the
  // largest whole number of device pixels a pixel for which it and the
  // terminal, beside it or above it, are on view whole below the controls
  // (the terminal's font as large as leaves it the room); where no scale
  // does, the canvas as wide as the page and the terminal in its own box.
  // What else stands in the run's row (a panel of class "panel") keeps its
  // width beside them.
  function fit() {
    const style = getComputedStyle(runArea);
    const gap = parseFloat(style.columnGap) || 0;
    let width = runArea.clientWidth;
    for (const panel of runArea.querySelectorAll(':scope > .panel')) {
      if (panel.offsetWidth > 0) width -= panel.offsetWidth + gap;
    }
    const top = runArea.getBoundingClientRect().top + window.scrollY;
    const height = document.documentElement.clientHeight - top - parseFloat(getComputedStyle(body).paddingBottom || 0);
    if (canvas === null) {
      terminalSize(fittingFont(width, height) || FONT_SIZES[FONT_SIZES.length - 1]);
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    const below = progress.offsetHeight + parseFloat(getComputedStyle(progress).marginTop || 0);
    const rowGap = parseFloat(style.rowGap) || 0;
    const place = (canvasWidth) => {
      canvas.style.width = `${canvasWidth}px`;
      canvas.style.height = `${(canvasWidth * HEIGHT) / WIDTH}px`;
      graphics.style.width = `${canvasWidth}px`;
    };
    for (let scale = Math.floor(Math.min(width / WIDTH, height / HEIGHT) * ratio); scale >= 1; scale -= 1) {
      const canvasWidth = (WIDTH * scale) / ratio;
      const canvasHeight = (HEIGHT * scale) / ratio;
      if (canvasHeight + below > height) continue;
      // Beside the terminal, or below it.
      let font = fittingFont(width - canvasWidth - gap, height);
      if (font === null && canvasWidth <= width) font = fittingFont(width, height - canvasHeight - below - rowGap);
      if (font !== null) {
        place(canvasWidth);
        terminalSize(font);
        return;
      }
    }
    place(Math.min(width, WIDTH));
    terminalSize(fittingFont(width, Infinity) || FONT_SIZES[FONT_SIZES.length - 1]);
  }

  let fitting = 0;
  function refit() {
    if (fitting !== 0) return;
    fitting = requestAnimationFrame(() => {
      fitting = 0;
      fit();
    });
  }
  window.addEventListener('resize', refit);
  if (screen.orientation) screen.orientation.addEventListener('change', refit);
  if (document.fonts) document.fonts.ready.then(refit);
  fit();

  if (canvas !== null) {
    canvas.addEventListener('keydown', (event) => {
      const name = CANVAS_KEYS[event.key];
      if (name === undefined || event.ctrlKey || event.altKey || event.metaKey) return;
      event.preventDefault();
      canvasKey(name);
    });
    for (const button of document.querySelectorAll('button[data-key]')) {
      button.addEventListener('click', () => canvasKey(button.dataset.key));
    }
  }

  stopButton.addEventListener('click', () => {
    if (window.Timeline) window.Timeline.cut();
    if (run !== null && !run.ended) stop(run);
    showStop();
  });

  // --- going back in time (timeline.js) --------------------------------------

  // A fresh run of the record of the run shown, told where to stop: out of
  // sight, what it writes and draws kept aside, while the run shown stays
  // as it is until the fresh one is there (adopt) or is dropped.
  function replay(draws, fields) {
    const { worker, post } = launch('start', draws, { open: true, paused: false }, fields);
    const trip = NewRun(worker, post);
    trip.screen = null; // the picture drawn, once the canvas opens
    trip.progress = '';
    worker.onmessage = (event) => tripReceived(trip, event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      tripReceived(trip, { type: 'crash', message: event.message });
    };
    return trip;
  }

  function tripReceived(trip, message) {
    if (trip.ended || trip === run) return;
    switch (message.type) {
      case 'output':
        trip.written.push(message.bytes);
        trip.writtenLength += message.bytes.length;
        break;
      case 'canvas-open':
        trip.graphics = true;
        trip.pace = null;
        trip.screen = BlackScreen();
        trip.progress = '';
        break;
      case 'canvas-rows':
        if (trip.screen !== null) paintRows(message.first, message.count, message.pixels, trip.screen);
        break;
      case 'canvas-close':
        trip.graphics = false;
        break;
      case 'progress':
        trip.progress = message.text;
        trip.pace = message.pace;
        break;
      default:
        window.Timeline.tripReceived(trip, message);
    }
  }

  function drop(trip) {
    trip.ended = true;
    trip.worker.terminate();
  }

  // The fresh run is there: it becomes the run shown, the terminal showing
  // `pieces` (what it wrote, with the echoes of the lines typed by then),
  // the canvas its picture; `message`, the first it sends as the run shown.
  function adopt(trip, pieces, message) {
    if (run !== null && !run.ended) drop(run);
    run = trip;
    trip.heard = true;
    terminal.reset();
    for (const piece of pieces) terminal.write(piece);
    if (context !== null) {
      clearCanvas();
      if (trip.screen !== null) {
        context.putImageData(trip.screen, 0, 0);
        canvas.dataset.graphics = trip.graphics ? 'open' : 'closed';
      }
      progress.textContent = trip.progress;
      if (!trip.graphics) settleProgress();
    }
    trip.worker.onmessage = (event) => receive(trip, event.data);
    trip.worker.onerror = (event) => {
      event.preventDefault();
      end(trip, null, event.message);
    };
    if (window.RecursionPanel) window.RecursionPanel.adopt((control) => panelControl(trip, control));
    delete body.dataset.exitCode;
    setState('running');
    showStop();
    receive(trip, message);
  }
  againButton.addEventListener('click', start);

  // For the site's tests: the terminal, and the bytes the program wrote
  // (as a string of byte values); fit, for what changes the room. For
  // going back (timeline.js): start, replay, drop, adopt and showStop.
  window.recursions = {
    terminal,
    start,
    replay,
    drop,
    adopt,
    showStop,
    fit: refit,
    writtenLength: () => (run === null ? 0 : run.writtenLength),
    written: () => {
      if (run === null) return '';
      let text = '';
      for (const chunk of run.written) {
        for (let i = 0; i < chunk.length; i += 8192) text += String.fromCharCode(...chunk.subarray(i, i + 8192));
      }
      return text;
    },
  };

  // A board to replay, given in the address: knighttrip.html?draws=2+2+4+6
  // The draws go to the program byte for byte, as KNIGHTTRIP_DRAWS holds
  // them: the field's text in UTF-8, or the address's bytes as they are
  // while the field shows them unchanged. An empty field leaves the variable
  // unset: a random board.
  const addressDraws = DrawsInAddress(window.location.search);
  if (drawsField && addressDraws !== null) {
    drawsField.value = new TextDecoder().decode(addressDraws);
    addressDraws.shown = drawsField.value;
  }

  function drawsBytes() {
    if (!drawsField || drawsField.value === '') return null;
    if (addressDraws !== null && drawsField.value === addressDraws.shown) return addressDraws.slice();
    return encoder.encode(drawsField.value);
  }

  start();
})();

// The value of `draws` in an address's query (?draws=...), as bytes: "+" a
// blank, %XX the byte XX, anything else in UTF-8; null when there is none.
function DrawsInAddress(query) {
  for (const part of query.replace(/^\?/, '').split('&')) {
    const equals = part.indexOf('=');
    const name = equals < 0 ? part : part.slice(0, equals);
    if (decodeURIComponent(name.replace(/\+/g, ' ')) !== 'draws') continue;
    const value = equals < 0 ? '' : part.slice(equals + 1);
    const bytes = [];
    const encoder = new TextEncoder();
    for (let i = 0; i < value.length; i += 1) {
      const c = value[i];
      if (c === '+') {
        bytes.push(32);
      } else if (c === '%' && /^[0-9A-Fa-f]{2}$/.test(value.slice(i + 1, i + 3))) {
        bytes.push(parseInt(value.slice(i + 1, i + 3), 16));
        i += 2;
      } else {
        const point = value.codePointAt(i);
        if (point > 0xffff) i += 1;
        bytes.push(...encoder.encode(String.fromCodePoint(point)));
      }
    }
    return new Uint8Array(bytes);
  }
  return null;
}
