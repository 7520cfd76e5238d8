# Entry points. Each one first installs the Debian packages it needs (and only
# those: building and running the program need neither the test nor the
# benchmark tools), then configures the build folder if that is new, if
# CMAKE_FLAGS changed since, or if it lacks a part the target needs.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
FUZZ_TIME   ?= 60
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local
SUITE       ?= stable
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DBIO_WERROR=ON
endif

DEPS      = scripts/deps.sh
# A build with clang (CMAKE_FLAGS=-DCMAKE_CXX_COMPILER=clang++) installs it as well.
COMPILER  = $(if $(findstring clang,$(CMAKE_FLAGS)),clang)
CONFIGURE = scripts/configure.sh

.PHONY: all run test check-all sanitize bench fuzz clean install uninstall package screenshot release-test

all:
	$(DEPS) build $(COMPILER)
	$(CONFIGURE) $(BUILD) -- $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run:
	$(DEPS) build $(COMPILER) run
	$(CONFIGURE) $(BUILD) -- $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target biorhythms
	$(BUILD)/app/biorhythms

# The quick suite; `make check-all` runs the long tests (package, faults, load).
test:
	$(DEPS) build $(COMPILER) test
	$(CONFIGURE) $(BUILD) tests -- $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'package|long'

# The long tests: the package and its autopkgtest, the screen-reader tree, every way of ending
# under a window manager, memcheck and the load test (a few minutes).
check-all:
	$(DEPS) build $(COMPILER) test long package
	$(CONFIGURE) $(BUILD) tests -- $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L 'package|long'

sanitize:
	$(DEPS) build $(COMPILER) test
	$(CONFIGURE) $(ASAN_BUILD) tests -- -DBIO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE 'e2e|package|long'

bench:
	$(DEPS) build $(COMPILER) bench
	$(CONFIGURE) $(BUILD) bench -- $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/calc_bench
	$(BUILD)/bench/startup/startup_bench

fuzz:
	$(DEPS) build test fuzz
	$(CONFIGURE) $(FUZZ_BUILD) tests -- -DCMAKE_CXX_COMPILER=clang++ -DBIO_FUZZ=ON -DBIO_GUI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target typed_date_fuzz date_field_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/date-field-corpus
	$(FUZZ_BUILD)/tests/fuzz/typed_date_fuzz -max_total_time=$(FUZZ_TIME) -print_final_stats=1 -max_len=200000 \
	  $(FUZZ_BUILD)/corpus tests/fuzz/seeds
	$(FUZZ_BUILD)/tests/fuzz/date_field_fuzz -max_total_time=$(FUZZ_TIME) -print_final_stats=1 \
	  $(FUZZ_BUILD)/date-field-corpus tests/fuzz/date-field-seeds

# PREFIX=/usr or DESTDIR=... choose where; the program is stripped, as a
# distribution installs it. The list of installed files is kept as
# installed-files.txt for `make uninstall`; CMake's own manifest goes, so that
# a `sudo make install` leaves nothing root's in the build folder.
install: all
	$(DEPS) run
	cmake --install $(BUILD) --prefix $(PREFIX) --strip
	rm -f $(BUILD)/installed-files.txt
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed-files.txt
	rm -f $(BUILD)/install_manifest.txt

uninstall:
	packaging/uninstall.sh $(BUILD)/installed-files.txt
	rm -f $(BUILD)/installed-files.txt

# The Debian package $(BUILD)/biorhythms_<version>_<arch>.deb (and its -dbgsym
# package), installing into /usr: dpkg-buildpackage from debian/, in a copy of
# the tree under $(BUILD)/package.
package:
	$(DEPS) build debian
	scripts/package.sh $(BUILD) $(JOBS)

# The README's first steps and `make test` on a fresh machine of a Debian
# release (SUITE: a code name such as trixie or sid, or stable, testing,
# unstable): in an empty minbase chroot, as a new user with sudo, from the
# repository's committed state. Needs root and Debian's archive.
release-test:
	scripts/release-test.sh $(SUITE) test JOBS=$(JOBS) CMAKE_FLAGS='$(strip $(CMAKE_FLAGS))'

# packaging/screenshot.png: the window as the end-to-end harness shows it.
screenshot:
	$(DEPS) build $(COMPILER) test
	$(CONFIGURE) $(BUILD) tests -- $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target window_screenshot
	$(BUILD)/tests/e2e/window_screenshot packaging/screenshot.png

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
