// One program's page: its terminal, the canvas of the figure programs, the
// controls, the Recursion panel with the tree of calls, going back and the
// run's views, and the program's source. Each concern is a module of its own; they share
// the run's state through one store (store.js), which every module reads
// and subscribes to.
import { AttachTyping } from './typing.js';
import { AttachPanelKeys } from './keys.js';
import * as CallTree from './calltree.js';
import { CreateCanvas } from './canvas.js';
import { CreateCounts } from './counts.js';
import { CreateDepthPlot } from './depth_plot.js';
import { CreatePanel } from './panel.js';
import { CreateRuns } from './run.js';
import { CreateTimeline } from './timeline.js';
import { DrawsField } from './draws.js';
import { FitToWindow } from './layout.js';
import { FollowMoments } from './moment.js';
import { LanguageSwitch, PageLanguage, ShowTexts } from './language.js';
import { InitialState, Store } from './store.js';
import { ShowSource } from './source.js';
import { ShowStatus } from './status.js';
import { OfferTraces } from './trace.js';
import { CreateOverview } from './overview.js';
import { CreatePicture } from './picture.js';
import { DepthColour } from './rules.js';

const $ = (id) => document.getElementById(id);
const body = document.body;
const program = body.dataset.program;
const figure = body.dataset.face === 'screen';
const lang = PageLanguage();
ShowTexts(lang);
const store = new Store({ ...InitialState(), lang });

const terminal = new Terminal({
  cols: 80,
  rows: 25,
  scrollback: 100000,
  screenReaderMode: true,
  cursorBlink: false,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", monospace',
  fontSize: 15,
});
terminal.open($('terminal'));

const draws = DrawsField($('draws'), window.location.search);
const canvas = CreateCanvas({
  store,
  element: $('screen'),
  progress: $('progress'),
  buttons: Array.from(document.querySelectorAll('button[data-key]')),
  key: (name) => runs.key(name),
});
const panelElement = $('recursion');
const panel = CreatePanel({
  store,
  element: panelElement,
  control: (name) => runs.control(name),
  // On a figure's page a row of the stack is chosen as a node of the tree is.
  onRow: figure ? (depth) => picture.chooseDepth(depth) : null,
});
const tree = CallTree.create($('tree'), {
  first: 1,
  lang,
  onSelect: (event) => picture.choose(event),
  depthColour: (depth) => `rgb(${DepthColour(depth).join(', ')})`,
});
const runs = CreateRuns({
  store,
  program,
  figure,
  hasCanvas: $('screen') !== null,
  terminal,
  canvas,
  tree: CallTree.DEFAULT_CAP,
  panelAtStart: panel.atStart,
  draws,
  acting: () => timeline.cut(),
  timeline: {
    events: (run, lines) => timeline.events(run, lines),
    shown: (message) => timeline.shown(message),
    at: (run, message) => timeline.at(run, message),
    ended: (run, message) => timeline.ended(run, message),
  },
});
const timeline = CreateTimeline({ store, panel: panelElement, tree, runs });
// A figure's picture linked with its calls.
const picture = CreatePicture({
  store,
  runs,
  canvas,
  element: $('screen'),
  note: $('picture-note'),
  hint: $('picture-hint'),
  byDepth: $('by-depth'),
  goTo: (event) => timeline.goTo(event),
});
store.subscribe((now, before) => {
  if (now.byDepth !== before.byDepth) tree.byDepth(now.byDepth);
});
// The run's views under the tree: the overview, the counts, the depth plot.
CreateOverview({ store, element: $('overview'), choose: (entry) => picture.light(entry) });
CreateCounts({ store, element: $('counts') });
CreateDepthPlot({ store, element: $('depth-plot'), goTo: (event) => timeline.goTo(event) });
// The moment the address names, typed and held at; the address following
// the run once there.
const moment = FollowMoments({
  store,
  location: window.location,
  history: window.history,
  knighttrip: program === 'knighttrip',
  type: (text) => terminal.input(text, true),
  note: $('link-note'),
  share: $('share'),
  shareNote: $('share-note'),
});
OfferTraces({
  store,
  runs,
  tree,
  program,
  links: { text: $('trace-text'), json: $('trace-json'), svg: $('tree-svg') },
});
// (For the page's tests: the program's build it runs.)
body.dataset.build = runs.build;
ShowStatus({ store, body, status: $('status'), stop: $('stop'), again: $('again') });
ShowSource({ store, source: $('source') });
AttachTyping({ terminal, runs, figure });
AttachPanelKeys(document);
const refit = FitToWindow({
  store,
  terminal,
  runArea: document.querySelector('.run'),
  terminalBox: $('terminal'),
  canvas: $('screen'),
  graphics: document.querySelector('.graphics'),
  progress: $('progress'),
});

// The language switched: every text of the page's own at once, the run as it was.
LanguageSwitch(lang, (chosen) => {
  tree.language(chosen);
  store.set({ lang: chosen });
  refit();
});

$('stop').addEventListener('click', () => runs.stop());
$('again').addEventListener('click', () => {
  runs.start();
  terminal.focus();
});

// For the site's tests: the terminal, and the bytes the program wrote (as a
// string of byte values); fit, for what changes the room.
window.recursions = {
  terminal,
  fit: refit,
  writtenLength: () => (runs.current() === null ? 0 : runs.current().writtenLength),
  written: () => {
    const run = runs.current();
    if (run === null) return '';
    let text = '';
    for (const chunk of run.written) {
      for (let i = 0; i < chunk.length; i += 8192) text += String.fromCharCode(...chunk.subarray(i, i + 8192));
    }
    return text;
  },
};

runs.start(moment);
terminal.focus();
