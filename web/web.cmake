# The twelve programs built to WebAssembly with Debian's emscripten, each as
# <name>.js and <name>.wasm in bin/, to run in a worker of its web page
# (web/runner.js); `make web` puts them into the site.
set(RECURSIONS_TESTS OFF)
set(RECURSIONS_BENCH OFF)

# The standard library of Debian's emscripten has no <source_location>.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)

# WebAssembly's conversions of floating-point numbers to integers that do
# not trap, its block copies and its sign extensions, which every browser of
# the last years runs: the figures' geometry turns every coordinate into an
# integer (after its own range test), by the million, and without them each
# conversion is wrapped in range tests of its own.
add_compile_options(-mnontrapping-fptoint -mbulk-memory -msign-ext)
add_link_options(-mnontrapping-fptoint -mbulk-memory -msign-ext)

# The programs wait for keys inside their recursion: the asynchronous-call
# transform lets those waits return to the browser. Its stack holds the
# frames of the deepest recursion a program allows (reverse: 2644 nested
# reads) many times over.
#
# The browser runs WebAssembly on its own machine stack, which the deepest
# recursion must fit in as well: the optimiser is kept from pulling whole
# console operations into a recursive routine because it is their only
# caller (reverse's 2644 levels each had the reader's frame in theirs).
add_link_options(
  -sENVIRONMENT=worker
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=20
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=web_wait_input,web_wait
  -sASYNCIFY_STACK_SIZE=4194304
  -sTOTAL_STACK=8388608
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=1
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall
  --js-library=${PROJECT_SOURCE_DIR}/web/library.js)
