// The tree of a run's calls, drawn as it grows.
//
// It is made from the run's activation events, in order, as the program's
// tree feed writes them (console/web_tree_feed.hpp) and Parsed reads them:
//     {type: 'enter', label: 'Fib(n=6)'}
//     {type: 'hold', label: 'EchoReversed() v=5'}   (the innermost comes to hold a value)
//     {type: 'return', label: 'Fib(n=6) = 8'}       (with its result, where it has one)
// numbered from 0 (or options.first) as they come. Each carries the label
// of its activation as the program writes it just after the event: the
// tree keeps each node's labels with the events that made them and shows
// the one standing at the event shown, and forms none of its own. Each
// activation is one node; a node's children are the calls it made, in
// order. Equal calls are separate nodes: the tree shows all the work done.
//
// The drawing is the tree on its side, like the native trace: one row a
// node in the order the calls were made, each node one step to the right of
// its caller, a line from the caller down to each call it made; a label too
// long for the box's width goes on over more lines. The open activations
// (the stack now) are highlighted, with the lines between them; those that
// have returned are dimmed; the node of the event shown by showAt is marked
// (class at) and kept in view in the tree's box (the container, which
// scrolls). It is an ARIA tree: each node's row a treeitem (class node)
// with its level, expanded while its calls are shown, and named by its
// label and whether it is open or has returned as of the event shown. Each
// has data-event, the number of its entry event; selecting one (a click, or Enter or Space on the focused
// node: the arrow keys move between nodes) calls back with that number.
//
// Beyond `cap` activations (5000 unless told) no more nodes are made: the
// tree says it is too large to draw, with the count; but shown at an event
// before the first call it has no node for, it is whole, and is drawn as it
// stood then. The events are taken at once, in constant time each; the
// drawing catches up frame by frame, a hundred nodes a frame, adding the new
// nodes and changing those whose state changed.
//
// The rows stand in blocks of ROWS_PER_BLOCK, each laid out and painted on
// its own (CSS containment, calltree.css), so that a row changed costs the
// page its block and not every row of a tree of thousands.
//
// showAt(k) shows the tree as it stood just after event k: the calls not yet
// made hidden, those returned later open again; only the nodes whose events
// lie between the event shown before and k are changed. showAt(null)
// follows the run again.
//
// byDepth(true) colours each row by its depth, as a figure's picture
// coloured by depth is (picture.js).
//
// Model is the tree alone, with no drawing (for the tests, and for a page
// that draws it its own way).

import { Grouped } from './rules.js';
import { Counted, Text } from './texts.js';

export const DEFAULT_CAP = 5000;
const NODES_PER_FRAME = 100; // drawn in one frame at most, so the page answers meanwhile
const ROWS_PER_BLOCK = 64;

// An event line of the program's tree feed (console/web_tree_feed.hpp), as
// the tree takes it: "E Fib(n=6)", "H EchoReversed() v=5", "R Fib(n=6) = 8",
// and X, one entry more than the tree draws.
export function Parsed(line) {
  const label = line.slice(2);
  switch (line[0]) {
    case 'E':
      return { type: 'enter', label };
    case 'H':
      return { type: 'hold', label };
    case 'R':
      return { type: 'return', label };
    default:
      return { type: 'enter', label: '' };
  }
}

// --- the tree ------------------------------------------------------------

export class Model {
  // Events are numbered from `first` on.
  constructor(cap = DEFAULT_CAP, first = 0) {
    this.cap = cap;
    this.first = first;
    this.reset();
  }

  reset() {
    // {id, event, parent, depth, labels: [[event, label], ...], returned, children}
    this.nodes = [];
    this.stack = []; // the open nodes, outermost first
    this.events = 0; // events taken
    this.activations = 0;
    this.depth = 0; // open activations now, drawn or not
    this.tooLarge = false;
    this.beyond = Infinity; // the entry event of the first call with no node
    this.changed = []; // ids of nodes made or changed since the last take
    this.owners = []; // of each event, the id of the node it made or changed (-1: none)
  }

  // Takes the next event of the run.
  add(event) {
    const index = this.first + this.events;
    this.events += 1;
    this.owners.push(-1);
    switch (event.type) {
      case 'enter':
        this.enter(index, event);
        break;
      case 'hold':
        this.hold(index, event);
        break;
      case 'return':
        this.returned(index, event);
        break;
      default:
        throw new Error(`not an activation event: ${JSON.stringify(event)}`);
    }
    return index;
  }

  enter(index, event) {
    this.activations += 1;
    this.depth += 1;
    if (this.tooLarge) return;
    if (this.nodes.length >= this.cap) {
      this.tooLarge = true;
      this.beyond = index;
      return;
    }
    const parent = this.stack.length > 0 ? this.stack[this.stack.length - 1] : null;
    // Only the outermost activations may have no caller in the tree; an
    // activation entered below one that was not drawn is not drawn either.
    if (parent === null && this.depth > 1) return;
    const node = {
      id: this.nodes.length,
      event: index,
      parent: parent === null ? -1 : parent.id,
      depth: this.stack.length,
      labels: [[index, String(event.label)]],
      returned: -1, // the event of its return
      children: [],
    };
    if (parent !== null) parent.children.push(node.id);
    this.nodes.push(node);
    this.stack.push(node);
    this.took(index, node);
  }

  hold(index, event) {
    const node = this.innermost();
    if (node === null) return;
    node.labels.push([index, String(event.label)]);
    this.took(index, node);
  }

  returned(index, event) {
    const node = this.innermost();
    this.depth = Math.max(0, this.depth - 1);
    if (node === null) return;
    this.stack.pop();
    node.returned = index;
    node.labels.push([index, String(event.label)]);
    this.took(index, node);
  }

  took(index, node) {
    this.owners[index - this.first] = node.id;
    this.changed.push(node.id);
  }

  // The innermost open activation, if it is in the tree.
  innermost() {
    if (this.stack.length === 0 || this.stack.length !== this.depth) return null;
    return this.stack[this.stack.length - 1];
  }

  // Whether the tree is whole just after event k (k null: now): it has a
  // node for every call entered by then.
  fits(k = null) {
    return !this.tooLarge || (k !== null && k < this.beyond);
  }

  // The ids of the nodes made or changed since the last call.
  takeChanged() {
    const changed = this.changed;
    this.changed = [];
    return changed;
  }

  // The node event k entered, changed or returned from, if it is in the tree.
  nodeOf(k) {
    const id = this.owners[k - this.first];
    return id === undefined || id < 0 ? null : this.nodes[id];
  }

  // Whether the node had been entered, and was still open, just after
  // event k (k null: now).
  entered(node, k) {
    return k === null || node.event <= k;
  }

  open(node, k) {
    return this.entered(node, k) && (node.returned < 0 || (k !== null && node.returned > k));
  }

  // The node's label as the program wrote it at the last of its events up
  // to event k (k null: now).
  label(node, k = null) {
    const labels = node.labels;
    let i = labels.length - 1;
    if (k !== null) while (i > 0 && labels[i][0] > k) i -= 1;
    return labels[i][1];
  }

  // The nodes entered by event k (k null: all of them).
  enteredBy(k) {
    if (k === null) return this.nodes.length;
    let low = 0;
    let high = this.nodes.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (this.nodes[middle].event <= k) low = middle + 1;
      else high = middle;
    }
    return low;
  }

  // The open nodes just after event k, outermost first.
  stackAt(k = null) {
    if (k === null) return this.stack.slice();
    const open = [];
    for (const node of this.nodes) {
      if (node.event > k) break;
      if (this.open(node, k)) open.push(node);
    }
    return open;
  }
}

// --- the drawing -----------------------------------------------------------

function element(name, attributes) {
  const made = document.createElement(name);
  for (const key in attributes) made.setAttribute(key, attributes[key]);
  return made;
}

// Draws the tree of calls into `container` (its children are replaced),
// which is the box that scrolls.
// options: cap, first (the number of the first event), onSelect(entryEvent),
// lang (of its texts, texts.js: en by default), depthColour(depth) (the CSS
// colour of a depth, the outermost 1, for byDepth).
export function create(container, options = {}) {
  const model = new Model(options.cap || DEFAULT_CAP, options.first || 0);
  const onSelect = options.onSelect || (() => {});
  const depthColour = options.depthColour || null;
  let lang = options.lang || 'en';
  const note = document.createElement('p');
  note.className = 'calltree-note';
  note.setAttribute('aria-live', 'polite');
  const list = element('div', { class: 'calltree', role: 'tree', 'aria-label': Text(lang, 'tree.label') });
  container.replaceChildren(note, list);
  container.dataset.nodes = '0';
  // Per node: {item (its row, the treeitem), text, state, here, label, expanded}.
  let drawn = [];
  const nodeOfItem = new WeakMap();
  let shownAt = null; // the event shown, or null: the latest
  let focused = -1; // the node that takes the focus (tabindex 0)
  let frame = 0;
  let queue = []; // nodes made or changed, not drawn yet
  let queued = 0; // the first of them still to draw
  const drawnWaiters = []; // called once everything is drawn

  // The rows are siblings, in the order the calls were made, each indented
  // by its depth (a recursion thousands of calls deep nests nothing in the
  // page), each a treeitem with its level, as a tree may have them, named
  // by its own label alone.
  function draw(node) {
    const item = element('div', {
      class: node.parent < 0 ? 'node' : 'node called',
      'data-event': node.event,
      role: 'treeitem',
      'aria-level': node.depth + 1,
      tabindex: -1,
      style: `--depth: ${node.depth}${depthColour === null ? '' : `; --depth-colour: ${depthColour(node.depth + 1)}`}`,
    });
    const text = element('span', { class: 'label' });
    item.append(text);
    if (node.id % ROWS_PER_BLOCK === 0) list.append(element('div', { class: 'rows', role: 'none' }));
    list.lastElementChild.append(item);
    nodeOfItem.set(item, node);
    return { item, text, state: '', here: false, label: null, expanded: false };
  }

  // Brings a node's drawing to its state at the event shown.
  function update(node) {
    const made = drawn[node.id];
    if (made === undefined) return;
    const k = shownAt;
    const state = !model.entered(node, k) ? 'later' : model.open(node, k) ? 'open' : 'returned';
    // The node the event shown enters, changes or returns from.
    const here = k !== null && model.nodeOf(k) === node;
    const stateChanged = state !== made.state;
    if (stateChanged || here !== made.here) {
      made.state = state;
      made.here = here;
      made.item.className = `node${node.parent < 0 ? '' : ' called'} ${state}${here ? ' at' : ''}`;
    }
    // Expanded while any of its calls is shown (and they always are).
    const expanded = node.children.length > 0 && model.entered(model.nodes[node.children[0]], k);
    if (expanded !== made.expanded) {
      made.expanded = expanded;
      if (expanded) made.item.setAttribute('aria-expanded', 'true');
      else made.item.removeAttribute('aria-expanded');
    }
    const label = model.label(node, k);
    const labelChanged = label !== made.label;
    if (labelChanged) {
      made.label = label;
      made.text.textContent = label;
    }
    if (labelChanged || stateChanged) nameItem(made);
  }

  // A row as a screen reader hears it: its label, and open or returned.
  function nameItem(made) {
    made.item.setAttribute(
      'aria-label',
      Text(lang, made.state === 'open' ? 'tree.open' : 'tree.returned', { label: made.label }),
    );
  }

  // A node and its caller, whose calls shown may have changed with it.
  function updateWithCaller(node) {
    update(node);
    if (node.parent >= 0) update(model.nodes[node.parent]);
  }

  // Once a frame: the new nodes drawn, the changed ones brought up to date,
  // a hundred at a time (all of them when `all`).
  function flush(all = false) {
    frame = 0;
    if (model.tooLarge) {
      model.takeChanged();
      queue = [];
      queued = 0;
      if (model.fits(shownAt)) {
        // Shown before the call it has no node for: the nodes entered by
        // then (drawn in order, those drawn already standing).
        for (let id = drawn.length; id < rowsShown(); id += 1) {
          drawn[id] = draw(model.nodes[id]);
          updateWithCaller(model.nodes[id]);
        }
        if (focused < 0 && drawn.length > 0) setFocused(0);
      } else if (drawn.length > 0) {
        // Too large to draw: nothing of it is kept in the page.
        list.replaceChildren();
        drawn = [];
        focused = -1;
      }
      showNote();
      for (const then of drawnWaiters.splice(0)) then();
      return;
    }
    for (const id of model.takeChanged()) queue.push(id);
    const end = all ? queue.length : Math.min(queue.length, queued + NODES_PER_FRAME);
    for (; queued < end; queued += 1) {
      const node = model.nodes[queue[queued]];
      if (drawn[node.id] === undefined) drawn[node.id] = draw(node);
      updateWithCaller(node);
    }
    if (queued === queue.length) {
      queue = [];
      queued = 0;
      for (const then of drawnWaiters.splice(0)) then();
    } else {
      later();
    }
    if (focused < 0 && drawn.length > 0) setFocused(0);
    showNote();
  }

  // The rows shown: the nodes entered by the event shown.
  function rowsShown() {
    return model.enteredBy(shownAt);
  }

  function showNote() {
    container.dataset.nodes = String(model.nodes.length);
    const whole = model.fits(shownAt);
    const activations = whole ? rowsShown() : model.activations;
    const count = Grouped(activations, lang);
    let text;
    if (!whole) {
      container.dataset.tooLarge = 'true';
      text = Text(lang, 'tree.too-large', { count, cap: Grouped(model.cap, lang) });
      list.style.display = 'none';
    } else {
      delete container.dataset.tooLarge;
      text = activations === 0 ? Text(lang, 'tree.none') : Counted(lang, 'tree.count', activations, { n: count });
      list.style.display = '';
    }
    if (note.textContent !== text) note.textContent = text;
  }

  // The container scrolled, only as far as it takes, so that `element` is
  // inside it; one that was far out of it comes to its middle.
  function bringIntoView(element) {
    const box = container.getBoundingClientRect();
    const shown = element.getBoundingClientRect();
    // How far [start, end] is out of [from, from + size], in whole pixels
    // (the way a scroll goes).
    const off = (start, end, from, size) => {
      if (start >= from && end <= from + size) return 0;
      let by;
      if (end < from - size || start > from + 2 * size) by = (start + end) / 2 - (from + size / 2);
      else by = start < from || end - start > size ? start - from : end - (from + size);
      return by < 0 ? Math.floor(by) : Math.ceil(by);
    };
    container.scrollTop += off(shown.top, shown.bottom, box.top + container.clientTop, container.clientHeight);
    container.scrollLeft += off(shown.left, shown.right, box.left + container.clientLeft, container.clientWidth);
  }

  // The row of the event shown kept in view.
  function keepInView() {
    if (shownAt === null || !model.fits(shownAt)) return;
    const node = model.nodeOf(shownAt);
    if (node !== null && drawn[node.id] !== undefined) bringIntoView(drawn[node.id].item);
  }

  function later() {
    if (frame === 0) frame = requestAnimationFrame(flush);
  }

  function setFocused(id) {
    if (focused >= 0 && drawn[focused]) drawn[focused].item.setAttribute('tabindex', -1);
    focused = id;
    if (drawn[id]) drawn[id].item.setAttribute('tabindex', 0);
  }

  function focusNode(id) {
    if (id < 0 || id >= drawn.length || drawn[id] === undefined || drawn[id].state === 'later') return;
    setFocused(id);
    drawn[id].item.focus({ preventScroll: true });
    bringIntoView(drawn[id].item);
  }

  function nodeOf(target) {
    const item = target.closest ? target.closest('.node') : null;
    return item === null ? null : nodeOfItem.get(item) || null;
  }

  list.addEventListener('click', (event) => {
    const node = nodeOf(event.target);
    if (node === null) return;
    focusNode(node.id);
    onSelect(node.event);
  });

  list.addEventListener('keydown', (event) => {
    const node = nodeOf(event.target);
    if (node === null) return;
    let to = -1;
    switch (event.key) {
      case 'Enter':
      case ' ':
        event.preventDefault();
        onSelect(node.event);
        return;
      case 'ArrowDown':
        to = node.id + 1;
        break;
      case 'ArrowUp':
        to = node.id - 1;
        break;
      case 'ArrowLeft':
        to = node.parent;
        break;
      case 'ArrowRight':
        to = node.children.length > 0 ? node.children[0] : -1;
        break;
      case 'Home':
        to = 0;
        break;
      case 'End':
        to = rowsShown() - 1;
        break;
      default:
        return;
    }
    event.preventDefault();
    focusNode(to);
  });

  function add(event) {
    const index = model.add(event);
    if (model.changed.length > 0 || model.tooLarge) later();
    return index;
  }

  // The event shown as a number: null, the latest taken.
  const shownEvent = (k) => (k === null ? model.first + model.events - 1 : k);

  return {
    model,
    add,
    // Each row in the colour of its depth (DepthColour), or as it was.
    byDepth(on) {
      list.classList.toggle('by-depth', on);
    },
    addAll(events) {
      for (const event of events) add(event);
    },
    // Shows the tree as it stood just after event k; null: as it is now.
    // The nodes of the events between the one shown before and k change,
    // and the one marked before.
    showAt(k) {
      const before = shownAt;
      const was = before === null ? null : model.nodeOf(before);
      shownAt = k === null || k === undefined ? null : k;
      if (frame !== 0) cancelAnimationFrame(frame);
      flush(true);
      if (model.fits(shownAt)) {
        const from = Math.max(model.first, Math.min(shownEvent(before), shownEvent(shownAt)) + 1);
        const to = Math.min(model.first + model.events - 1, Math.max(shownEvent(before), shownEvent(shownAt)));
        for (let e = from; e <= to; e += 1) {
          const node = model.nodeOf(e);
          if (node !== null) updateWithCaller(node);
        }
        if (was !== null) update(was);
        const now = shownAt === null ? null : model.nodeOf(shownAt);
        if (now !== null) update(now);
        // The focusable node hidden: the one shown takes its place.
        if (focused >= 0 && drawn[focused] && drawn[focused].state === 'later') setFocused(now !== null ? now.id : 0);
      }
      showNote();
      keepInView();
    },
    // Draws what is pending now rather than at the next frame.
    flush() {
      if (frame !== 0) cancelAnimationFrame(frame);
      flush(true);
    },
    reset() {
      if (frame !== 0) cancelAnimationFrame(frame);
      frame = 0;
      model.reset();
      queue = [];
      queued = 0;
      drawn = [];
      shownAt = null;
      focused = -1;
      list.replaceChildren();
      showNote();
    },
    // Its texts in another language.
    language(chosen) {
      lang = chosen;
      list.setAttribute('aria-label', Text(lang, 'tree.label'));
      for (const made of drawn) if (made !== undefined && made.label !== null) nameItem(made);
      showNote();
    },
    // Calls `then` once every node made so far is drawn.
    whenDrawn(then) {
      drawnWaiters.push(then);
      later();
    },
    // The node element of an entry event, if it is drawn.
    nodeElement(entryEvent) {
      const node = model.nodes[model.enteredBy(entryEvent) - 1];
      return node && node.event === entryEvent && drawn[node.id] ? drawn[node.id].item : null;
    },
  };
}
