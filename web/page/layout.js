// A program's page fitted to the window. The terminal and the canvas are on
// view whole where the window has room for them, the canvas at the largest
// whole-number scale left beside the terminal; the Recursion panel stands
// beside them where there is room, else under the terminal; the program's
// source under them, in a box that ends at the window's bottom. So while the
// run is held at a call, the stack, the source's lit line and the picture
// (or the terminal's last lines and the tree) are on view together: where
// the window has no room for the terminal whole as well, the terminal shows
// only its last lines while the run is held.
//
// Where not even the canvas fits whole (a phone), everything stands in one
// column and the page scrolls; while the run is held the terminal shows its
// last lines, and the page brings them and the stack on view.
//
// The areas are placed on the run's grid (.run, page.css): one column a list
// of areas, top to bottom; under all of them the keys and the texts in
// English. The run stays out of sight until the first fit (data-fitted), so
// that nothing on view moves as the page starts.
const WIDTH = SHARED_NUMBERS.SCREEN_WIDTH;
const HEIGHT = SHARED_NUMBERS.SCREEN_HEIGHT;
// The terminal's font sizes, largest first: it shrinks to leave the canvas
// room beside it, down to the smallest that reads well; below that it
// keeps its size and scrolls in its own box.
const FONT_SIZES = [15, 14.5, 14, 13.5, 13, 12.5, 12, 11.5];
// The Recursion panel beside the run: at least this wide, at most this
// wide (in rem); under the terminal, at least this high (px), its share of
// the room left under the terminal, the source having the rest.
const PANEL_MIN_REM = 16;
const PANEL_MAX_REM = 40;
const PANEL_MIN_HEIGHT = 240;
const PANEL_SHARE = 0.55;
// The source's room under the terminal (its heading and file name in it):
// with less, the terminal shows only its last lines while the run is held.
const SOURCE_MIN_HEIGHT = 150;
// Its file's box, at least this high.
const SOURCE_VIEW_MIN = 80;
// The terminal's rows shown while the run is held, and on a phone the
// stack's share of the window's height.
const HELD_ROWS = 3;
const STACK_SHARE_FLOWING = 0.3;

// Whether the run shown is held at one of its activations' events.
function HeldAtCall(state) {
  return state.live && state.panel.watching && state.panel.paused && state.panel.event !== '';
}

// The grid's areas for its columns (lists of areas, top to bottom; each
// column's last area reaches down to the longest one's end), the keys and
// the texts in English under them all.
function GridAreas(columns) {
  const rows = Math.max(...columns.map((column) => column.length));
  const lines = [];
  for (let row = 0; row < rows; row += 1)
    lines.push(columns.map((column) => column[Math.min(row, column.length - 1)]).join(' '));
  for (const wide of ['keys', 'gloss']) lines.push(columns.map(() => wide).join(' '));
  return {
    areas: lines.map((line) => `"${line}"`).join(' '),
    // The last row of the columns takes what a taller area spanning it
    // needs, so that the rows above stay as high as their own areas.
    rows: `${'auto '.repeat(rows - 1)}minmax(auto, 1fr) auto auto`,
  };
}

export function FitToWindow({ store, terminal, runArea, terminalBox, canvas, graphics, progress }) {
  const body = document.body;
  const root = document.documentElement;
  const stack = document.getElementById('stack');
  const source = document.getElementById('source');
  const views = document.querySelector('#recursion .views');
  const rem = () => parseFloat(getComputedStyle(root).fontSize) || 16;
  const px = (style, ...names) => names.reduce((total, name) => total + (parseFloat(style[name]) || 0), 0);

  // The terminal's box at a font size: its screen (sized at once when the
  // font changes; the rows follow when next drawn) with the box's padding
  // and border.
  const terminalScreen = terminalBox.querySelector('.xterm-screen');
  function terminalSize(fontSize) {
    if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
    const style = getComputedStyle(terminalBox);
    return {
      width:
        terminalScreen.offsetWidth + px(style, 'paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth'),
      height:
        terminalScreen.offsetHeight + px(style, 'paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth'),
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

  function placeCanvas(canvasWidth) {
    canvas.style.width = `${canvasWidth}px`;
    canvas.style.height = `${(canvasWidth * HEIGHT) / WIDTH}px`;
    graphics.style.width = `${canvasWidth}px`;
  }

  // The terminal and the canvas sized to the room: the canvas at the
  // largest whole number of device pixels a pixel for which it and the
  // terminal, beside it or above it, are on view whole (the terminal's font
  // as large as leaves it the room). {beside} where they fit, null where
  // they do not: the canvas as wide as the page, the terminal in its own
  // box.
  function sizeTerminalAndCanvas(width, height, gap, rowGap) {
    if (canvas === null) {
      const font = fittingFont(width, height);
      terminalSize(font || FONT_SIZES[FONT_SIZES.length - 1]);
      return font === null ? null : { beside: false };
    }
    const ratio = window.devicePixelRatio || 1;
    // The lines under the canvas: its progress, and what the picture lit
    // shows (none while nothing is).
    let below = progress.offsetHeight + parseFloat(getComputedStyle(progress).marginTop || 0);
    const note = progress.nextElementSibling;
    if (note !== null && note.id === 'picture-note') below += note.offsetHeight;
    for (let scale = Math.floor(Math.min(width / WIDTH, height / HEIGHT) * ratio); scale >= 1; scale -= 1) {
      const canvasWidth = (WIDTH * scale) / ratio;
      const canvasHeight = (HEIGHT * scale) / ratio;
      if (canvasHeight + below > height) continue;
      let font = fittingFont(width - canvasWidth - gap, height);
      const beside = font !== null;
      if (!beside && canvasWidth <= width) font = fittingFont(width, height - canvasHeight - below - rowGap);
      if (font !== null) {
        placeCanvas(canvasWidth);
        terminalSize(font);
        return { beside };
      }
    }
    placeCanvas(Math.min(width, WIDTH));
    terminalSize(fittingFont(width, Infinity) || FONT_SIZES[FONT_SIZES.length - 1]);
    return null;
  }

  // The line of the run's views' headings under the tree (closed, one
  // line): the panel under the terminal is as much higher, so that the
  // stack and the tree keep their room.
  function viewsLine() {
    const heading = views === null ? null : views.querySelector('summary');
    if (heading === null) return 0;
    return heading.offsetHeight + (parseFloat(getComputedStyle(views).marginTop) || 0);
  }

  // What the last fit decided: whether the page flows in one column, and
  // whether the terminal shows only its last lines while the run is held
  // (and then how high its box is).
  const fitted = { flowing: true, cutWhenHeld: true, heldHeight: 0 };
  let held = false;

  function fit() {
    delete runArea.dataset.held;
    const style = getComputedStyle(runArea);
    const gap = parseFloat(style.columnGap) || 0;
    const rowGap = parseFloat(style.rowGap) || 0;
    const width = runArea.clientWidth;
    const top = runArea.getBoundingClientRect().top + window.scrollY;
    const bottom = root.clientHeight - parseFloat(getComputedStyle(body).paddingBottom || 0);
    const sized = sizeTerminalAndCanvas(width, bottom - top, gap, rowGap);
    const terminalWhole = terminalSize(terminal.options.fontSize);
    const canvasWidth = canvas === null ? 0 : parseFloat(canvas.style.width);

    // The columns: the terminal's (with the canvas under it where it is not
    // beside, the panel where it has no column of its own, and the source),
    // the canvas's, the panel's.
    const flowing = sized === null;
    const first = ['terminal'];
    if (canvas !== null && (flowing || !sized.beside)) first.push('graphics');
    const firstWidth =
      canvas !== null && !flowing && !sized.beside ? Math.max(terminalWhole.width, canvasWidth) : terminalWhole.width;
    const used = firstWidth + (canvas !== null && !flowing && sized.beside ? gap + canvasWidth : 0);
    const panelWidth = Math.min(width - used - gap, PANEL_MAX_REM * rem());
    const panelBeside = !flowing && panelWidth >= PANEL_MIN_REM * rem();
    if (!panelBeside) first.push('recursion');
    first.push('source');
    const columns = [first];
    const widths = [flowing ? 'minmax(0, 1fr)' : `${firstWidth}px`];
    if (canvas !== null && !flowing && sized.beside) {
      columns.push(['graphics']);
      widths.push(`${canvasWidth}px`);
    }
    if (panelBeside) {
      columns.push(['recursion']);
      widths.push(`${panelWidth}px`);
    }
    const grid = GridAreas(columns);
    runArea.style.gridTemplateAreas = grid.areas;
    runArea.style.gridTemplateRows = grid.rows;
    runArea.style.gridTemplateColumns = widths.join(' ');

    // The terminal's box cut to its last rows (and the scroll bar of a
    // terminal wider than its box).
    const boxStyle = getComputedStyle(terminalBox);
    const rowHeight = terminalScreen.offsetHeight / terminal.rows;
    const scrollBar =
      terminalBox.offsetHeight - terminalBox.clientHeight - px(boxStyle, 'borderTopWidth', 'borderBottomWidth');
    fitted.heldHeight =
      HELD_ROWS * rowHeight +
      scrollBar +
      px(boxStyle, 'paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth');
    fitted.flowing = flowing;
    runArea.style.setProperty('--terminal-held-height', `${fitted.heldHeight}px`);

    // The heights, from the room left under the terminal (and the canvas
    // under it) to the window's bottom.
    const set = (name, value) =>
      value === null ? runArea.style.removeProperty(name) : runArea.style.setProperty(name, `${Math.floor(value)}px`);
    if (flowing) {
      fitted.cutWhenHeld = true;
      set('--panel-height', null);
      set('--panel-room', null);
      set('--source-view', null);
      set('--stack-room', Math.max(4 * rem(), root.clientHeight * STACK_SHARE_FLOWING));
      return;
    }
    set('--stack-room', null);
    let y = top + terminalWhole.height + rowGap;
    if (first.includes('graphics')) y += graphics.offsetHeight + rowGap;
    const need = (panelBeside ? 0 : PANEL_MIN_HEIGHT + rowGap) + SOURCE_MIN_HEIGHT;
    fitted.cutWhenHeld = bottom - y < need;
    if (fitted.cutWhenHeld) y -= terminalWhole.height - fitted.heldHeight;
    if (panelBeside) {
      set('--panel-height', null);
      set('--panel-room', bottom - top);
    } else {
      const panelHeight = Math.max(PANEL_MIN_HEIGHT, (bottom - y - rowGap) * PANEL_SHARE) + viewsLine();
      set('--panel-room', null);
      set('--panel-height', panelHeight);
      y += panelHeight + rowGap;
    }
    // The source's files' boxes end at the window's bottom: the room less
    // the source's heading and its file's name.
    if (source !== null) {
      const view = source.querySelector('figure.file[data-routine] pre') || source.querySelector('pre');
      const above = view === null ? 0 : view.getBoundingClientRect().top - source.getBoundingClientRect().top;
      set('--source-view', Math.max(SOURCE_VIEW_MIN, bottom - y - above));
    }
  }

  // --- while the run is held at a call -------------------------------------

  // The terminal's box cut to its rows up to the cursor, or whole.
  function showTerminal() {
    const cut = held && fitted.cutWhenHeld;
    if (!cut) {
      if (runArea.dataset.held !== undefined) {
        delete runArea.dataset.held;
        terminalBox.scrollTop = 0;
      }
      return;
    }
    if (runArea.dataset.held !== 'cut') runArea.dataset.held = 'cut';
    const buffer = terminal.buffer.active;
    const cursor = buffer.baseY + buffer.cursorY - buffer.viewportY;
    const first = Math.max(0, Math.min(cursor - HELD_ROWS + 1, terminal.rows - HELD_ROWS));
    terminalBox.scrollTop = first * (terminalScreen.offsetHeight / terminal.rows);
  }

  // On a page that scrolls: the terminal's last lines and the stack on view.
  function bringHeldIntoView() {
    if (!fitted.flowing) return;
    const from = terminalBox.getBoundingClientRect().top;
    const to = stack.getBoundingClientRect().bottom;
    const view = root.clientHeight;
    if (from >= 0 && to <= view) return;
    window.scrollBy(0, to - from <= view ? (from < 0 ? from : to - view) : from);
  }

  // The stack's innermost rows on view where its box cuts it short.
  function showInnermost() {
    if (stack.scrollHeight > stack.clientHeight) stack.scrollTop = stack.scrollHeight;
  }

  store.subscribe((now, before) => {
    if (now.panel.rows !== before.panel.rows) showInnermost();
    const heldNow = HeldAtCall(now);
    if (heldNow === held) {
      if (held) showTerminal();
      return;
    }
    held = heldNow;
    showTerminal();
    if (held) bringHeldIntoView();
  });

  let fitting = 0;
  function refit() {
    if (fitting !== 0) return;
    fitting = requestAnimationFrame(() => {
      fitting = 0;
      fit();
      showTerminal();
    });
  }
  window.addEventListener('resize', refit);
  if (screen.orientation) screen.orientation.addEventListener('change', refit);
  if (document.fonts) document.fonts.ready.then(refit);
  // What stands above the run (the heading, the controls and the status
  // line) may change its height.
  if (typeof ResizeObserver === 'function') {
    const above = new ResizeObserver(refit);
    for (const element of [document.querySelector('header'), document.querySelector('.controls')])
      if (element !== null) above.observe(element);
  }
  fit();
  runArea.dataset.fitted = 'true';
  return refit;
}
