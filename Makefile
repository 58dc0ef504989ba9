# Two commands do the whole set-up on a fresh Debian 12 machine: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD_RELEASE := build/release
BUILD_TEST := build/test
BUILD_BENCH := build/bench

.PHONY: play test bench deps release test-build fuzz clean web web-serve test-web

deps:
	@bash scripts/install-deps

release: deps
	cmake -S . -B $(BUILD_RELEASE) -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF
	cmake --build $(BUILD_RELEASE) -j $(JOBS) --target quillmark

# With a display: the game in a window. Without one: the headless demo run.
play: release
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  $(BUILD_RELEASE)/quillmark; \
	else \
	  $(BUILD_RELEASE)/quillmark --headless --demo --screenshot out/demo.png; \
	fi

test-build: deps
	cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
	cmake --build $(BUILD_TEST) -j $(JOBS)

test: test-build
	cd $(BUILD_TEST) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS) --target qm_bench
	$(BUILD_BENCH)/qm_bench

# The map fuzzer (not part of make test): FUZZ_SECONDS of mutated maps, seeded from the real ones.
FUZZ_SECONDS ?= 60
fuzz: deps
	@command -v clang++ >/dev/null || { sudo=""; [ "$$(id -u)" -ne 0 ] && sudo=sudo; $$sudo apt-get install -y -qq clang libclang-rt-14-dev; }
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ=ON -DQM_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target qm_fuzz_maps
	mkdir -p build/fuzz/corpus && cp assets/Levels/*.png build/fuzz/corpus/
	build/fuzz/qm_fuzz_maps -max_total_time=$(FUZZ_SECONDS) -max_len=65536 build/fuzz/corpus

# The browser version (WebAssembly) in build/web/site; the libraries it needs are built once
# into ~/.cache/quillmark-web. web-serve serves it (HOST=0.0.0.0 for a phone on this network).
web:
	@JOBS=$(JOBS) bash scripts/web-build

web-serve:
	@python3 web/serve.py

# The browser version in headless Chromium at phone size, played by touch; screenshots in
# build/web/test.
test-web: web
	python3 web/test_web.py --out build/web/test

clean:
	rm -rf build
