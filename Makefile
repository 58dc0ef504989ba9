# Two commands do the whole set-up on a fresh Debian 12 machine: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD_RELEASE := build/release
BUILD_TEST := build/test
BUILD_BENCH := build/bench

.PHONY: play test bench deps test-deps release test-build fuzz soak pilot naive clean web web-serve test-web

deps:
	@bash scripts/install-deps

# The tests' display tools as well (a virtual display and a window manager for the window test).
test-deps:
	@bash scripts/install-deps --test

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
	cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(BUILD_TEST) -j $(JOBS)

test: test-deps test-build
	cd $(BUILD_TEST) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS) --target qm_bench
	$(BUILD_BENCH)/qm_bench

# The fuzzers (not part of make test): FUZZ_SECONDS each of mutated inputs under ASan and UBSan,
# seeded from the committed files: level maps through the generator, the colour table, the
# action map, the player's key override, the preference file, input scripts and damaged progress
# databases through the start-up. A crash or sanitizer report stops with the input that caused
# it in build/fuzz. CI runs each for 30 seconds (FUZZ_SECONDS=30).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := maps colortable actionmap keyoverride preferences inputscript saves
FUZZ_PACKAGES := clang libclang-rt-14-dev
fuzz: deps
	@missing=""; for p in $(FUZZ_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  sudo=""; [ "$$(id -u)" -ne 0 ] && sudo=sudo; \
	  echo "fuzz: installing$$missing"; \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ=ON -DQM_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target $(addprefix qm_fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do mkdir -p build/fuzz/corpus/$$t; done
	cp assets/Levels/*.png build/fuzz/corpus/maps/
	cp assets/ColorTable.json build/fuzz/corpus/colortable/
	cp assets/InputMaster.json build/fuzz/corpus/actionmap/
	cp fuzz/seeds/keys/* build/fuzz/corpus/keyoverride/
	cp fuzz/seeds/preferences/* build/fuzz/corpus/preferences/
	cp fuzz/seeds/scripts/* build/fuzz/corpus/inputscript/
	cp fuzz/seeds/saves/* build/fuzz/corpus/saves/
	cd build/fuzz && for t in $(FUZZ_TARGETS); do \
	  echo "== qm_fuzz_$$t ($(FUZZ_SECONDS) s)"; \
	  ./qm_fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus/$$t || exit 1; \
	done

# The long soak (not part of make test, which runs a short one): every level on three seeds of
# random input, 36,000 physics steps each, under ASan and UBSan, every run recorded and replayed.
soak: test-build
	cmake --build $(BUILD_TEST) -j $(JOBS) --target qm_soak
	cd $(BUILD_TEST) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./qm_soak --seeds 3 --steps 36000 2>/dev/null

# The levels' winning scripts (tests/levels/level_N.script), found by the pilot playing each level
# of LEVELS in the test build (the build that replays them in make test) and proved there;
# a level the pilot cannot win keeps its old script and is named with the move it fails on.
LEVELS ?= 1-100
pilot: test-build
	cd $(BUILD_TEST) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./qm_pilot --levels $(LEVELS) --jobs $(JOBS)

# How many levels of each chapter the naive bot (hold right, jump when blocked) wins.
naive: test-build
	cd $(BUILD_TEST) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./qm_pilot --naive --levels $(LEVELS) --jobs $(JOBS)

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
