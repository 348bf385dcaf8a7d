# Orvel — the two commands: `make run` and `make test`.
# Each installs what is missing, configures, builds, then starts or tests.

JOBS      ?= $(shell nproc)
RUN_DIR   ?= build
TEST_DIR  ?= build-test
BENCH_DIR ?= build-bench
GEN       := -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR    := $(CURDIR)

.PHONY: all deps run test bench build-run build-test build-bench clean

all: build-run

deps:
	@tools/install-deps

$(RUN_DIR)/build.ninja: | deps
	cmake -S . -B $(RUN_DIR) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON

$(BENCH_DIR)/build.ninja: | deps
	cmake -S . -B $(BENCH_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DORVEL_BENCH=ON

build-run: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target orvel orvel-mcp

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

build-bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS) --target orvel_bench

run: build-run
	$(RUN_DIR)/bin/orvel

test: build-test
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 300

bench: build-bench
	$(BENCH_DIR)/bin/orvel_bench

clean:
	rm -rf $(RUN_DIR) $(TEST_DIR) $(BENCH_DIR)
