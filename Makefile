# SPDX-License-Identifier: MIT
# Thin driver over CMake; see README.md.
SHELL      := /bin/bash
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps build run deb test test-main test-asan test-tsan bench fuzz format clean

all: build

deps:
	@scripts/install-deps.sh test

# The project's own builds make every warning an error. Building installs
# nothing: `make deps` (or make test and make run) does.
define build_main
cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DSWATCHWELL_WERROR=ON $(CMAKE_ARGS)
cmake --build $(BUILD) -j $(JOBS)
endef

build:
	$(build_main)

# Every test must run: a skip (a program a test needs is missing) fails.
CTEST = python3 scripts/ctest_no_skips.py

# Only the run packages are installed here: the tests are configured only
# when GoogleTest is already at hand.
run:
	@scripts/install-deps.sh run
	testing=$$(pkg-config --exists gtest && echo ON || echo OFF); \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$$testing $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target swatchwell
	$(BUILD)/app/swatchwell

# The Debian package swatchwell_<version>_<arch>.deb, built with
# dpkg-buildpackage from a clean copy of the tree, into DEB_DIR.
DEB_DIR ?= $(CURDIR)
deb:
	@scripts/install-deps.sh deb
	@opts="$${DEB_BUILD_OPTIONS:-}"; \
	  case " $$opts " in *" parallel="*) ;; *) opts="$${opts:+$$opts }parallel=$(JOBS)" ;; esac; \
	  echo "DEB_BUILD_OPTIONS=\"$$opts\" scripts/build-deb.sh $(DEB_DIR)"; \
	  DEB_BUILD_OPTIONS="$$opts" scripts/build-deb.sh $(DEB_DIR)

test: test-main test-asan test-tsan

test-main: deps
	$(build_main)
	$(CTEST) --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Address and undefined-behaviour sanitizers over every unit test; the
# end-to-end tests drive real X programs and stay in the main pass.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DSWATCHWELL_WERROR=ON \
	  -DSWATCHWELL_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(CTEST) --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE e2e

# Thread sanitizer over the tests that run more than one thread.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DSWATCHWELL_WERROR=ON \
	  -DSWATCHWELL_SANITIZE=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
	  $(CTEST) --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L threads

# In-process benchmarks, then one frame of the screen pick's loupe (target:
# under 1 ms), then how fast a frame reaches the server (PutImage
# against MIT-SHM), then start-up, memory and idle CPU of the whole program
# beside a bare xcb + cairo window, a static program that only puts its own
# captured first frame on a window, xlogo and xcolorsel under a private Xvfb,
# and beside itself built without the hardening and with the C++ runtime
# linked dynamically: the ratios to those are what each costs at start-up;
# then what hovering, drops and a hand-over cost the running program, what a
# paste of any size costs its peak memory, and how long a click takes to show
# while a client floods the accessibility bus.
BENCH_BUILD ?= build-bench
BENCH_RUNS  ?= 15
BENCH_VARIANTS = unhardened:-DSWATCHWELL_HARDENING=OFF dynamic-libstdcxx:-DSWATCHWELL_STATIC_LIBSTDCXX=OFF
bench:
	@scripts/install-deps.sh bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSWATCHWELL_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target swatchwell swatchwell_bench swatchwell_loupe_bench xdnd_source \
	  swatchwell_bus_module
	@set -e; for v in $(BENCH_VARIANTS); do \
	  cmake -S . -B $(BENCH_BUILD)-$${v%%:*} -DCMAKE_BUILD_TYPE=Release $${v#*:} $(CMAKE_ARGS) >/dev/null; \
	  cmake --build $(BENCH_BUILD)-$${v%%:*} -j $(JOBS) --target swatchwell >/dev/null; \
	done
	$(BENCH_BUILD)/bench/swatchwell_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	python3 tests/e2e/lib/on_xvfb.py $(BENCH_BUILD)/bench/swatchwell_loupe_bench \
	  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	cc -O2 -o $(BENCH_BUILD)/presentation bench/process/presentation.c $$(pkg-config --cflags --libs xcb xcb-shm)
	python3 tests/e2e/lib/on_xvfb.py $(BENCH_BUILD)/presentation 1000
	python3 bench/process/startup.py -n $(BENCH_RUNS) --swatchwell $(BENCH_BUILD)/app/swatchwell \
	  --probe swatchwell=10,13,D8D8D8 swatchwell floor frame xlogo xcolorsel \
	  $(foreach v,$(BENCH_VARIANTS),swatchwell-$(firstword $(subst :, ,$(v)))=$(BENCH_BUILD)-$(firstword $(subst :, ,$(v)))/app/swatchwell)
	python3 bench/process/startup.py -n $(BENCH_RUNS) --scale 2 --swatchwell $(BENCH_BUILD)/app/swatchwell \
	  --probe swatchwell=10,13,D8D8D8 swatchwell floor frame
	python3 bench/process/startup.py -n $(BENCH_RUNS) --swatchwell $(BENCH_BUILD)/app/swatchwell \
	  --probe swatchwell=10,13,D8D8D8 --a11y swatchwell-a11y swatchwell swatchwell-a11y=$(BENCH_BUILD)/app/swatchwell
	python3 bench/process/interaction.py -n $(BENCH_RUNS) --source $(BENCH_BUILD)/tests/tools/xdnd_source \
	  $(BENCH_BUILD)/app/swatchwell
	python3 bench/process/paste_memory.py -n $(BENCH_RUNS) --source $(BENCH_BUILD)/tests/tools/xdnd_source \
	  $(BENCH_BUILD)/app/swatchwell
	/usr/bin/python3 tests/a11y/bus_flood.py $(BENCH_BUILD)/app/swatchwell --bench
	/usr/bin/python3 bench/process/a11y_click.py $(BENCH_BUILD)/bench/swatchwell_bench

# libFuzzer over every fuzz target, FUZZ_SECONDS each, starting from the
# committed corpus (new finds go to build-fuzz/corpus, not into the repo).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = $(notdir $(wildcard fuzz/corpus/*))
fuzz:
	@scripts/install-deps.sh fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DSWATCHWELL_FUZZ=ON -DSWATCHWELL_SANITIZE=address,undefined
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -eo pipefail; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== $${t}_fuzz for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=1 -print_final_stats=1 \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t 2>&1 | grep -E 'stat::number_of_executed_units|stat::peak_rss|ERROR|SUMMARY|Done' ; \
	done

# The tracked C++ files as clang-format writes them (CTest clang_format
# fails on a difference).
format:
	python3 scripts/check_format.py --fix

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(BENCH_BUILD)-*
