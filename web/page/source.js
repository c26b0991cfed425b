// The program's source on its page (#source, made by web/source.mjs when
// the site is made): its recursive routine's lines carry the class
// routine, its header header, the lines where it returns return (with the
// calls made by then in data-calls, "2" or "0+" for at least that many, and
// the value returned there in data-result when it is written out), the
// lines where it reads read, and those where it names a value it holds
// hold.
//
// While the run is held at an activation's event, the line it stands at is
// lit: the header at an entry, the line where it names a value at a value
// held, the return it takes at a return; and while an activation waits for
// a reply, the line where it reads. The lines lit are scrolled into the
// source's own view; data-shown tells what is lit (entry, hold, return,
// read or nothing).
import { Changed } from './store.js';

// What is lit, from the state: {kind, event} or null.
export function Lit(state) {
  const panel = state.panel;
  if (!panel.watching) return null;
  if (panel.paused && panel.event !== '') {
    const kind = panel.event.startsWith('entered')
      ? 'entry'
      : panel.event.startsWith('holds')
        ? 'hold'
        : panel.event.startsWith('returns')
          ? 'return'
          : null;
    return kind === null ? null : { kind, calls: panel.calls, result: Result(panel.event) };
  }
  if (state.phase === 'waiting' && state.live && panel.depth > 0) return { kind: 'read' };
  return null;
}

// The result told by a return's event, "returns Fib(n=3) = 2"; undefined
// where there is none.
function Result(event) {
  const at = event.lastIndexOf(' = ');
  return at < 0 || event.lastIndexOf(')') > at ? undefined : event.slice(at + 3);
}

// The exits (one {line, calls, more, result} each) where an activation that
// made `calls` calls and returned `result` may have returned: those whose
// count of calls and value fit, the exact counts before the least ones.
export function ReturnsTaken(exits, calls, result) {
  const fit = exits.filter(
    (exit) =>
      (exit.more ? calls >= exit.calls : calls === exit.calls) && (exit.result === undefined || exit.result === result),
  );
  const exact = fit.filter((exit) => !exit.more);
  return (exact.length > 0 ? exact : fit).map((exit) => exit.line);
}

export function ShowSource({ store, source }) {
  if (source === null) return;
  const all = Array.from(source.querySelectorAll('.line.routine'));
  const lines = (name) => all.filter((line) => line.classList.contains(name));
  const exits = lines('return').map((line) => ({
    line,
    calls: parseInt(line.dataset.calls, 10),
    more: line.dataset.calls.endsWith('+'),
    result: line.dataset.result,
  }));
  let lit = [];
  let last = null;

  // Scrolls the file's own view, not the page, to the lines lit: all of
  // them where they fit, else from the first.
  function bringIntoView(shown) {
    const view = shown[0].closest('pre');
    const first = shown[0].offsetTop - view.offsetTop;
    const end = shown[shown.length - 1].offsetTop - view.offsetTop + shown[shown.length - 1].offsetHeight;
    if (first >= view.scrollTop && end <= view.scrollTop + view.clientHeight) return;
    const room = view.clientHeight - (end - first);
    view.scrollTop = Math.max(0, room > 0 ? first - room / 2 : first);
  }

  function light(what) {
    for (const line of lit) line.classList.remove('now');
    lit = [];
    if (what !== null) {
      if (what.kind === 'entry') lit = lines('header');
      else if (what.kind === 'hold') lit = lines('hold');
      else if (what.kind === 'read') lit = lines('read');
      else lit = ReturnsTaken(exits, what.calls, what.result);
    }
    for (const line of lit) line.classList.add('now');
    source.dataset.shown = lit.length > 0 ? what.kind : '';
    if (lit.length > 0) bringIntoView(lit);
  }

  store.subscribe((now, before) => {
    if (!Changed(now, before, 'panel', 'phase', 'live')) return;
    const what = Lit(now);
    const key = JSON.stringify(what);
    if (key === last) return;
    last = key;
    light(what);
  });
}
