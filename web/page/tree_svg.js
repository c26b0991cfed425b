// The tree of calls as a picture (SVG), as the panel draws it (calltree.js)
// just after event k (null: as it stands): one row a call, in the order the
// calls were entered, each one step to the right of its caller with a line
// from its caller's row; the calls open then bright, those returned grey,
// the one of the event marked; each row's label as it stood then.

import { Counted, Text } from './texts.js';

const ROW = 20;
const INDENT = 16;
const CHAR = 7.8; // the width of a character of the 13 px monospace font

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// model: calltree.js's Model; its texts in `lang`.
export function TreeSvg(model, k, title, lang = 'en') {
  const count = model.enteredBy(k);
  const nodes = model.nodes.slice(0, count);
  const here = k === null ? null : model.nodeOf(k);
  const rowOf = new Map(nodes.map((node, i) => [node.id, i]));
  const calls = Counted(lang, 'svg.calls', count, { count });
  let note = k === null ? calls : Text(lang, 'svg.at', { calls, event: k });
  if (!model.fits(k)) note = Text(lang, 'svg.large', { count, cap: model.cap });
  let width = 320;
  const lines = [];
  const rows = [];
  nodes.forEach((node, i) => {
    const x = 8 + node.depth * INDENT;
    const y = ROW * (i + 2);
    const label = model.label(node, k);
    const open = model.open(node, k);
    width = Math.max(width, x + 16 + label.length * CHAR);
    if (node.parent >= 0 && rowOf.has(node.parent)) {
      const from = ROW * (rowOf.get(node.parent) + 2) + 5;
      const at = x - INDENT + 4;
      lines.push(`<path d="M${at} ${from}V${y - 5}H${x}" class="${open ? 'open' : 'returned'}-line"/>`);
    }
    const kind = [open ? 'open' : 'returned', node === here ? 'at' : ''].filter(Boolean).join(' ');
    rows.push(
      `<g class="${kind}"><rect x="${x}" y="${y - 14}" width="${8 + label.length * CHAR}" height="18" rx="3"/>` +
        `<text x="${x + 4}" y="${y}">${escape(label)}</text></g>`,
    );
  });
  const height = ROW * (nodes.length + 2);
  return `<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="${Math.ceil(width)}" height="${height}" viewBox="0 0 ${Math.ceil(width)} ${height}">
<title>${escape(Text(lang, 'svg.title', { program: title, note }))}</title>
<style>
text { font: 13px "DejaVu Sans Mono", "Liberation Mono", monospace; fill: #999; white-space: pre; }
rect { fill: #1b1b1b; stroke: #444; }
.open rect { fill: #3a3a10; stroke: #ff5; }
.open text, .at text { fill: #fff; }
.at rect { stroke: #f95; stroke-width: 2; }
path { fill: none; stroke: #555; }
path.open-line { stroke: #ff5; stroke-width: 2; }
</style>
<rect x="0" y="0" width="100%" height="100%" style="fill: #0b0b0b; stroke: none"/>
<text x="8" y="${ROW}" style="fill: #aaa">${escape(Text(lang, 'svg.title', { program: title, note }))}</text>
${lines.join('\n')}
${rows.join('\n')}
</svg>
`;
}
