// Rules that more than one part of the page follows.

// 1234567 as "1,234,567"; in Russian as "1 234 567", the groups kept
// together by no-break spaces.
export function Grouped(n, lang = 'en') {
  const digits = String(Math.abs(Math.round(n)));
  const groups = [];
  for (let end = digits.length; end > 0; end -= 3) groups.unshift(digits.slice(Math.max(0, end - 3), end));
  return (n < 0 && Math.round(n) !== 0 ? '-' : '') + groups.join(lang === 'ru' ? '\u00a0' : ',');
}

// How a typed character shows on the terminal: control characters as ^X
// (Tab as it is), Delete as ^?.
export function Shown(c) {
  const code = c.codePointAt(0);
  if (code < 32 && c !== '\t') return `^${String.fromCharCode(code + 64)}`;
  if (code === 127) return '^?';
  return c;
}

const decoder = new TextDecoder();

// What the terminal shows for a line typed and handed over: its characters
// as Shown, and a line end for its Enter.
export function Echo(bytes) {
  let echo = '';
  for (const c of decoder.decode(bytes)) echo += c === '\n' ? '\r\n' : Shown(c);
  return echo;
}

// A canvas's pixels sized to its box, `height` CSS pixels high, at the
// screen's pixel ratio, so that what is drawn on it stays crisp:
// {ratio, width, height} in device pixels (a size that stands is left, so
// that the canvas is not cleared for nothing).
export function SizedCanvas(canvas, height) {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.round(Math.max(1, canvas.clientWidth) * ratio);
  const high = Math.round(height * ratio);
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== high) canvas.height = high;
  return { ratio, width, height: high };
}

// The colour of a depth (1: the outermost), [r, g, b]: the picture coloured
// by depth, and the rows of the tree of calls and of the overview alike.
export function DepthColour(depth) {
  const colours = SHARED_NUMBERS.DEPTH_COLOURS;
  return SHARED_NUMBERS.PALETTE[colours[(depth - 1) % colours.length]];
}
