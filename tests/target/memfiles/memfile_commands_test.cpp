// RD and WR over the simulated board, with srecord's tools as the
// independent judge of the files written and as the writer of files read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/host/host_clock.h"
#include "engine/host/host_text.h"
#include "engine/interp/interpreter.h"
#include "engine/session_state.h"
#include "tests/target/memory_test_session.h"

namespace orv::testing {
namespace {

// Runs a shell command in the test's folder; its output, and its exit code.
std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return out;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int rc = ::pclose(p);
    if (status) *status = rc;
    return out;
}

std::vector<uint8_t> Pattern(size_t n, int seed) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed + (i >> 8));
    return bytes;
}

std::string Complete(uint32_t first, uint32_t last) {
    char text[64];
    std::snprintf(text, sizeof text, "Complete: %08X-%08X", first, last);
    return text;
}

class MemoryFiles : public TargetSession {
protected:
    static std::string Msg(int n) { return MessageString(n); }
    std::vector<uint8_t> Bytes(uint32_t a, uint32_t n) { return sim_->readBytes(a, n); }
    void Clear(uint32_t a, uint32_t n) { sim_->loadBytes(a, std::vector<uint8_t>(n, 0)); }
};

// WR of a RAM range, F to clear it, RD of the file: the same bytes; srecord
// reads the file as written and turns it back into the same image.
TEST_F(MemoryFiles, SRecordRoundTripCheckedBySrecord) {
    const std::vector<uint8_t> bytes = Pattern(0x150, 3);
    sim_->loadBytes(0x2000, bytes);
    sim_->loadBytes(0x3000, bytes);
    std::string out = Out("WR image.s,2000,214F");
    EXPECT_NE(out.find("Write image.s"), std::string::npos) << out;
    EXPECT_NE(out.find(Complete(0x2000, 0x214F)), std::string::npos) << out;

    int status = -1;
    const std::string info = Shell("srec_info image.s", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Data:   2000 - 214F"), std::string::npos) << info;
    Shell("srec_cat image.s -offset -0x2000 -o back.bin -binary", &status);
    EXPECT_EQ(status, 0);
    const std::string back = ReadFile("back.bin");
    EXPECT_EQ(back, std::string(bytes.begin(), bytes.end()));

    Out("F 2000,214F,0");
    ASSERT_EQ(Bytes(0x2000, 0x150), std::vector<uint8_t>(0x150, 0));
    out = Out("RD image.s");
    EXPECT_NE(out.find("Read image.s"), std::string::npos) << out;
    EXPECT_NE(out.find(Complete(0x2000, 0x214F)), std::string::npos) << out;
    EXPECT_EQ(Bytes(0x2000, 0x150), bytes);
    // C compares the restored range with the untouched copy: no difference.
    EXPECT_NE(Out("C 2000,214F,3000").find(Msg(msg::kCompareOk)), std::string::npos);
}

// The file WR writes, byte for byte: S3 records of 32 data bytes, the last
// one only as long as the range, CR LF, the end record.
TEST_F(MemoryFiles, WriterRecordsAndTheShortLastRecord) {
    sim_->loadBytes(0x1000, {0xAA, 0xBB});
    Out("WR two.s,1000,1001");
    EXPECT_EQ(ReadFile("two.s"), "S30700001000AABB83\r\nS70500000000FA\r\n");

    const std::vector<uint8_t> bytes = Pattern(40, 9);
    sim_->loadBytes(0x8000, bytes);
    Out("WR off.s,8000,8027,1000");
    const std::string text = ReadFile("off.s");
    ASSERT_EQ(text.size(), 80u + 32u + 16u) << text;
    EXPECT_EQ(text.substr(0, 12), "S32500007000");
    EXPECT_EQ(text.substr(80, 12), "S30D00007020") << "the last record holds the 8 bytes left";
    EXPECT_EQ(text.substr(text.size() - 16), "S70500000000FA\r\n");

    // The record addresses are the memory's minus the offset; RD with the
    // same offset puts the bytes back where they came from.
    Clear(0x7000, 0x40);
    Clear(0x8000, 0x40);
    const std::string out = Out("RD off.s,1000");
    EXPECT_NE(out.find(Complete(0x8000, 0x8027)), std::string::npos) << out;
    EXPECT_EQ(Bytes(0x8000, 40), bytes);
    EXPECT_EQ(Bytes(0x7000, 40), std::vector<uint8_t>(40, 0));
    // Nothing past the saved range was touched.
    EXPECT_EQ(Bytes(0x8028, 24), std::vector<uint8_t>(24, 0));
}

TEST_F(MemoryFiles, WriteArgumentsAreChecked) {
    const std::string bad = Msg(msg::kBadCommandFormat);
    for (const char* line : {"WR x.s,1000,1000", "WR x.s,1000,FFF", "WR x.s,1000", "WR x.s", "WR x.s,1000,2000,10,5",
                             "WR x.s,1000,2000 junk", "WR ,1000,2000"}) {
        const std::string out = Out(line);
        EXPECT_NE(out.find(bad), std::string::npos) << line << ": " << out;
        EXPECT_FALSE(std::filesystem::exists("x.s")) << line;
    }
    // A file that cannot be created is the file's fault, not the form's.
    const std::string file = Msg(msg::kCannotCreateFile);
    EXPECT_NE(Out("WR nofolder/x.s,1000,1001").find(file), std::string::npos) << "a file that cannot be created";
    // A device is no file to replace: it is refused, not renamed over.
    EXPECT_NE(Out("WR /dev/full,1000,1FFF").find(file), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// WR replaces its file whole or not at all: a range outside the map is
// refused before anything is created, and a range the probe cannot read
// leaves the old file as it was, with no work file beside it. Only a
// complete write takes the file's place.
TEST_F(MemoryFiles, WriteKeepsTheOldFileUnlessItCompletes) {
    WriteFile("r.s", "old records\r\n");
    const std::string mapped = Out("WR r.s,3FFFF0,40000F");
    EXPECT_NE(mapped.find(Msg(msg::kBusAddressMapError)), std::string::npos) << mapped;
    EXPECT_EQ(mapped.find("Write r.s"), std::string::npos) << mapped;
    EXPECT_EQ(ReadFile("r.s"), "old records\r\n");

    sim_->injectFailure(zelsim::ZelFn::ReadMemory, ZEL_E_READ);
    const std::string out = Out("WR r.s,1000,10FF");
    EXPECT_EQ(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(ReadFile("r.s"), "old records\r\n");
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().rfind(".r.s.", 0), 0u) << "a work file is left: " << e.path();
    EXPECT_NE(Out("WR r.s,1000,10FF").find(Complete(0x1000, 0x10FF)), std::string::npos) << "one failure only";
    EXPECT_EQ(ReadFile("r.s").substr(0, 4), "S325");
}

// A pipe where a file is expected is refused at once with the file
// message, never waited on: nothing writes into it and nothing reads it.
TEST_F(MemoryFiles, APipeIsRefusedNotWaitedOn) {
    for (const char* name : {"fifo.s", "fifo"}) ASSERT_EQ(::mkfifo(name, 0600), 0);
    struct Case {
        const char* line;
        int message;
    } cases[] = {
        {"RD fifo.s", msg::kFileNotFound},           {"RD fifo,1000", msg::kFileNotFound},
        {"WR fifo,1000,10FF", msg::kCannotCreateFile}, {"WR fifo.s,1000,10FF", msg::kCannotCreateFile},
        {"<fifo", msg::kFileNotFound},               {">fifo", msg::kCannotCreateFile},
        {">>fifo", msg::kCannotCreateFile},
    };
    for (const Case& c : cases) {
        const std::string out = Out(c.line);
        EXPECT_NE(out.find(Msg(c.message)), std::string::npos) << c.line << ": " << out;
    }
    EXPECT_EQ(std::filesystem::status("fifo").type(), std::filesystem::file_type::fifo) << "not replaced";
}

// A binary image includes the end address; RD needs the load address.
TEST_F(MemoryFiles, BinaryRoundTripIncludesTheEndByte) {
    const std::vector<uint8_t> bytes = Pattern(0x401, 5);
    sim_->loadBytes(0x4000, bytes);
    std::string out = Out("WR image.bin,4000,4400");
    EXPECT_NE(out.find(Complete(0x4000, 0x4400)), std::string::npos) << out;
    EXPECT_EQ(ReadFile("image.bin"), std::string(bytes.begin(), bytes.end()));

    Clear(0x6000, 0x500);
    out = Out("RD image.bin,6000");
    EXPECT_NE(out.find(Complete(0x6000, 0x6400)), std::string::npos) << out;
    EXPECT_EQ(Bytes(0x6000, 0x401), bytes);
    EXPECT_EQ(Bytes(0x6401, 1), std::vector<uint8_t>{0});

    EXPECT_NE(Out("RD image.bin").find(Msg(msg::kBadFormat)), std::string::npos) << "no load address";
    EXPECT_NE(Out("RD image.bin,").find(Msg(msg::kBadFormat)), std::string::npos);
    EXPECT_NE(Out("RD image.bin,6000,1").find(Msg(msg::kBadFormat)), std::string::npos);
    EXPECT_NE(Out("RD missing.bin,6000").find(Msg(msg::kFileNotFound)), std::string::npos);
    EXPECT_NE(Out("RD").find(Msg(msg::kBadFormat)), std::string::npos);
}

// Files srec_cat wrote: 16-, 24- and 32-bit addresses, a header record, a
// count record, lower-case digits, and the offset behind the name. (srec_cat
// writes the end record only when it is given a start address; see
// ReadsSrecCatFilesThatEndWithTheirCount for the files it writes without.)
TEST_F(MemoryFiles, ReadsWhatSrecCatWrites) {
    const std::vector<uint8_t> bytes = Pattern(300, 11);
    WriteFile("data.bin", std::string(bytes.begin(), bytes.end()));
    struct Case {
        const char* form;
        uint32_t at;
    } cases[] = {{"-address-length=2", 0x1800}, {"-address-length=3", 0x21000}, {"-address-length=4", 0x3F0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        char command[256];
        std::snprintf(command, sizeof command,
                      "srec_cat data.bin -binary -offset 0x%X -execution-start-address=0x%X -o - -motorola %s"
                      " | tr 'A-F' 'a-f' > made.mx",
                      c.at, c.at, c.form);
        int status = -1;
        Shell(command, &status);
        ASSERT_EQ(status, 0);
        const std::string text = ReadFile("made.mx");
        ASSERT_EQ(text.substr(0, 2), "S0") << "srec_cat writes a header";
        ASSERT_NE(text.find_first_of("abcdef"), std::string::npos);

        Clear(c.at, 300);
        std::string out = Out("RD made.mx");
        EXPECT_NE(out.find(Complete(c.at, c.at + 299)), std::string::npos) << out;
        EXPECT_EQ(Bytes(c.at, 300), bytes);

        Clear(c.at, 300);
        Clear(c.at + 0x100, 300);
        out = Out("RD made.mx,100");
        EXPECT_NE(out.find(Complete(c.at + 0x100, c.at + 0x100 + 299)), std::string::npos) << out;
        EXPECT_EQ(Bytes(c.at + 0x100, 300), bytes);
    }
}

// srec_cat's own default: no start address, so no end record; the file
// ends with the count of its data records (S5, or S6 past 65535 records).
// The count vouches that every record arrived, and srec_info agrees with
// what RD puts into memory.
TEST_F(MemoryFiles, ReadsSrecCatFilesThatEndWithTheirCount) {
    struct Case {
        const char* generate;
        const char* countRecord;
        uint32_t first, last;
    } cases[] = {{"-generate 0x1000 0x1100 -constant 0x5A", "S5", 0x1000, 0x10FF},
                 {"-generate 0x100000 0x200010 -constant 0xA5 -obs=16", "S6", 0x100000, 0x20000F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generate);
        int status = -1;
        Shell(std::string("srec_cat ") + c.generate + " -o counted.s", &status);
        ASSERT_EQ(status, 0);
        const std::string text = ReadFile("counted.s");
        const size_t lastRecord = text.rfind('S');
        ASSERT_EQ(text.substr(lastRecord, 2), c.countRecord) << "srec_cat ends the file with its count";
        const std::string info = Shell("srec_info counted.s");
        char range[64];
        std::snprintf(range, sizeof range, "Data:   %04X - %04X", c.first, c.last);
        ASSERT_NE(info.find(range), std::string::npos) << info;

        const std::string out = Out("RD counted.s");
        EXPECT_NE(out.find(Complete(c.first, c.last)), std::string::npos) << out;
        EXPECT_EQ(out.find(Msg(msg::kBadFileFormat)), std::string::npos) << out;
        const std::vector<uint8_t> expected(c.last - c.first + 1, c.countRecord[1] == '5' ? 0x5A : 0xA5);
        EXPECT_EQ(Bytes(c.first, c.last - c.first + 1), expected);
    }
}

// What a damaged or strange file does: the message, and what reached
// memory before the read stopped.
TEST_F(MemoryFiles, ReadFailureTable) {
    const std::string good1 = "S10710000102030ED4\r\n";       // 01 02 03 0E at 1000
    const std::string good2 = "S1071004AABBCCDDD6\r\n";       // AA BB CC DD at 1004
    const std::string end = "S9030000FC\r\n";
    struct Case {
        const char* name;
        std::string file;
        int message;                 // -1: Complete
        std::vector<uint8_t> memory; // 1000..1007 afterwards
    } cases[] = {
        {"good", good1 + good2 + end, -1, {1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"bad checksum stops at that record", good1 + "S1071004AABBCCDDD7\r\n" + end, msg::kChecksumError, {1, 2, 3, 14, 0, 0, 0, 0}},
        {"a changed data digit", good1 + "S1071004AABBCCDED6\r\n" + end, msg::kChecksumError, {1, 2, 3, 14, 0, 0, 0, 0}},
        {"no end record", good1 + good2, msg::kBadFileFormat, {1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"S4", good1 + "S4071004AABBCCDDD6\r\n" + end, msg::kBadFileFormat, {1, 2, 3, 14, 0, 0, 0, 0}},
        {"a count record ends the file", good1 + good2 + "S5030002FA\r\n", -1, {1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"a 24-bit count record ends the file", good1 + good2 + "S604000002F9\r\n", -1,
         {1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"a count that does not match", good1 + good2 + "S5030003F9\r\n" + end, msg::kChecksumError,
         {1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"data after the count and no end record", good1 + "S5030001FB\r\n" + good2, msg::kBadFileFormat,
         {1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"a count record with data bytes", good1 + "S6071004AABBCCDDD6\r\n" + end, msg::kChecksumError,
         {1, 2, 3, 14, 0, 0, 0, 0}},
        {"a type that is no digit", good1 + "SX071004AABBCCDDD6\r\n" + end, msg::kChecksumError, {1, 2, 3, 14, 0, 0, 0, 0}},
        {"count too small", good1 + "S1021004E9\r\n" + end, msg::kChecksumError, {1, 2, 3, 14, 0, 0, 0, 0}},
        {"a letter that is no hex digit", good1 + "S1071004AABBCCGDD6\r\n" + end, msg::kBadFileFormat, {1, 2, 3, 14, 0, 0, 0, 0}},
        {"cut inside a record", good1 + "S1071004AABB", msg::kBadFileFormat, {1, 2, 3, 14, 0, 0, 0, 0}},
        {"lower-case digits", "S10710000102030ed4\r\nS1071004aabbccddd6\r\n" + end, -1,
         {1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"header, count and end records with data around", "S00600004844521B\r\n" + good1 + "S5030001FB\r\n" + good2 + end,
         -1, {1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}},
        {"the end record ends the read", good1 + end + good2, -1, {1, 2, 3, 14, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(0x1000, 8);
        WriteFile("t.s", c.file);
        const std::string out = Out("RD t.s");
        if (c.message < 0) {
            EXPECT_NE(out.find("Complete: 00001000-"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(Msg(c.message)), std::string::npos) << out;
            EXPECT_EQ(out.find("Complete"), std::string::npos) << out;
        }
        EXPECT_EQ(Bytes(0x1000, 8), c.memory);
    }
}

// A record that reaches past the map stops the read there: what lies in the
// map is written, the map error is reported, and nothing says "Complete".
TEST_F(MemoryFiles, ReadStopsAtAnUnmappedAddress) {
    // Four bytes at 3FFFFE: two inside RAM, two past the map's end.
    WriteFile("edge.s", "S10710000102030ED4\r\nS309003FFFFE1122334410\r\nS1071004AABBCCDDD6\r\nS9030000FC\r\n");
    Clear(0x1000, 8);
    Clear(0x3FFFFC, 4);
    const std::string out = Out("RD edge.s");
    EXPECT_NE(out.find(Msg(msg::kBusAddressMapError)), std::string::npos) << out;
    EXPECT_EQ(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(Bytes(0x3FFFFC, 4), (std::vector<uint8_t>{0, 0, 0x11, 0x22}));
    EXPECT_EQ(Bytes(0x1004, 4), std::vector<uint8_t>(4, 0)) << "the read stopped";
    EXPECT_EQ(Memory().MapStatus, 0) << "the error was reported, not left for the next run";

    // A binary image stops the same way at the end of RAM.
    WriteFile("edge.bin", std::string(8, '\x5A'));
    const std::string bin = Out("RD edge.bin,3FFFFC");
    EXPECT_NE(bin.find(Msg(msg::kBusAddressMapError)), std::string::npos) << bin;
    EXPECT_EQ(bin.find("Complete"), std::string::npos) << bin;
    EXPECT_EQ(Bytes(0x3FFFFC, 4), std::vector<uint8_t>(4, 0x5A));
}

// The kind of file: by its extension, else by its first lines.
TEST_F(MemoryFiles, KindByExtensionOrByItsLines) {
    const std::string srec = "S00600004844521B\r\nS10710000102030ED4\r\nS1071004AABBCCDDD6\r\nS9030000FC\r\n";
    // S-records under a name that does not say so.
    WriteFile("PROG.HEX", srec);
    Clear(0x1000, 8);
    EXPECT_NE(Out("RD PROG.HEX").find(Complete(0x1000, 0x1007)), std::string::npos);
    EXPECT_EQ(Bytes(0x1000, 8), (std::vector<uint8_t>{1, 2, 3, 14, 0xAA, 0xBB, 0xCC, 0xDD}));

    // The second line gives it away as an image: it needs its address, and
    // is then read byte for byte.
    const std::string image = "S1 is not\nall there is\nS\nS\n";
    WriteFile("notes.txt", image);
    EXPECT_NE(Out("RD notes.txt").find(Msg(msg::kBadFormat)), std::string::npos);
    EXPECT_NE(Out("RD notes.txt,5000").find(Complete(0x5000, 0x5000 + image.size() - 1)), std::string::npos);
    EXPECT_EQ(Bytes(0x5000, static_cast<uint32_t>(image.size())), std::vector<uint8_t>(image.begin(), image.end()));

    // ".s" in either case is S-records without looking; here it is not, and
    // the reader says so.
    WriteFile("Bad.S", image);
    EXPECT_NE(Out("RD Bad.S").find(Msg(msg::kBadFileFormat)), std::string::npos);

    // The name is opened as typed: "prog.s" is not "PROG.S".
    WriteFile("prog.s", srec);
    WriteFile("PROG.S", "garbage");
    Clear(0x1000, 8);
    EXPECT_NE(Out("RD prog.s").find(Complete(0x1000, 0x1007)), std::string::npos);

    // WR: "S" and "MX" write S-records, anything else an image.
    sim_->loadBytes(0x1000, {1, 2});
    for (const char* name : {"w.mx", "w.S", "w.srec", "w"}) {
        Out(std::string("WR ") + name + ",1000,1001");
        const bool records = ReadFile(name).rfind("S3", 0) == 0;
        EXPECT_EQ(records, std::string(name) == "w.mx" || std::string(name) == "w.S") << name;
    }
}

// A relative name is looked for in the PATH directory.
TEST_F(MemoryFiles, NamesFollowThePathDirectory) {
    std::filesystem::create_directory("fw");
    WriteFile("fw/app.s", "S10710000102030ED4\r\nS9030000FC\r\n");
    Out("PATH fw");
    Clear(0x1000, 4);
    EXPECT_NE(Out("RD app.s").find(Complete(0x1000, 0x1003)), std::string::npos);
    Out("WR copy.bin,1000,1003");
    EXPECT_EQ(ReadFile("fw/copy.bin"), std::string("\x01\x02\x03\x0E", 4));
}

// Esc in the middle of a long read: the records read so far stay in memory,
// the rest does not arrive, and the line says "Cancel".
class EscHost : public HeadlessHost {
public:
    int flushes = 0;
    int escAt = -1;

protected:
    void FlushScreen() override {
        if (escAt >= 0 && ++flushes == escAt) {
            Runtime().InputChar = 27;
            services().tick += 1000;  // the key poll looks again
        }
    }
};

class MemoryFilesEsc : public SimulatedTarget {};

TEST_F(MemoryFilesEsc, EscCancelsALongRead) {
    EscHost host;
    Input().SharedTextBuffer = "";
    ASSERT_TRUE(host.Start([] { InterpreterEntry(); }));

    // 64 KB in 2048 records.
    const std::vector<uint8_t> bytes = Pattern(0x10000, 1);
    WriteFile("big.bin", std::string(bytes.begin(), bytes.end()));
    std::system("srec_cat big.bin -binary -offset 0x100000 -execution-start-address=0 -o big.s -motorola"
                " > /dev/null 2>&1");
    ASSERT_TRUE(std::filesystem::exists("big.s"));

    host.escAt = 20;
    const std::string before = RingText();
    TypeLine(host, "RD big.s");
    // The key poll gives the host a turn as a busy wait; the host's timer
    // goes on giving the engine time until it is back at the prompt.
    for (int i = 0; i < 100 && Runtime().InterpreterWait != kWaitInput; ++i) host.ProcessInput();
    ASSERT_EQ(Runtime().InterpreterWait, kWaitInput);
    const std::string out = RingText().substr(before.size());
    EXPECT_NE(out.find("Cancel"), std::string::npos) << out;
    EXPECT_EQ(out.find("Complete"), std::string::npos) << out;
    const std::vector<uint8_t> start = sim_->readBytes(0x100000, 32);
    EXPECT_EQ(start, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 32)) << "the first records arrived";
    EXPECT_EQ(sim_->readBytes(0x10FFE0, 32), std::vector<uint8_t>(32, 0)) << "the last ones did not";
    // The engine takes commands again.
    EXPECT_NE(TypeLine(host, "RD big.s").find(Complete(0x100000, 0x10FFFF)), std::string::npos);
    EXPECT_EQ(sim_->readBytes(0x100000, 0x10000), bytes);

    host.Shutdown();
}

}  // namespace
}  // namespace orv::testing
