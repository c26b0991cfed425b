// The program's source on its page (#source, made by web/source.mjs when
// the site is made): its recursive routine's lines carry the class routine,
// its header header, the lines where it returns return.
//
// ProgramSource.highlight('entry') lights the routine's header up,
// highlight('return') the lines where it returns, highlight(null) neither;
// the lines lit are scrolled into the source's view. The source's
// data-shown tells which is lit ('entry', 'return' or '').
'use strict';

window.ProgramSource = (function () {
  const source = document.getElementById('source');
  if (source === null) return null;
  const header = Array.from(source.querySelectorAll('.line.header'));
  const returns = Array.from(source.querySelectorAll('.line.return'));
  let lit = [];

  // Scrolls the file's own view, not the page, to the lines lit: all of
  // them where they fit, else from the first.
  function bringIntoView(lines) {
    const view = lines[0].closest('pre');
    const first = lines[0].offsetTop - view.offsetTop;
    const last = lines[lines.length - 1];
    const end = last.offsetTop - view.offsetTop + last.offsetHeight;
    if (first >= view.scrollTop && end <= view.scrollTop + view.clientHeight) return;
    const room = view.clientHeight - (end - first);
    view.scrollTop = Math.max(0, room > 0 ? first - room / 2 : first);
  }

  function highlight(kind) {
    for (const line of lit) line.classList.remove('now');
    lit = kind === 'entry' ? header : kind === 'return' ? returns : [];
    for (const line of lit) line.classList.add('now');
    source.dataset.shown = lit.length > 0 ? kind : '';
    if (lit.length > 0) bringIntoView(lit);
  }

  return { highlight };
})();
