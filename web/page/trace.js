// The run's trace, handed out as files: #trace-text (the tree of
// activations as the program writes it to RECURSIONS_TRACE), #trace-json
// (the same as Trace Event JSON, for Perfetto, speedscope or Chromium's
// trace viewer) and #tree-svg (the tree of calls as the panel draws it, as
// a picture).
//
// The traces are made when asked for: the first click on a link runs the
// program afresh from the run's record, with the same replies (and
// knighttrip's draws) and then the end of the input, writing its trace,
// unwatched (run.js, traceOf); the link then holds the file (a blob URL)
// and downloads it. They are the bytes the program writes natively for the
// same replies. A new run, or more typed, makes them afresh.
import { TreeSvg } from './tree_svg.js';

const TYPES = { txt: 'text/plain;charset=utf-8', json: 'application/json' };

// options: store; runs (run.js); tree (calltree.js); program; links:
// {text, json, svg} (the three anchors).
export function OfferTraces({ store, runs, tree, program, links }) {
  // For each link: the record and how much of it its file was made of.
  const made = new Map();

  const forget = (link) => {
    const had = made.get(link);
    if (had !== undefined && had.url !== null) URL.revokeObjectURL(had.url);
    made.delete(link);
    link.href = '#';
    delete link.dataset.ready;
  };

  // Whether the link's file is of the run as it stands now.
  const current = (link) => {
    const had = made.get(link);
    const { record, shown, held, last } = store.get();
    if (had === undefined || had.record !== record) return false;
    if (link === links.svg) return had.at === (held || shown || last);
    return had.inputs === record.inputs.length;
  };

  store.subscribe((now, before) => {
    if (now.record !== before.record) for (const link of Object.values(links)) forget(link);
  });

  function offer(link, bytes, type, at) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const { record } = store.get();
    made.set(link, { record, inputs: record === null ? 0 : record.inputs.length, at, url });
    link.href = url;
    link.dataset.ready = 'true';
    link.click();
  }

  function traceLink(link, extension) {
    link.download = `${program}-trace.${extension}`;
    link.addEventListener('click', (event) => {
      if (current(link)) return;
      event.preventDefault();
      const { record } = store.get();
      if (record === null || link.dataset.making === 'true') return;
      forget(link);
      link.dataset.making = 'true';
      runs
        .traceOf(record, `/trace.${extension}`)
        .then((bytes) => {
          if (store.get().record === record) offer(link, bytes, TYPES[extension], 0);
        })
        .catch((e) => {
          link.dataset.failed = String(e.message);
        })
        .finally(() => delete link.dataset.making);
    });
  }
  traceLink(links.text, 'txt');
  traceLink(links.json, 'json');

  links.svg.download = `${program}-calls.svg`;
  links.svg.addEventListener('click', (event) => {
    if (current(links.svg)) return;
    event.preventDefault();
    const { shown, held, last } = store.get();
    const at = held || shown || last;
    forget(links.svg);
    tree.flush();
    offer(links.svg, TreeSvg(tree.model, at > 0 ? at : null, program, store.get().lang), 'image/svg+xml', at);
  });
}
