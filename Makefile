# Velkor: `make run` starts the editor, `make test` runs every test.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_CI_SECONDS ?= 20
PREFIX ?= /usr/local

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps deps-run configure build run test test-sanitize bench fuzz-build fuzz fuzz-ci \
        install uninstall deb clean

all: build

# Everything: the tests, the benchmarks, the fuzz build and the Debian package included.
deps:
	@bash scripts/install-deps --test

# Only what building and running the program need.
deps-run:
	@bash scripts/install-deps --run

$(BUILD)/build.ninja:
	$(CONFIGURE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The editor, its help viewer, library and data: no test or benchmark is built first.
run: deps-run $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target run_parts
	$(BUILD)/bin/orvane

# Configured again with the tests and benchmarks on, in case the build folder was first made by
# make run without their libraries.
test: deps
	$(CONFIGURE) -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Stripped programs; what the install put into PREFIX is listed for make uninstall.
install: deps-run $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target install_parts
	bash scripts/install-tree install $(BUILD) $(PREFIX)

uninstall:
	bash scripts/install-tree uninstall $(BUILD)

# A Debian package of the program in $(BUILD)/packages, with the dependencies that
# dpkg-shlibdeps reads from the shared libraries it links.
deb: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target install_parts
	cd $(BUILD) && cpack --config CPackConfig.cmake

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer; any finding fails.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORVANE_SANITIZE=ON -DORVANE_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: deps
	$(CONFIGURE) -DORVANE_BUILD_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target orvane_bench
	$(BUILD)/bin/orvane_bench

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Each target for FUZZ_SECONDS; new inputs collect in $(FUZZ_BUILD)/corpus, seeded from
# fuzz/corpus, which is only read. -close_fd_mask=2 drops what the code under test prints on
# standard error (libpng's line for every damaged PNG); libFuzzer's and the sanitizers' reports
# still come out.
fuzz: fuzz-build
	@while read -r t; do \
	  echo "== $$t"; mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/artifacts/$$t; \
	  $(FUZZ_BUILD)/bin/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -close_fd_mask=2 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t/ \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done < $(FUZZ_BUILD)/fuzz_targets.txt

# CI: each target for FUZZ_CI_SECONDS on a fresh copy of its seed corpus; any crash, leak,
# sanitizer finding or hang fails. A failing input is kept in $(FUZZ_BUILD)/artifacts.
fuzz-ci: fuzz-build
	@while read -r t; do \
	  echo "== $$t"; rm -rf $(FUZZ_BUILD)/ci-corpus/$$t; mkdir -p $(FUZZ_BUILD)/ci-corpus \
	    $(FUZZ_BUILD)/artifacts/$$t; \
	  cp -R fuzz/corpus/$$t $(FUZZ_BUILD)/ci-corpus/$$t; \
	  $(FUZZ_BUILD)/bin/$$t -max_total_time=$(FUZZ_CI_SECONDS) -timeout=10 -close_fd_mask=2 \
	    -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t/ $(FUZZ_BUILD)/ci-corpus/$$t || exit 1; \
	done < $(FUZZ_BUILD)/fuzz_targets.txt

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)
