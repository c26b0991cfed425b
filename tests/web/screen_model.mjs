// What an 80-column terminal shows for a stream of bytes: its rows, trailing
// blanks cut, empty rows at the end left out. It knows what the programs
// and the page write: text in UTF-8, CR, LF, Backspace, and the three
// sequences of the screen console's erasing (cursor up, to a column, erase
// to the end of the row). A character written in the last column leaves the
// cursor there until the next one, which goes on at the start of the next
// row. Bytes that are no UTF-8 show nothing, as on the page's terminal.
export function ScreenRows(bytes, width = 80) {
  const text = Buffer.from(bytes, 'latin1')
    .toString('utf8')
    .replace(/\uFFFD/g, '');
  const rows = [[]];
  let row = 0;
  let column = 0;
  let pendingWrap = false;
  const at = (r) => {
    while (rows.length <= r) rows.push([]);
    return rows[r];
  };
  const chars = Array.from(text);
  for (let i = 0; i < chars.length; i += 1) {
    const c = chars[i];
    if (c === '\r') {
      column = 0;
      pendingWrap = false;
    } else if (c === '\n') {
      row += 1;
      pendingWrap = false;
    } else if (c === '\b') {
      if (pendingWrap) pendingWrap = false;
      else if (column > 0) column -= 1;
    } else if (c === '\x1b' && chars[i + 1] === '[') {
      let j = i + 2;
      let number = '';
      while (/[0-9]/.test(chars[j])) number += chars[j++];
      const command = chars[j];
      i = j;
      pendingWrap = false;
      if (command === 'A') row = Math.max(0, row - (Number(number) || 1));
      else if (command === 'G') column = Math.min(width, Number(number) || 1) - 1;
      else if (command === 'K') at(row).length = Math.min(at(row).length, column);
      else throw new Error(`unknown sequence ESC [ ${number} ${command}`);
    } else {
      if (pendingWrap) {
        row += 1;
        column = 0;
        pendingWrap = false;
      }
      const line = at(row);
      while (line.length < column) line.push(' ');
      line[column] = c;
      if (column === width - 1) pendingWrap = true;
      else column += 1;
    }
  }
  const shown = rows.map((r) => r.join('').replace(/\s+$/, ''));
  while (shown.length > 0 && shown[shown.length - 1] === '') shown.pop();
  return shown;
}
