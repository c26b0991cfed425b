# The two commands of the README:
#   make run P=<program>   set up, build and run one program on this terminal
#   make test              set up, build and run every test
P ?= knighttour
PREFIX ?= /usr/local
# The builds that cmake runs print no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: run test setup build bench sanitize-test tsan-test fuzz lint install deb web web-serve web-test web-bench

setup:
	@scripts/setup.sh

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target $(P)
	@# The program's own exit code, shown in one line rather than as make's
	@# error; the trap keeps this shell through a Ctrl-C meant for the program.
	@# The line starts on a line of its own: a program's last text may end
	@# with no line end (knighttour's count does), and its output stays on
	@# the terminal, where nothing tells where it ended.
	@trap : INT; status=0; ./build/bin/$(P) || status=$$?; printf '\n%s: exit code %s\n' "$(P)" "$$status"

test: build
	@scripts/run-tests.sh build default

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: setup
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@scripts/run-tests.sh build-sanitize sanitize

# The tests that run threads of their own, under ThreadSanitizer: knighttrip's
# (two searches at once) and the sweep's early terminations (eight workers).
# Not the rest of the sweep: ThreadSanitizer's runtime writes a file as a
# program starts, which ulimit -f 0 kills, and may lose a signal that comes
# while the program waits for input.
tsan-test: setup
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	@scripts/run-tests.sh build-tsan tsan

bench: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target benchmarks
	@scripts/run-benchmarks.sh build

fuzz: setup
	@scripts/fuzz.sh

# The linters: clang-format's layout (.clang-format) of the C++ sources and
# clang-tidy (.clang-tidy) over the native build's, then ESLint and Prettier
# (web/eslint.config.mjs, web/.prettierrc.json) over the JavaScript. clang-tidy
# tells each file as it ends, and passes over a file it found clean before
# when neither it nor a header it includes has changed since (its stamps are
# in build/clang-tidy-cache; CLANG_TIDY_FRESH=1 checks every file);
# `git ls-files '*.cpp' '*.hpp' '*.c' | xargs clang-format -i` and
# `cd web && npm run format` lay them out.
lint: setup
	@scripts/setup-web.sh
	@scripts/setup.sh clang-format
	@git ls-files '*.cpp' '*.hpp' '*.c' '*.h' | xargs clang-format --dry-run --Werror
	@cmake --preset default >/dev/null
	@scripts/clang-tidy.sh build
	@cd web && npm run --silent lint

# The programs, their manual pages and the README with its pictures, under
# PREFIX (bin, share/man/man6, share/doc/recursions).
install: build
	@cmake --install build --prefix "$(PREFIX)"

# The Debian package of the same files, in build/.
deb: build
	@cd build && cpack -G DEB

# The web site: the twelve programs built to WebAssembly, in build-web/site/.
WEB_PORT ?= 8000
export NODE_PATH := /usr/share/nodejs

web:
	@scripts/setup-web.sh
	@cmake --preset web >/dev/null
	@cmake --build --preset web
	@node web/build-site.mjs build-web

# Serves the site on 127.0.0.1 (WEB_PORT=n for another port).
web-serve: web
	@echo "The site: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C ends the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build-web/site

# The site in headless Chromium, against the native programs.
web-test: build web
	@WEB_BUILD=build-web node --test tests/web/trace_file_test.mjs
	@node tests/web/run.mjs build-web build

# WebAssembly in headless Chromium against the native build, side by side.
web-bench: build web
	@node bench/web_bench.mjs build-web build
