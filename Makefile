# The two commands of the README:
#   make run P=<program>   set up, build and run one program on this terminal
#   make test              set up, build and run every test
P ?= knighttour
PREFIX ?= /usr/local
# The builds that cmake runs print no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: run test setup build bench sanitize-test fuzz install deb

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
	@trap : INT; status=0; ./build/bin/$(P) || status=$$?; echo "$(P): exit code $$status"

test: build
	@scripts/run-tests.sh build default

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: setup
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize
	@scripts/run-tests.sh build-sanitize sanitize

bench: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target benchmarks
	@scripts/run-benchmarks.sh build

fuzz: setup
	@scripts/fuzz.sh

# The programs, their manual pages and the README with its pictures, under
# PREFIX (bin, share/man/man6, share/doc/recursions).
install: build
	@cmake --install build --prefix "$(PREFIX)"

# The Debian package of the same files, in build/.
deb: build
	@cd build && cpack -G DEB
