# The two commands of the README:
#   make run P=<program>   set up, build and run one program on this terminal
#   make test              set up, build and run every test
P ?= knighttour

.PHONY: run test setup build bench sanitize-test fuzz

setup:
	@scripts/setup.sh

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target $(P)
	@./build/bin/$(P)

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
