// The tree of a run's calls, drawn with SVG as it grows.
//
// It is made from the run's activation events, in order, each one of
//     {type: 'enter', routine: 'Fib', args: [['n', '6'], ...]}
//     {type: 'hold', name: 'v', value: '5'}   (a value the innermost comes to hold)
//     {type: 'return', result: '8'}           (result left out where there is none)
// numbered from 0 (or options.first) as they come. Each activation is one
// node, labelled with its routine and arguments, the value it holds once it
// holds it, and its result once it has returned; a node's children are the
// calls it made, in order. Equal calls are separate nodes: the tree shows
// all the work done.
//
// The drawing is the tree on its side, like the native trace: one row a
// node in the order the calls were made, each node one step to the right of
// its caller, a line from the caller down to each call it made. The open
// activations (the stack now) are highlighted, with the lines between them;
// those that have returned are dimmed; the node of the event shown by
// showAt is marked (class at). Each node is one element with
// data-event, the number of its entry event; selecting one (a click, or
// Enter or Space on the focused node: the arrow keys move between nodes)
// calls back with that number.
//
// Beyond `cap` activations (5000 unless told) no more nodes are made: the
// tree says it is too large to draw, with the count. The events are taken at
// once, in constant time each; the drawing catches up frame by frame, a few
// hundred nodes a frame, adding the new nodes and changing those whose
// state changed.
//
// showAt(k) shows the tree as it stood just after event k: the calls not yet
// made hidden, those returned later open again. showAt(null) follows the
// run again.
//
// CallTree.Model is the tree alone, with no drawing (for the tests, and
// for a page that draws it its own way).
'use strict';

(function (global) {
  const DEFAULT_CAP = 5000;
  const ROW = 20; // the height of a row
  const INDENT = 16; // each depth, this much to the right
  const LEFT = 6;
  const CHAR = 7.83; // the advance of a character of the labels' font (13px monospace)
  const NODES_PER_FRAME = 100; // drawn in one frame at most, so the page answers meanwhile
  const SVG = 'http://www.w3.org/2000/svg';

  const grouped = (n) => Math.round(n).toLocaleString('en-US');

  // --- the tree ------------------------------------------------------------

  class Model {
    // Events are numbered from `first` on.
    constructor(cap = DEFAULT_CAP, first = 0) {
      this.cap = cap;
      this.first = first;
      this.reset();
    }

    reset() {
      this.nodes = []; // {id, event, parent, depth, routine, args, holds, result, returned, children}
      this.stack = []; // the open nodes, outermost first
      this.events = 0; // events taken
      this.activations = 0;
      this.depth = 0; // open activations now, drawn or not
      this.tooLarge = false;
      this.changed = []; // ids of nodes made or changed since the last take
    }

    // Takes the next event of the run.
    add(event) {
      const index = this.first + this.events;
      this.events += 1;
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
        routine: String(event.routine),
        args: (event.args || []).map(([name, value]) => [String(name), String(value)]),
        holds: [],
        result: undefined,
        returned: -1, // the event of its return
        children: [],
      };
      if (parent !== null) parent.children.push(node.id);
      this.nodes.push(node);
      this.stack.push(node);
      this.changed.push(node.id);
    }

    hold(index, event) {
      const node = this.innermost();
      if (node === null) return;
      node.holds.push({ event: index, name: String(event.name), value: String(event.value) });
      this.changed.push(node.id);
    }

    returned(index, event) {
      const node = this.innermost();
      this.depth = Math.max(0, this.depth - 1);
      if (node === null) return;
      this.stack.pop();
      node.returned = index;
      if (event.result !== undefined && event.result !== null) node.result = String(event.result);
      this.changed.push(node.id);
    }

    // The innermost open activation, if it is in the tree.
    innermost() {
      if (this.stack.length === 0 || this.stack.length !== this.depth) return null;
      return this.stack[this.stack.length - 1];
    }

    // The ids of the nodes made or changed since the last call.
    takeChanged() {
      const changed = this.changed;
      this.changed = [];
      return changed;
    }

    // Whether the node had been entered, and was still open, just after
    // event k (k null: now).
    entered(node, k) {
      return k === null || node.event <= k;
    }

    open(node, k) {
      return this.entered(node, k) && (node.returned < 0 || (k !== null && node.returned > k));
    }

    // The node's label just after event k: "Fib(n=6) = 8",
    // "EchoReversed() v=5".
    label(node, k = null) {
      let text = `${node.routine}(${node.args.map(([name, value]) => `${name}=${value}`).join(', ')})`;
      for (const held of node.holds) if (k === null || held.event <= k) text += ` ${held.name}=${held.value}`;
      if (node.result !== undefined && !this.open(node, k)) text += ` = ${node.result}`;
      return text;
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
    const made = document.createElementNS(SVG, name);
    for (const key in attributes) made.setAttribute(key, attributes[key]);
    return made;
  }

  // Draws the tree of calls into `container` (its children are replaced).
  // options: cap, first (the number of the first event), onSelect(entryEvent).
  function create(container, options = {}) {
    const model = new Model(options.cap || DEFAULT_CAP, options.first || 0);
    const onSelect = options.onSelect || (() => {});
    const note = document.createElement('p');
    note.className = 'calltree-note';
    note.setAttribute('aria-live', 'polite');
    const svg = element('svg', {
      class: 'calltree',
      role: 'tree',
      'aria-label': 'the tree of calls',
      width: 0,
      height: 0,
    });
    const edges = element('g', { class: 'edges' });
    const nodes = element('g', { class: 'nodes' });
    svg.append(edges, nodes);
    container.replaceChildren(note, svg);
    container.dataset.nodes = '0';
    let drawn = []; // per node: {g, rect, text, edge, label, state}
    let width = 0;
    let shownAt = null; // the event shown, or null: the latest
    let focused = -1; // the node that takes the focus (tabindex 0)
    let frame = 0;
    let queue = []; // nodes made or changed, not drawn yet
    let queued = 0; // the first of them still to draw
    const drawnWaiters = []; // called once everything is drawn

    function x(node) {
      return LEFT + node.depth * INDENT;
    }

    function y(node) {
      return node.id * ROW;
    }

    function draw(node) {
      const g = element('g', {
        class: 'node',
        'data-event': node.event,
        transform: `translate(${x(node)},${y(node)})`,
        tabindex: -1,
        role: 'treeitem',
        'aria-level': node.depth + 1,
      });
      const rect = element('rect', { x: 0, y: 2, height: ROW - 4, rx: 3 });
      const text = element('text', { x: 5, y: ROW / 2 + 4.5 });
      g.append(rect, text);
      const item = { g, rect, text, edge: null, label: '', state: '' };
      if (node.parent >= 0) {
        const parent = model.nodes[node.parent];
        const from = x(parent) + 4;
        item.edge = element('path', { d: `M${from},${y(parent) + ROW - 2}V${y(node) + ROW / 2}H${x(node)}` });
      }
      return item;
    }

    // Brings a node's drawing to its state at the event shown.
    function update(node) {
      const item = drawn[node.id];
      const k = shownAt;
      const state = !model.entered(node, k) ? 'later' : model.open(node, k) ? 'open' : 'returned';
      // The node the event shown enters or returns from.
      const here = k !== null && (node.event === k || node.returned === k);
      if (state !== item.state || here !== item.here) {
        item.state = state;
        item.here = here;
        item.g.setAttribute('class', `node ${state}${here ? ' at' : ''}`);
        if (item.edge !== null) item.edge.setAttribute('class', state);
      }
      const label = model.label(node, k);
      if (label !== item.label) {
        item.label = label;
        item.text.textContent = label;
        item.rect.setAttribute('width', label.length * CHAR + 10);
        item.g.setAttribute('aria-label', `${label}, ${state === 'open' ? 'open' : 'returned'}`);
        width = Math.max(width, x(node) + label.length * CHAR + 20);
      }
    }

    // Once a frame: the new nodes drawn, the changed ones brought up to date,
    // a few hundred at a time (all of them when `all`).
    function flush(all = false) {
      frame = 0;
      if (model.tooLarge) {
        // Too large to draw: nothing of it is kept in the page.
        model.takeChanged();
        if (drawn.length > 0 || queue.length > 0) {
          nodes.replaceChildren();
          edges.replaceChildren();
          drawn = [];
          queue = [];
          queued = 0;
          focused = -1;
        }
        resize();
        showNote();
        for (const then of drawnWaiters.splice(0)) then();
        return;
      }
      for (const id of model.takeChanged()) queue.push(id);
      const end = all ? queue.length : Math.min(queue.length, queued + NODES_PER_FRAME);
      const newNodes = document.createDocumentFragment();
      const newEdges = document.createDocumentFragment();
      for (; queued < end; queued += 1) {
        const id = queue[queued];
        if (drawn[id] === undefined) {
          drawn[id] = draw(model.nodes[id]);
          newNodes.append(drawn[id].g);
          if (drawn[id].edge !== null) newEdges.append(drawn[id].edge);
        }
        update(model.nodes[id]);
      }
      nodes.append(newNodes);
      edges.append(newEdges);
      if (queued === queue.length) {
        queue = [];
        queued = 0;
        for (const then of drawnWaiters.splice(0)) then();
      } else {
        later();
      }
      if (focused < 0 && drawn.length > 0) setFocused(0);
      resize();
      showNote();
    }

    // The rows shown: the nodes entered by the event shown.
    function rowsShown() {
      if (shownAt === null) return model.nodes.length;
      let rows = 0;
      while (rows < model.nodes.length && model.nodes[rows].event <= shownAt) rows += 1;
      return rows;
    }

    function resize() {
      svg.setAttribute('width', Math.ceil(width));
      svg.setAttribute('height', rowsShown() * ROW);
      container.dataset.nodes = String(model.nodes.length);
    }

    function showNote() {
      const activations = model.tooLarge ? model.activations : rowsShown();
      const count = grouped(activations);
      if (model.tooLarge) {
        container.dataset.tooLarge = 'true';
        note.textContent = `The tree of calls is too large to draw: ${count} activations so far, more than the ${grouped(model.cap)} it draws. The stack shows where the run stands.`;
        svg.style.display = 'none';
      } else {
        delete container.dataset.tooLarge;
        note.textContent =
          activations === 0 ? 'No calls yet.' : `${count} ${activations === 1 ? 'activation' : 'activations'}.`;
        svg.style.display = '';
      }
    }

    function later() {
      if (frame === 0) frame = requestAnimationFrame(flush);
    }

    function setFocused(id) {
      if (focused >= 0 && drawn[focused]) drawn[focused].g.setAttribute('tabindex', -1);
      focused = id;
      if (drawn[id]) drawn[id].g.setAttribute('tabindex', 0);
    }

    function focusNode(id) {
      if (id < 0 || id >= drawn.length || drawn[id] === undefined || drawn[id].state === 'later') return;
      setFocused(id);
      drawn[id].g.focus();
    }

    function nodeOf(target) {
      const g = target.closest ? target.closest('.node') : null;
      if (g === null) return null;
      const id = drawn.findIndex((item) => item && item.g === g);
      return id >= 0 ? model.nodes[id] : null;
    }

    svg.addEventListener('click', (event) => {
      const node = nodeOf(event.target);
      if (node === null) return;
      focusNode(node.id);
      onSelect(node.event);
    });

    svg.addEventListener('keydown', (event) => {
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
          to = drawn.length - 1;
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

    return {
      model,
      add,
      addAll(events) {
        for (const event of events) add(event);
      },
      // Shows the tree as it stood just after event k; null: as it is now.
      showAt(k) {
        shownAt = k === null || k === undefined ? null : k;
        if (frame !== 0) cancelAnimationFrame(frame);
        flush(true);
        if (!model.tooLarge) for (const node of model.nodes) update(node);
        resize();
        showNote();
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
        width = 0;
        shownAt = null;
        focused = -1;
        edges.replaceChildren();
        nodes.replaceChildren();
        resize();
        showNote();
      },
      // Calls `then` once every node made so far is drawn.
      whenDrawn(then) {
        drawnWaiters.push(then);
        later();
      },
      // The node element of an entry event, if it is drawn.
      nodeElement(entryEvent) {
        const node = model.nodes.find((item) => item.event === entryEvent);
        return node && drawn[node.id] ? drawn[node.id].g : null;
      },
    };
  }

  const CallTree = { Model, create, DEFAULT_CAP };
  if (typeof module !== 'undefined' && module.exports) module.exports = CallTree;
  else global.CallTree = CallTree;
})(typeof self !== 'undefined' ? self : globalThis);
