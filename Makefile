# Entry points; every target installs what it needs first.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
FUZZ_TIME   ?= 60
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DBIO_WERROR=ON
endif

.PHONY: all run test check-all sanitize bench fuzz clean install uninstall package

all: $(BUILD)/.configured
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/.configured: CMakeLists.txt
	scripts/deps.sh build test bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	touch $@

run: all
	scripts/deps.sh run
	$(BUILD)/app/biorhythms

# The quick suite; `make check-all` runs the long tests (package, faults, load).
test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'package|long'


# The long tests: the package, the screen-reader tree, every way of ending
# under a window manager, memcheck and the load test (a few minutes).
check-all: all
	scripts/deps.sh test long package
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L 'package|long'

sanitize:
	scripts/deps.sh build test
	cmake -S . -B $(ASAN_BUILD) -DBIO_SANITIZE=ON -DBIO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE 'e2e|package|long'

bench: all
	scripts/deps.sh bench
	$(BUILD)/bench/calc_bench
	$(BUILD)/bench/startup/startup_bench

fuzz:
	scripts/deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DBIO_FUZZ=ON -DBIO_GUI=OFF -DBIO_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target typed_date_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/tests/fuzz/typed_date_fuzz -max_total_time=$(FUZZ_TIME) -print_final_stats=1 -max_len=200000 \
	  $(FUZZ_BUILD)/corpus tests/fuzz/seeds

# PREFIX=/usr or DESTDIR=... choose where. The list of installed files is kept
# apart from install_manifest.txt, which every CPack run rewrites with /usr paths.
install: all
	cmake --install $(BUILD) --prefix $(PREFIX)
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed-files.txt

uninstall:
	packaging/uninstall.sh $(BUILD)/installed-files.txt
	rm -f $(BUILD)/installed-files.txt

# The Debian package $(BUILD)/biorhythms_<version>_<arch>.deb, installing into /usr.
package: all
	scripts/deps.sh package
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
