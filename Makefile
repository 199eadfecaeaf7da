# The two commands: `make run` and `make test`. Each installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBREL_WERROR=ON

SANITIZE_BUILD_DIR ?= build-sanitize
FUZZ_BUILD_DIR ?= build-fuzz
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 60
# Minutes the working day of `make soak` is compressed into.
SOAK_MINUTES ?= 30

.PHONY: run test bench soak build package deps configure clean test-debian13 package-debian13 bench-debian13 test-package-debian12 test-sanitize test-sanitize-core fuzz format format-check

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-nimbrel $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The Debian package, in the build folder: nimbrel_VERSION_ARCH.deb
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# The same on Debian 13 with Qt 6.8 (QT=6.8) or Qt WebEngine 6.10 from backports (QT=6.10), in a
# Debian 13 root that scripts/debian13 makes once with debootstrap and keeps; each root has a
# build folder of its own.
QT ?= 6.10
DEBIAN13_BUILD ?= /build/nimbrel

test-debian13:
	@scripts/debian13 $(QT) make -C /src test BUILD_DIR=$(DEBIAN13_BUILD) JOBS=$(JOBS)

# The package for Debian 13, with that release's dependencies: build/debian13-qtQT/nimbrel_….deb
package-debian13:
	@scripts/debian13 $(QT) bash -c 'make -C /src package BUILD_DIR=$(DEBIAN13_BUILD) JOBS=$(JOBS) && \
	  mkdir -p /src/$(BUILD_DIR)/debian13-qt$(QT) && cp $(DEBIAN13_BUILD)/nimbrel_*.deb /src/$(BUILD_DIR)/debian13-qt$(QT)/'

bench-debian13:
	@scripts/debian13 $(QT) make -C /src bench BUILD_DIR=$(DEBIAN13_BUILD) JOBS=$(JOBS)

# The Debian 12 package of this machine's build installed with apt into a Debian 12 root that
# has never had it nor any Qt (scripts/debian-root 12 run), and started there; BUILD_DIR is a
# folder inside this tree, as the root sees the tree at /src.
test-package-debian12: package
	@deb=$$(cd $(BUILD_DIR) && ls -t nimbrel_*.deb | head -n1) && \
	  scripts/debian-root 12 run /src/tests/scripts/package-apt-installs /src/$(BUILD_DIR) /src /src/$(BUILD_DIR)/$$deb

bench: build
	@scripts/install-deps --bench
	@$(BUILD_DIR)/bench/bench_appcheck
	@$(BUILD_DIR)/bench/bench_notificationtext
	@$(BUILD_DIR)/bench/bench_library
	@$(BUILD_DIR)/bench/bench_updatedownload
	@scripts/with-display bench/startup $(BUILD_DIR)
	@scripts/with-display $(BUILD_DIR)/bench/bench_keptpages
	@scripts/with-display $(BUILD_DIR)/bench/bench_background
	@scripts/with-display bench/webfeatures/run $(BUILD_DIR)

# A working day against eight live services in SOAK_MINUTES: the memory of the process tree,
# its renderers, open files and threads each minute, as a table and a plot in $(BUILD_DIR)/soak.
soak: build
	@scripts/install-deps --bench
	@SOAK_MINUTES=$(SOAK_MINUTES) scripts/with-display $(BUILD_DIR)/bench/bench_soak $(BUILD_DIR)/soak

# The C++ sources that .clang-format rules: everything under src, tests, devserver and bench.
FORMAT_FILES = $(shell find src tests devserver bench -name '*.cpp' -o -name '*.h' | sort)

format: deps
	@clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run --Werror $(FORMAT_FILES)

# The core, ui and corpus-replay tests built with AddressSanitizer and UBSan, in a build folder
# of their own; tests/sanitizers holds the suppressions.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBREL_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	@cd $(SANITIZE_BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -L '^(core|ui|fuzz)$$'

# The same for the tests without the web engine only: what CI runs, in a few minutes.
test-sanitize-core: deps
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBREL_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS) --target nimbrel_core_tests
	@cd $(SANITIZE_BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -L '^(core|fuzz)$$'

# Every libFuzzer target of tests/fuzz, built with clang, for FUZZ_SECONDS each.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNIMBREL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target nimbrel_fuzzers
	@scripts/run-fuzzers $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

# The translations: `make lupdate` brings every text of the sources into the .ts files under
# translations/ (new ones untranslated, vanished ones dropped); `make translations-report`
# lists, per language, the texts that have no translation yet (none: it succeeds).
LUPDATE ?= /usr/lib/qt6/bin/lupdate
TRANSLATIONS = $(sort $(wildcard translations/nimbrel_*.ts))

lupdate: deps
	@$(LUPDATE) -locations none -no-obsolete src -ts $(TRANSLATIONS)

translations-report: deps
	@scripts/untranslated $(TRANSLATIONS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR)
