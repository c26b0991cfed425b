// The canvas of a figure program: the screen its drawing shows on, the
// progress line beside it (like the drawing window's title), and the
// drawing window's keys (Space pause, - slower, + or = faster, . or Right
// arrow one more call while paused, Enter), also as buttons, which work
// while the recursion draws.
import { Changed } from './store.js';
import { ProgressText } from './texts.js';

const WIDTH = SHARED_NUMBERS.SCREEN_WIDTH;
const HEIGHT = SHARED_NUMBERS.SCREEN_HEIGHT;
const PALETTE = SHARED_NUMBERS.PALETTE;
const KEYS = SHARED_NUMBERS.DRAWING_KEY_NAMES;

const PEN = PALETTE[SHARED_NUMBERS.PEN_COLOUR];
const TO_DRAW = PALETTE[SHARED_NUMBERS.TO_DRAW_COLOUR];
const DIMMED = PALETTE[SHARED_NUMBERS.DIMMED_COLOUR];
const BLACK = PALETTE[0];

// The picture as it is seen with a look over it (picture.js): `truth` the
// picture as the program drew it (RGBA), `look` {marks} (one byte a pixel:
// 1 drawn, 2 still to draw, of the part lit) or {depths} (one byte a
// pixel: the palette colour of the depth that drew it, 0 none), into
// `into` (RGBA), rows first to first + count - 1. Lit: what is drawn in the
// pen's yellow, what is to come in dark blue, the rest of the picture
// dimmed to grey. By depth: each drawn pixel in its depth's colour.
export function Looked(truth, look, into, first = 0, count = HEIGHT) {
  for (let p = first * WIDTH, end = (first + count) * WIDTH; p < end; p += 1) {
    const j = p * 4;
    const drawn = truth[j] !== 0 || truth[j + 1] !== 0 || truth[j + 2] !== 0;
    let colour;
    if (look.marks) {
      const mark = look.marks[p];
      colour = mark === 1 ? PEN : mark === 2 ? TO_DRAW : drawn ? DIMMED : BLACK;
    } else {
      const depth = look.depths[p];
      colour = !drawn ? BLACK : depth !== 0 ? PALETTE[depth] : [truth[j], truth[j + 1], truth[j + 2]];
    }
    into[j] = colour[0];
    into[j + 1] = colour[1];
    into[j + 2] = colour[2];
    into[j + 3] = 255;
  }
}

// A page without a canvas gets one that does nothing.
export function CreateCanvas({ store, element, progress, buttons, key }) {
  if (element === null) {
    return { clear() {}, paint() {}, put() {}, blankScreen: () => null, look() {} };
  }
  const context = element.getContext('2d', { alpha: false });
  // The picture as the program drew it, and as it is seen with a look over it.
  const truth = blankScreen();
  let look = null;
  let seen = null;

  // Rows of the picture onto the canvas, as they are or as the look has them.
  function show(first, count) {
    if (look === null) {
      context.putImageData(truth, 0, 0, 0, first, WIDTH, count);
      return;
    }
    Looked(truth.data, look, seen.data, first, count);
    context.putImageData(seen, 0, 0, 0, first, WIDTH, count);
  }

  function clear() {
    truth.data.set(blankScreen().data);
    show(0, HEIGHT);
  }

  // Onto the canvas, or into a picture of the whole screen (`into`).
  function paint(first, count, pixels, into = null) {
    const rgba = (into || truth).data;
    for (let i = 0, j = first * WIDTH * 4; i < pixels.length; i += 1, j += 4) {
      const colour = PALETTE[pixels[i] & 15];
      rgba[j] = colour[0];
      rgba[j + 1] = colour[1];
      rgba[j + 2] = colour[2];
      rgba[j + 3] = 255;
    }
    if (!into) show(first, count);
  }

  // A black screen, as the canvas opens.
  function blankScreen() {
    const image = context.createImageData(WIDTH, HEIGHT);
    for (let j = 3; j < image.data.length; j += 4) image.data[j] = 255;
    return image;
  }

  const put = (screen) => {
    truth.data.set(screen.data);
    show(0, HEIGHT);
  };

  // A look over the picture ({marks} or {depths}, as Looked takes them), or
  // none: the picture as the program drew it.
  function setLook(given) {
    look = given;
    if (look !== null && seen === null) seen = context.createImageData(WIDTH, HEIGHT);
    show(0, HEIGHT);
  }

  // What the canvas shows of the run: data-graphics (open, closed), the
  // progress line (once the drawing is over, its keys after the "|" do
  // nothing more and are not shown; in the page's language), and which pace
  // buttons work.
  store.subscribe((now, before) => {
    if (Changed(now, before, 'graphics')) {
      if (now.graphics === null) delete element.dataset.graphics;
      else element.dataset.graphics = now.graphics;
    }
    if (Changed(now, before, 'progress', 'graphics', 'live', 'lang')) {
      let text = now.progress;
      const bar = text.indexOf(' | ');
      if (bar >= 0 && (now.graphics !== 'open' || !now.live)) text = text.slice(0, bar);
      text = ProgressText(now.lang, text);
      if (progress.textContent !== text) progress.textContent = text;
    }
    const pace = now.pace;
    const drawing = now.live && now.phase === 'running' && pace !== null && pace.stage === 'drawing';
    for (const button of buttons) {
      const name = button.dataset.key;
      let usable = drawing;
      if (name === 'one-more') usable = drawing && pace.paused;
      if (name === 'slower') usable = drawing && pace.slower;
      if (name === 'faster') usable = drawing && pace.faster;
      button.disabled = !usable;
    }
  });

  element.addEventListener('keydown', (event) => {
    const name = KEYS[event.key];
    if (name === undefined || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    key(name);
  });
  for (const button of buttons) button.addEventListener('click', () => key(button.dataset.key));

  return { clear, paint, put, blankScreen, look: setLook };
}
