// The status line of a program page, and what the page's state shows to
// its style and its tests: the body's data-state (starting, running,
// waiting, ended) and data-exit-code, written from the store and never
// read back; Stop, which works while a run goes on or the page goes back
// in one; Run again, which takes the focus once a run has ended.

// What the program does, in words.
export function StatusText(state) {
  if (state.phase === 'ended') {
    return state.exitCode !== null
      ? `The run ended with exit code ${state.exitCode}.`
      : `The program stopped: ${state.failure}.`;
  }
  const pace = state.graphics !== null ? state.pace : null;
  if (state.panel.paused && state.panel.event !== '') return 'Paused at a call: Step goes one event on, Go on runs on.';
  if (state.phase === 'waiting') {
    if (pace !== null && pace.stage === 'stopped') return 'Stopped by a run-time error. Press Enter to end.';
    if (state.waitingFor === 'enter') return 'Press Enter to end.';
    return 'Waiting for your reply: type it and press Enter.';
  }
  if (state.phase === 'starting') return 'Starting.';
  if (pace !== null && pace.stage === 'drawing') {
    const rate = pace.callsPerSecond === 0 ? 'at full speed' : `at ${pace.callsPerSecond} calls a second`;
    return pace.paused ? `Drawing, paused (${rate} when it goes on).` : `Drawing ${rate}.`;
  }
  return 'Computing.';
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
