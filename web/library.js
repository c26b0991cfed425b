// The imports of the browser builds of console (console/web.cpp) and drawing
// (drawing/canvas.cpp). They run in the program's worker and hand their work
// to its Page (web/runner.js), which talks to the page.
//
// The two waits hand the program's result back once it is there: through
// the asynchronous-call transform in the program's Asyncify build, and as a
// promise that the engine waits for, the program suspended, in its plain
// build (web/web.cmake; runner.js wraps these imports).
mergeInto(LibraryManager.library, {
  $WebWaitFor: function (start) {
#if ASYNCIFY
    return Asyncify.handleSleep(start);
#else
    return new Promise(start);
#endif
  },
  web_wait_input__deps: ['$WebWaitFor'],
  web_wait_input: function (buffer, capacity, enter) {
    return WebWaitFor(function (wakeUp) {
      Page.whenInput(enter !== 0, function () { wakeUp(Page.takeInput(buffer, capacity)); });
    });
  },
  web_wait__deps: ['$WebWaitFor'],
  web_wait: function (ms) {
    return WebWaitFor(function (wakeUp) {
      Page.sleep(ms, function () { wakeUp(Page.takeSignal()); });
    });
  },
  web_drop_input: function () { Page.dropInput(); },
  web_canvas_open: function () { return Page.canvasOpen(); },
  web_canvas_rows: function (pixels, first, count) {
    Page.canvasRows(HEAPU8.slice(pixels, pixels + count * SHARED_NUMBERS.SCREEN_WIDTH), first, count);
  },
  web_canvas_close: function () { Page.canvasClose(); },
  web_canvas_progress: function (text, stage, paused, callsPerSecond, slower, faster) {
    Page.progress(UTF8ToString(text), {
      stage: SHARED_NUMBERS.PROGRESS_STAGES[stage], paused: paused !== 0, callsPerSecond,
      slower: slower !== 0, faster: faster !== 0,
    });
  },
  web_canvas_key: function () { return Page.takeKey(); },
  web_program_name: function (buffer, capacity) { stringToUTF8(Page.program, buffer, capacity); },
  web_recursion_control: function () { return Page.takeRecursionControl(); },
  web_recursion_show: function (depth, deepest, activations, events, paused, event, rows, calls) {
    Page.recursionShow(depth, deepest, activations, events, paused !== 0, UTF8ToString(event), UTF8ToString(rows), calls);
  },
  // The tree of calls and going back (console/web_tree_feed.hpp, console/panel.hpp, web/page/timeline.js).
  web_calltree_cap: function () { return Page.calltreeCap; },
  web_recursion_target: function () { return Page.recursionTarget; },
  web_calltree_events: function (lines) { Page.calltreeEvents(UTF8ToString(lines)); },
  web_recursion_summary: function (json) { Page.recursionSummary(UTF8ToString(json)); },
  // The record of which call drew which pixels (drawing/picture_record.hpp, web/page/picture.js).
  web_picture_ready: function (full) { Page.pictureReady(full !== 0); },
  web_picture_query: function (fields) {
    const query = Page.pictureQuery();
    if (query === null) return 0;
    HEAPF64.set(query.numbers, fields >> 3);
    return query.kind;
  },
  web_picture_answer: function (id, pixels, length, json) {
    Page.pictureAnswer(id, length > 0 ? HEAPU8.slice(pixels, pixels + length) : null, UTF8ToString(json));
  },
});
