// Going back in a run: what the run took in, so that a fresh run of the
// same program, fed the same, comes to the same moment again.
//
// The programs are deterministic given their input (knighttrip given its
// draws, which come from the clock its run starts with), so the record of a
// run is: its program, its draws or its clock, and what it was handed in
// order (the typed bytes, the end of the input), each with how much the
// program had written when it was typed and what the page echoed for it.
//
// A run is gone back to by starting it afresh from its record: the record's
// input all handed over at once (the program reads it as it reads typed
// lines), nothing shown until the moment wanted; then the terminal shows
// what the program had written by then with the echoes of the lines typed
// by then, in place (Record.shown).
'use strict';

(function (global) {
  class Record {
    // start: the start message of the run ({program, draws, clock, ...}).
    constructor(start) {
      this.start = { ...start };
      this.inputs = []; // {at, message, echo}
    }

    // The page handed the program `message` ({type: 'input', bytes} or
    // {type: 'eof'}) when it had written `at` bytes. On the standard-streams
    // programs the page echoed the line (Echo); the screen console echoes
    // what it reads itself.
    handed(message, at, echoes = true) {
      if (message.type !== 'input' && message.type !== 'eof') return;
      const bytes = message.type === 'input' ? new Uint8Array(message.bytes).slice() : null;
      const copy = bytes === null ? { type: 'eof' } : { type: 'input', bytes };
      this.inputs.push({ at, message: copy, echo: echoes && bytes !== null ? Echo(bytes) : '' });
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

    // What the terminal showed once the program had written `written` (its
    // bytes, as chunks): pieces to write in order, the program's bytes
    // (Uint8Array) with the echo (string) of each input typed by then.
    shown(written, length = Infinity) {
      const pieces = [];
      let from = 0;
      const bytes = Concat(written);
      const end = Math.min(length, bytes.length);
      for (const input of this.inputs) {
        if (input.at > end) break;
        if (input.at > from) pieces.push(bytes.subarray(from, input.at));
        from = Math.max(from, input.at);
        if (input.echo !== '') pieces.push(input.echo);
      }
      if (end > from) pieces.push(bytes.subarray(from, end));
      return pieces;
    }
  }

  const decoder = new TextDecoder();

  // What the terminal shows for a line typed and handed over: its
  // characters, control characters as ^X, and a line end for its Enter.
  function Echo(bytes) {
    let echo = '';
    for (const c of decoder.decode(bytes)) {
      const code = c.codePointAt(0);
      if (c === '\n') echo += '\r\n';
      else if (code < 32 && c !== '\t') echo += `^${String.fromCharCode(code + 64)}`;
      else if (code === 127) echo += '^?';
      else echo += c;
    }
    return echo;
  }

  function Concat(chunks) {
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

  const BackInTime = { Record, Echo, Concat };
  if (typeof module !== 'undefined' && module.exports) module.exports = BackInTime;
  else global.BackInTime = BackInTime;
})(typeof self !== 'undefined' ? self : globalThis);
