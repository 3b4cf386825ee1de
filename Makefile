# The two set-up commands: `make demo` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build test demo asan fuzz clean

all: build

deps:
	@tools/install-deps.sh

configure:
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@tools/run-demo.sh $(BUILD)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@[ -f build-asan/build.ninja ] || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTE_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# A short libFuzzer run of every reader of outside files, seeded with the
# fixtures: two thirds of FUZZ_SECONDS for the ELF and DWARF reader, the rest
# for the I/O definition reader. The S-record reader gets
# SREC_FUZZ_SECONDS of its own.
FUZZ_SECONDS ?= 30
SREC_FUZZ_SECONDS ?= 10
fuzz: build
	@[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTE_FUZZ=ON -DORVANTE_BENCH=OFF \
	  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address"
	cmake --build build-fuzz -j $(JOBS) --target fuzz_elf_dwarf_reader fuzz_io_definition_reader fuzz_srecord_reader
	rm -rf build-fuzz/corpus build-fuzz/io-corpus build-fuzz/srec-corpus && mkdir -p build-fuzz/corpus build-fuzz/io-corpus build-fuzz/srec-corpus
	cp $(BUILD)/fixtures/v830/*.elf $(BUILD)/fixtures/gcc/program.elf build-fuzz/corpus/
	cp $(BUILD)/bin/*.IO build-fuzz/io-corpus/
	build-fuzz/bin/fuzz_elf_dwarf_reader -max_total_time=$$(( $(FUZZ_SECONDS) * 2 / 3 )) -max_len=65536 -rss_limit_mb=2048 build-fuzz/corpus
	build-fuzz/bin/fuzz_io_definition_reader -max_total_time=$$(( $(FUZZ_SECONDS) - $(FUZZ_SECONDS) * 2 / 3 )) -max_len=16384 -rss_limit_mb=2048 \
	  -dict=fuzz/io_definition_reader.dict build-fuzz/io-corpus
	printf 'S00600004844521B\r\nS10710000102030ED4\r\nS20701234501020389\r\nS30700001000AABB83\r\nS70500000000FA\r\n' \
	  > build-fuzz/srec-corpus/records.s
	build-fuzz/bin/fuzz_srecord_reader -max_total_time=$(SREC_FUZZ_SECONDS) -max_len=4096 build-fuzz/srec-corpus

clean:
	rm -rf $(BUILD) build-asan build-fuzz
