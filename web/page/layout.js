// The terminal and the canvas, sized to the window: both on view whole
// where the window has room for them, the canvas at the largest
// whole-number scale left beside the terminal.
const WIDTH = SHARED_NUMBERS.SCREEN_WIDTH;
const HEIGHT = SHARED_NUMBERS.SCREEN_HEIGHT;
// The terminal's font sizes, largest first: it shrinks to leave the canvas
// room beside it, down to the smallest that reads well; below that it
// keeps its size and scrolls in its own box.
const FONT_SIZES = [15, 14.5, 14, 13.5, 13, 12.5, 12, 11.5];

export function FitToWindow({ terminal, runArea, terminalBox, canvas, graphics, progress }) {
  const body = document.body;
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
  return refit;
}
