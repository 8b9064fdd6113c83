# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitizers test-package source-package test-source-package deps build bench \
	package windows test-windows clean

run: build
	cd $(BUILD) && ./tirnela

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
		ctest --output-on-failure -j $(JOBS)

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer, by Ninja,
# so that the one run builds with both generators.
test-sanitizers: deps
	@[ -f build-asan/CMakeCache.txt ] || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DTIRNELA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
		ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

deps:
	@bash tools/install-deps.sh

build: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# Start-up, press to frame, press to sound, memory and idle CPU, beside their floors.
bench:
	@bash tools/install-deps.sh bench
	@[ -f build-bench/CMakeCache.txt ] || cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release \
		-DTIRNELA_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	bash bench/run.sh build-bench

# The package is built for /usr, in a build folder of its own, without the tests.
package: deps
	@[ -f build-deb/CMakeCache.txt ] || cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB

# The package checked by lintian, installed with apt, run, and removed again (as root).
test-package: package
	@bash tools/install-deps.sh package
	bash tests/package_test.sh build-deb/tirnela_1.1-1_amd64.deb

# The Debian source package, and the package built from it in a fresh Debian 12 chroot that holds
# only build-essential and what debian/control asks for (as root).
source-package:
	@bash tools/install-deps.sh source
	bash tools/source-package.sh build-source

# The source package built twice to identical packages, lintian --pedantic on all it makes, and
# its autopkgtest against the installed package (as root).
test-source-package:
	@bash tools/install-deps.sh source
	bash tests/source_package_test.sh build-source

# The Windows program, cross-built with libraries made from Debian's source packages (cached
# outside the clone): tirnela.exe, a portable zip and the installer, in build-windows/.
windows:
	@bash tools/install-deps.sh windows
	bash tools/windows/build.sh build-windows

# The test programs under Wine, the shipped PostgreSQL driver against a server of the test's own,
# then the real Windows program under Wine on a private Xvfb, its installer and its uninstaller.
test-windows: windows
	cmake --build build-windows -j $(JOBS)
	bash tests/windows_units.sh build-windows
	bash tests/windows_pq.sh build-windows
	bash tests/windows_test.sh build-windows

clean:
	rm -rf $(BUILD)
