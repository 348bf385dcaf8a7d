# Orvel — the two commands: `make run` and `make test`.
# Each installs what is missing, configures, builds, then starts or tests.
# `make fuzz` runs the libFuzzer harnesses (clang) for FUZZ_TIME seconds
# each, FUZZ_PARALLEL at a time; FUZZ_HARNESSES picks some of them and
# FUZZ_MAX_LEN, when set, caps every harness's largest input; FUZZ_CORPUS
# (and the CMake cache entry ORVEL_SHARED_CORPUS_DIR) name the shared corpus
# when the checkout does not sit beside it.

JOBS      ?= $(shell nproc)
RUN_DIR   ?= build
TEST_DIR  ?= build-test
BENCH_DIR ?= build-bench
FUZZ_DIR  ?= build-fuzz
FUZZ_TIME ?= 60
FUZZ_PARALLEL ?= $(JOBS)
FUZZ_HARNESSES ?=
FUZZ_MAX_LEN ?=
FUZZ_CORPUS ?=
# More arguments for ctest in `make test` (tools/measure-build asks for a report).
CTEST_ARGS ?=
GEN       := -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR    := $(CURDIR)

.PHONY: all deps run test bench fuzz build-run build-test build-bench build-fuzz clean

all: build-run

deps:
	@tools/install-deps

$(RUN_DIR)/build.ninja: | deps
	cmake -S . -B $(RUN_DIR) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The sanitized test build uses clang: it compiles this code about twice as
# fast as GCC, and it is the compiler of the fuzz build, whose code would
# otherwise be compiled by clang only there. The build also has GCC, the
# compiler of `make run` and `make bench`, read every source of src/ and the
# bridge (cmake/OrvelGccCheck.cmake), and links each fuzz harness program as
# `make fuzz` does (fuzz/CMakeLists.txt).
$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

$(BENCH_DIR)/build.ninja: | deps
	cmake -S . -B $(BENCH_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DORVEL_BENCH=ON

$(FUZZ_DIR)/build.ninja: | deps
	cmake -S . -B $(FUZZ_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DORVEL_FUZZ=ON -DORVEL_TESTS=OFF \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

build-run: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target orvel orvel-mcp

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

build-bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS) --target orvel_bench

build-fuzz: deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_harnesses

run: build-run
	$(RUN_DIR)/bin/orvel

test: build-test
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 300 $(CTEST_ARGS)

bench: build-bench
	$(BENCH_DIR)/bin/orvel_bench

fuzz: build-fuzz
	FUZZ_MAX_LEN=$(FUZZ_MAX_LEN) FUZZ_CORPUS=$(FUZZ_CORPUS) fuzz/run-fuzzers $(FUZZ_DIR) $(FUZZ_TIME) $(FUZZ_PARALLEL) $(FUZZ_HARNESSES)

clean:
	rm -rf $(RUN_DIR) $(TEST_DIR) $(BENCH_DIR) $(FUZZ_DIR)
