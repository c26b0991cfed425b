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

// A page without a canvas gets one that does nothing.
export function CreateCanvas({ store, element, progress, buttons, key }) {
  if (element === null) {
    return { clear() {}, paint() {}, put() {}, blankScreen: () => null };
  }
  const context = element.getContext('2d', { alpha: false });

  function clear() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, WIDTH, HEIGHT);
  }

  // Onto the canvas, or into a picture of the whole screen (`into`).
  function paint(first, count, pixels, into = null) {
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
  function blankScreen() {
    const image = context.createImageData(WIDTH, HEIGHT);
    for (let j = 3; j < image.data.length; j += 4) image.data[j] = 255;
    return image;
  }

  const put = (screen) => context.putImageData(screen, 0, 0);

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

  return { clear, paint, put, blankScreen };
}
