// The evaluator over a small program held in the symbol store: globals of
// every base type, arrays, a structure with bit fields and a nested
// structure, a class with a base, pointers, a function, locals with
// shadowing in a nested block and register variables, read through a fake
// target that records every write.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/interp/interp_state.h"
#include "engine/session.h"
#include "engine/session_state.h"
#include "program/expr/expr_defines.h"
#include "program/expr/expr_numeric.h"
#include "program/expr/expr_source_position.h"
#include "program/expr/expr_target.h"
#include "program/expr/expr_values.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_store.h"
#include "program/symbols/type_records.h"
#include "tests/program/symbol_test_support.h"
#include "tests/support/fake_target.h"

namespace orv {
namespace {

// Memory and registers of the fake target; writes are logged as
// "b1000=ff" (byte), "h" half, "w" word, "d" double, "r20=5" register.
class FakeTarget : public testing_support::FakeTargetMemory {
public:
    // Holds the writes in the order they happen, separated by blanks. Tests compare the whole
    // string, so an extra, missing or reordered write fails.
    std::string log;

    // The hex setting stays on for both numbers, so a register number is logged in hex as well:
    // setting register 20 to 5 gives r14=5.
    void Log(char kind, uint32_t a, uint64_t v) {
        std::ostringstream s;
        s << (log.empty() ? "" : " ") << kind << std::hex << a << '=' << v;
        log += s.str();
    }
    // Each override changes the fake memory before it logs, and the letter records the access
    // width, so a word written as two halves would not pass for one word.
    void WriteByte(uint32_t a, uint8_t v) override { Put(a, v, 1), Log('b', a, v); }
    void WriteHalf(uint32_t a, uint16_t v) override { Put(a, v, 2), Log('h', a, v); }
    void WriteWord(uint32_t a, uint32_t v) override { Put(a, v, 4), Log('w', a, v); }
    // The bits are stored as two words, low word at the lower address, but logged as one entry:
    // 1.5 at 0x1010 appears as d1010=3ff8000000000000.
    void WriteDouble(uint32_t a, double v) override {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Put(a, static_cast<uint32_t>(bits), 4), Put(a + 4, static_cast<uint32_t>(bits >> 32), 4);
        Log('d', a, bits);
    }
    void SetRegisterValue(int i, uint32_t v) override {
        regs[i] = v;
        Log('r', static_cast<uint32_t>(i), v);
    }
    std::map<int, uint32_t> slots;  // registers a called function saved
    // A result of 0 means that no frame saved the register, so a write goes to the register
    // itself; otherwise the result is the address of the saved copy.
    uint32_t FrameRegisterSlot(int r) override { return slots.count(r) ? slots[r] : 0; }
};

// Type indexes filled in by SetUp, kept so that globals, scope records and expected results can
// refer to the same records.
struct Types {
    TypeIndex point, flags, rec, recPtr, arr4, text8, row3, mat23, base, derived, func, u32;
};

// Appends the value low byte first, so 0x1234 becomes the bytes 34 12 00 00.
void U32(std::vector<uint8_t>& r, uint32_t v) {
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The length takes one byte, so a name may have at most 255 characters.
void Name(std::vector<uint8_t>& r, const std::string& n) {
    r.push_back(kLeafName);
    r.push_back(static_cast<uint8_t>(n.size()));
    r.insert(r.end(), n.begin(), n.end());
}

// A structure or class record in the interleaved (DWARF) layout. A member
// with width 0 is plain; tag 0xA1 makes a base-class entry.
struct Member {
    std::string name;
    TypeIndex type;
    int offset;
    int width = 0, position = 0;
    uint8_t tag = kEntryType;
};
// Builds the bytes in the order kind, size, member count, tag name, then one entry per member, and
// returns the index of the appended record. The order of the pushes is the record format, so
// moving one breaks the reading of what follows.
TypeIndex Aggregate(uint8_t kind, uint32_t size, const std::string& tag, const std::vector<Member>& members) {
    std::vector<uint8_t> r{kind};
    uint8_t leaf[8];
    const size_t n = SizeLeafWrite(leaf, size);
    r.insert(r.end(), leaf, leaf + n);
    // The count is a single byte, which limits a record to 255 members.
    r.push_back(static_cast<uint8_t>(members.size()));
    Name(r, tag);
    for (const Member& m : members) {
        r.push_back(m.tag);
        U32(r, m.type);
        Name(r, m.name);
        // A nonzero width selects the bit-field form, which ends in the width and position bytes;
        // a plain member has just its offset there.
        if (m.width) {
            r.push_back(kOffsetBitField);
            // Offset 0 is left out altogether: c_high is written as 5, 3, whereas s_low puts a
            // leaf byte and the four bytes of offset 2 before its 4, 0.
            if (m.offset) {
                r.push_back(kLeafI32);
                U32(r, static_cast<uint32_t>(m.offset));
            }
            r.push_back(static_cast<uint8_t>(m.width));
            r.push_back(static_cast<uint8_t>(m.position));
        } else {
            const size_t k = NumberLeafWrite(leaf, m.offset);
            r.insert(r.end(), leaf, leaf + k);
        }
    }
    return TypeRecordAppend(r);
}

// The element may itself be an array, which is how the matrix is made: two elements of a type that
// is three shorts.
TypeIndex Array(uint32_t count, TypeIndex element) {
    std::vector<uint8_t> r{kRecArray};
    uint8_t leaf[8];
    const size_t n = SizeLeafWrite(leaf, count);  // DWARF: the element count
    r.insert(r.end(), leaf, leaf + n);
    r.push_back(kEntryType);
    U32(r, element);
    return TypeRecordAppend(r);
}

// Returns void because the ASSERT macros need that. A failed ASSERT leaves just this helper, so
// SetUp carries on with the next record.
void Scope(uint16_t kind, int32_t location, int32_t type, int32_t extent, const char* name) {
    ScopeRecord r;
    r.Kind = kind;
    r.Location = location;
    r.Type = type;
    r.Extent = extent;
    // A record without a name, as the blocks have, gets handle 1 instead of an entry from the name
    // pool.
    r.Name = name ? TextToNameHandle(name) : 1;
    ASSERT_EQ(AddScopeRecord(r), 0);
}

constexpr uint32_t kPc = 0x130;      // inside the nested block of main
// Inside main but before 0x120, where the nested block starts, so the outer shadow is the visible
// one.
constexpr uint32_t kMainOuter = 0x110;
constexpr uint32_t kHelper = 0x190;
constexpr uint32_t kMethod = 0x1D0;
// Marks a column that a row does not check. It lies outside the 32-bit range, so it cannot equal a
// real type, kind or location.
constexpr int64_t kAny = LLONG_MIN;

// SetUp builds types first, then the globals and scopes that refer to them, and last the memory
// contents. The addresses in the globals table, the frame offsets in the scope records and the Put
// calls must agree, since the expected results rest on all three.
class TypedExpr : public ::testing::Test {
protected:
    void SetUp() override {
        SymbolStoreCreate(4);
        SymbolState& st = Symbols();
        st.DebugFormat = 1;
        st.StripUnderscore = 1;
        st.CodeStart = 0x100;
        st.CodeSize = 0x100;
        // The stack walk's part: every function's frame lies at 0x8000.
        st.InnermostBlockOf = [](uint32_t codeAddress) {
            // Locals are addressed from the frame base, so it must be known before one is read: n
            // at offset -4 then lies at 0x7FFC.
            Symbols().FrameBase = 0x8000;
            Symbols().FrameBaseKnown = true;
            return FunctionScopeOf(codeAddress);
        };
        // The session keeps a plain pointer to the fixture's target, which therefore has to
        // outlive the session's use of it.
        S().expr.TargetAccess = &target_;

        t_.point = Aggregate(kRecStruct, 8, "point", {{"x", kBaseInt, 0}, {"y", kBaseInt, 4}});
        // The last two numbers are width and position, counted from the low bit: c_high has width
        // 5 at position 3 and fills bits 3 to 7 of byte 0, just above c_low.
        t_.flags = Aggregate(kRecStruct, 8, "flags",
                             {{"c_low", kBaseUChar, 0, 3, 0},
                              {"c_high", kBaseUChar, 0, 5, 3},
                              {"s_low", kBaseUShort, 2, 4, 0},
                              {"s_mid", kBaseUShort, 2, 9, 4},
                              {"i_sign", kBaseInt, 4, 5, 0},
                              {"i_wide", kBaseUInt, 4, 20, 5}});
        // The pointer to the structure is made first so that the structure
        // can name it: the next record gets the following index.
        t_.recPtr = PointerTypeMake(kFirstRecordType + Symbols().TypeCount + 1, 's');
        t_.rec = Aggregate(kRecStruct, 28, "rec",
                           {{"tag", kBaseChar, 0},
                            {"count", kBaseShort, 2},
                            {"value", kBaseInt, 4},
                            {"bits", t_.flags, 8},
                            {"pos", t_.point, 16},
                            {"next", t_.recPtr, 24}});
        // Confirms the index guessed for the pointer. A record added between the two calls would
        // make next point to another type.
        ASSERT_EQ(t_.rec, t_.recPtr + 1);
        t_.arr4 = Array(4, kBaseInt);
        t_.text8 = Array(8, kBaseChar);
        t_.row3 = Array(3, kBaseShort);
        t_.mat23 = Array(2, t_.row3);
        t_.base = Aggregate(kRecClass, 4, "Base", {{"b", kBaseInt, 0}});
        // The base class is an entry without a name at offset 0, so finding b in a Derived object
        // means searching the base entry, while d follows at offset 4.
        t_.derived = Aggregate(kRecClass, 8, "Derived", {{"", t_.base, 0, 0, 0, kEntryBase}, {"d", kBaseInt, 4}});
        std::vector<uint8_t> fn{kRecFunction, 0x80, kEntryType};
        U32(fn, kBaseInt);
        t_.func = TypeRecordAppend(fn);
        // An alias of unsigned int must keep its signedness: g_u32>-1 compares 7 with 0xFFFFFFFF
        // and gives 0.
        std::vector<uint8_t> alias{kRecAlias};
        U32(alias, kBaseUInt);
        t_.u32 = TypeRecordAppend(alias);
        const TypeIndex derivedPtr = PointerTypeMake(t_.derived, 's');

        // A base type combined with 0x20 serves as a pointer to that type, as in g_ip, whose
        // dereference gives an int. The pointer to rec uses the record made above.
        struct Global {
            const char* name;
            uint32_t address;
            TypeIndex type;
        } globals[] = {
            {"g_char", 0x1000, kBaseChar},    {"g_uchar", 0x1001, kBaseUChar},  {"g_short", 0x1002, kBaseShort},
            {"g_int", 0x1004, kBaseInt},      {"g_uint", 0x1008, kBaseUInt},    {"g_float", 0x100C, kBaseFloat},
            {"g_double", 0x1010, kBaseDouble}, {"g_bool", 0x1018, kBaseBool},   {"g_u32", 0x101C, t_.u32},
            {"g_arr", 0x1020, t_.arr4},       {"g_text", 0x1030, t_.text8},     {"g_rec", 0x1040, t_.rec},
            {"g_ip", 0x1080, kBaseInt | 0x20}, {"g_vp", 0x1084, kBaseVoid | 0x20}, {"g_cp", 0x1088, kBaseChar | 0x20},
            {"g_rp", 0x108C, t_.recPtr},      {"g_vp2", 0x1090, kBaseVoid | 0x20}, {"g_derived", 0x10A0, t_.derived},
            {"g_mat", 0x10B0, t_.mat23},      {"func", 0x140, t_.func},
        };
        for (const Global& g : globals) ASSERT_EQ(AddGlobalSymbol(g.name, g.address, g.type), 0);
        // Runs after the last global has been added, so that the index covers them all.
        SymbolIndexUpdate();

        Scope(kScopeFile, 0x100, 0, 0x100, "main.c");
        Scope(kScopeStatic, 0x10C0, kBaseInt, 0, "s_count");
        // A variable record does not name its block; it follows the block's record. Moving a line
        // here therefore moves the variable to another block. The extent is a length, so main
        // covers 0x100 to 0x17F.
        Scope(kScopeBlock, 0x100, 0, 0x80, nullptr);  // main
        Scope(kScopeLocal, -4, kBaseInt, 0, "n");
        Scope(kScopeLocal, -8, kBaseInt, 0, "shadow");
        // For a register variable the location is the register number, not a frame offset.
        Scope(kScopeRegister, 20, kBaseInt, 0, "r");
        Scope(kScopeRegister, 21, kBaseChar, 0, "rc");
        // Covers 0x120 to 0x13F, which includes kPc. Its own shadow at -12 hides the one at -8, so
        // the same name reads 2 here and 1 in the outer block.
        Scope(kScopeBlock, 0x120, 0, 0x20, nullptr);  // nested block of main
        Scope(kScopeLocal, -12, kBaseInt, 0, "shadow");
        Scope(kScopeBlock, 0x180, 0, 0x40, nullptr);  // helper
        // The row n+only_here, evaluated in helper, expects 9+55=64, so main's n must also be
        // found from here.
        Scope(kScopeLocal, -16, kBaseInt, 0, "only_here");
        Scope(kScopeBlock, 0x1C0, 0, 0x40, nullptr);  // a method of Derived
        // The frame slot 0x7FEC holds 0x10A0, the address of g_derived. Through it the bare names
        // d and b resolve in the method, and d+b gives 22+11=33.
        Scope(kScopeLocal, -20, static_cast<int32_t>(derivedPtr), 0, "this");

        FakeTarget& m = target_;
        // The same byte under a signed and an unsigned type shows the widening: g_char reads as -1
        // and g_uchar as 255.
        m.Put(0x1000, 0xFF, 1);
        m.Put(0x1001, 0xFF, 1);
        m.Put(0x1002, 0xFFFE, 2);
        m.Put(0x1004, 100, 4);
        // The top bit is set, so a signed shift or comparison would show: g_uint>>31 must give 1,
        // not -1.
        m.Put(0x1008, 0x80000000, 4);
        m.Put(0x100C, 0x3FC00000, 4);  // 1.5f
        double d = -2.25;
        uint64_t bits;
        // Copies the bits of the double unchanged so that they can be stored as two words, low
        // word first.
        std::memcpy(&bits, &d, 8);
        m.Put(0x1010, static_cast<uint32_t>(bits), 4);
        m.Put(0x1014, static_cast<uint32_t>(bits >> 32), 4);
        m.Put(0x1018, 1, 1);
        m.Put(0x101C, 7, 4);
        for (uint32_t i = 0; i < 4; ++i) m.Put(0x1020 + 4 * i, 10 * (i + 1), 4);
        // Spells abc, lowest byte first, and leaves the fourth byte 0.
        m.Put(0x1030, 'a' | 'b' << 8 | 'c' << 16, 4);
        m.Put(0x1040, 'r', 1);
        m.Put(0x1042, 3, 2);
        m.Put(0x1044, static_cast<uint32_t>(-5), 4);
        // 5 + 136 makes the byte 0x8D. Writing 3 to c_high must keep the low three bits and give
        // 0x1D; writing 9 to c_low keeps just 9&7=1 and gives 0x89.
        m.Put(0x1048, 5 | 17 << 3, 1);                       // c_low 5, c_high 17
        // The half word is 0x12C9. Setting s_mid to 0x1FF must keep the 9 in the low four bits,
        // hence 0x1FF9.
        m.Put(0x104A, 9 | 300 << 4, 2);                      // s_low 9, s_mid 300
        // i_sign holds 0x1D, which is -3 in five bits, and the whole word is 0x1579BDD. Setting
        // i_sign to -1 changes just those five bits and gives 0x1579BDF.
        m.Put(0x104C, (0x1Fu & static_cast<uint32_t>(-3)) | 0xABCDEu << 5, 4);  // i_sign -3, i_wide 0xABCDE
        m.Put(0x1050, 1, 4);
        m.Put(0x1054, 2, 4);
        m.Put(0x1058, 0x1040, 4);  // next: itself
        // Points to the second element, so that steps both ways stay inside the array: g_ip[1] is
        // 30 and *(g_ip-1) is 10.
        m.Put(0x1080, 0x1024, 4);
        m.Put(0x1084, 0x1020, 4);
        m.Put(0x1088, 0x1030, 4);
        m.Put(0x108C, 0x1040, 4);
        // Eight bytes past g_vp. The difference of the two void pointers is expected to be 8, so
        // they count in single bytes.
        m.Put(0x1090, 0x1028, 4);
        m.Put(0x10A0, 11, 4);
        m.Put(0x10A4, 22, 4);
        // Rows lie one after the other: g_mat[1][2] is at 0x10B0 + 6 + 4 = 0x10BA and holds 6.
        for (uint32_t i = 0; i < 6; ++i) m.Put(0x10B0 + 2 * i, i + 1, 2);
        m.Put(0x10C0, 77, 4);
        // The next five words are the frame below 0x8000: n, the outer shadow, the inner shadow,
        // only_here and this.
        m.Put(0x7FFC, 9, 4);
        m.Put(0x7FF8, 1, 4);
        m.Put(0x7FF4, 2, 4);
        m.Put(0x7FF0, 55, 4);
        m.Put(0x7FEC, 0x10A0, 4);
        m.regs[3] = 0x7F00;
        m.regs[20] = 0x1234;
        // Wider than a char on purpose: reading rc takes the low byte 0xFF as -1, and writing 0x41
        // must keep the upper bits and give 0x141.
        m.regs[21] = 0x1FF;
        m.regs[32] = kPc;

        // Each entry is a name, a blank and its replacement. The replacement of twice contains
        // ten, which is not expanded again, so twice fails with error 1.
        DefineTable() = {"ten 10", "twice ten*2", "alias g_int"};
    }

    FakeTarget target_;
    Types t_{};
    // Declared after the target, so it is destroyed first, while the object its pointer refers to
    // still exists.
    SessionScope session_;
};

// The columns from type on may be left out. Those set to kAny are skipped, but the default value
// and the default empty write log are still checked.
struct Row {
    int mode;           // 0 numeric argument, 2 typed, 3 typed with assignment
    int radix;
    uint32_t scope;     // 0: the program counter
    std::string text;
    int error;
    uint32_t value = 0;
    int64_t type = kAny;
    int64_t kind = kAny;
    // Its meaning depends on the kind: an address for globals and statics, a frame offset for
    // locals, a register number for register variables.
    int64_t location = kAny;
    // Compared for failed rows as well, so an empty text there proves that a refused assignment
    // wrote nothing.
    std::string writes = "";
};

TEST_F(TypedExpr, TableOfExpressions) {
    // Short names keep the table narrow. They are 64 bits wide like the columns, which also have
    // to hold kAny.
    const int64_t untyped = kTypeUntyped, i = kBaseInt, c = kBaseChar, s = kBaseShort, us = kBaseUShort;
    const int64_t arr = t_.arr4;
    // Both operands of && and both arms of ?: are evaluated. Thus 1?(g_int=5):(g_short=6) writes
    // twice, the short first, although the result is 5. Division in typed mode follows the operand
    // types: -7/2 is -3, while 0xFFFFFFF9/2 is unsigned.
    const std::vector<Row> rows = {
        // Numeric mode: literals, radix prefixes, names as addresses, registers.
        {0, 16, 0, "10", 0, 0x10},
        {0, 10, 0, "10", 0, 10},
        {0, 10, 0, "$10", 0, 16},
        {0, 16, 0, "@101", 0, 5},
        {0, 16, 0, "\\17", 0, 15},
        {0, 16, 0, "_10", 0, 10},
        {0, 16, 0, "ff", 0, 0xFF},
        {0, 10, 0, "ff", 1},
        {0, 16, 0, "g_int+10", 0, 0x1014},
        {0, 16, 0, "*g_int", 0, 100},
        {0, 16, 0, "*1004", 0, 100},
        {0, 16, 0, "n", 0, 0x7FFC},
        {0, 16, 0, "shadow", 0, 0x7FF4},
        {0, 16, 0, "_R20", 0, 0x1234},
        {0, 16, 0, "_pc", 0, kPc},
        {0, 16, 0, "_sp", 0, 0x7F00},
        {0, 16, 0, "-1<1", 0, 0},
        {0, 16, 0, "VAL(g_int)+1", 0, 101},
        {0, 16, 0, "VAL(g_char)", 0, 0xFFFFFFFF},
        {0, 16, 0, "VAL(g_rec.bits.i_wide)", 0, 0xABCDE},
        {0, 16, 0, "VAL(g_ip)", 1},
        {0, 16, 0, "VAL(ten)", 1},
        {0, 16, 0, "ten", 1},
        {0, 16, 0, "g_int=1", -2},
        {0, 16, 0, "g_int+=1", 1},
        {0, 16, 0, "g_int.x", 1},
        {0, 16, 0, "1?2:3", 1},
        // Typed literals and operators.
        {2, 16, 0, "010", 0, 8, untyped, 0},
        {2, 16, 0, "0x10", 0, 16},
        {2, 16, 0, "0X10", 0, 16},
        {2, 16, 0, "10L", 0, 10, kTypeInt},
        // A digit octal does not have: a wrong number, not a name.
        {2, 16, 0, "09", kExprBadNumber},
        {2, 16, 0, "10U", kExprBadNumber},
        {2, 16, 0, "ff", 1},
        {2, 16, 0, "'ab'", 0, 0x6162},
        {2, 16, 0, "'\\x41'+'\\101'", 0, 130},
        {2, 16, 0, "1+2*3", 0, 7},
        {2, 16, 0, "(1+2)*3", 0, 9},
        {2, 16, 0, "8-2-1", 0, 5},
        {2, 16, 0, "2*~0", 0, 0xFFFFFFFE},
        {2, 16, 0, "2*+3", 0, 6},
        {2, 16, 0, "2*-3", 0, 0xFFFFFFFA},
        {2, 16, 0, "1|2^3&4", 0, 3},
        {2, 16, 0, "1<<4+1", 0, 32},
        {2, 16, 0, "-7/2", 0, 0xFFFFFFFD, kTypeInt},
        {2, 16, 0, "-7%2", 0, 0xFFFFFFFF},
        {2, 16, 0, "0xFFFFFFF9/2", 0, 0x7FFFFFFC, kTypeUnsignedInt},
        {2, 16, 0, "7/0", 0, 0},
        {2, 16, 0, "7%0", 0, 0},
        {2, 16, 0, "0x80000000>>31", 0, 1},
        {2, 16, 0, "-1>>28", 0, 0xFFFFFFFF, kTypeInt},
        {2, 16, 0, "g_uint>>31", 0, 1, kTypeUnsignedInt},
        {2, 16, 0, "g_short>>1", 0, 0xFFFFFFFF, kTypeInt},
        {2, 16, 0, "g_uchar*2", 0, 0x1FE, kTypeInt},
        {2, 16, 0, "g_short/2", 0, 0xFFFFFFFF},
        {2, 16, 0, "g_uchar<-1", 0, 0},
        {2, 16, 0, "g_uint/-1", 0, 0},
        {2, 16, 0, "(-0x7FFFFFFF-1)/-1", 0, 0x80000000},
        {2, 16, 0, "1,2", 0, 2},
        {2, 16, 0, "1?2:3?4:5", 0, 4},  // groups as (1?2:3)?4:5
        {2, 16, 0, "0?g_int:g_short", 0, 0xFFFFFFFE, s, 0},
        // Signed and unsigned comparisons.
        {2, 16, 0, "g_char<0", 0, 1, kTypeInt, 0},
        {2, 16, 0, "0>g_char", 0, 1},
        {2, 16, 0, "g_uchar<0", 0, 0},
        {2, 16, 0, "g_uint>1", 0, 1},
        {2, 16, 0, "g_int>-1", 0, 1},
        {2, 16, 0, "g_u32>-1", 0, 0},
        {2, 16, 0, "g_ip==g_ip", 0, 1},
        // Names by scope.
        {2, 16, 0, "n", 0, 9, i, kScopeLocal, -4},
        {2, 16, 0, "shadow", 0, 2, i, kScopeLocal, -12},
        {2, 16, kMainOuter, "shadow", 0, 1, i, kScopeLocal, -8},
        {2, 16, kHelper, "only_here", 0, 55, i, kScopeLocal, -16},
        {2, 16, kHelper, "n+only_here", 0, 64},
        {2, 16, 0, "s_count", 0, 77, i, kScopeStatic, 0x10C0},
        {2, 16, 0, "g_int", 0, 100, i, kScopeGlobal, 0x1004},
        {2, 16, 0, "r", 0, 0x1234, i, kScopeRegister, 20},
        {2, 16, 0, "rc", 0, 0xFFFFFFFF, c, kScopeRegister, 21},
        {2, 16, kMethod, "d+b", 0, 33},
        {2, 16, 0, "func", -3},
        {2, 16, 0, "func(1)", 1},
        {2, 16, 0, "nothere", 1},
        {2, 16, 0, "ten+1", 0, 11},
        {2, 16, 0, "alias", 0, 100},
        {2, 16, 0, "twice", 1},
        // Registers.
        {2, 16, 0, "_R20", 0, 0x1234, kTypeUnsignedInt, 0},
        {2, 16, 0, "_PC", 0, kPc},
        // Dereference, subscripts, members.
        {2, 16, 0, "*g_ip", 0, 20, i, kScopeGlobal, 0x1024},
        {2, 16, 0, "g_arr[2]", 0, 30, i, kScopeGlobal, 0x1028},
        {2, 16, 0, "g_arr", 0, 0x1020, arr, kScopeGlobal, 0x1020},
        {2, 16, 0, "g_ip[1]", 0, 30},
        {2, 16, 0, "*(g_ip-1)", 0, 10},
        {2, 16, 0, "g_mat[1][2]", 0, 6, s, kScopeGlobal, 0x10BA},
        {2, 16, 0, "g_rec.count", 0, 3, s, kScopeGlobal, 0x1042},
        {2, 16, 0, "g_rec.pos.y", 0, 2, i, kScopeGlobal, 0x1054},
        {2, 16, 0, "g_rp->value", 0, 0xFFFFFFFB},
        {2, 16, 0, "g_rp->next->tag", 0, 'r'},
        {2, 16, 0, "(*g_rp).count", 0, 3},
        {2, 16, 0, "g_rec.bits.c_low", 0, 5},
        {2, 16, 0, "g_rec.bits.c_high", 0, 17},
        {2, 16, 0, "g_rec.bits.s_low", 0, 9},
        {2, 16, 0, "g_rec.bits.s_mid", 0, 300, us, kScopeGlobal, 0x104A},
        {2, 16, 0, "g_rec.bits.i_sign", 0, 0xFFFFFFFD},
        {2, 16, 0, "g_derived.b", 0, 11},
        {2, 16, 0, "g_derived.d", 0, 22, i, kScopeGlobal, 0x10A4},
        {2, 16, 0, "g_rec.nothere", 1},
        {2, 16, 0, "g_int[0]", 1},
        {2, 16, 0, "*0x1004", 1},
        // Pointer arithmetic.
        {2, 16, 0, "g_arr+1", 0, 0x1024, kAny, 0},
        {2, 16, 0, "*(g_arr+1)", 0, 20},
        {2, 16, 0, "g_ip-(int *)0x101C", 0, 2, kTypeInt, 0},
        {2, 16, 0, "g_cp+1", 0, 0x1031},
        {2, 16, 0, "*(g_cp+1)", 0, 'b'},
        {2, 16, 0, "g_vp2-g_vp", 0, 8, kTypeInt},
        {2, 16, 0, "g_rp+1", 0, 0x1040 + 28, static_cast<int64_t>(t_.recPtr), 0},
        // Casts.
        {2, 16, 0, "(int)g_float", 0, 0x3FC00000, i, kScopeGlobal, 0x100C},
        {2, 16, 0, "(char *)g_text", 0, 0x1030, kAny, 0},
        {2, 16, 0, "*((char *)g_text+2)", 0, 'c'},
        {2, 16, 0, "(int)g_rec", 1},
        {2, 16, 0, "*(int *)0x1004", 0, 100},
        {2, 16, 0, "(unsigned char)g_char", 0, 0xFF, kBaseUChar},
        {2, 16, 0, "(signed char)g_uchar", 0, 0xFFFFFFFF, c},
        {2, 16, 0, "(unsigned short)g_int", 0, 100, us},
        {2, 16, 0, "(short)0x12345", 0, 0x2345, s, 0},
        {2, 16, 0, "(char)0x1FF", 0, 0xFFFFFFFF, c, 0},
        {2, 16, 0, "(float)1", 1},
        {2, 16, 0, "((struct rec *)0x1040)->count", 0, 3},
        {2, 16, 0, "(struct nothere *)0", 1},
        // sizeof.
        {2, 16, 0, "sizeof g_int", 0, 4, kTypeUnsignedInt, 0},
        {2, 16, 0, "SIZEOF(g_int)", 0, 4},
        {2, 16, 0, "sizeof(int *)", 0, 4},
        {2, 16, 0, "SIZEOF 5", 0, 2},
        {2, 16, 0, "sizeof g_rec", 0, 28},
        {2, 16, 0, "sizeof(struct rec)", 0, 28},
        {2, 16, 0, "sizeof g_arr", 0, 16},
        {2, 16, 0, "sizeof(unsigned short)", 0, 2},
        {2, 16, 0, "sizeofx", 1},
        // Assignment refused in the read-only mode: nothing is written.
        {2, 16, 0, "g_int=5", -2},
        {2, 16, 0, "g_int+=1", -2},
        {2, 16, 0, "g_int++", -2},
        {2, 16, 0, "--g_int", -2},
        {2, 16, 0, "0&&(g_int=1)", -2},
        // Assignment: every width, bit fields, registers, no short-circuit.
        {3, 16, 0, "g_int=5", 0, 5, i, kScopeGlobal, 0x1004, "w1004=5"},
        {3, 16, 0, "g_char=0x1FF", 0, 0xFFFFFFFF, c, kAny, kAny, "b1000=ff"},
        {3, 16, 0, "g_uchar=0x1FF", 0, 0xFF, kAny, kAny, kAny, "b1001=ff"},
        {3, 16, 0, "g_short=0x18000", 0, 0xFFFF8000, kAny, kAny, kAny, "h1002=8000"},
        {3, 16, 0, "g_u32=9", 0, 9, kAny, kAny, kAny, "w101c=9"},
        {3, 16, 0, "g_int=g_short=3", 0, 3, kAny, kAny, kAny, "h1002=3 w1004=3"},
        {3, 16, 0, "g_int*=2", 0, 200, i, 0, kAny, "w1004=c8"},
        {3, 16, 0, "++g_int", 0, 101, kAny, 0, kAny, "w1004=65"},
        {3, 16, 0, "g_int++", 0, 100, kAny, 0, kAny, "w1004=65"},
        {3, 16, 0, "g_int--+1", 0, 101, kAny, 0, kAny, "w1004=63"},
        {3, 16, 0, "g_ip+=1", 0, 0x1028, kAny, kScopeGlobal, 0x1080, "w1080=1028"},
        {3, 16, 0, "g_ip++", 0, 0x1024, kAny, kAny, kAny, "w1080=1028"},
        {3, 16, 0, "0&&(g_int=1)", 0, 0, kAny, kAny, kAny, "w1004=1"},
        {3, 16, 0, "1?(g_int=5):(g_short=6)", 0, 5, kAny, 0, kAny, "h1002=6 w1004=5"},
        {3, 16, 0, "g_rec.bits.c_high=3", 0, 3, kAny, kAny, kAny, "b1048=1d"},
        {3, 16, 0, "g_rec.bits.c_low=9", 0, 1, kAny, kAny, kAny, "b1048=89"},
        {3, 16, 0, "g_rec.bits.s_mid=0x1ff", 0, 0x1FF, kAny, kAny, kAny, "h104a=1ff9"},
        {3, 16, 0, "g_rec.bits.i_sign=-1", 0, 0xFFFFFFFF, kAny, kAny, kAny, "w104c=1579bdf"},
        {3, 16, 0, "g_rec.bits.i_wide=1", 0, 1, kAny, kAny, kAny, "w104c=3d"},
        {3, 16, 0, "r=5", 0, 5, kAny, kScopeRegister, 20, "r14=5"},
        {3, 16, 0, "rc=0x41", 0, 0x41, kAny, kAny, kAny, "r15=141"},
        {3, 16, 0, "n=3", 0, 3, kAny, kAny, kAny, "w7ffc=3"},
        {3, 16, 0, "shadow=4", 0, 4, kAny, kAny, kAny, "w7ff4=4"},
        {3, 16, 0, "g_float=2.5", 0, 0, kAny, kAny, kAny, "w100c=40200000"},
        {3, 16, 0, "g_double=g_float", 0, 0, kAny, kAny, kAny, "d1010=3ff8000000000000"},
        {3, 16, 0, "g_float=g_int", 1},
        {3, 16, 0, "g_float=2.5x", 1},
        {3, 16, 0, "_R20=1", 1},
        {3, 16, 0, "g_arr=1", 1},
        {3, 16, 0, "5=1", 1},
        {3, 16, 0, "(g_int)=7", 0, 7, kAny, kAny, kAny, "w1004=7"},
        // Nesting: deep texts stop with error 1 instead of exhausting the stack.
        {2, 16, 0, std::string(40, '(') + "1" + std::string(40, ')'), 0, 1},
        {2, 16, 0, std::string(150, '(') + "1" + std::string(150, ')'), 1},
        {0, 16, 0, std::string(150, '-') + "1", 1},
    };
    // Rows with assignments change the target, so a copy of its first state is restored before
    // each row; this makes the rows independent of their order.
    const FakeTarget initial = target_;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        target_.memory = initial.memory;
        std::memcpy(target_.regs, initial.regs, sizeof target_.regs);
        target_.log.clear();
        // Set for typed rows too, where it must have no effect: 10L is 10 and ff fails even with
        // radix 16.
        Interp().Radix = static_cast<uint16_t>(row.radix);
        ErrorFlag() = 0;
        ExprValue v;
        int error = 0;
        if (row.mode == 0) {
            const char* p = row.text.c_str();
            // Numeric mode yields a bare number, so just the value of v is filled in; numeric rows
            // leave the type, kind and location columns at kAny.
            v.value = static_cast<int32_t>(ExprArgument(p, p + row.text.size()));
            error = static_cast<int16_t>(ErrorFlag());
            if (error == 0) {
                // On success the pointer must have reached the end of the text; after an error its
                // place is not checked.
                EXPECT_EQ(*p, 0);
            }
        } else {
            // Scope 0 in a row stands for the program counter in the nested block. Mode 3 passes
            // true, which permits assignment.
            error = ExprEvaluate(v, row.scope ? row.scope : kPc, row.text.c_str(), row.mode == 3);
        }
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(target_.log, row.writes);
        // After a failure the contents of v mean nothing to the test, so the result columns are
        // skipped.
        if (row.error != 0 || error != 0) continue;
        // Compared as unsigned, so that a row can give -1 as 0xFFFFFFFF.
        EXPECT_EQ(static_cast<uint32_t>(v.value), row.value);
        if (row.type != kAny) {
            EXPECT_EQ(v.type, static_cast<int32_t>(row.type));
        }
        if (row.kind != kAny) {
            EXPECT_EQ(v.kind, row.kind);
        }
        if (row.location != kAny) {
            EXPECT_EQ(v.location, row.location);
        }
    }
    // A register variable saved by a called function is written to its slot.
    target_.log.clear();
    // With a saved copy on record, the assignment to r must go to memory at 0x7FE0 and leave the
    // register alone; the table row r=5, without one, logged r14=5.
    target_.slots[20] = 0x7FE0;
    ErrorFlag() = 0;
    ExprValue v;
    EXPECT_EQ(ExprEvaluate(v, kPc, "r=6", true), 0);
    EXPECT_EQ(target_.log, "w7fe0=6");
}

// DEF and #DEFINE: each line runs on the table the previous lines left.
TEST(DefineCommand, AddReplaceRemoveListAndFree) {
    SessionScope session;
    using testing_support::CapturedOutput;
    S().interp.ConsoleToWindow = 1;
    // Sends console output to a capture function, so that the listing can be compared as text.
    S().interp.WindowCaptureSink = &testing_support::CaptureChar;
    // The table column is the state after the step. A name with text adds or replaces in place, a
    // name alone removes, an empty line lists and a star clears. A comma may separate name and
    // text, and trailing blanks and comments are dropped.
    struct Step {
        const char* args;
        std::vector<std::string> table;
        const char* output;
        int error;
    } steps[] = {
        {"ten 10", {"ten 10"}, "", 0},
        {"  two  1+1   /* a comment */", {"ten 10", "two 1+1"}, "", 0},
        {"ten,0x0A ", {"ten 0x0A", "two 1+1"}, "", 0},
        {"", {"ten 0x0A", "two 1+1"}, "\n#define ten 0x0A\n#define two 1+1", 0},
        {"ten", {"two 1+1"}, "", 0},
        {"nothere", {"two 1+1"}, "", 1},
        {"*", {}, "", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args);
        CapturedOutput().clear();
        ErrorFlag() = 0;
        // The command reads through a bare pointer, so this string has to live until the call
        // returns.
        std::string line = step.args;
        S().interp.ScanPointer = line.c_str();
        DefineCommand();
        EXPECT_EQ(DefineTable(), step.table);
        if (step.error == 0) {
            EXPECT_EQ(CapturedOutput(), step.output);
        }
        // Checks whether an error was raised, not which code it carries.
        EXPECT_EQ(ErrorFlag() != 0, step.error != 0);
    }
    // A full table takes a new name in its last entry.
    for (int i = 0; i < kDefineTableSize + 1; ++i) {
        // The table starts empty after the star. Names n0 to n31 fill its 32 entries, and n32 then
        // takes the place of n31.
        std::string line = "n" + std::to_string(i) + " " + std::to_string(i);
        S().interp.ScanPointer = line.c_str();
        DefineCommand();
    }
    ASSERT_EQ(DefineTable().size(), static_cast<size_t>(kDefineTableSize));
    EXPECT_EQ(DefineTable().back(), "n32 32");
    // Expansion: whole identifiers only, replacements not expanded again.
    DefineTable() = {"a b", "b 7", "x10 3"};
    // The first a becomes b and is not carried on to 7, and ab is left alone as a longer
    // identifier. The a between quotes is replaced too.
    EXPECT_EQ(MacroExpand("a+ab+b*x10+'a'"), "b+ab+7*3+'b'");
    // The 1100 letters form one identifier that matches no entry, so the length shows the cut at
    // the limit and not an expansion.
    EXPECT_EQ(MacroExpand(std::string(1100, 'b')).size(), kMacroExpandLimit);
}

// Source positions: "file:line", a bare line of the shown file, a function
// name with a line offset, and the '.' literal of numeric arguments.
TEST(SourcePosition, ParsesPositionsAndGivesTheirAddresses) {
    SessionScope session;
    SymbolStoreCreate(4);
    FakeTarget target;
    target.regs[32] = 0x104;
    S().expr.TargetAccess = &target;
    // The line records belong to the module that is open, so they are added between its begin and
    // its end.
    ASSERT_EQ(ModuleBegin("src/main.c", ""), 0);
    for (auto [line, address] : {std::pair{10u, 0x100u}, {12u, 0x104u}, {20u, 0x120u}}) ASSERT_EQ(AddLineRecord(line, address), 0);
    ModuleEnd();
    ASSERT_EQ(AddGlobalSymbol("main", 0x100, 0), 0);
    ASSERT_EQ(AddGlobalSymbol("helper", 0x118, 0), 0);
    SymbolIndexUpdate();
    // The upper-case name must still find the records of src/main.c, so file names are matched
    // without regard to case and directory.
    S().expr.CodeAreaFile = [] { return std::string("MAIN.C"); };
    // helper's code starts before its first line record: its header is
    // found in the text above that line.
    S().expr.SourceLineText = [](const std::string&, uint32_t line, std::string& text) {
        text = line == 18 ? "static int  helper (void)" : line == 19 ? "{" : "  x = 1;";
        return true;
    };
    const struct {
        const char* text;
        int error;
        uint32_t line;
        uint32_t address;
        const char* rest;
    } rows[] = {
        {"main.c:12", 0, 12, 0x104, ""},   {"main.c: 11", 0, 11, 0x104, ""}, {"main.c:0", 0, 0, 0x100, ""},
        {"12", 0, 12, 0x104, ""},          {"main", 0, 10, 0x100, ""},       {"main+2", 0, 12, 0x104, ""},
        {"helper", 0, 18, 0x120, ""},      {"helper-1", 0, 17, 0x120, ""},   {"", 0, 12, 0x104, ""},
        {"main.c:12+1", 0, 12, 0x104, "+1"}, {"nothere", 1, 0, 0, ""},         {":5", 1, 0, 0, ""},
        {"main*2", 1, 0, 0, ""},           {"main.c:99", 0, 99, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const char* p = row.text;
        uint32_t line = 0;
        ASSERT_EQ(SourcePositionParse(p, p + std::strlen(p), line), row.error);
        if (row.error) continue;
        EXPECT_EQ(line, row.line);
        EXPECT_EQ(std::string(p), row.rest);
        // A file given in the text is reported as typed; otherwise the name comes from the file
        // shown in the code area.
        EXPECT_EQ(S().expr.SourcePositionFile, std::string(row.text).starts_with("main.c") ? "main.c" : "MAIN.C");
        // The parse moved p, so it goes back to the start before the same text is turned into an
        // address.
        p = row.text;
        uint32_t address = 0;
        // Returns 1 when no address is found, which the rows mark with address 0.
        EXPECT_EQ(SourceLineAddress(p, p + std::strlen(p), address), row.address == 0 ? 1 : 0);
        if (row.address) {
            EXPECT_EQ(address, row.address);
        }
    }
    // The '.' literal of a numeric argument goes on after the position.
    Interp().Radix = 16;
    const char* text = ".main.c:12+1";
    ErrorFlag() = 0;
    EXPECT_EQ(ExprArgument(text), 0x105u);
    EXPECT_EQ(ErrorFlag(), 0);
}

}  // namespace
}  // namespace orv
