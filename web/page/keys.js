// The Recursion panel's keys: one letter for each of Pause / Go on, Step,
// Over, Out and Back, each the key of a button (its id here), shown beside
// its text.
//
// The letter alone acts while the focus is anywhere but where typing goes:
// the terminal, a text field, the picture (which takes a figure's keys and
// replies) and a list box. With Alt it acts everywhere, the terminal too,
// which is then not handed it. A key acts as a click on its button does,
// and only while the button is there to click (shown and enabled). The
// keys are the letters' places on the keyboard (KeyboardEvent.code), so
// that they are the same in any layout, a Russian one too.
export const PANEL_KEYS = Object.freeze({
  pause: 'P',
  step: 'S',
  'step-over': 'O',
  'step-out': 'U',
  back: 'B',
});

const BY_CODE = new Map(Object.entries(PANEL_KEYS).map(([id, letter]) => [`Key${letter}`, id]));

// Where a letter typed is text: the key is left to it.
function Types(target) {
  if (!(target instanceof Element)) return false;
  if (target.isContentEditable) return true;
  return target.closest('input, textarea, select, canvas, #terminal') !== null;
}

// The button of the key pressed, if it is one of the panel's and the
// focus lets it act.
export function PanelKeyOf(event) {
  if (event.ctrlKey || event.metaKey || event.shiftKey) return null;
  const id = BY_CODE.get(event.code);
  if (id === undefined) return null;
  if (!event.altKey && Types(event.target)) return null;
  return id;
}

export function AttachPanelKeys(document) {
  // (Taken on the way down, before the terminal has the key.)
  document.defaultView.addEventListener(
    'keydown',
    (event) => {
      const id = PanelKeyOf(event);
      if (id === null) return;
      const button = document.getElementById(id);
      if (button === null) return;
      event.preventDefault();
      event.stopPropagation();
      // Held down, Pause would go on and pause again: once a press.
      if (event.repeat && id === 'pause') return;
      if (!button.disabled && button.checkVisibility()) button.click();
    },
    true,
  );
}
