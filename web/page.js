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
// The page's state is in the body's data-state: running, waiting (for
// input, with all output shown) or ended, with data-exit-code.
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
  const context = canvas ? canvas.getContext('2d', { alpha: false }) : null;
  const WIDTH = 640;
  const HEIGHT = 480;
  // The 16 colours of the screen in their default palette.
  const PALETTE = [
    [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
    [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
    [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
    [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
  ];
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

  // --- the run -----------------------------------------------------------

  function start() {
    if (run !== null && !run.ended) end(run, null);
    terminal.reset();
    clearCanvas();
    const worker = new Worker('runner.js');
    const current = { worker, ended: false, breakSent: false, sent: 0, line: [], written: [], writtenLength: 0 };
    run = current;
    worker.onmessage = (event) => receive(current, event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      end(current, null, event.message);
    };
    const message = { type: 'start', program, canvas: context !== null };
    if (window.RecursionPanel) {
      message.recursion = window.RecursionPanel.start((control) => {
        if (!current.ended) worker.postMessage({ type: 'recursion', control });
      });
    }
    if (drawsField && drawsField.value.trim() !== '') message.draws = drawsField.value;
    worker.postMessage(message);
    delete body.dataset.exitCode;
    status.textContent = 'Running.';
    stopButton.disabled = false;
    setState('running');
    terminal.focus();
  }

  function receive(current, message) {
    if (current !== run || current.ended) return;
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
            if (current === run && !current.ended && current.sent === message.received) setState('waiting');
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
        break;
      case 'canvas-rows':
        paintRows(message.first, message.count, message.pixels);
        break;
      case 'canvas-close':
        canvas.dataset.graphics = 'closed';
        settleProgress();
        break;
      case 'progress':
        progress.textContent = message.text;
        break;
      case 'recursion':
        if (window.RecursionPanel) window.RecursionPanel.show(message);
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
    stopButton.disabled = true;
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

  function send(current, message, transfer) {
    current.sent += 1;
    setState('running');
    current.worker.postMessage(message, transfer || []);
  }

  function sendBytes(current, text) {
    const bytes = encoder.encode(text);
    send(current, { type: 'input', bytes }, [bytes.buffer]);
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

  terminal.onData((data) => {
    if (run === null || run.ended) return;
    if (figure) screenKeys(run, data);
    else lineKeys(run, data);
  });

  document.addEventListener('keydown', (event) => {
    if (run === null || run.ended) return;
    if (event.key === 'Pause' && event.ctrlKey) {
      event.preventDefault();
      pressBreak(run);
    }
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
  const CANVAS_KEYS = {
    Enter: 'enter', Escape: 'escape', ' ': 'pause', '-': 'slower', '+': 'faster', '=': 'faster',
    '.': 'one-more', ArrowRight: 'one-more',
  };

  function canvasKey(name) {
    if (run === null || run.ended) return;
    send(run, { type: 'key', key: name });
  }

  function paintRows(first, count, pixels) {
    const image = context.createImageData(WIDTH, count);
    const rgba = image.data;
    for (let i = 0, j = 0; i < pixels.length; i += 1, j += 4) {
      const colour = PALETTE[pixels[i] & 15];
      rgba[j] = colour[0];
      rgba[j + 1] = colour[1];
      rgba[j + 2] = colour[2];
      rgba[j + 3] = 255;
    }
    context.putImageData(image, 0, first);
  }

  // Scaled by whole numbers, with sharp pixels.
  function fitCanvas() {
    if (canvas === null) return;
    const room = canvas.parentElement.clientWidth;
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor((room * ratio) / WIDTH));
    canvas.style.width = `${(WIDTH * scale) / ratio}px`;
    canvas.style.height = `${(HEIGHT * scale) / ratio}px`;
  }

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
    window.addEventListener('resize', fitCanvas);
    fitCanvas();
  }

  stopButton.addEventListener('click', () => {
    if (run !== null && !run.ended) stop(run);
  });
  againButton.addEventListener('click', start);

  // For the site's tests: the terminal, and the bytes the program wrote
  // (as a string of byte values).
  window.recursions = {
    terminal,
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
  if (drawsField) drawsField.value = new URLSearchParams(window.location.search).get('draws') || '';

  start();
})();
