// knighttrip's draws: the field beside its controls, and a board to replay
// given in the address, knighttrip.html?draws=2+2+4+6.
//
// The draws go to the program byte for byte, as KNIGHTTRIP_DRAWS holds
// them: the field's text in UTF-8, or the address's bytes as they are
// while the field shows them unchanged. An empty field leaves the variable
// unset: a random board.

// The draws to start a run with, read from the field as it stands: a
// function returning bytes or null.
export function DrawsField(field, query) {
  if (field === null) return () => null;
  const encoder = new TextEncoder();
  const given = DrawsInAddress(query);
  let shown = null;
  if (given !== null) {
    field.value = new TextDecoder().decode(given);
    shown = field.value;
  }
  return () => {
    if (field.value === '') return null;
    if (given !== null && field.value === shown) return given.slice();
    return encoder.encode(field.value);
  };
}

// The value of `draws` in an address's query (?draws=...), as bytes: "+" a
// blank, %XX the byte XX, anything else in UTF-8; null when there is none.
export function DrawsInAddress(query) {
  for (const part of query.replace(/^\?/, '').split('&')) {
    const equals = part.indexOf('=');
    const name = equals < 0 ? part : part.slice(0, equals);
    if (decodeURIComponent(name.replace(/\+/g, ' ')) !== 'draws') continue;
    const value = equals < 0 ? '' : part.slice(equals + 1);
    const bytes = [];
    const encoder = new TextEncoder();
    for (let i = 0; i < value.length; i += 1) {
      const c = value[i];
      if (c === '+') {
        bytes.push(32);
      } else if (c === '%' && /^[0-9A-Fa-f]{2}$/.test(value.slice(i + 1, i + 3))) {
        bytes.push(parseInt(value.slice(i + 1, i + 3), 16));
        i += 2;
      } else {
        const point = value.codePointAt(i);
        if (point > 0xffff) i += 1;
        bytes.push(...encoder.encode(String.fromCodePoint(point)));
      }
    }
    return new Uint8Array(bytes);
  }
  return null;
}
