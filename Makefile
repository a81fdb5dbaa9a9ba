# Tunewright Creator: `make run` starts the program, `make test` runs every test, `make package`
# makes a Debian package and checks it with lintian. All install what is missing (Debian
# packages) and build first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_WERROR=ON
FUZZ_SECONDS ?= 60
EXAMPLE    := examples/greensleeves.mid

.PHONY: deps build run test test-fast test-asan test-tsan release test-release package fuzz bench screenshot demo clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/tunewright $(EXAMPLE)

# Every test: the normal build, the whole suite again under ASan and UBSan, the player's
# tests under ThreadSanitizer, and once more optimised as the package is built, since -O3
# brings warnings and faults of its own.
test: test-fast test-asan test-tsan test-release

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Leaks fail a test too, those of the programs the tests run included; tests/lsan.supp names
# the libraries whose own leaks are not ours to fix.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTW_WERROR=ON -DTW_SANITIZE=ON -DTW_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The player's tests (the audio thread, its tick callback, the speed, playback following)
# under ThreadSanitizer: the only code of ours that runs on more than one thread. The first
# race ends the test with a failure; tests/tsan.supp names the libraries whose own races
# are not ours to fix.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_WERROR=ON -DTW_SANITIZE_THREAD=ON -DTW_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target playback_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --test-dir $(TSAN_BUILD) -L '^playback$$' --no-tests=error --output-on-failure -j $(JOBS)

# The build the package is made from: optimised, for /usr, where the package installs.
release: deps
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_WERROR=ON -DTW_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

test-release: release
	ctest --test-dir $(RELEASE_BUILD) --output-on-failure -j $(JOBS)

# The package is made afresh and must pass lintian with no error and no warning.
package: release
	rm -f $(RELEASE_BUILD)/*.deb
	cd $(RELEASE_BUILD) && cpack
	scripts/check-package $(RELEASE_BUILD)/*.deb
	@ls $(RELEASE_BUILD)/*.deb

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_WERROR=ON -DTW_FUZZ=ON -DTW_WITH_GUI=OFF -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run-all $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	bench/run-all $(BUILD)

screenshot: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/app/tunewright --screenshot docs/screenshot.png $(EXAMPLE)

demo: build
	scripts/demo $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
