// DWARF 1 as the tool chains of the time wrote it: entries of u32 length and u16 tag with
// attributes named attribute << 4 | form, children found through AT_sibling, pointers as
// modified types, arrays as subscript data, enumerators in an element list, member and
// variable places as location descriptions of OP_BASEREG/OP_CONST/OP_ADD/OP_ADDR.
#include "dwarf1_writer.h"

#include <map>

#include "byte_writer.h"
#include "debug_model.h"

namespace fixture {

namespace {

enum : uint16_t {
    TagArray = 1, TagClass = 2, TagEnum = 4, TagParam = 5, TagGlobalSubroutine = 6, TagGlobalVariable = 7,
    TagLexicalBlock = 11, TagLocalVariable = 12, TagMember = 13, TagCompileUnit = 17, TagStruct = 19,
    TagSubroutine = 20, TagSubroutineType = 21, TagTypedef = 22, TagUnion = 23, TagInheritance = 28,
    TagPrecompiled = 0x4080,
};
// The low four bits choose how a value is stored, so the code that fills an attribute must write
// that layout: AtBitOffset ends in 5 and takes a u16, AtSubscrData ends in 3 and takes a block
// with a u16 length, AtElementList ends in 4 and takes one with a u32 length.
enum : uint16_t {
    AtSibling = 0x0012, AtLocation = 0x0023, AtName = 0x0038, AtFundType = 0x0055, AtModFundType = 0x0063,
    AtUserDefType = 0x0072, AtModUdType = 0x0083, AtSubscrData = 0x00A3, AtByteSize = 0x00B6, AtBitOffset = 0x00C5,
    AtBitSize = 0x00D6, AtElementList = 0x00F4, AtStmtList = 0x0106, AtLowPc = 0x0111, AtHighPc = 0x0121,
    AtLanguage = 0x0136, AtCompDir = 0x01B8, AtProducer = 0x0258, AtPrototyped = 0x0278,
};
enum : uint8_t { OpReg = 1, OpBaseReg = 2, OpAddr = 3, OpConst = 4, OpAdd = 7 };
enum : uint8_t { ModPointerTo = 1, ModReferenceTo = 2, ModConst = 3, ModVolatile = 4 };
constexpr uint16_t kFtVoid = 20, kFtInteger = 7;
constexpr uint32_t kSpRegister = 3;

// Bytes with the places where an entry's offset is to be written.
struct Bytes {
    ByteWriter w;
    std::vector<std::pair<size_t, int>> refs;
    // Reserves four bytes and remembers where they are. The size of an attribute is thus final at
    // once, while Emit fills in the target's offset after Layout has placed the entries.
    void ref(int entry) {
        refs.push_back({w.size(), entry});
        w.u32(0);
    }
    // Positions in b count from its own start, so they are shifted by the bytes already here; the
    // shift has to be taken before the raw bytes go in. A one-dimension array has 12 bytes before
    // its element type, so a reference at 2 there becomes 14.
    void append(const Bytes& b) {
        for (auto& r : b.refs) refs.push_back({w.size() + r.first, r.second});
        w.raw(b.w.bytes);
    }
};

// Entries refer to each other by index in entries_. An attribute stored under name 0 has its name
// inside its own bytes, or has none at all, and Layout and Emit then add nothing in front of it.
struct Entry {
    uint16_t tag = 0;
    std::vector<std::pair<uint16_t, Bytes>> attrs;
    std::vector<int> children;
    bool sibling = false;   // AT_sibling even without children (compile units)
    // Filled in by Layout: the start in .debug, the entry's own bytes including the length field,
    // and the position after its last descendant, which is what AT_sibling holds.
    uint32_t offset = 0, size = 0, end = 0;
};

// Collects the entries of all units in one flat list, then places them, then writes them. The list
// is not cleared, so one builder serves one Build call.
class Dwarf1Builder {
public:
    Dwarf1Builder(const Description& d, const ProgramImage& image, const Damages& damages)
        : d_(d), image_(image), damages_(damages) {}
    std::vector<NamedSection> Build();

private:
    // Returns an index because the list may move in memory as it grows; a reference to an entry
    // must not be held across this call.
    int NewEntry(uint16_t tag) {
        entries_.push_back(Entry{});
        entries_.back().tag = tag;
        return static_cast<int>(entries_.size()) - 1;
    }
    void Attr(int e, uint16_t name, Bytes b) { entries_[e].attrs.push_back({name, std::move(b)}); }
    void String(int e, uint16_t name, const std::string& text) {
        Bytes b;
        b.w.str(text);
        Attr(e, name, b);
    }
    void U32(int e, uint16_t name, uint32_t v) {
        Bytes b;
        b.w.u32(v);
        Attr(e, name, b);
    }
    Bytes TypeAttribute(const ModelUnit& u, int type) const;
    Bytes Location(const ModelPlace& p) const;
    void Types(const ModelUnit& u, int cu);
    void Variable(const ModelVariable& v, uint16_t tag, int parent, const ModelUnit& u);
    void Function(const ModelFunction& f, int cu, const ModelUnit& u);
    void Block(const ModelBlock& b, int parent, const ModelUnit& u);
    void Layout(int e, uint32_t& at);
    void Emit(int e, ByteWriter& out) const;

    const Description& d_;
    const ProgramImage& image_;
    const Damages& damages_;
    std::vector<Entry> entries_;
    std::vector<int> typeEntry_;     // per model type of the unit being built, -1 none
    // These two flags keep a damage to a single place: the first function and the first array
    // dimension.
    bool nestingDone_ = false;
    bool subscriptDone_ = false;
};

// A type as the attribute that names it: a fundamental type or a user type entry, behind
// the modifiers of the pointers, references and qualifiers in front of it.
Bytes Dwarf1Builder::TypeAttribute(const ModelUnit& u, int type) const {
    // Modifiers are gathered from the outside in, so a pointer to const char gives ModPointerTo,
    // ModConst and then the code of char. The chain has to end at void or at a type that is no
    // modifier.
    std::vector<uint8_t> mods;
    while (type != kVoidType && u.types[static_cast<size_t>(type)].IsModifier()) {
        const ModelType& t = u.types[static_cast<size_t>(type)];
        mods.push_back(t.kind == ModelType::Pointer     ? ModPointerTo
                       : t.kind == ModelType::Reference ? ModReferenceTo
                       : t.kind == ModelType::Const     ? ModConst
                                                        : ModVolatile);
        type = t.target;
    }
    const bool fundamental = type == kVoidType || u.types[static_cast<size_t>(type)].kind == ModelType::Base;
    const uint16_t code = type == kVoidType ? kFtVoid
                          : fundamental     ? static_cast<uint16_t>(FundamentalCode(u.types[static_cast<size_t>(type)]))
                                            : 0;
    Bytes b;
    if (mods.empty()) {
        b.w.u16(fundamental ? AtFundType : AtUserDefType);
        if (fundamental) b.w.u16(code);
        else b.ref(typeEntry_[static_cast<size_t>(type)]);
        return b;
    }
    b.w.u16(fundamental ? AtModFundType : AtModUdType);
    // The length counts the modifier bytes and what follows them: two bytes for a fundamental code
    // or four for an entry offset. Pointer to const char has 2 + 2 = 4, pointer to a struct 1 + 4
    // = 5.
    b.w.u16(static_cast<uint32_t>(mods.size() + (fundamental ? 2 : 4)));
    for (uint8_t m : mods) b.w.u8(m);
    if (fundamental) b.w.u16(code);
    else b.ref(typeEntry_[static_cast<size_t>(type)]);
    return b;
}

// Returns the expression behind its u16 length. A frame place takes 1 + 4 + 1 + 4 + 1 = 11 bytes:
// base register, constant, add.
Bytes Dwarf1Builder::Location(const ModelPlace& p) const {
    ByteWriter ops;
    switch (p.kind) {
    case ModelPlace::Address:
        ops.u8(OpAddr);
        ops.u32(static_cast<uint32_t>(p.value));
        break;
    case ModelPlace::Frame:
    case ModelPlace::BaseRegister:
        ops.u8(OpBaseReg);
        // BaseRegister keeps its register in reg and the displacement in value; Register keeps the
        // register number in value.
        ops.u32(p.kind == ModelPlace::Frame ? kSpRegister : static_cast<uint32_t>(p.reg));
        ops.u8(OpConst);
        ops.u32(static_cast<uint32_t>(p.value));
        ops.u8(OpAdd);
        break;
    case ModelPlace::Register:
        ops.u8(OpReg);
        ops.u32(static_cast<uint32_t>(p.value));
        break;
    case ModelPlace::None: break;
    }
    Bytes b;
    b.w.u16(static_cast<uint32_t>(ops.size()));
    b.w.raw(ops.bytes);
    return b;
}

// Works in two passes: first an entry for each type that needs one, then their attributes, so that
// a struct can point at a type listed after it. It has to run before the unit's variables and
// functions, which look up typeEntry_.
void Dwarf1Builder::Types(const ModelUnit& u, int cu) {
    typeEntry_.assign(u.types.size(), -1);
    for (size_t i = 0; i < u.types.size(); ++i) {
        static const std::map<ModelType::Kind, uint16_t> tags = {
            {ModelType::Typedef, TagTypedef}, {ModelType::Struct, TagStruct},   {ModelType::Union, TagUnion},
            {ModelType::Class, TagClass},     {ModelType::Enum, TagEnum},       {ModelType::Array, TagArray},
            {ModelType::Subroutine, TagSubroutineType}, {ModelType::Precompiled, TagPrecompiled}};
        auto tag = tags.find(u.types[i].kind);
        // Base types and modifiers get no entry, as TypeAttribute writes them into the attribute
        // of whoever uses them.
        if (tag == tags.end()) continue;
        typeEntry_[i] = NewEntry(tag->second);
        entries_[cu].children.push_back(typeEntry_[i]);
    }
    for (size_t i = 0; i < u.types.size(); ++i) {
        const int e = typeEntry_[i];
        if (e < 0) continue;
        const ModelType& t = u.types[i];
        switch (t.kind) {
        case ModelType::Precompiled: {
            // The type index follows the tag directly, with no attribute name, so the entry is 6 +
            // 4 = 10 bytes long.
            Bytes b;
            b.w.u32(t.index);
            Attr(e, 0, b);
            break;
        }
        case ModelType::Typedef:
            String(e, AtName, t.name);
            if (t.target != kVoidType) Attr(e, 0, TypeAttribute(u, t.target));
            break;
        case ModelType::Struct:
        case ModelType::Union:
        case ModelType::Class:
            if (!t.name.empty()) String(e, AtName, t.name);
            if (t.declaration) break;
            U32(e, AtByteSize, static_cast<uint32_t>(t.size));
            for (const ModelMember& m : t.members) {
                const int me = NewEntry(m.inherit ? TagInheritance : TagMember);
                entries_[e].children.push_back(me);
                if (!m.inherit) String(me, AtName, m.name);
                Attr(me, 0, TypeAttribute(u, m.type));
                if (m.bitSize) {
                    U32(me, AtByteSize, static_cast<uint32_t>(m.byteSize));
                    Bytes off;
                    off.w.u16(static_cast<uint32_t>(m.bitOffset));
                    Attr(me, AtBitOffset, off);
                    U32(me, AtBitSize, static_cast<uint32_t>(m.bitSize));
                }
                // A member's place is relative: the expression adds the offset to the address of
                // the enclosing object, which the reader starts from.
                Bytes loc;
                ByteWriter ops;
                ops.u8(OpConst);
                ops.u32(static_cast<uint32_t>(m.offset));
                ops.u8(OpAdd);
                loc.w.u16(static_cast<uint32_t>(ops.size()));
                loc.w.raw(ops.bytes);
                Attr(me, AtLocation, loc);
            }
            break;
        case ModelType::Enum: {
            if (!t.name.empty()) String(e, AtName, t.name);
            U32(e, AtByteSize, static_cast<uint32_t>(t.size));
            ByteWriter list;
            // Each element is the value in t.size bytes, low byte first, followed by the name.
            // With size 2 the value 258 gives the bytes 2 and 1, and -1 gives two bytes of 0xFF.
            for (const auto& [name, value] : t.values) {
                for (int64_t k = 0; k < t.size; ++k) list.u8(static_cast<uint32_t>(static_cast<uint64_t>(value) >> (8 * k)));
                list.str(name);
            }
            Bytes b;
            b.w.u32(static_cast<uint32_t>(list.size()));
            b.w.raw(list.bytes);
            Attr(e, AtElementList, b);
            break;
        }
        case ModelType::Array: {
            if (!t.name.empty()) String(e, AtName, t.name);
            Bytes data;
            for (uint32_t dim : t.dims) {
                const bool broken = damages_.has("dw1-bad-subscript") && !subscriptDone_;
                subscriptDone_ = subscriptDone_ || broken;
                // A dimension takes 11 bytes: a format byte, the index type, the low bound 0 and
                // the high bound. Dimensions 3 and 4 give high bounds 2 and 3. The damage changes
                // just the format byte, from 0 to 5, so the sizes stay right.
                data.w.u8(broken ? 5 : 0);
                data.w.u16(kFtInteger);
                data.w.u32(0);
                data.w.u32(dim - 1);
            }
            // The byte 8 comes after the dimensions and before the element type, which follows as
            // a complete attribute with its own name.
            data.w.u8(8);
            data.append(TypeAttribute(u, t.target));
            Bytes b;
            b.w.u16(static_cast<uint32_t>(data.w.size()));
            b.append(data);
            Attr(e, AtSubscrData, b);
            break;
        }
        case ModelType::Subroutine:
            if (t.target != kVoidType) Attr(e, 0, TypeAttribute(u, t.target));
            for (int p : t.params) {
                const int pe = NewEntry(TagParam);
                entries_[e].children.push_back(pe);
                Attr(pe, 0, TypeAttribute(u, p));
            }
            break;
        default: break;
        }
    }
}

void Dwarf1Builder::Variable(const ModelVariable& v, uint16_t tag, int parent, const ModelUnit& u) {
    const int e = NewEntry(tag);
    entries_[parent].children.push_back(e);
    String(e, AtName, v.name);
    Attr(e, 0, TypeAttribute(u, v.type));
    if (v.place.kind != ModelPlace::None) Attr(e, AtLocation, Location(v.place));
}

// The locals go straight under parent, because the caller has already made the entry for b: the
// function for its body, or the lexical block made below for an inner one.
void Dwarf1Builder::Block(const ModelBlock& b, int parent, const ModelUnit& u) {
    for (const ModelVariable& v : b.locals) Variable(v, TagLocalVariable, parent, u);
    for (const ModelBlock& inner : b.blocks) {
        const int e = NewEntry(TagLexicalBlock);
        entries_[parent].children.push_back(e);
        U32(e, AtLowPc, inner.low);
        U32(e, AtHighPc, inner.high);
        Block(inner, e, u);
    }
}

void Dwarf1Builder::Function(const ModelFunction& f, int cu, const ModelUnit& u) {
    const int e = NewEntry(f.external ? TagGlobalSubroutine : TagSubroutine);
    entries_[cu].children.push_back(e);
    String(e, AtName, f.name);
    Attr(e, 0, TypeAttribute(u, f.type));
    U32(e, AtLowPc, f.low);
    U32(e, AtHighPc, f.high);
    String(e, AtPrototyped, "");
    for (const ModelVariable& p : f.params) Variable(p, TagParam, e, u);
    Block(f.body, e, u);
    if (damages_.has("dw1-deep-nesting") && !nestingDone_) {
        // Eleven blocks inside each other: with the unit and the function
        // that is more open parents than a reader keeps.
        nestingDone_ = true;
        int parent = e;
        for (int i = 0; i < 11; ++i) {
            const int b = NewEntry(TagLexicalBlock);
            entries_[parent].children.push_back(b);
            U32(b, AtLowPc, f.low);
            U32(b, AtHighPc, f.high);
            parent = b;
        }
    }
}

// Gives an entry and its descendants their offsets in pre-order, moving at along. A leaf of 20
// bytes at offset 100 gets end 120, and a parent's end is that of its last descendant.
void Dwarf1Builder::Layout(int e, uint32_t& at) {
    Entry& x = entries_[static_cast<size_t>(e)];
    x.offset = at;
    // Length field and tag make 6 bytes, AT_sibling with its value another 6. The sibling test and
    // the two bytes for an attribute name must match Emit, or references and sibling offsets would
    // point at wrong places.
    x.size = 6;
    if (x.sibling || !x.children.empty()) x.size += 6;
    for (const auto& a : x.attrs) x.size += (a.first ? 2 : 0) + static_cast<uint32_t>(a.second.w.size());
    at += x.size;
    for (int c : x.children) Layout(c, at);
    x.end = at;
}

// Needs the offsets of all entries, since a reference may point at one that is written later;
// Build therefore lays out each root before the first Emit.
void Dwarf1Builder::Emit(int e, ByteWriter& out) const {
    const Entry& x = entries_[static_cast<size_t>(e)];
    out.u32(x.size);
    out.u16(x.tag);
    if (x.sibling || !x.children.empty()) {
        out.u16(AtSibling);
        out.u32(x.end);
    }
    for (const auto& a : x.attrs) {
        if (a.first) out.u16(a.first);
        const size_t at = out.size();
        out.raw(a.second.w.bytes);
        for (const auto& [pos, target] : a.second.refs) out.patch32(at + pos, entries_[static_cast<size_t>(target)].offset);
    }
    for (int c : x.children) Emit(c, out);
}

// Units are turned into entries and line rows in one loop. After it .debug is placed and written,
// and .debug_srcinfo comes last because its blocks hold the offsets of unit entries.
std::vector<NamedSection> Dwarf1Builder::Build() {
    const std::vector<ModelUnit> units = BuildModel(d_, image_);
    ByteWriter line, srcinfo, sfnames;
    std::map<std::string, uint32_t> fileNames;
    std::vector<int> roots;
    struct UnitLines {
        uint32_t tableOffset;
        std::vector<std::pair<uint32_t, uint32_t>> files;  // entry offset in .line, name offset
    };
    std::vector<UnitLines> lines;
    for (size_t k = 0; k < units.size(); ++k) {
        const ModelUnit& u = units[k];
        const int cu = NewEntry(TagCompileUnit);
        entries_[cu].sibling = true;
        roots.push_back(cu);
        String(cu, AtName, u.name);
        U32(cu, AtLanguage, 1);
        if (u.hasRange) {
            U32(cu, AtLowPc, u.low);
            U32(cu, AtHighPc, u.high);
        }
        const std::vector<LineRow> rows = u.Rows();
        // Added for units without rows too, so that lines, roots and units share one index.
        lines.push_back({0, {}});
        if (!rows.empty()) {
            const uint32_t base = u.hasRange ? u.low : rows.front().address;
            uint32_t end = rows.back().address;
            for (const LineSequence& q : u.sequences) end = std::max(end, q.end);
            const bool terminated = !(damages_.has("dw1-line-unterminated") && k == 0);
            lines.back().tableOffset = static_cast<uint32_t>(line.size());
            U32(cu, AtStmtList, lines.back().tableOffset);
            // 8 bytes for length and base plus 10 for each row: three rows and the ending row give
            // 8 + 40 = 48.
            line.u32(static_cast<uint32_t>(8 + 10 * (rows.size() + (terminated ? 1 : 0))));
            line.u32(base);
            std::string file;
            for (const LineRow& r : rows) {
                // A file entry marks the row where the file changes, and the second test covers a
                // first row whose file is empty. Rows from a.c, b.h and a.c again give three
                // entries but two names.
                if (r.file != file || lines.back().files.empty()) {
                    file = r.file;
                    auto it = fileNames.find(file);
                    if (it == fileNames.end()) {
                        it = fileNames.emplace(file, static_cast<uint32_t>(sfnames.size())).first;
                        sfnames.str(file);
                    }
                    lines.back().files.push_back({static_cast<uint32_t>(line.size()), it->second});
                }
                line.u32(static_cast<uint32_t>(r.line));
                line.u16(0xFFFF);
                line.u32(r.address - base);
            }
            if (terminated) {
                line.u32(0);
                line.u16(0xFFFF);
                line.u32(end - base);
            }
        }
        if (!u.compDir.empty()) String(cu, AtCompDir, u.compDir);
        if (!u.producer.empty()) String(cu, AtProducer, u.producer);
        Types(u, cu);
        for (const ModelVariable& v : u.variables)
            Variable(v, v.external ? TagGlobalVariable : TagLocalVariable, cu, u);
        for (const ModelFunction& f : u.functions) Function(f, cu, u);
    }
    // Has to come before Layout so that the two extra bytes count in the entry's size. The low
    // four bits are 9, beyond the forms DWARF 1 defines, and no value follows. Entry 0 is the
    // first unit.
    if (damages_.has("dw1-bad-form") && !entries_.empty() && entries_[0].children.size()) {
        Bytes none;
        Attr(entries_[0].children.front(), 0x0039, none);
    }
    uint32_t at = 0;
    for (int r : roots) Layout(r, at);
    ByteWriter debug;
    for (int r : roots) Emit(r, debug);
    // Offset 8 is the first unit's sibling value, after length, tag and attribute name (4 + 2 +
    // 2); the new value lies 0x100 past the end of the section.
    if (damages_.has("dw1-sibling-past-end") && !roots.empty()) debug.patch32(8, at + 0x100);
    if (damages_.has("dw1-zero-length") && !entries_.empty() && entries_[0].children.size())
        debug.patch32(entries_[static_cast<size_t>(entries_[0].children.front())].offset, 0);

    for (size_t k = 0; k < units.size(); ++k) {
        // A unit without rows has no table whose files could be named. The others get five u32 of
        // header, a pair for each change of file and an ending 0xFFFFFFFF.
        if (lines[k].files.empty()) continue;
        srcinfo.u32(lines[k].tableOffset);
        srcinfo.u32(entries_[static_cast<size_t>(roots[k])].offset);
        srcinfo.u32(units[k].low);
        srcinfo.u32(units[k].high);
        srcinfo.u32(0);
        for (const auto& [entry, name] : lines[k].files) {
            srcinfo.u32(entry);
            srcinfo.u32(name);
        }
        const bool last = k + 1 == units.size();
        if (!(last && damages_.has("dw1-srcinfo-unterminated"))) srcinfo.u32(0xFFFFFFFF);
    }
    std::vector<NamedSection> out;
    out.push_back({".debug", debug.bytes});
    if (line.size()) out.push_back({".line", line.bytes});
    if (srcinfo.size()) {
        out.push_back({".debug_srcinfo", srcinfo.bytes});
        out.push_back({".debug_sfnames", sfnames.bytes});
    }
    return out;
}

}  // namespace

std::vector<NamedSection> BuildDwarf1(const Description& d, const ProgramImage& image, const Damages& damages) {
    return Dwarf1Builder(d, image, damages).Build();
}

}  // namespace fixture
