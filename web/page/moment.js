// The page's address and the moment of the run it shows (link.js): the
// replies of a link typed in order, each as the program asks for it, the
// run held at the link's event; and, while a run is held or gone back, the
// address following it (the history entry replaced, none added), so that
// copying the address shares the moment. Copy link (#share) copies it.
import { Parsed, Replies, Search } from './link.js';
import { Changed } from './store.js';
import { Text } from './texts.js';

const FOLLOW_AFTER_MS = 100;

// options: store; location (window.location); history; knighttrip (its
// random board's clock goes into the address); type(text) (typed on the
// terminal as the learner types); note (the element of the link's notes);
// share (the Copy link button); shareNote (its line).
export function FollowMoments({ store, location, history, knighttrip, type, note, share, shareNote }) {
  const link = Parsed(location.search, { clock: knighttrip });
  // What stays of the address as given: the language and the draws (which
  // the draws field reads from it) while the field shows them.
  const langGiven = new URLSearchParams(location.search).get('lang');
  const keep = langGiven === null ? [] : [`lang=${encodeURIComponent(langGiven)}`];
  const notes = [...link.notes];
  const say = () => {
    const { lang } = store.get();
    note.textContent = notes.map(({ key, values }) => Text(lang, key, values, true)).join(' ');
    note.hidden = notes.length === 0;
  };
  say();
  // What Copy link last said: {key, values}.
  let shared = null;

  // The link's run: its record, its replies still to type, and whether it
  // has come to the link's event (or ended short of it).
  let linkRecord = undefined;
  const pending = link.inputs.slice();
  let arrived = link.event === 0 && pending.length === 0;

  store.subscribe((now, before) => {
    if (now.lang !== before.lang) {
      say();
      if (shared !== null) shareNote.textContent = Text(now.lang, shared.key, shared.values, true);
    }
    if (now.record !== before.record) {
      if (linkRecord === undefined) {
        linkRecord = now.record;
      } else if (pending.length > 0 || !arrived) {
        // Run again: the link is done with.
        pending.length = 0;
        arrived = true;
      }
    }
    const ofLink = now.record === linkRecord;
    const asks = now.live && now.phase === 'waiting' && now.waitingFor === 'reply';
    // A wait for a reply that has just begun (after the last reply sent).
    const asksNow = asks && (before.phase !== 'waiting' || before.waitingFor !== 'reply');
    let typed = false;
    if (ofLink && pending.length > 0 && asks) {
      if (asksNow) {
        const reply = pending.shift();
        typed = true;
        queueMicrotask(() => type(`${reply}\r`));
      }
    }
    if (ofLink && !arrived && !typed) {
      // Short of the link's event: the run has ended, or waits for the
      // Enter that ends it, or for a reply the link does not have.
      const done = now.phase === 'ended' || (now.phase === 'waiting' && now.waitingFor === 'enter');
      const short = now.held === 0 && now.last < link.event;
      if (link.event === 0 ? pending.length === 0 : now.held === link.event) {
        arrived = true;
      } else if (short && done) {
        arrived = true;
        notes.push({ key: 'link.short', values: { last: now.last, event: link.event } });
        say();
      } else if (short && asksNow && pending.length === 0) {
        arrived = true;
        notes.push({ key: 'link.waits', values: { last: now.last, event: link.event } });
        say();
      }
    }
    // (The panel's views, many a second, leave the address as it is.)
    if (arrived && Changed(now, before, 'record', 'phase', 'waitingFor', 'held', 'shown')) followSoon();
  });

  // The address follows a moment after the changes rest: a long paste
  // makes thousands of them, and each address names every reply.
  let following = 0;
  function followSoon() {
    if (following !== 0) return;
    following = setTimeout(() => {
      following = 0;
      follow(store.get());
    }, FOLLOW_AFTER_MS);
  }

  // The address of the moment shown: the replies typed so far and those of
  // the link still to type, the event while the run is held there or gone
  // back to it.
  function follow(state) {
    const record = state.record;
    if (record === null) return;
    // (Done, or waiting for a reply, the run shows its last event: no moment.)
    const event = state.held > 0 ? state.held : state.shown < state.last ? state.shown : 0;
    const draws = record.start.draws instanceof Uint8Array ? record.start.draws : null;
    const query = Search({
      keep,
      draws,
      inputs: [...Replies(record.inputs), ...(record === linkRecord ? pending : [])],
      clock: knighttrip && draws === null ? record.start.clock : null,
      event,
    });
    if (query !== location.search) history.replaceState(history.state, '', `${location.pathname}${query}`);
  }

  share.addEventListener('click', async () => {
    follow(store.get());
    const address = location.href;
    shared = (await Copied(address))
      ? { key: 'share.copied', values: {} }
      : { key: 'share.by-hand', values: { address } };
    shareNote.textContent = Text(store.get().lang, shared.key, shared.values, true);
  });

  // The run the page starts with: held at the link's event, with the
  // clock of the link's random board.
  return { target: link.event, clock: link.clock };
}

// Copies the text to the clipboard: whether it could.
async function Copied(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Where the clipboard is not granted: the copy command on a field of it.
    const field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.style.position = 'fixed';
    field.style.opacity = '0';
    document.body.append(field);
    field.select();
    const copied = document.execCommand('copy');
    field.remove();
    return copied;
  }
}
