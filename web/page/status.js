// The status line of a program page, and what the page's state shows to
// its style and its tests: the body's data-state (starting, running,
// waiting, ended) and data-exit-code, written from the store and never
// read back; Stop, which works while a run goes on or the page goes back
// in one; Run again, which takes the focus once a run has ended.
import { Counted, Text } from './texts.js';

// What the program does, in words (in the state's language, English if it
// has none). A failure null is one the page tells no more of.
export function StatusText(state) {
  const lang = state.lang || 'en';
  const say = (key, values) => Text(lang, key, values);
  if (state.phase === 'ended') {
    return state.exitCode !== null
      ? say('status.exit', { code: state.exitCode })
      : say('status.stopped', { failure: state.failure === null ? say('status.could-not') : state.failure });
  }
  const pace = state.graphics !== null ? state.pace : null;
  if (state.panel.paused && state.panel.event !== '') return say('status.held');
  if (state.phase === 'waiting') {
    if (pace !== null && pace.stage === 'stopped') return say('status.error-enter');
    if (state.waitingFor === 'enter') return say('status.enter');
    return say('status.reply');
  }
  if (state.phase === 'starting') return say('status.starting');
  if (pace !== null && pace.stage === 'drawing') {
    const n = pace.callsPerSecond;
    const rate = n === 0 ? say('status.full-speed') : Counted(lang, 'status.rate', n, { n });
    return say(pace.paused ? 'status.drawing-paused' : 'status.drawing', { rate });
  }
  return say('status.computing');
}

export function ShowStatus({ store, body, status, stop, again }) {
  store.subscribe((now, before) => {
    const text = StatusText(now);
    if (status.textContent !== text) status.textContent = text;
    if (now.phase !== before.phase) body.dataset.state = now.phase;
    if (now.exitCode !== before.exitCode) {
      if (now.exitCode === null) delete body.dataset.exitCode;
      else body.dataset.exitCode = String(now.exitCode);
    }
    stop.disabled = !now.live && now.going === 0;
    if (now.phase === 'ended' && before.phase !== 'ended') again.focus({ preventScroll: true });
  });
}
