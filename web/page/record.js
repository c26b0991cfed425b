// The record of a run, for going back in it: what the run took in, so that
// a fresh run of the same program, fed the same, comes to the same moment
// again.
//
// The programs are deterministic given their input (knighttrip given its
// draws, which come from the clock its run starts with), so the record of a
// run is: its start (program, draws, clock), and what it was handed in
// order (the typed bytes, the end of the input), each with how much the
// program had written and how many activation events it had made when it
// was typed, and what the page echoed for it.
//
// A run is gone back to by starting it afresh from its record: the record's
// input all handed over at once (the program reads it as it reads typed
// lines), nothing shown until the moment wanted; then the terminal shows
// what the program had written by then with the echoes of the lines typed
// by then, in place (shown).
import { Echo } from './rules.js';

export class Record {
  // start: the start message of the run ({program, draws, clock, ...}).
  constructor(start) {
    this.start = { ...start };
    this.inputs = []; // {at, event, message, echo, enter}
  }

  // The page handed the program `message` ({type: 'input', bytes} or
  // {type: 'eof'}) when it had written `at` bytes and made `event`
  // activation events. On the standard-streams programs the page echoed
  // the line (Echo); the screen console echoes what it reads itself.
  // `enter`: it was typed while the run waited for the Enter that ends it.
  handed(message, at, event = 0, echoes = true, enter = false) {
    if (message.type !== 'input' && message.type !== 'eof') return;
    const bytes = message.type === 'input' ? new Uint8Array(message.bytes).slice() : null;
    const copy = bytes === null ? { type: 'eof' } : { type: 'input', bytes };
    this.inputs.push({ at, event, message: copy, echo: echoes && bytes !== null ? Echo(bytes) : '', enter });
  }

  // The messages that start a fresh run and hand it the same input.
  replay() {
    return {
      start: { ...this.start },
      inputs: this.inputs.map((input) => ({
        ...input.message,
        bytes: input.message.bytes ? input.message.bytes.slice() : undefined,
      })),
    };
  }

  // The messages that start a fresh run and hand it the replies typed
  // before the run's first activation event: a figure's dialogue, which
  // its whole drawing follows from, and not the Enter that ends it.
  dialogue() {
    const { start, inputs } = this.replay();
    return { start, inputs: inputs.filter((input, i) => this.inputs[i].event === 0 && !this.inputs[i].enter) };
  }

  // What the terminal showed at event `event` (Infinity: as the run goes
  // on), the program having written `written` (its bytes, as chunks) by
  // then: pieces to write in order, the program's bytes (Uint8Array) with
  // the echo (string) of each input typed by then: while the run stood at
  // that event or before, none typed later.
  shown(written, event = Infinity) {
    const pieces = [];
    let from = 0;
    const bytes = Concat(written);
    for (const input of this.inputs) {
      if (input.at > bytes.length || input.event > event) break;
      if (input.at > from) pieces.push(bytes.subarray(from, input.at));
      from = Math.max(from, input.at);
      if (input.echo !== '') pieces.push(input.echo);
    }
    if (bytes.length > from) pieces.push(bytes.subarray(from));
    return pieces;
  }
}

export function Concat(chunks) {
  if (chunks instanceof Uint8Array) return chunks;
  let length = 0;
  for (const chunk of chunks) length += chunk.length;
  const all = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    all.set(chunk, at);
    at += chunk.length;
  }
  return all;
}
