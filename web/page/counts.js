// The repeated work of a run in the Recursion panel (#counts): its calls
// counted by their argument values, most made first, each row with a bar
// as long as its count, the first of its calls apart from those that
// repeat it; how many calls repeat one made before; and its calls counted
// by depth.
//
// From the run's summary (state.summary): arguments, [[label, count], ...]
// sorted by count (the first made first among equal counts), at most 200;
// kinds, how many different argument values were counted; others, the calls
// not counted by their values; depths, the calls made at depth 1, 2, ....
// The numbers are shown as given.
import { Grouped } from './rules.js';
import { Changed } from './store.js';
import { Counted, Text } from './texts.js';

// What the tables show of a summary: the rows by argument values {label,
// count, first, repeats (bars' shares of the longest)}, the calls counted
// by value, how many different values, how many calls repeat one made
// before, whether the list is cut, the calls left uncounted, and the rows
// by depth {depth, count, share}.
export function CountsOf(summary) {
  const most = summary.arguments.reduce((top, [, count]) => Math.max(top, count), 0);
  const rows = summary.arguments.map(([label, count]) => ({
    label,
    count,
    first: most > 0 ? 1 / most : 0,
    repeats: most > 0 ? (count - 1) / most : 0,
  }));
  const listed = summary.arguments.reduce((total, [, count]) => total + count, 0);
  const cut = summary.kinds > summary.arguments.length;
  // Every value counted was made once, and each of its other calls repeats it.
  const counted = cut ? summary.activations - summary.others : listed;
  const deepest = summary.depths.reduce((top, count) => Math.max(top, count), 0);
  return {
    rows,
    counted,
    kinds: summary.kinds,
    repeats: counted - summary.kinds,
    cut,
    others: summary.others,
    depths: summary.depths.map((count, i) => ({ depth: i + 1, count, share: deepest > 0 ? count / deepest : 0 })),
  };
}

// options: store, element (#counts: a <details> holding .counts-note,
// .counts-by-value and .counts-by-depth, two tables each with a <tbody>).
export function CreateCounts({ store, element }) {
  const note = element.querySelector('.counts-note');
  const byValue = element.querySelector('.counts-by-value tbody');
  const byDepth = element.querySelector('.counts-by-depth tbody');
  let drawn = null; // the summary shown

  // Rows of cells kept where they stand, so that a growing list changes
  // little; each count with its bar (which a screen reader passes over).
  // A table with no rows is not shown.
  function fill(body, rows, cells) {
    const items = body.rows;
    for (let i = 0; i < rows.length; i += 1) {
      let row = items[i];
      if (row === undefined) {
        row = document.createElement('tr');
        const head = document.createElement('th');
        head.scope = 'row';
        const cell = document.createElement('td');
        const number = document.createElement('span');
        number.className = 'count';
        const bar = document.createElement('span');
        bar.className = 'bar';
        bar.setAttribute('aria-hidden', 'true');
        bar.append(document.createElement('span'), document.createElement('span'));
        bar.children[0].className = 'once';
        bar.children[1].className = 'again';
        cell.append(number, bar);
        row.append(head, cell);
        body.append(row);
      }
      const [label, count, once, again] = cells(rows[i]);
      const [number, bar] = row.cells[1].children;
      if (row.cells[0].textContent !== label) row.cells[0].textContent = label;
      if (number.textContent !== count) number.textContent = count;
      const widths = [`${(once * 100).toFixed(1)}%`, `${(again * 100).toFixed(1)}%`];
      for (let piece = 0; piece < 2; piece += 1)
        if (bar.children[piece].style.width !== widths[piece]) bar.children[piece].style.width = widths[piece];
    }
    while (body.rows.length > rows.length) body.lastElementChild.remove();
    body.closest('.counts-box').hidden = rows.length === 0;
  }

  function show() {
    const state = store.get();
    const lang = state.lang;
    const summary = state.summary || null;
    drawn = summary;
    const grouped = (n) => Grouped(n, lang);
    if (summary === null) {
      note.textContent = Text(lang, 'counts.none');
      fill(byValue, [], () => []);
      fill(byDepth, [], () => []);
      element.dataset.repeats = '0';
      return;
    }
    const counts = CountsOf(summary);
    const lines = [
      Counted(lang, 'counts.total', counts.counted, {
        n: grouped(counts.counted),
        kinds: grouped(counts.kinds),
      }),
      Counted(lang, 'counts.repeats', counts.repeats, { n: grouped(counts.repeats) }),
    ];
    if (counts.cut)
      lines.push(Text(lang, 'counts.cut', { shown: grouped(counts.rows.length), kinds: grouped(counts.kinds) }));
    if (counts.others > 0) lines.push(Counted(lang, 'counts.others', counts.others, { n: grouped(counts.others) }));
    const text = lines.join(' ');
    if (note.textContent !== text) note.textContent = text;
    element.dataset.repeats = String(counts.repeats);
    fill(byValue, counts.rows, (row) => [row.label, grouped(row.count), row.first, row.repeats]);
    fill(byDepth, counts.depths, (row) => [grouped(row.depth), grouped(row.count), row.share, 0]);
  }

  // Closed, it catches up once opened.
  let stale = false;
  store.subscribe((now, before) => {
    if ((now.summary || null) === drawn && !Changed(now, before, 'lang')) return;
    if (element.open) show();
    else stale = true;
  });
  element.addEventListener('toggle', () => {
    if (element.open && stale) {
      stale = false;
      show();
    }
  });
  show();
}
