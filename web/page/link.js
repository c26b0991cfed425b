// A moment of a run as an address: the page's own address names the
// replies typed and the event the run is held at,
//     fibonacci.html?input=6&event=30
//     reverse.html?input=3&input=5&input=0
// (with knighttrip's draws, ?draws=..., or the clock of its random board,
// ?clock=..., and the page's language, ?lang=..., as they were given). The
// page opened at such an address types the replies in order, each as the
// program asks for it, and holds the run at the event; while a run is held
// or gone back, the address follows it (Follow).
//
// Pure: what an address says (Parsed), the replies a run's record holds
// (Replies), and the address of a moment (Search).

// The parameters a page takes; any other is said and passed over.
const TAKEN = new Set(['input', 'event', 'draws', 'clock', 'lang']);

// What the query of an address asks for: {inputs, event, clock, notes}:
// the replies (strings, none: []), the event to hold at (0: none), the
// clock of a random knighttrip board (null: none), and a note for each
// parameter that is not good, which is then passed over as if absent: {key,
// values}, a text of texts.js.
export function Parsed(query, { clock = false } = {}) {
  const parameters = new URLSearchParams(query);
  const inputs = [];
  let event = 0;
  let clockAt = null;
  const notes = [];
  for (const [name, value] of parameters) {
    if (!TAKEN.has(name) || (name === 'clock' && !clock)) {
      notes.push({ key: 'link.unknown', values: { name: Visible(name) } });
    } else if (name === 'input') {
      const bad = Array.from(value).find((c) => c < ' ' || c === '\x7f');
      if (bad !== undefined) {
        const code = `0x${bad.codePointAt(0).toString(16).padStart(2, '0')}`;
        notes.push({ key: 'link.control', values: { reply: Visible(value), code } });
      } else {
        inputs.push(value);
      }
    } else if (name === 'event') {
      if (/^[1-9][0-9]{0,14}$/.test(value)) event = Number(value);
      else notes.push({ key: 'link.event', values: { value: Visible(value) } });
    } else if (name === 'clock') {
      if (/^[0-9]{1,15}$/.test(value)) clockAt = Number(value);
      else notes.push({ key: 'link.clock', values: { value: Visible(value) } });
    }
  }
  return { inputs, event, clock: clockAt, notes };
}

// A text as a note shows it: control characters as \xNN, and cut short.
function Visible(text) {
  const shown = Array.from(text, (c) =>
    c < ' ' || c === '\x7f' ? `\\x${c.codePointAt(0).toString(16).padStart(2, '0')}` : c,
  ).join('');
  return shown.length > 40 ? `${shown.slice(0, 40)}…` : shown;
}

// The replies typed in a run, from its record's inputs ({message, enter}):
// the typed bytes joined and cut at each line end, with the edits made as
// the line was typed (Backspace erases a character; Esc and Ctrl-U the
// line); a line typed at a wait for the Enter that ends a run is not a
// reply, nor is the end of the input.
export function Replies(inputs) {
  const decoder = new TextDecoder();
  const replies = [];
  let line = [];
  for (const input of inputs) {
    if (input.enter || input.message.type !== 'input') continue;
    for (const c of decoder.decode(input.message.bytes)) {
      if (c === '\r' || c === '\n') {
        replies.push(line.join(''));
        line = [];
      } else if (c === '\x7f' || c === '\b') {
        line.pop();
      } else if (c === '\x1b' || c === '\x15') {
        line = [];
      } else if (c >= ' ') {
        line.push(c);
      }
    }
  }
  return replies;
}

// The query of a moment: `keep`, parts of the address the page was given
// that stay as they were ("lang=ru"), knighttrip's draws (bytes, or null),
// then the replies, the clock (for a random knighttrip board) and the event
// (0: none).
export function Search({ keep = [], draws = null, inputs = [], clock = null, event = 0 }) {
  const parameters = new URLSearchParams();
  for (const input of inputs) parameters.append('input', input);
  if (clock !== null) parameters.append('clock', String(clock));
  if (event > 0) parameters.append('event', String(event));
  const parts = [...keep];
  if (draws !== null) parts.push(`draws=${DrawsQuery(draws)}`);
  if (parameters.toString() !== '') parts.push(parameters.toString());
  return parts.length === 0 ? '' : `?${parts.join('&')}`;
}

// Draws' bytes as the address holds them (draws.js, DrawsInAddress): a
// blank as "+", letters and digits as they are, any other byte as %XX.
export function DrawsQuery(bytes) {
  let query = '';
  for (const byte of bytes) {
    if (byte === 32) query += '+';
    else if (/[0-9A-Za-z._~-]/.test(String.fromCharCode(byte))) query += String.fromCharCode(byte);
    else query += `%${byte.toString(16).toUpperCase().padStart(2, '0')}`;
  }
  return query;
}
