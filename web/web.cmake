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

# The programs wait for keys inside their recursion, and each is built
# twice, in bin/:
#   <name>.js, <name>.wasm            through the asynchronous-call transform
#       (Asyncify), which lets those waits return to the browser, for every
#       browser; every routine that may be on the stack at a wait carries
#       the transform's checks, the recursive routines too
#   <name>-jspi.js, <name>-jspi.wasm  plain, for the browsers that suspend
#       WebAssembly themselves at a wait (JavaScript promise integration:
#       WebAssembly.Suspending and WebAssembly.promising); the page picks
#       this one where it can (web/page/run.js) and the worker wraps its waits
#       and its main block (web/runner.js). The recursion runs without the
#       transform's checks: circles 12 took about 30 % less time.
# The transform's stack holds the frames of the deepest recursion a program
# allows (reverse: 2644 nested reads) many times over.
#
# The browser runs WebAssembly on its own machine stack, which the deepest
# recursion must fit in as well: the optimiser is kept from pulling whole
# console operations into a recursive routine because it is their only
# caller (reverse's 2644 levels each had the reader's frame in theirs).
add_link_options(
  -sENVIRONMENT=worker
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=20
  -sTOTAL_STACK=8388608
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=1
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall
  --js-library=${PROJECT_SOURCE_DIR}/web/library.js)
set(RECURSIONS_WEB_ASYNCIFY_OPTIONS -sASYNCIFY -sASYNCIFY_IMPORTS=web_wait_input,web_wait
                                    -sASYNCIFY_STACK_SIZE=4194304)

# Once every program is defined: the Asyncify options on each, and its
# plain twin <name>-jspi from the same sources and libraries.
function(recursions_add_plain_web_builds)
  foreach(name IN LISTS RECURSIONS_PROGRAMS)
    target_link_options(${name} PRIVATE ${RECURSIONS_WEB_ASYNCIFY_OPTIONS})
    get_target_property(sources ${name} SOURCES)
    get_target_property(folder ${name} SOURCE_DIR)
    get_target_property(libraries ${name} LINK_LIBRARIES)
    list(TRANSFORM sources PREPEND ${folder}/ REGEX "^[^/]")
    add_executable(${name}-jspi ${sources})
    target_link_libraries(${name}-jspi PRIVATE ${libraries})
    set_target_properties(${name}-jspi PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RECURSIONS_BIN_DIR})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL recursions_add_plain_web_builds)
