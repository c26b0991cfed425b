// What is typed on the terminal, handed to the run shown.
//
// The standard-streams programs get typed lines as from a terminal: the page
// echoes what is typed, Backspace erases, Ctrl-U erases the line, Enter sends
// the line, Ctrl-D at the start of a line is the end of the input (within a
// line it sends what is typed so far), Ctrl-C shows "^C" and is the break.
// The figure programs get the keys themselves, for the screen console's own
// line editor; Ctrl-C and Ctrl+Pause are their break key.
//
// Every way of typing reaches the program: keys, pasted text, and text
// inserted by input methods and on-screen keyboards. Tab and Shift+Tab are
// not typed (no program reads a Tab that matters): they move the focus on
// to the page's next control, or back to the one before.
import { Shown } from './rules.js';

export function AttachTyping({ terminal, runs, figure }) {
  const write = (text) => terminal.write(text);

  // Keys for the screen console: as they are, but the break.
  function screenKeys(data) {
    let keys = '';
    for (const c of data) {
      if (c === '\x03') {
        if (keys !== '') runs.sendText(keys);
        keys = '';
        runs.pressBreak();
      } else {
        keys += c;
      }
    }
    if (keys !== '') runs.sendText(keys);
  }

  function eraseLast(run) {
    const c = run.line.pop();
    if (c !== undefined) write('\b \b'.repeat(Shown(c).length));
  }

  // Typed lines, edited as a terminal edits them.
  function lineKeys(run, data) {
    for (const c of data) {
      if (run.ended) return;
      switch (c) {
        case '\r':
        case '\n':
          write('\r\n');
          runs.sendText(run.line.join('') + '\n');
          run.line = [];
          break;
        case '\x7f':
        case '\b':
          eraseLast(run);
          break;
        case '\x15':
          while (run.line.length > 0) eraseLast(run);
          break;
        case '\x04':
          if (run.line.length === 0) {
            runs.eof();
          } else {
            runs.sendText(run.line.join(''));
            run.line = [];
          }
          break;
        case '\x03':
          write('^C');
          run.line = [];
          runs.pressBreak();
          break;
        default:
          write(Shown(c));
          run.line.push(c);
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
    const run = runs.current();
    // The break acts also on a run that has ended (a going back under way ends).
    if (run === null || run.ended) {
      if (data.includes('\x03')) runs.pressBreak();
      return;
    }
    if (figure) screenKeys(data);
    else lineKeys(run, data);
  });

  // Tab leaves the terminal, as it leaves any field of the page.
  terminal.attachCustomKeyEventHandler(
    (event) => !(event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey),
  );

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
    if (runs.live()) event.preventDefault();
    runs.pressBreak();
  });
}
