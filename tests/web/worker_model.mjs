// One program of the browser build run in Node as its page's worker runs it
// (web/runner.js), with a page of its own that types the replies given, one
// a wait, and RECURSIONS_TRACE naming a file of the worker's in-memory file
// system. The file is read as the page would read it: each time the program
// waits for input, and as the run ends.
//     node tests/web/worker_model.mjs <bin dir> <program> <trace file> <result file> [reply ...]
// writes {code, out, seen: [{when: 'wait' | 'end', text}]} to the result file.
import fs from 'node:fs';
import vm from 'node:vm';

const [bin, program, trace, result, ...replies] = process.argv.slice(2);
const input = replies.map((reply) => reply + '\n');
const seen = [];
let out = '';

const read = () => {
  try {
    return new TextDecoder().decode(globalThis.FS.readFile(trace));
  } catch {
    return null;
  }
};

// The worker's globals as the runtime looks for them.
globalThis.self = globalThis;
globalThis.importScripts = () => {};
globalThis.location = { href: `file://${bin}/` };
globalThis.Page = {
  program,
  calltreeCap: 0,
  recursionTarget: 0,
  whenInput(enter, wake) {
    seen.push({ when: 'wait', text: read() });
    setTimeout(wake, 0);
  },
  takeInput(buffer, capacity) {
    const next = input.shift();
    if (next === undefined) return 0;
    const bytes = new TextEncoder().encode(next).subarray(0, capacity);
    globalThis.HEAPU8.set(bytes, buffer);
    return bytes.length;
  },
  sleep(ms, wake) {
    setTimeout(wake, 0);
  },
  takeSignal: () => 0,
  dropInput() {},
};
globalThis.Module = {
  noInitialRun: true,
  print: (line) => {
    out += line + '\n';
  },
  printErr: (line) => {
    out += line + '\n';
  },
  preRun: [
    () => {
      globalThis.ENV.RECURSIONS_TRACE = trace;
    },
  ],
  instantiateWasm(imports, receive) {
    WebAssembly.instantiate(fs.readFileSync(`${bin}/${program}.wasm`), imports).then((made) =>
      receive(made.instance, made.module),
    );
    return {};
  },
  onRuntimeInitialized() {
    const module = globalThis.Module;
    module._web_recursion_start(0);
    const code = module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    Promise.resolve(code).then((returned) => module._web_exit(returned));
  },
  quit(code) {
    seen.push({ when: 'end', text: read() });
    fs.writeFileSync(result, JSON.stringify({ code, out, seen }));
    process.exit(0);
  },
};
vm.runInThisContext(fs.readFileSync(`${bin}/${program}.js`, 'utf8'));
