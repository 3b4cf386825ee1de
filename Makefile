# The two set-up commands: `make demo` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

# WERROR=ON makes compiler warnings in the project's own code errors, as CI
# builds (.ci/run); given, it is applied to an existing build folder too.
WERROR ?=
WERROR_FLAG = $(if $(WERROR),-DORVANTE_WERROR=$(WERROR))

.PHONY: all deps configure build test demo asan fuzz clean

all: build

deps:
	@tools/install-deps.sh

configure:
	@[ -f $(BUILD)/build.ninja ] && [ -z "$(WERROR)" ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_FLAG)

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# What the demo needs: the two programs and the demo firmware, and the
# example programs of every format that the README's examples load.
DEMO_TARGETS = orvante orvante-console demo_program orv_fixtures

demo: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@tools/run-demo.sh $(BUILD)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@[ -f build-asan/build.ninja ] && [ -z "$(WERROR)" ] || \
	  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTE_SANITIZE=ON $(WERROR_FLAG)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# A short libFuzzer run of every reader of outside files, seeded with the
# fixtures (the state file's seed is one the text-mode program saves). The targets share FUZZ_SECONDS, so the whole step takes about that
# long whatever the number of readers; the ELF and DWARF reader, listed first,
# also gets what the division leaves over.
# Corpus and artifact paths are absolute: the readers of files found by a
# fixed name move each target into a folder of its own.
FUZZ_SECONDS ?= 40
FUZZ_TARGETS := elf_dwarf_reader coff_reader dwarf1_reader vendor_reader type_table_file io_definition_reader \
  srecord_reader project_file_reader config_file_reader flash_device_file state_file_reader key_playback_file
FORMATS := $(BUILD)/fixtures/v830/formats
fuzz: build
	@[ -f build-fuzz/build.ninja ] && [ -z "$(WERROR)" ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTE_FUZZ=ON -DORVANTE_BENCH=OFF $(WERROR_FLAG) \
	  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address"
	cmake --build build-fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	rm -rf build-fuzz/corpus && mkdir -p $(addprefix build-fuzz/corpus/,$(FUZZ_TARGETS))
	cp $(BUILD)/fixtures/v830/*.elf $(BUILD)/fixtures/gcc/*.elf build-fuzz/corpus/elf_dwarf_reader/
	cp $(FORMATS)/*.out $(FORMATS)/malformed/coff-* build-fuzz/corpus/coff_reader/
	cp $(FORMATS)/dwarf1*.elf $(FORMATS)/malformed/dwarf1* build-fuzz/corpus/dwarf1_reader/
	cp $(FORMATS)/vendor*.elf $(FORMATS)/malformed/vendor-* build-fuzz/corpus/vendor_reader/
	for t in $(FORMATS)/typetable $(FORMATS)/tables/*; do \
	  cp $$t/__elfcom.elf build-fuzz/corpus/type_table_file/$$(basename $$t).tbl; done
	cp $(BUILD)/bin/*.IO build-fuzz/corpus/io_definition_reader/
	printf 'S00600004844521B\r\nS10710000102030ED4\r\nS20701234501020389\r\nS30700001000AABB83\r\nS70500000000FA\r\n' \
	  > build-fuzz/corpus/srecord_reader/records.s
	cp examples/demo/ZVQV831Q.QPJ build-fuzz/corpus/project_file_reader/
	cp tests/fixtures/config/*.CFG build-fuzz/corpus/config_file_reader/
	cp examples/demo/ZVQV831Q.CFG build-fuzz/corpus/config_file_reader/demo.CFG
	cp tests/fixtures/flash/*.FDT build-fuzz/corpus/flash_device_file/
	cp tests/fixtures/keys/*.key build-fuzz/corpus/key_playback_file/
	rm -rf build-fuzz/state && mkdir -p build-fuzz/state && cp examples/demo/ZVQV831Q.CFG build-fuzz/state/ && \
	  cd build-fuzz/state && printf 'N 10\nPRINTF "seed\\n"\nDEF WIDTH 40\n!PRINTF\nEXIT\n' | \
	  $(abspath $(BUILD))/bin/orvante-console > /dev/null && cp ZVQV831Q.DAT ../corpus/state_file_reader/
	n=$(words $(FUZZ_TARGETS)); s=$$(( $(FUZZ_SECONDS) / n )); [ $$s -gt 0 ] || s=1; \
	first=$$(( $(FUZZ_SECONDS) - s * (n - 1) )); [ $$first -ge $$s ] || first=$$s; \
	for t in $(FUZZ_TARGETS); do \
	  time=$$s; [ $$t != elf_dwarf_reader ] || time=$$first; \
	  case $$t in \
	    type_table_file) options="-max_len=131072";; \
	    io_definition_reader) options="-max_len=16384 -dict=fuzz/io_definition_reader.dict";; \
	    srecord_reader) options="-max_len=4096";; \
	    project_file_reader) options="-max_len=16384";; \
	    config_file_reader|key_playback_file) options="-max_len=4096";; \
	    flash_device_file|state_file_reader) options="-max_len=8192";; \
	    *) options="-max_len=65536";; \
	  esac; \
	  build-fuzz/bin/fuzz_$$t -max_total_time=$$time $$options -rss_limit_mb=2048 \
	    -artifact_prefix=$(CURDIR)/build-fuzz/ $(CURDIR)/build-fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-asan build-fuzz
