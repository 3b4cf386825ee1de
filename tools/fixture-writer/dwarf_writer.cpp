// DWARF 2 as C compilers of the V830 tool chains write it: one compilation unit per unit block,
// its own abbreviation table, unit-relative ref4 type references, block1 location expressions
// and a version 2 line program per unit.
#include "dwarf_writer.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "byte_writer.h"
#include "line_program.h"

namespace fixture {

namespace {

// Tags
enum : uint32_t {
    TagArray = 0x01, TagClass = 0x02, TagEnumeration = 0x04, TagFormalParameter = 0x05, TagLabel = 0x0a,
    TagLexicalBlock = 0x0b, TagMember = 0x0d, TagPointer = 0x0f, TagReference = 0x10, TagCompileUnit = 0x11,
    TagStructure = 0x13, TagSubroutineType = 0x15, TagTypedef = 0x16, TagUnion = 0x17,
    TagUnspecifiedParameters = 0x18, TagInheritance = 0x1c, TagSubrange = 0x21, TagBaseType = 0x24,
    TagConst = 0x26, TagEnumerator = 0x28, TagSubprogram = 0x2e, TagVariable = 0x34, TagVolatile = 0x35,
};
// Attributes
enum : uint32_t {
    AtLocation = 0x02, AtName = 0x03, AtByteSize = 0x0b, AtBitOffset = 0x0c, AtBitSize = 0x0d,
    AtStmtList = 0x10, AtLowPc = 0x11, AtHighPc = 0x12, AtLanguage = 0x13, AtCompDir = 0x1b,
    AtConstValue = 0x1c, AtInline = 0x20, AtProducer = 0x25, AtPrototyped = 0x27, AtUpperBound = 0x2f,
    AtCount = 0x37, AtDataMemberLocation = 0x38, AtDeclFile = 0x3a, AtDeclLine = 0x3b, AtDeclaration = 0x3c,
    AtEncoding = 0x3e, AtExternal = 0x3f, AtFrameBase = 0x40, AtType = 0x49,
};
// Forms
enum : uint32_t {
    FormAddr = 0x01, FormData2 = 0x05, FormData4 = 0x06, FormString = 0x08, FormBlock1 = 0x0a,
    FormData1 = 0x0b, FormFlag = 0x0c, FormSdata = 0x0d, FormStrp = 0x0e, FormRef4 = 0x13,
    FormBlock2 = 0x03, FormBlock4 = 0x04, FormData8 = 0x07, FormBlock = 0x09, FormUdata = 0x0f,
    FormRefAddr = 0x10, FormRef1 = 0x11, FormRef2 = 0x12, FormRefUdata = 0x15, FormIndirect = 0x16,
};

// data holds the finished bytes of the value, with a block's length in front. ref chooses who
// supplies the value: -1 means data as it stands, 0 or more an entry whose offset EmitUnit writes
// instead of data, and -2 the out-of-unit damage.
struct Attr {
    uint32_t name = 0;
    uint32_t form = 0;
    std::vector<uint8_t> data;
    int ref = -1;  // entry index for a ref4 to be filled in once offsets are known
};

// Entries form a tree by index into the unit's list. code and offset mean nothing until EmitUnit
// has run.
struct Die {
    uint32_t tag = 0;
    std::vector<Attr> attrs;
    std::vector<int> children;
    bool childrenFlag = false;  // has-children even without children (as compilers write it)
    uint32_t offset = 0;        // from the unit header
    uint32_t code = 0;
    uint32_t fixedCode = 0;  // an entry written without an abbreviation (precompiled-type reference)
    int line = 0;
    bool hasChildren() const { return childrenFlag || !children.empty(); }
};

// Low byte first: 0x10000 becomes 0, 0, 1, 0.
std::vector<uint8_t> U32Bytes(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// .debug_str: names shared by offset.
struct StringTable {
    ByteWriter bytes;
    std::map<std::string, uint32_t> offsets;
    // Returns the offset of an equal string already stored, so a name used in several units is
    // written once; otherwise the table's size before the append is the new offset.
    uint32_t add(const std::string& s) {
        auto it = offsets.find(s);
        if (it != offsets.end()) return it->second;
        uint32_t at = static_cast<uint32_t>(bytes.size());
        bytes.str(s);
        offsets[s] = at;
        return at;
    }
};

struct Pubname {
    uint32_t dieOffset;
    std::string name;
};

struct BuiltUnit {
    std::vector<Die> dies;
    std::vector<Pubname> pubnames;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // [low, high)
};

bool IsTrue(const std::string& v) { return v == "yes" || v == "true" || v == "1"; }

// Turns the description of one unit into a list of entries. The calls go in a fixed order: Build
// returns the entries, EmitUnit gives them offsets, ResolvePubnames copies those offsets, and
// Pubnames then hands out the list. The string table and the location lists are shared with the
// other units, so offsets into them run on from unit to unit.
class UnitBuilder {
public:
    // first_ marks the unit that takes the damages; BuildDwarf passes the first unit with
    // children, which need not be the first in the description.
    UnitBuilder(const DebugEntry& unit, bool firstUnit, ProgramImage& image, const Damages& damages,
                StringTable& str, ByteWriter& loc)
        : unit_(unit), first_(firstUnit), image_(image), damages_(damages), str_(str), loc_(loc) {
        strp_ = IsTrue(unit.get("strp", "no"));
        varied_ = unit.get("forms", "plain") == "varied";
        if (!varied_ && unit.get("forms", "plain") != "plain") Fail(unit.line, "forms= is plain or varied");
    }

    // Builds the entries; stmtList < 0 means the unit has no line program.
    BuiltUnit Build(int64_t stmtList, const std::vector<const UnitLines*>& lines) {
        // Entry 0 is the unit itself, and 0 as a parent means top level. The reference cu is done
        // with before DeclareTypes adds entries, which can move the list.
        dies_.push_back(Die{});
        Die& cu = dies_[0];
        cu.tag = TagCompileUnit;
        cu.line = unit_.line;
        DeclareTypes(unit_);
        if (unit_.has("producer")) AddString(0, AtProducer, unit_.get("producer"));
        AddData(0, AtLanguage, Language(), false);
        std::string name = unit_.get("name", unit_.word(0));
        AddString(0, AtName, name);
        if (unit_.has("comp_dir")) AddString(0, AtCompDir, unit_.get("comp_dir"));
        // low_pc and high_pc belong here, but the range is known only once the children are built,
        // so the place is kept and they are inserted later.
        size_t lowAt = dies_[0].attrs.size();
        if (stmtList >= 0) AddAttr(0, AtStmtList, FormData4, U32Bytes(static_cast<uint32_t>(stmtList)));
        AddExtraAttr(0, unit_);
        if (varied_) {
            // Attributes of the user range in the forms a reader only skips.
            AddAttr(0, 0x2001, FormData8, {1, 2, 3, 4, 5, 6, 7, 8});
            AddAttr(0, 0x2002, FormBlock4, {3, 0, 0, 0, 0xAA, 0xBB, 0xCC});
            AddAttr(0, 0x2003, FormBlock2, {1, 0, 0x96});
        }

        for (const DebugEntry& e : unit_.children) {
            // The index is taken before dies_[0] is touched, since building a child can move the
            // list. A lines child gives -1 and leaves no entry.
            int child = BuildEntry(e, 0);
            if (child >= 0) dies_[0].children.push_back(child);
        }
        // TypeRef creates these pointers while the children are being built, at whatever depth;
        // they are attached to the unit here, when all are known. Without this they would not be
        // written.
        for (int p : pendingPointers_) dies_[0].children.push_back(p);
        if (damages_.has("many-dimensions") && first_) AddManyDimensions();

        // The unit's range: given, else what its functions and line sequences cover.
        for (const UnitLines* u : lines)
            for (const LineSequence& q : u->sequences)
                if (!q.rows.empty() && q.end > q.rows.front().address) ranges_.push_back({q.rows.front().address, q.end});
        // The starting values form an impossible range, so that with nothing to cover low stays
        // above high and the test below finds no range.
        uint32_t low = 0xFFFFFFFF, high = 0;
        for (auto& r : ranges_) {
            low = std::min(low, r.first);
            high = std::max(high, r.second);
        }
        // Counts sequences whose end does not lie above their first row as well; those add nothing
        // to ranges_ but can still widen the unit's range.
        for (const UnitLines* u : lines)
            for (const LineSequence& q : u->sequences)
                if (!q.rows.empty()) {
                    low = std::min(low, q.rows.front().address);
                    high = std::max(high, q.end);
                }
        bool haveRange = low <= high && high != 0;
        // low= sets a range by itself and needs high=, while high= alone just replaces the upper
        // end of what was found.
        if (unit_.has("low")) {
            low = static_cast<uint32_t>(Eval(unit_.get("low"), unit_.line));
            haveRange = true;
        }
        if (unit_.has("high")) high = static_cast<uint32_t>(Eval(unit_.get("high"), unit_.line));
        if (unit_.has("low") && !unit_.has("high")) Fail(unit_.line, "unit low= needs high=");
        // Leaves out low_pc and high_pc, but the ranges gathered so far still go to
        // .debug_aranges.
        if (unit_.get("range", "yes") == "no") haveRange = false;
        if (haveRange) {
            std::vector<Attr> pcs(2);
            pcs[0] = Attr{AtLowPc, FormAddr, U32Bytes(low), -1};
            pcs[1] = Attr{AtHighPc, FormAddr, U32Bytes(high), -1};
            dies_[0].attrs.insert(dies_[0].attrs.begin() + lowAt, pcs.begin(), pcs.end());
            // A unit whose range comes from low= and high= alone still gets one address range.
            if (ranges_.empty()) ranges_.push_back({low, high});
        }
        // Location lists are relative to the unit's low_pc: make their one entry cover the unit.
        for (size_t at : locEntries_) {
            // A unit from 0x1000 to 0x1400 gets the bounds 0 and 0x400. Without a range the upper
            // bound is left at its largest value.
            loc_.patch32(at, 0);
            loc_.patch32(at + 4, haveRange ? high - low : 0xFFFFFFFF);
        }
        if (first_) ApplyEntryDamages();

        BuiltUnit out;
        // The list leaves the builder here, which is why ResolvePubnames is given the entries as
        // an argument.
        out.dies = std::move(dies_);
        out.pubnames = pubnames_;
        out.ranges = ranges_;
        return out;
    }

    // Index of the entry that describes type id, for ref4.
    std::map<std::string, int> typeIds_;

private:
    const DebugEntry& unit_;
    bool first_;
    ProgramImage& image_;
    const Damages& damages_;
    StringTable& str_;
    ByteWriter& loc_;
    bool strp_ = false;
    // forms=varied: the entries use every form a DWARF 2 reader must decode, in turn.
    bool varied_ = false;
    // Each kind of value has its own turn, so the forms depend on the order of the description
    // alone and come out the same on each run.
    unsigned refTurn_ = 0, blockTurn_ = 0, nameTurn_ = 0, sizeTurn_ = 0;
    std::vector<Die> dies_;
    std::map<std::string, int> pointerTo_;
    std::vector<int> pendingPointers_;
    // Entry index and name of what goes into .debug_pubnames; the offsets are added by
    // ResolvePubnames.
    std::vector<std::pair<int, std::string>> pubnamesPending_;
    std::vector<Pubname> pubnames_;
    std::vector<std::pair<uint32_t, uint32_t>> ranges_;
    std::vector<size_t> locEntries_;

    // The new entry belongs to no parent yet. The caller has to put the index into a children
    // list, as EmitUnit reaches entries from entry 0 downwards and writes no others.
    int NewDie(uint32_t tag, int line) {
        Die d;
        d.tag = tag;
        d.line = line;
        dies_.push_back(d);
        return static_cast<int>(dies_.size()) - 1;
    }

    // This is where forms=varied takes effect: callers ask for the plain form and the rotation
    // replaces it, encoding data anew to fit. Attributes put directly into attrs, like the unit's
    // pc range, keep their form.
    void AddAttr(int die, uint32_t name, uint32_t form, std::vector<uint8_t> data, int ref = -1) {
        if (varied_ && ref >= 0) {
            // The choice is provisional: the target's offset is not known yet, and EmitUnit
            // changes ref1 or ref2 to ref4 where it cannot reach.
            static const uint32_t refs[] = {FormRef4, FormRef2, FormRefUdata, FormRefAddr, FormRef1};
            form = refs[refTurn_++ % 5];
        }
        // Member locations are blocks too but are left as block1. The first byte of data is the
        // block1 length, which is dropped before the new length is put in front.
        if (varied_ && (form == FormBlock1) && (name == AtLocation || name == AtFrameBase)) {
            static const uint32_t blocks[] = {FormBlock1, FormBlock2, FormBlock4, FormBlock};
            form = blocks[blockTurn_++ % 4];
            std::vector<uint8_t> body(data.begin() + 1, data.end());
            ByteWriter w;
            if (form == FormBlock1) w.u8(static_cast<uint32_t>(body.size()));
            else if (form == FormBlock2) w.u16(static_cast<uint32_t>(body.size()));
            else if (form == FormBlock4) w.u32(static_cast<uint32_t>(body.size()));
            else w.uleb(body.size());
            w.raw(body);
            data = w.bytes;
        }
        if (varied_ && name == AtLanguage && form == FormData1) {
            // With the low byte first, a zero at the end keeps the value: c89 becomes 1, 0.
            form = FormData2;
            data.push_back(0);
        }
        // Goes through data1, udata and indirect in turn. Indirect puts the real form in front of
        // the value, so a size of 4 becomes 0x0b, 4. A size above 0xFF arrives with another form
        // and is left alone.
        if (varied_ && name == AtByteSize && form == FormData1) {
            ByteWriter w;
            switch (sizeTurn_++ % 3) {
                case 0: break;
                case 1:
                    form = FormUdata;
                    w.uleb(data[0]);
                    data = w.bytes;
                    break;
                case 2:
                    form = FormIndirect;
                    w.uleb(FormData1);
                    w.u8(data[0]);
                    data = w.bytes;
                    break;
            }
        }
        dies_[die].attrs.push_back(Attr{name, form, std::move(data), ref});
    }

    void AddString(int die, uint32_t name, const std::string& text) {
        // nameTurn_ moves on just when strp is off and forms are varied; then the first string is
        // inline, the second goes to .debug_str, and so on.
        if (strp_ || (varied_ && nameTurn_++ % 2)) {
            AddAttr(die, name, FormStrp, U32Bytes(str_.add(text)));
        } else {
            std::vector<uint8_t> b(text.begin(), text.end());
            b.push_back(0);
            AddAttr(die, name, FormString, b);
        }
    }

    // Unsigned constants in the smallest of data1/data2/data4; negative ones as sdata when allowed.
    void AddData(int die, uint32_t name, int64_t v, bool signedAllowed) {
        ByteWriter w;
        // With signed values allowed, -1 becomes a one-byte sdata. 200 fits data1, 300 data2 and
        // 70000 data4; a negative value that may not be signed also ends up in data4, as its low
        // 32 bits.
        if (v < 0 && signedAllowed) {
            w.sleb(v);
            AddAttr(die, name, FormSdata, w.bytes);
        } else if (v >= 0 && v <= 0xFF) {
            w.u8(static_cast<uint32_t>(v));
            AddAttr(die, name, FormData1, w.bytes);
        } else if (v >= 0 && v <= 0xFFFF) {
            w.u16(static_cast<uint32_t>(v));
            AddAttr(die, name, FormData2, w.bytes);
        } else {
            w.u32(static_cast<uint32_t>(v));
            AddAttr(die, name, FormData4, w.bytes);
        }
    }

    void AddFlag(int die, uint32_t name) { AddAttr(die, name, FormFlag, {1}); }

    // Evaluates text against the image. An error ends the work through Fail, which the callers
    // expect not to return, so they can use the result without a test.
    int64_t Eval(const std::string& text, int line) {
        int64_t v;
        std::string err;
        if (!EvaluateExpression(text, image_, v, err)) Fail(line, err);
        return v;
    }

    int64_t Number(const DebugEntry& e, const std::string& key) {
        if (!e.has(key)) Fail(e.line, e.keyword + " needs " + key + "=");
        return Eval(e.get(key), e.line);
    }

    uint32_t Language() {
        std::string l = unit_.get("language", "c89");
        if (l == "c89") return 0x01;
        if (l == "c") return 0x02;
        if (l == "c++") return 0x04;
        if (l == "c99") return 0x0c;
        if (l == "asm") return 0x8001;
        int64_t v;
        if (ParseNumber(l, v) && v >= 0 && v <= 0xFFFF) return static_cast<uint32_t>(v);
        Fail(unit_.line, "language is c89, c, c99, c++, asm or a number");
    }

    static bool IsTypeKeyword(const std::string& k) {
        // Must list the same words as TypeTag, whose lookup throws for a word it does not know.
        static const std::set<std::string> kinds = {"base",  "pointer", "reference", "const",
                                                    "volatile", "typedef", "struct", "union",
                                                    "class", "enum",    "array",     "subroutine",
                                                    "precompiled"};
        return kinds.count(k) != 0;
    }

    static uint32_t TypeTag(const std::string& k) {
        // precompiled has tag 0 because its entry is written with a fixed code and has no
        // abbreviation to hold a tag.
        static const std::map<std::string, uint32_t> tags = {
            {"base", TagBaseType},     {"pointer", TagPointer},  {"reference", TagReference},
            {"const", TagConst},       {"volatile", TagVolatile}, {"typedef", TagTypedef},
            {"struct", TagStructure},  {"union", TagUnion},       {"class", TagClass},
            {"enum", TagEnumeration},  {"array", TagArray},       {"subroutine", TagSubroutineType},
            {"precompiled", 0}};
        return tags.at(k);
    }

    // Every type gets its entry first, so that references may point forward.
    void DeclareTypes(const DebugEntry& unit) {
        // Looks at the unit's direct children alone, matching BuildEntryItself, which accepts
        // types at top level only. The entries stay empty until BuildType fills them. An id may be
        // defined once per unit.
        for (const DebugEntry& e : unit.children) {
            if (!IsTypeKeyword(e.keyword)) continue;
            if (e.words.empty()) Fail(e.line, e.keyword + " needs an id");
            const std::string& id = e.word(0);
            if (typeIds_.count(id)) Fail(e.line, "type id " + id + " defined twice");
            typeIds_[id] = NewDie(TypeTag(e.keyword), e.line);
        }
    }

    // A type written as id, or id followed by '*'s for unnamed pointers to it.
    int TypeRef(const std::string& text, int line) {
        if (text.empty()) Fail(line, "empty type");
        if (text.back() == '*') {
            // Repeated uses share one entry. The stars come off one by one: int** makes an entry
            // that points at the one for int*, which points at the type with the id int. void*
            // gets no type attribute, which stands for a pointer to void.
            auto it = pointerTo_.find(text);
            if (it != pointerTo_.end()) return it->second;
            std::string inner = text.substr(0, text.size() - 1);
            int p = NewDie(TagPointer, line);
            pointerTo_[text] = p;
            pendingPointers_.push_back(p);
            AddData(p, AtByteSize, 4, false);
            if (inner != "void") AddAttr(p, AtType, FormRef4, {0, 0, 0, 0}, TypeRef(inner, line));
            return p;
        }
        auto it = typeIds_.find(text);
        if (it == typeIds_.end()) Fail(line, "unknown type " + text);
        return it->second;
    }

    void AddType(int die, const DebugEntry& e, bool required) {
        // DWARF expresses void by leaving the attribute out, so a void type adds nothing. Where a
        // type is required, void is refused like an absent one.
        if (!e.has("type") || e.get("type") == "void") {
            if (required) Fail(e.line, e.keyword + " needs type=");
            return;
        }
        AddAttr(die, AtType, FormRef4, {0, 0, 0, 0}, TypeRef(e.get("type"), e.line));
    }

    void AddDecl(int die, const DebugEntry& e) {
        if (e.has("decl_file")) AddData(die, AtDeclFile, Number(e, "decl_file"), false);
        if (e.has("decl_line")) AddData(die, AtDeclLine, Number(e, "decl_line"), false);
    }

    // A location expression from addr=, fbreg=, reg=, breg=R:offset or expr=byte,byte...
    std::vector<uint8_t> Location(const DebugEntry& e, const std::string& prefix = "") {
        // The first key found in the order below decides, and the others are ignored. With none of
        // them the result is empty, which AddLocation takes as no location.
        ByteWriter w;
        if (e.has(prefix + "addr")) {
            w.u8(0x03);
            w.u32(static_cast<uint32_t>(Eval(e.get(prefix + "addr"), e.line)));
        } else if (e.has(prefix + "fbreg")) {
            w.u8(0x91);
            w.sleb(Eval(e.get(prefix + "fbreg"), e.line));
        } else if (e.has(prefix + "reg")) {
            int64_t r = Eval(e.get(prefix + "reg"), e.line);
            if (r < 0) Fail(e.line, "bad register");
            // Registers 0 to 31 have opcodes of their own, so register 5 is the single byte 0x55;
            // register 40 needs 0x90 followed by the number.
            if (r < 32) {
                w.u8(0x50 + static_cast<uint32_t>(r));
            } else {
                w.u8(0x90);
                w.uleb(static_cast<uint64_t>(r));
            }
        } else if (e.has(prefix + "breg")) {
            std::string v = e.get(prefix + "breg");
            size_t colon = v.find(':');
            if (colon == std::string::npos) Fail(e.line, "breg= is register:offset");
            int64_t r = Eval(v.substr(0, colon), e.line);
            // The base register is part of the opcode, which leaves room for 32 of them: 3:8
            // becomes 0x73, 8.
            if (r < 0 || r > 31) Fail(e.line, "breg register is 0..31");
            w.u8(0x70 + static_cast<uint32_t>(r));
            w.sleb(Eval(v.substr(colon + 1), e.line));
        } else if (e.has(prefix + "expr")) {
            // The added comma makes the loop finish the last item too: 145,8 gives the bytes 0x91
            // and 8.
            std::string v = e.get(prefix + "expr") + ",";
            std::string cur;
            for (char c : v) {
                if (c == ',') {
                    int64_t b;
                    if (!ParseNumber(cur, b) || b < 0 || b > 255) Fail(e.line, "expr= is a list of bytes");
                    w.u8(static_cast<uint32_t>(b));
                    cur.clear();
                } else {
                    cur += c;
                }
            }
        }
        return w.bytes;
    }

    // DW_AT_location as a block, or with list=yes as an offset into .debug_loc whose one entry
    // covers the whole address space.
    void AddLocation(int die, const DebugEntry& e) {
        std::vector<uint8_t> expr = Location(e);
        if (expr.empty()) return;
        if (IsTrue(e.get("list", "no"))) {
            // The list's offset goes into the attribute, and the same position is remembered so
            // that Build can replace the bounds once the unit's range is known. The two zero words
            // at the end close the list.
            uint32_t at = static_cast<uint32_t>(loc_.size());
            locEntries_.push_back(loc_.size());
            loc_.u32(0);
            loc_.u32(0xFFFFFFFF);
            loc_.u16(static_cast<uint32_t>(expr.size()));
            loc_.raw(expr);
            loc_.u32(0);
            loc_.u32(0);
            AddAttr(die, AtLocation, FormData4, U32Bytes(at));
            return;
        }
        // AddAttr expects the block1 layout, with a single length byte in front, even when it will
        // choose another form.
        if (expr.size() > 255) Fail(e.line, "location expression too long");
        std::vector<uint8_t> b{static_cast<uint8_t>(expr.size())};
        b.insert(b.end(), expr.begin(), expr.end());
        AddAttr(die, AtLocation, FormBlock1, b);
    }

    // The symbol a bare name refers to, for giving it a type and size.
    ProgramSymbol* BareSymbol(const std::string& text) { return image_.find(text); }

    // attr=NAME:FORM:VALUE adds one more attribute as written, e.g. a vendor attribute.
    void AddExtraAttr(int die, const DebugEntry& e) {
        if (!e.has("attr")) return;
        std::string v = e.get("attr");
        // b becomes npos as well when there is no first colon, so one test covers both. Text after
        // the second colon is taken whole, so a string value may contain colons.
        size_t a = v.find(':'), b = a == std::string::npos ? a : v.find(':', a + 1);
        if (b == std::string::npos) Fail(e.line, "attr= is NAME:FORM:VALUE");
        int64_t name, value = 0;
        std::string form = v.substr(a + 1, b - a - 1), text = v.substr(b + 1);
        if (!ParseNumber(v.substr(0, a), name) || name <= 0) Fail(e.line, "attr= needs an attribute number");
        if (form != "string" && !ParseNumber(text, value)) Fail(e.line, "attr= needs a number value");
        ByteWriter w;
        uint32_t code;
        if (form == "data1") code = FormData1, w.u8(static_cast<uint32_t>(value));
        else if (form == "data2") code = FormData2, w.u16(static_cast<uint32_t>(value));
        else if (form == "data4") code = FormData4, w.u32(static_cast<uint32_t>(value));
        else if (form == "flag") code = FormFlag, w.u8(static_cast<uint32_t>(value));
        else if (form == "sdata") code = FormSdata, w.sleb(value);
        else if (form == "udata") code = 0x0f, w.uleb(static_cast<uint64_t>(value));
        else if (form == "string") code = FormString, w.str(text);
        else Fail(e.line, "attr= form is data1, data2, data4, flag, sdata, udata or string");
        AddAttr(die, static_cast<uint32_t>(name), code, w.bytes);
    }

    int BuildEntry(const DebugEntry& e, int parent) {
        int d = BuildEntryItself(e, parent);
        if (d >= 0) AddExtraAttr(d, e);
        return d;
    }

    int BuildEntryItself(const DebugEntry& e, int parent) {
        const std::string& k = e.keyword;
        // A type below another entry does not match here and ends at the final Fail.
        if (IsTypeKeyword(k) && parent == 0) return BuildType(e);
        if (k == "variable" || k == "local" || k == "param") return BuildVariable(e, parent);
        if (k == "function") return BuildFunction(e);
        if (k == "block") return BuildBlock(e);
        if (k == "label") {
            int d = NewDie(TagLabel, e.line);
            AddString(d, AtName, e.word(0));
            AddAttr(d, AtLowPc, FormAddr, U32Bytes(static_cast<uint32_t>(Number(e, "low"))));
            return d;
        }
        if (k == "lines") return -1;  // reserved keyword: line options live on the unit line
        Fail(e.line, "'" + k + "' is not allowed here");
    }

    int BuildType(const DebugEntry& e) {
        // The entry exists since DeclareTypes, perhaps with references to it already, and is
        // filled here. It is addressed by index each time because members, enumerators and
        // subranges add entries and can move the list.
        int d = typeIds_.at(e.word(0));
        const std::string& k = e.keyword;
        const bool named = k == "base" || k == "typedef" || k == "struct" || k == "union" || k == "class" ||
                           k == "enum";
        std::string name = e.get("name", named ? e.word(0) : "");
        if (k == "precompiled") {
            // A reference into a precompiled type table: code 0x1FFFFF and the u32 type index,
            // no abbreviation.
            dies_[d].fixedCode = 0x1FFFFF;
            // Name and form 0 do not reach an abbreviation, as EmitUnit skips entries with a fixed
            // code when it collects them. The index follows the code directly: 3 bytes of code and
            // 4 of index.
            AddAttr(d, 0, 0, U32Bytes(static_cast<uint32_t>(Number(e, "index"))));
            return d;
        }
        if (k == "base") {
            if (!name.empty()) AddString(d, AtName, name);
            AddData(d, AtByteSize, Number(e, "size"), false);
            AddData(d, AtEncoding, Encoding(e), false);
        } else if (k == "pointer" || k == "reference") {
            if (!name.empty()) AddString(d, AtName, name);
            AddData(d, AtByteSize, e.has("size") ? Number(e, "size") : 4, false);
            AddType(d, e, false);
        } else if (k == "const" || k == "volatile") {
            AddType(d, e, false);
        } else if (k == "typedef") {
            AddString(d, AtName, name);
            AddDecl(d, e);
            AddType(d, e, true);
        } else if (k == "struct" || k == "union" || k == "class") {
            if (!name.empty()) AddString(d, AtName, name);
            // The key's presence counts, whatever its value; size and members are then not looked
            // at.
            if (e.has("declaration")) {
                AddFlag(d, AtDeclaration);
                return d;
            }
            AddData(d, AtByteSize, Number(e, "size"), false);
            AddDecl(d, e);
            for (const DebugEntry& m : e.children) {
                int member = BuildMember(m);
                dies_[d].children.push_back(member);
            }
            // Set even for a struct without members, which then has an empty child list with its
            // ending 0.
            dies_[d].childrenFlag = true;
        } else if (k == "enum") {
            if (!name.empty()) AddString(d, AtName, name);
            AddData(d, AtByteSize, e.has("size") ? Number(e, "size") : 4, false);
            AddDecl(d, e);
            dies_[d].childrenFlag = true;
            if (e.has("values")) {
                std::string list = e.get("values") + ",";
                std::string cur;
                for (char c : list) {
                    if (c != ',') {
                        cur += c;
                        continue;
                    }
                    size_t colon = cur.find(':');
                    if (colon == std::string::npos) Fail(e.line, "values= is NAME:value,...");
                    int item = Enumerator(cur.substr(0, colon), cur.substr(colon + 1), e.line);
                    dies_[d].children.push_back(item);
                    cur.clear();
                }
            }
            for (const DebugEntry& v : e.children) {
                if (v.words.size() != 2) Fail(v.line, "value needs a name and a number");
                int item = Enumerator(v.word(0), v.word(1), v.line);
                dies_[d].children.push_back(item);
            }
        } else if (k == "array") {
            if (!name.empty()) AddString(d, AtName, name);
            AddType(d, e, true);
            if (!e.has("dims")) Fail(e.line, "array needs dims=");
            std::string list = e.get("dims") + ",";
            std::string cur;
            bool count = e.get("bound") == "count";
            for (char c : list) {
                if (c != ',') {
                    cur += c;
                    continue;
                }
                // One subrange per dimension. dims=4,? gives an upper bound of 3 and then a
                // subrange without a bound; bound=count stores 4 itself. With upper bounds a count
                // of 0 has no attribute either, as the bound would be -1.
                int sub = NewDie(TagSubrange, e.line);
                if (e.has("index")) AddAttr(sub, AtType, FormRef4, {0, 0, 0, 0}, TypeRef(e.get("index"), e.line));
                if (cur != "?") {
                    int64_t n;
                    if (!ParseNumber(cur, n) || n < 0) Fail(e.line, "dims= lists element counts");
                    if (count) AddData(sub, AtCount, n, false);
                    else if (n > 0) AddData(sub, AtUpperBound, n - 1, false);
                }
                dies_[d].children.push_back(sub);
                cur.clear();
            }
        } else if (k == "subroutine") {
            if (!name.empty()) AddString(d, AtName, name);
            AddFlag(d, AtPrototyped);
            AddType(d, e, false);
            dies_[d].childrenFlag = true;
            if (e.has("params")) {
                std::string list = e.get("params") + ",";
                std::string cur;
                for (char c : list) {
                    if (c != ',') {
                        cur += c;
                        continue;
                    }
                    int p = NewDie(cur == "..." ? TagUnspecifiedParameters : TagFormalParameter, e.line);
                    if (cur != "...") AddAttr(p, AtType, FormRef4, {0, 0, 0, 0}, TypeRef(cur, e.line));
                    dies_[d].children.push_back(p);
                    cur.clear();
                }
            }
            for (const DebugEntry& p : e.children) {
                int c = NewDie(p.keyword == "unspecified" ? TagUnspecifiedParameters : TagFormalParameter, p.line);
                if (p.keyword == "param") {
                    if (!p.word(0).empty()) AddString(c, AtName, p.word(0));
                    AddType(c, p, true);
                }
                dies_[d].children.push_back(c);
            }
            // Unlike a struct or an enum, a subroutine without parameters is marked as having no
            // children.
            if (dies_[d].children.empty()) dies_[d].childrenFlag = false;
        }
        return d;
    }

    uint32_t Encoding(const DebugEntry& e) {
        static const std::map<std::string, uint32_t> enc = {
            {"void", 0},     {"address", 1},       {"boolean", 2},  {"complex", 3},        {"float", 4},
            {"signed", 5},   {"signed_char", 6},   {"unsigned", 7}, {"unsigned_char", 8}};
        std::string v = e.get("encoding");
        auto it = enc.find(v);
        if (it != enc.end()) return it->second;
        int64_t n;
        if (ParseNumber(v, n) && n >= 0 && n <= 255) return static_cast<uint32_t>(n);
        Fail(e.line, "base needs encoding= (signed, unsigned, signed_char, unsigned_char, float, boolean, "
                     "address, complex, void or a number)");
    }

    int Enumerator(const std::string& name, const std::string& value, int line) {
        int64_t v;
        if (!ParseNumber(value, v)) Fail(line, "bad enumerator value " + value);
        int d = NewDie(TagEnumerator, line);
        AddString(d, AtName, name);
        AddData(d, AtConstValue, v, true);
        return d;
    }

    int BuildMember(const DebugEntry& m) {
        int d = NewDie(m.keyword == "inherit" ? TagInheritance : TagMember, m.line);
        if (m.keyword == "member") {
            if (m.words.empty()) Fail(m.line, "member needs a name");
            AddString(d, AtName, m.word(0));
        }
        AddType(d, m, true);
        AddDecl(d, m);
        // For a bit-field the byte size is that of its storage unit, 4 unless given; bit_offset is
        // required and stored as given.
        if (m.has("bit_size")) {
            AddData(d, AtByteSize, m.has("byte_size") ? Number(m, "byte_size") : 4, false);
            AddData(d, AtBitSize, Number(m, "bit_size"), false);
            AddData(d, AtBitOffset, Number(m, "bit_offset"), false);
        }
        AddExtraAttr(d, m);
        // data_member_location as DW_OP_plus_uconst, the DWARF 2 form.
        ByteWriter w;
        // Offset 8 gives the block 2, 0x23, 8; offset 200 takes two LEB128 bytes, so its block is
        // 3, 0x23, 0xC8, 0x01.
        w.u8(0x23);
        w.uleb(static_cast<uint64_t>(m.has("offset") ? Number(m, "offset") : 0));
        std::vector<uint8_t> b{static_cast<uint8_t>(w.size())};
        b.insert(b.end(), w.bytes.begin(), w.bytes.end());
        AddAttr(d, AtDataMemberLocation, FormBlock1, b);
        return d;
    }

    int BuildVariable(const DebugEntry& e, int parent) {
        (void)parent;
        int d = NewDie(e.keyword == "param" ? TagFormalParameter : TagVariable, e.line);
        if (e.words.empty()) Fail(e.line, e.keyword + " needs a name");
        std::string name = e.get("name", e.word(0));
        if (!name.empty()) AddString(d, AtName, name);
        AddDecl(d, e);
        AddType(d, e, true);
        bool external = IsTrue(e.get("external", "no"));
        if (external) AddFlag(d, AtExternal);
        if (IsTrue(e.get("declaration", "no"))) AddFlag(d, AtDeclaration);
        AddLocation(d, e);
        // When addr= is just the name of an image symbol, that symbol becomes a data object unless
        // its type was given. This changes the caller's image, so whoever reads the symbols later
        // sees it.
        if (e.has("addr")) {
            if (ProgramSymbol* s = BareSymbol(e.get("addr")))
                if (!s->typeGiven) s->type = TypeObject;
        }
        if (external && e.has("addr")) pubnamesPending_.push_back({d, name});
        return d;
    }

    void AddFrameBase(int die, const DebugEntry& e) {
        // The text is cut at the first colon, and the two parts pass through Location as if
        // written on an entry: breg:3:0 becomes breg=3:0 and gives 0x73, 0.
        std::string fb = e.get("frame_base", "breg:3:0");
        if (fb == "none") return;
        DebugEntry tmp;
        tmp.line = e.line;
        size_t colon = fb.find(':');
        std::string kind = colon == std::string::npos ? fb : fb.substr(0, colon);
        std::string rest = colon == std::string::npos ? "" : fb.substr(colon + 1);
        if (kind != "reg" && kind != "breg") Fail(e.line, "frame_base is reg:N, breg:N:offset or none");
        tmp.attrs[kind] = rest;
        std::vector<uint8_t> expr = Location(tmp);
        std::vector<uint8_t> b{static_cast<uint8_t>(expr.size())};
        b.insert(b.end(), expr.begin(), expr.end());
        AddAttr(die, AtFrameBase, FormBlock1, b);
    }

    void AddChildren(int die, const DebugEntry& e) {
        for (const DebugEntry& c : e.children) {
            int child = BuildEntry(c, die);
            if (child >= 0) dies_[die].children.push_back(child);
        }
    }

    int BuildFunction(const DebugEntry& e) {
        int d = NewDie(TagSubprogram, e.line);
        if (e.words.empty()) Fail(e.line, "function needs a name");
        std::string name = e.get("name", e.word(0));
        bool external = IsTrue(e.get("external", "yes"));
        if (external) AddFlag(d, AtExternal);
        if (!name.empty()) AddString(d, AtName, name);
        AddDecl(d, e);
        if (IsTrue(e.get("prototyped", "yes"))) AddFlag(d, AtPrototyped);
        AddType(d, e, false);
        if (e.has("inline")) AddData(d, AtInline, Number(e, "inline"), false);
        if (e.has("low")) {
            uint32_t low = static_cast<uint32_t>(Number(e, "low"));
            uint32_t high;
            ProgramSymbol* sym = BareSymbol(e.get("low"));
            // The end comes from high=, else from size=, else from the size of the symbol named by
            // low=.
            if (e.has("high")) high = static_cast<uint32_t>(Number(e, "high"));
            else if (e.has("size")) high = low + static_cast<uint32_t>(Number(e, "size"));
            else if (sym && sym->sizeGiven) high = low + sym->size;
            else Fail(e.line, "function needs high= or size= (or a .size for its symbol)");
            if (high < low) Fail(e.line, "function high= lies below low=");
            AddAttr(d, AtLowPc, FormAddr, U32Bytes(low));
            AddAttr(d, AtHighPc, FormAddr, U32Bytes(high));
            ranges_.push_back({low, high});
            if (sym) {
                if (!sym->typeGiven) sym->type = TypeFunc;
                // The other direction: a symbol that came without a size takes it from the
                // function's range, while a given one is kept.
                if (!sym->sizeGiven) sym->size = high - low;
            }
            AddFrameBase(d, e);
            if (external) pubnamesPending_.push_back({d, name});
        }
        dies_[d].childrenFlag = !e.children.empty();
        AddChildren(d, e);
        // Hangs 200 blocks under the function, each the only child of the one before and each with
        // the function's own pc range. It is done once, for the first function finished in the
        // damaged unit.
        if (damages_.has("deep-nesting") && first_ && !deepDone_) {
            deepDone_ = true;
            int parentDie = d;
            for (int i = 0; i < 200; ++i) {
                int b = NewDie(TagLexicalBlock, e.line);
                dies_[b].attrs = {};
                for (const Attr& a : dies_[d].attrs)
                    if (a.name == AtLowPc || a.name == AtHighPc) dies_[b].attrs.push_back(a);
                dies_[parentDie].children.push_back(b);
                parentDie = b;
            }
        }
        return d;
    }
    bool deepDone_ = false;

    // Both ends of the block must be given, and they do not add to the unit's ranges.
    int BuildBlock(const DebugEntry& e) {
        int d = NewDie(TagLexicalBlock, e.line);
        AddAttr(d, AtLowPc, FormAddr, U32Bytes(static_cast<uint32_t>(Number(e, "low"))));
        AddAttr(d, AtHighPc, FormAddr, U32Bytes(static_cast<uint32_t>(Number(e, "high"))));
        AddChildren(d, e);
        return d;
    }

    void AddManyDimensions() {
        int elem = -1;
        // Keeps the last base type found; without one the array has no type attribute. Each of the
        // 20 dimensions has upper bound 1, so two elements.
        for (size_t i = 0; i < dies_.size(); ++i)
            if (dies_[i].tag == TagBaseType) elem = static_cast<int>(i);
        int a = NewDie(TagArray, unit_.line);
        if (elem >= 0) AddAttr(a, AtType, FormRef4, {0, 0, 0, 0}, elem);
        for (int i = 0; i < 20; ++i) {
            int s = NewDie(TagSubrange, unit_.line);
            AddData(s, AtUpperBound, 1, false);
            dies_[a].children.push_back(s);
        }
        dies_[0].children.push_back(a);
    }

    // Breakages that live inside single entries of the first unit.
    void ApplyEntryDamages() {
        // Searches in the order of creation, where declared types come first, and not in the order
        // of the output. Entry 0, the unit, is passed over.
        auto firstWith = [&](auto pred) -> int {
            for (size_t i = 1; i < dies_.size(); ++i)
                if (pred(dies_[i])) return static_cast<int>(i);
            return -1;
        };
        auto hasAttr = [](const Die& d, uint32_t name) {
            return std::any_of(d.attrs.begin(), d.attrs.end(), [&](const Attr& a) { return a.name == name; });
        };
        int firstChild = dies_[0].children.empty() ? -1 : dies_[0].children.front();
        // 0x7f is beyond the forms DWARF 2 defines, and no bytes are stored for it, so a reader
        // cannot know how to go on.
        if (damages_.has("bad-form") && firstChild >= 0) dies_[firstChild].attrs.push_back(Attr{AtDeclFile, 0x7f, {}, -1});
        // 0x1000 lies below the user range, but form and value are ordinary, so a reader can still
        // step over it.
        if (damages_.has("bad-attribute") && firstChild >= 0)
            dies_[firstChild].attrs.push_back(Attr{0x1000, FormData1, {0}, -1});
        if (damages_.has("type-ref-out-of-unit")) {
            int d = firstWith([&](const Die& x) { return hasAttr(x, AtType); });
            if (d < 0) Fail(unit_.line, "type-ref-out-of-unit needs an entry with a type");
            for (Attr& a : dies_[d].attrs)
                if (a.name == AtType) {
                    a.ref = -2;  // patched to lie beyond the unit once its size is known
                    break;
                }
        }
        if (damages_.has("bad-encoding")) {
            int d = firstWith([](const Die& x) { return x.tag == TagBaseType; });
            if (d < 0) Fail(unit_.line, "bad-encoding needs a base type");
            // 0x20 lies between the encodings DWARF 2 defines and its user range, which starts at
            // 0x80.
            for (Attr& a : dies_[d].attrs)
                if (a.name == AtEncoding) a = Attr{AtEncoding, FormData1, {0x20}, -1};
        }
        if (damages_.has("bad-location-op") || damages_.has("loclist-out-of-range")) {
            int d = firstWith([&](const Die& x) {
                return (x.tag == TagVariable || x.tag == TagFormalParameter) && hasAttr(x, AtLocation);
            });
            if (d < 0) Fail(unit_.line, "this damage needs a variable with a location");
            for (Attr& a : dies_[d].attrs) {
                if (a.name != AtLocation) continue;
                // The block is 3 long and starts with opcode 0x03, which wants four address bytes
                // where two are left. This damage wins when both are asked for.
                if (damages_.has("bad-location-op")) a = Attr{AtLocation, FormBlock1, {3, 0x03, 0x00, 0x10}, -1};
                else a = Attr{AtLocation, FormData4, U32Bytes(0x10000), -1};
            }
            // BuildDwarf leaves out an empty .debug_loc, so an end-of-list pair is written for the
            // section to exist, with the attribute's offset lying past it.
            if (damages_.has("loclist-out-of-range") && loc_.size() == 0) {
                loc_.u32(0);
                loc_.u32(0);
            }
        }
    }

public:
    // Called after the offsets are known.
    void ResolvePubnames(const std::vector<Die>& dies) {
        // The offsets are those EmitUnit has put into the entries, counted from the unit header as
        // .debug_pubnames wants them. It appends, so it is called once per unit.
        for (auto& p : pubnamesPending_) pubnames_.push_back(Pubname{dies[p.first].offset, p.second});
    }
    std::vector<Pubname>& Pubnames() { return pubnames_; }
};

// Two entries share an abbreviation when tag, children flag and the list of names and forms agree.
// The order in the list counts too.
struct Abbrev {
    uint32_t tag;
    bool children;
    std::vector<std::pair<uint32_t, uint32_t>> specs;
    bool operator<(const Abbrev& o) const {
        return std::tie(tag, children, specs) < std::tie(o.tag, o.children, o.specs);
    }
};

// Pre-order: every entry, then its children, then a 0 code ending the children.
void CollectOrder(const std::vector<Die>& dies, int at, std::vector<int>& order) {
    order.push_back(at);
    for (int c : dies[at].children) CollectOrder(dies, c, order);
}

// Has to agree with what EmitUnit writes. ref_udata has a fixed width, since a size that depended
// on the target's offset could in turn move that offset.
size_t AttrSize(const Attr& a) {
    if (a.ref == -1) return a.data.size();
    switch (a.form) {
        case FormRef1: return 1;
        case FormRef2: return 2;
        default: return 4;  // ref4, ref_addr, and ref_udata written as a padded 4-byte LEB128
    }
}

// Writes one unit into .debug_info and its abbreviations into .debug_abbrev.
// reverseCodes numbers the abbreviations downwards, as some tool chains do.
void EmitUnit(std::vector<Die>& dies, ByteWriter& info, ByteWriter& abbrev, const Damages& damages, bool first,
              bool reverseCodes) {
    // The steps are to number the abbreviations, lay out the entries, widen references that cannot
    // reach and then write. Offsets and codes stay in dies for the caller.
    std::vector<int> order;
    CollectOrder(dies, 0, order);
    std::map<Abbrev, uint32_t> codes;
    std::vector<Abbrev> table;
    for (int i : order) {
        if (dies[i].fixedCode) {
            dies[i].code = dies[i].fixedCode;
            continue;
        }
        Abbrev a{dies[i].tag, dies[i].hasChildren(), {}};
        for (const Attr& at : dies[i].attrs) a.specs.push_back({at.name, at.form});
        auto it = codes.find(a);
        if (it == codes.end()) {
            // Codes start at 1, being the table's size after the new row; 0 is kept for the end of
            // a child list.
            table.push_back(a);
            it = codes.emplace(a, static_cast<uint32_t>(table.size())).first;
        }
        dies[i].code = it->second;
    }
    const size_t plainCount = table.size();
    // Mirrors the numbers: of three abbreviations, 1, 2, 3 become 3, 2, 1.
    if (reverseCodes)
        for (Die& d : dies)
            if (!d.fixedCode) d.code = static_cast<uint32_t>(plainCount) + 1 - d.code;
    const bool hugeCode = first && damages.has("huge-abbrev-code");
    const bool badCode = first && damages.has("bad-abbrev-code");
    // The unit's first child takes the damages to abbreviation codes, unless it is absent or has a
    // fixed code.
    int victim = dies[0].children.empty() || dies[dies[0].children.front()].fixedCode ? -1 : dies[0].children.front();
    if (hugeCode && victim >= 0) {
        // Undoes the mirroring to find the row. The row is doubled at the end of the table and the
        // victim alone uses the copy, so its huge code still has an abbreviation.
        uint32_t index = reverseCodes ? static_cast<uint32_t>(plainCount) + 1 - dies[victim].code : dies[victim].code;
        Abbrev copy = table[index - 1];
        table.push_back(copy);
        dies[victim].code = 0x0FFFFFFF;
    }
    if (badCode && victim >= 0) dies[victim].code = static_cast<uint32_t>(table.size()) + 100;

    uint32_t abbrevOffset = static_cast<uint32_t>(abbrev.size());
    for (size_t i = 0; i < table.size(); ++i) {
        bool isHugeCopy = hugeCode && i + 1 == table.size() && victim >= 0;
        // plainCount - i gives the first row the highest number, matching the mirrored codes in
        // the entries.
        abbrev.uleb(isHugeCopy ? 0x0FFFFFFF : reverseCodes ? plainCount - i : i + 1);
        abbrev.uleb(table[i].tag);
        abbrev.u8(table[i].children ? 1 : 0);
        for (auto& s : table[i].specs) {
            abbrev.uleb(s.first);
            abbrev.uleb(s.second);
        }
        // Two zeros end the attribute list of one abbreviation; the single zero after the loop
        // ends the unit's table.
        abbrev.u8(0);
        abbrev.u8(0);
    }
    abbrev.u8(0);

    // Offsets: header of 11 bytes, then the entries in pre-order with a 0 after each child list.
    uint32_t off = 11;
    std::vector<int> stackEnds;
    // Codes must be final here, as their LEB128 length is part of each entry's size: 127 takes one
    // byte, 128 two.
    std::function<void(int)> place = [&](int at) {
        dies[at].offset = off;
        off += static_cast<uint32_t>(UlebSize(dies[at].code));
        for (const Attr& a : dies[at].attrs) off += static_cast<uint32_t>(AttrSize(a));
        if (dies[at].hasChildren()) {
            for (int c : dies[at].children) place(c);
            off += 1;
        }
    };
    place(0);
    // A ref1 (ref2) only reaches the first 256 (64K) bytes of the unit; farther targets take ref4.
    for (bool moved = true; moved;) {
        moved = false;
        for (Die& d : dies)
            for (Attr& a : d.attrs)
                if (a.ref >= 0 && ((a.form == FormRef1 && dies[a.ref].offset > 0xFF) ||
                                   (a.form == FormRef2 && dies[a.ref].offset > 0xFFFF))) {
                    // Nothing turns a ref4 back, so each restart leaves fewer narrow references
                    // and the recursion comes to an end.
                    a.form = FormRef4;
                    moved = true;
                }
        if (moved) {
            // Codes may change with the forms: rebuild the abbreviations from scratch.
            abbrev.bytes.resize(abbrevOffset);
            return EmitUnit(dies, info, abbrev, damages, first, reverseCodes);
        }
    }
    const uint32_t unitSize = off;

    size_t start = info.size();
    // The length leaves out its own four bytes, so a unit of 100 bytes states 96.
    info.u32(unitSize - 4);
    info.u16(2);
    info.u32(abbrevOffset);
    info.u8(4);
    std::function<void(int)> write = [&](int at) {
        info.uleb(dies[at].code);
        for (const Attr& a : dies[at].attrs) {
            if (a.ref == -2) {
                info.u32(unitSize + 0x100);
            } else if (a.ref >= 0) {
                uint32_t target = dies[a.ref].offset;
                switch (a.form) {
                    case FormRef1: info.u8(target); break;
                    case FormRef2: info.u16(target); break;
                    // ref_addr counts from the start of .debug_info, the other forms from the
                    // unit's header.
                    case FormRefAddr: info.u32(static_cast<uint32_t>(start) + target); break;
                    case FormRefUdata:
                        // Three bytes with the continuation bit and one without, whatever the
                        // value: 0x90 becomes 0x90, 0x81, 0x80, 0.
                        info.u8((target & 0x7F) | 0x80);
                        info.u8(((target >> 7) & 0x7F) | 0x80);
                        info.u8(((target >> 14) & 0x7F) | 0x80);
                        info.u8((target >> 21) & 0x7F);
                        break;
                    default: info.u32(target); break;
                }
            } else {
                info.raw(a.data);
            }
        }
        if (dies[at].hasChildren()) {
            for (int c : dies[at].children) write(c);
            info.u8(0);
        }
    };
    write(0);
    // Catches a disagreement between AttrSize and the writing above, which would leave offsets
    // wrong. The damages below come after it and change header fields in place: the length at 0,
    // and the abbreviation offset at 6, behind length and version.
    if (info.size() - start != unitSize) throw FixtureError("internal error: unit size mismatch");
    if (first && damages.has("unit-length-overrun")) info.patch32(start, unitSize - 4 + 0x1000);
    if (first && damages.has("abbrev-offset-out-of-range")) info.patch32(start + 6, 0x00100000);
}

}  // namespace

// Each unit goes through its line program, its entries, .debug_info and then the public names and
// address ranges, because later steps need offsets from earlier ones. image is not const, as
// building can give its symbols a type and a size.
std::vector<NamedSection> BuildDwarf(const Description& d, ProgramImage& image, const Damages& damages) {
    ByteWriter info, abbrev, line, aranges, pubnames, loc;
    StringTable str;
    std::set<std::string> seenIds;
    // Damages inside .debug_info go to the first unit that has entries; those of the line
    // program to the first line program.
    size_t damagedUnit = 0;
    while (damagedUnit + 1 < d.units.size() && d.units[damagedUnit].children.empty()) ++damagedUnit;
    bool lineDamageDone = false;
    for (size_t u = 0; u < d.units.size(); ++u) {
        const DebugEntry& unit = d.units[u];
        const bool first = u == 0;
        const bool damaged = u == damagedUnit;
        if (unit.words.empty()) Fail(unit.line, "unit needs an id");
        if (!seenIds.insert(unit.word(0)).second) Fail(unit.line, "unit id " + unit.word(0) + " used twice");
        // Line blocks that name no unit belong to the first one.
        std::vector<const UnitLines*> lines;
        for (const UnitLines& l : image.lines)
            if (l.unit == unit.word(0) || (first && l.unit.empty())) lines.push_back(&l);
        bool hasRows = false;
        for (const UnitLines* l : lines)
            for (const LineSequence& q : l->sequences) hasRows = hasRows || !q.rows.empty();
        // -1 tells Build to leave out stmt_list, which happens without rows or with lines=no.
        int64_t stmtList = -1;
        if (hasRows && IsTrue(unit.get("lines", "yes"))) {
            stmtList = static_cast<int64_t>(line.size());
            EmitLineProgram(unit, lines, line, damages, !lineDamageDone);
            if (!lineDamageDone && damages.has("stmt-list-out-of-range")) stmtList = 0x00200000;
            lineDamageDone = true;
        }
        UnitBuilder builder(unit, damaged, image, damages, str, loc);
        BuiltUnit built = builder.Build(stmtList, lines);
        size_t unitOffset = info.size();
        EmitUnit(built.dies, info, abbrev, damages, damaged, unit.get("abbrev_order", "rising") == "reverse");
        builder.ResolvePubnames(built.dies);

        const std::vector<Pubname>& names = builder.Pubnames();
        if (!names.empty()) {
            size_t at = pubnames.size();
            // A placeholder, patched below once the block's size is known; the length leaves out
            // its own four bytes.
            pubnames.u32(0);
            pubnames.u16(2);
            pubnames.u32(static_cast<uint32_t>(unitOffset));
            pubnames.u32(static_cast<uint32_t>(info.size() - unitOffset));
            for (const Pubname& p : names) {
                pubnames.u32(p.dieOffset);
                pubnames.str(p.name);
            }
            pubnames.u32(0);
            pubnames.patch32(at, static_cast<uint32_t>(pubnames.size() - at - 4));
        }
        if (!built.ranges.empty()) {
            // Sorted by start, ranges that touch or overlap become one: 0x100 to 0x120 and 0x120
            // to 0x140 give 0x100 to 0x140. The larger end is kept, since a range may lie wholly
            // inside the one before.
            std::vector<std::pair<uint32_t, uint32_t>> r = built.ranges;
            std::sort(r.begin(), r.end());
            std::vector<std::pair<uint32_t, uint32_t>> merged;
            for (auto& x : r) {
                if (!merged.empty() && x.first <= merged.back().second)
                    merged.back().second = std::max(merged.back().second, x.second);
                else
                    merged.push_back(x);
            }
            size_t at = aranges.size();
            aranges.u32(0);
            aranges.u16(2);
            aranges.u32(static_cast<uint32_t>(unitOffset));
            aranges.u8(4);
            aranges.u8(0);
            // The header takes 4 + 2 + 4 + 1 + 1 = 12 bytes, so four bytes of padding follow.
            aranges.pad_to(at + 16);  // tuples start at a multiple of their size (8)
            for (auto& x : merged) {
                aranges.u32(x.first);
                aranges.u32(x.second - x.first);
            }
            aranges.u32(0);
            aranges.u32(0);
            aranges.patch32(at, static_cast<uint32_t>(aranges.size() - at - 4));
        }
    }
    if (damages.has("many-dimensions") && d.units.empty()) Fail(0, "many-dimensions needs a unit");

    std::vector<NamedSection> out;
    if (d.units.empty()) return out;
    out.push_back({".debug_info", info.bytes});
    out.push_back({".debug_abbrev", abbrev.bytes});
    if (line.size()) out.push_back({".debug_line", line.bytes});
    if (aranges.size()) out.push_back({".debug_aranges", aranges.bytes});
    if (pubnames.size()) out.push_back({".debug_pubnames", pubnames.bytes});
    if (str.bytes.size()) out.push_back({".debug_str", str.bytes.bytes});
    if (loc.size()) out.push_back({".debug_loc", loc.bytes});
    return out;
}

}  // namespace fixture
