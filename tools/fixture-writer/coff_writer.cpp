/*
 * Builds the bytes of a COFF executable in two stages. First, Build walks the units of the model
 * and collects symbols: for each unit its tags and typedefs, then its functions with their locals
 * and lines, then its variables, and after the units the image's remaining globals. A symbol is
 * known by its position in syms_, while order_ holds its place in the table, so references between
 * symbols stay positions until the order is final. Then Emit numbers the table, fixes the file
 * offsets, resolves the references and writes everything out, applying the requested damages on
 * the way.
 */
#include "coff_writer.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include "byte_writer.h"
#include "debug_model.h"

namespace fixture {

namespace {

enum : uint8_t {
    ClassAuto = 1, ClassExternal = 2, ClassStatic = 3, ClassRegister = 4, ClassMemberOfStruct = 8,
    ClassArgument = 9, ClassStructTag = 10, ClassMemberOfUnion = 11, ClassUnionTag = 12, ClassTypedef = 13,
    ClassEnumTag = 15, ClassMemberOfEnum = 16, ClassRegisterArgument = 17, ClassField = 18, ClassBlock = 100,
    ClassFunction = 101, ClassEndOfStruct = 102, ClassFile = 103,
};
// Basic types fill the low four bits of a type word, so no code may exceed 15; the derivations
// stand above them.
enum : uint16_t {
    TypeNull = 0, TypeArg = 1, TypeChar = 2, TypeShort = 3, TypeInt = 4, TypeLong = 5, TypeFloat = 6, TypeDouble = 7,
    TypeStruct = 8, TypeUnion = 9, TypeEnum = 10, TypeMemberOfEnum = 11, TypeUChar = 12, TypeUShort = 13,
    TypeUInt = 14, TypeULong = 15,
};
// Two-bit codes, one per derivation, starting at bit 4 of the type word with the outermost. A
// pointer to char is 2 | 1 << 4 = 0x12, an array of such pointers 2 | 3 << 4 | 1 << 6 = 0x72.
enum : uint16_t { DerivedPointer = 1, DerivedFunction = 2, DerivedArray = 3 };
enum : uint32_t { SectionText = 0x20, SectionData = 0x40, SectionBss = 0x80 };

// These sizes must equal what Emit writes field by field, because it computes the file offsets
// from them before it writes the file.
constexpr uint32_t kHeaderSize = 20, kOptionalSize = 28, kSectionHeaderSize = 40;
constexpr uint32_t kLineEntrySize = 6;
// Real section numbers count from 1, so the special places are negative: debug for tags, members,
// typedefs and .file, absolute for frame and register variables and for addresses in no section.
constexpr int16_t kDebugSection = -2, kAbsoluteSection = -1;

using Aux = std::array<uint8_t, 18>;

// Stores the low 16 bits in little-endian order and drops the rest. A 32-bit field therefore takes
// two calls, the low half at its offset and the high half two bytes on. The last usable offset is
// 16.
void Put16(Aux& a, size_t at, uint32_t v) {
    a[at] = static_cast<uint8_t>(v);
    a[at + 1] = static_cast<uint8_t>(v >> 8);
}

// One symbol with its auxiliary entries. Places that take another symbol's table index, or
// the index of the entry behind it, are filled in once the table's order is known.
struct Symbol {
    std::string name;
    uint32_t value = 0;
    int16_t section = 0;
    uint16_t type = 0;
    uint8_t sclass = 0;
    // AuxOf adds at most one entry, so a symbol takes one or two 18-byte places in the table.
    std::vector<Aux> aux;
    struct IndexRef {
        size_t offset;   // in the first auxiliary entry; SIZE_MAX: the value
        int target;
        bool behind;     // the entry after the target and its auxiliary entries
    };
    std::vector<IndexRef> refs;
    uint32_t index = 0;
};

// A type as COFF says it: the basic type, up to six derivations, the tag for aggregates and
// up to four array dimensions.
struct TypeWord {
    uint16_t word = 0;
    int tag = -1;            // symbol of the tag
    uint32_t size = 0;       // aggregate size, or the whole array's
    std::vector<uint32_t> dims;
    bool NeedsAux() const { return tag >= 0 || !dims.empty(); }
};

class CoffBuilder {
public:
    CoffBuilder(const Description& d, const ProgramImage& image, const Damages& damages)
        : d_(d), image_(image), damages_(damages) {}
    std::vector<uint8_t> Build();

private:
    // A new symbol; it takes its place in the table with Place().
    int New(const std::string& name, uint8_t sclass, uint32_t value, int16_t section, uint16_t type) {
        Symbol s;
        s.name = name;
        s.sclass = sclass;
        s.value = value;
        s.section = section;
        s.type = type;
        // The position returned stays valid as the vector grows. A reference to a Symbol does not,
        // since a later push_back may move the elements.
        syms_.push_back(s);
        return static_cast<int>(syms_.size()) - 1;
    }
    int Add(const std::string& name, uint8_t sclass, uint32_t value, int16_t section, uint16_t type) {
        const int s = New(name, sclass, value, section, type);
        order_.push_back(s);
        return s;
    }
    Aux& AuxOf(int sym) {
        Symbol& s = syms_[static_cast<size_t>(sym)];
        if (s.aux.empty()) s.aux.push_back(Aux{});
        return s.aux.front();
    }
    // Calling AuxOf first makes sure the entry exists when Emit numbers the table and later writes
    // the index into aux.front().
    void Ref(int sym, size_t offset, int target, bool behind) {
        AuxOf(sym);
        syms_[static_cast<size_t>(sym)].refs.push_back({offset, target, behind});
    }
    TypeWord Word(const ModelUnit& u, int type) const;
    int AddTyped(const std::string& name, uint8_t sclass, uint32_t value, int16_t section, const TypeWord& t);
    int16_t SectionOf(uint32_t address, const std::string& symbol) const;
    std::string GlobalName(const std::string& symbol, const std::string& fallback) const {
        return d_.prefix + (symbol.empty() ? fallback : symbol);
    }
    void Tags(const ModelUnit& u);
    void Local(const ModelUnit& u, const ModelVariable& v, bool parameter);
    void Block(const ModelUnit& u, const ModelBlock& b, const std::vector<LineRow>& rows, int depth);
    void Function(const ModelUnit& u, const ModelFunction& f, const std::vector<LineRow>& rows);
    std::vector<uint8_t> Emit();

    const Description& d_;
    const ProgramImage& image_;
    const Damages& damages_;
    std::vector<Symbol> syms_;
    std::vector<int> order_;
    std::vector<int> tagSym_;   // per model type of the unit being built: its tag symbol
    // The line table of one function. Its section is the number counted from 1, as in a symbol,
    // and offset stays 0 until Emit knows the layout.
    struct FunctionLines {
        int sym;
        int section;
        std::vector<std::pair<uint32_t, uint16_t>> entries;  // address, line relative to the first
        uint32_t offset = 0;                                  // file offset of its first entry
    };
    std::vector<FunctionLines> lines_;
    std::set<std::string> described_;   // program symbols the debug information names
    std::map<int, std::string> fileNames_;  // .file symbols whose names go to the string table
    int tagCount_ = 0;
};

// Walks from the outermost type inwards, gathers pointers, functions and array dimensions, and
// stops at a basic type, a tag or void. Const, volatile and typedef layers leave no trace in the
// word. Tags must have run for the same unit before, since aggregates and enumerations are looked
// up in tagSym_.
TypeWord CoffBuilder::Word(const ModelUnit& u, int type) const {
    TypeWord w;
    std::vector<uint16_t> derived;   // outermost first
    for (int depth = 0; depth < 64; ++depth) {
        if (type == kVoidType) {
            w.word = TypeNull;
            break;
        }
        const ModelType& t = u.types[static_cast<size_t>(type)];
        if (t.kind == ModelType::Pointer || t.kind == ModelType::Reference) {
            derived.push_back(DerivedPointer);
            type = t.target;
        } else if (t.kind == ModelType::Const || t.kind == ModelType::Volatile || t.kind == ModelType::Typedef) {
            type = t.target;
        } else if (t.kind == ModelType::Array) {
            // Only an outermost array records its whole size; an array behind a pointer gives just
            // its dimensions. For int a[3][4] with 4-byte ints the size is 48 and the dimensions
            // are 3 and 4.
            if (derived.empty()) w.size = static_cast<uint32_t>(TypeSize(u, type));
            for (uint32_t dim : t.dims) {
                derived.push_back(DerivedArray);
                w.dims.push_back(dim);
            }
            type = t.target;
        } else if (t.kind == ModelType::Subroutine) {
            derived.push_back(DerivedFunction);
            type = t.target;
        } else if (t.kind == ModelType::Base) {
            const std::string& e = t.encoding;
            // The encoding does not tell int from long, and both may have 4 bytes, so the type's
            // name decides.
            const bool isLong = t.name.find("long") != std::string::npos;
            if (t.size == 8 && e != "float") Fail(t.line, "COFF has no 8-byte integer type");
            if (e == "float") w.word = t.size == 4 ? TypeFloat : TypeDouble;
            else if (e == "signed_char") w.word = TypeChar;
            else if (e == "unsigned_char" || e == "boolean") w.word = TypeUChar;
            else if (e == "void") w.word = TypeNull;
            else if (e == "unsigned") w.word = t.size == 1 ? TypeUChar : t.size == 2 ? TypeUShort : isLong ? TypeULong : TypeUInt;
            else w.word = t.size == 1 ? TypeChar : t.size == 2 ? TypeShort : isLong ? TypeLong : TypeInt;
            break;
        } else if (t.IsAggregate() || t.kind == ModelType::Enum) {
            w.word = t.kind == ModelType::Union ? TypeUnion : t.kind == ModelType::Enum ? TypeEnum : TypeStruct;
            w.tag = tagSym_[static_cast<size_t>(type)];
            // A type that is only declared gets no tag symbol, so it is refused even when it is
            // reached through a pointer.
            if (w.tag < 0) Fail(t.line, "COFF needs the members of " + t.id);
            // With dimensions present the size belongs to the array, and the element's own size
            // must not replace it.
            if (w.dims.empty()) w.size = static_cast<uint32_t>(t.size);
            break;
        } else {
            Fail(t.line, "this type has no COFF form");
        }
    }
    if (derived.size() > 6) Fail(0, "COFF type words hold six derivations");
    if (w.dims.size() > 4) Fail(0, "COFF auxiliary entries hold four array dimensions");
    // The outermost derivation lands in bits 4 and 5, the next in 6 and 7; the sixth ends at bit
    // 15, hence the limit of six.
    for (size_t k = 0; k < derived.size(); ++k) w.word = static_cast<uint16_t>(w.word | derived[k] << (4 + 2 * k));
    return w;
}

// Layout of the auxiliary entry for typed symbols: tag index at 0, size at 6, dimensions from 8 on
// in steps of 2, so four of them end at byte 15 of 18. The tag goes in as a reference because its
// table index is not known yet.
int CoffBuilder::AddTyped(const std::string& name, uint8_t sclass, uint32_t value, int16_t section, const TypeWord& t) {
    const int s = Add(name, sclass, value, section, t.word);
    if (!t.NeedsAux()) return s;
    Aux& a = AuxOf(s);
    Put16(a, 6, t.size);
    for (size_t k = 0; k < t.dims.size(); ++k) Put16(a, 8 + 2 * k, t.dims[k]);
    if (t.tag >= 0) Ref(s, 0, t.tag, false);
    return s;
}

// A symbol known to the image settles the section; otherwise the sections are searched for the
// address. Address 0x1010 in the second section, at 0x1000 with 0x100 bytes, gives 2. Comparing
// the distance with the size avoids computing an end address that could wrap to 0.
int16_t CoffBuilder::SectionOf(uint32_t address, const std::string& symbol) const {
    if (const ProgramSymbol* s = image_.find(symbol)) return static_cast<int16_t>(s->section < 0 ? kAbsoluteSection : s->section + 1);
    for (size_t k = 0; k < image_.sections.size(); ++k) {
        const ProgramSection& s = image_.sections[k];
        if (address >= s.address && address - s.address < s.size) return static_cast<int16_t>(k + 1);
    }
    return kAbsoluteSection;
}

// Each aggregate and enumeration: its tag, its members, its end.
void CoffBuilder::Tags(const ModelUnit& u) {
    // Tags are made in one pass and placed in a second. All of them exist before the first member
    // is typed, so a struct may point to itself or to one defined later.
    tagSym_.assign(u.types.size(), -1);
    for (size_t i = 0; i < u.types.size(); ++i) {
        const ModelType& t = u.types[i];
        if (!(t.IsAggregate() || t.kind == ModelType::Enum) || t.declaration) continue;
        const uint8_t sclass = t.kind == ModelType::Union  ? ClassUnionTag
                               : t.kind == ModelType::Enum ? ClassEnumTag
                                                           : ClassStructTag;
        const uint16_t word = t.kind == ModelType::Union ? TypeUnion : t.kind == ModelType::Enum ? TypeEnum : TypeStruct;
        tagSym_[i] = New(t.name.empty() ? "." + std::to_string(tagCount_++) + "fake" : t.name, sclass, 0,
                         kDebugSection, word);
    }
    for (size_t i = 0; i < u.types.size(); ++i) {
        const ModelType& t = u.types[i];
        const int tag = tagSym_[i];
        if (tag < 0) continue;
        order_.push_back(tag);
        Put16(AuxOf(tag), 6, static_cast<uint32_t>(t.size));
        if (t.kind == ModelType::Enum) {
            for (const auto& [name, value] : t.values)
                Add(name, ClassMemberOfEnum, static_cast<uint32_t>(value), kDebugSection, TypeMemberOfEnum);
        } else {
            for (const ModelMember& m : t.members) {
                const TypeWord w = Word(u, m.type);
                if (m.bitSize) {
                    // A field's value counts bits from the aggregate's start; its width
                    // stands where an aggregate's size would.
                    const int s = Add(m.name, ClassField, static_cast<uint32_t>(m.BitFromStart()), kDebugSection, w.word);
                    Put16(AuxOf(s), 6, static_cast<uint32_t>(m.bitSize));
                } else {
                    AddTyped(m.name, t.kind == ModelType::Union ? ClassMemberOfUnion : ClassMemberOfStruct,
                             static_cast<uint32_t>(m.offset), kDebugSection, w);
                }
            }
        }
        const int eos = Add(".eos", ClassEndOfStruct, static_cast<uint32_t>(t.size), kDebugSection, 0);
        Put16(AuxOf(eos), 6, static_cast<uint32_t>(t.size));
        Ref(eos, 0, tag, false);
        // The tag points behind its group, so a reader can skip the members. With the tag at 10,
        // two members without auxiliary entries at 12 and 13 and .eos at 14, the index is 14 + 1 +
        // 1 = 16.
        Ref(tag, 12, eos, true);
    }
    // A typedef of a typedef gets the final type directly, since Word looks through the inner one.
    for (const ModelType& t : u.types)
        if (t.kind == ModelType::Typedef) AddTyped(t.name, ClassTypedef, 0, kDebugSection, Word(u, t.target));
}

// Picks the storage class from where the variable lives. A parameter at a fixed address is written
// as static like any other variable there, and a variable without a place is left out.
void CoffBuilder::Local(const ModelUnit& u, const ModelVariable& v, bool parameter) {
    const TypeWord w = Word(u, v.type);
    switch (v.place.kind) {
    case ModelPlace::Frame:
    case ModelPlace::BaseRegister:
        AddTyped(v.name, parameter ? ClassArgument : ClassAuto, static_cast<uint32_t>(v.place.value), kAbsoluteSection, w);
        break;
    case ModelPlace::Register:
        AddTyped(v.name, parameter ? ClassRegisterArgument : ClassRegister, static_cast<uint32_t>(v.place.value),
                 kAbsoluteSection, w);
        break;
    case ModelPlace::Address: {
        const uint32_t address = static_cast<uint32_t>(v.place.value);
        AddTyped(v.name, ClassStatic, address, SectionOf(address, v.symbol), w);
        break;
    }
    case ModelPlace::None: break;
    }
}

// The line of the first row at or after the address (0 when none).
uint16_t LineAt(const std::vector<LineRow>& rows, uint32_t address) {
    // Takes the first match in list order, so the rows are expected to ascend by address.
    for (const LineRow& r : rows)
        if (r.address >= address) return static_cast<uint16_t>(r.line);
    return 0;
}

// Lists a block's own variables before its inner blocks and wraps just the inner ones in .bb and
// .eb. The body of a function gets no such pair, because .bf and .ef already enclose it. An end
// marker sits at high - 1, the last byte, as high is exclusive.
void CoffBuilder::Block(const ModelUnit& u, const ModelBlock& b, const std::vector<LineRow>& rows, int depth) {
    for (const ModelVariable& v : b.locals) Local(u, v, false);
    for (const ModelBlock& inner : b.blocks) {
        const int bb = Add(".bb", ClassBlock, inner.low, SectionOf(inner.low, ""), 0);
        Put16(AuxOf(bb), 4, LineAt(rows, inner.low));
        Block(u, inner, rows, depth + 1);
        const int eb = Add(".eb", ClassBlock, inner.high - 1, SectionOf(inner.low, ""), 0);
        Put16(AuxOf(eb), 4, LineAt(rows, inner.high - 1));
        Ref(bb, 12, eb, true);
    }
}

void CoffBuilder::Function(const ModelUnit& u, const ModelFunction& f, const std::vector<LineRow>& rows) {
    TypeWord w = Word(u, f.type);
    // A function returning nothing is typed as returning an int: the word must name a basic
    // type for the function to be a function.
    if ((w.word & 15) == TypeNull) w.word = static_cast<uint16_t>(w.word | TypeArg);
    // Makes room for the outermost derivation: those of the return type move up two bits and the
    // function goes into bits 4 and 5. For a function returning a pointer to int, 0x14 becomes 4 |
    // 0x40 | 0x20 = 0x64.
    w.word = static_cast<uint16_t>((w.word & 15) | (w.word & 0xFFF0) << 2 | DerivedFunction << 4);
    const int16_t section = SectionOf(f.low, f.symbol);
    const int sym = Add(GlobalName(f.symbol, f.name), f.external ? ClassExternal : ClassStatic, f.low, section, w.word);
    described_.insert(f.symbol);
    Aux& a = AuxOf(sym);
    // The size takes bytes 4 to 7 as two halves. Bytes 8 to 11 are left for the file offset of the
    // line numbers, which Emit fills in.
    Put16(a, 4, (f.high - f.low) & 0xFFFF);
    Put16(a, 6, (f.high - f.low) >> 16);
    if (w.tag >= 0) Ref(sym, 0, w.tag, false);

    // Line numbers: the first row gives the function's first line; the others count from it.
    FunctionLines fl;
    fl.sym = sym;
    fl.section = section;
    uint16_t first = 0;
    for (const LineRow& r : rows) {
        if (r.address < f.low || r.address >= f.high) continue;
        if (first == 0) {
            first = static_cast<uint16_t>(r.line);
            continue;
        }
        if (r.line < first) Fail(f.line, "COFF line numbers of " + f.name + " count from its first line");
        fl.entries.push_back({r.address, static_cast<uint16_t>(r.line - first + 1)});
    }
    if (first == 0) {
        // Without rows the function has no line numbers: its size says so.
        Put16(a, 4, 0);
        Put16(a, 6, 0);
    } else {
        lines_.push_back(fl);
    }

    const int bf = Add(".bf", ClassFunction, f.low, section, 0);
    Put16(AuxOf(bf), 4, first);
    for (const ModelVariable& p : f.params) Local(u, p, true);
    Block(u, f.body, rows, 0);
    uint16_t last = first;
    for (const LineRow& r : rows)
        if (r.address >= f.low && r.address < f.high) last = static_cast<uint16_t>(r.line);
    const int ef = Add(".ef", ClassFunction, f.high - 1, section, 0);
    Put16(AuxOf(ef), 4, last);
    Ref(bf, 12, ef, true);
    // Both the function and its .bf point behind .ef, where the unit's next function or variable
    // starts.
    Ref(sym, 12, ef, true);
}

std::vector<uint8_t> CoffBuilder::Build() {
    const std::vector<ModelUnit> units = BuildModel(d_, image_);
    std::vector<int> files;
    for (const ModelUnit& u : units) {
        const int file = Add(".file", ClassFile, 0, kDebugSection, 0);
        files.push_back(file);
        Aux& a = AuxOf(file);
        const std::string name = u.name;
        // Up to 14 characters go directly into the auxiliary entry. A longer name is kept aside,
        // and Emit writes its string-table offset instead.
        if (name.size() <= 14) std::copy(name.begin(), name.end(), a.begin());
        else fileNames_[file] = name;
        // Must come before the unit's functions and variables: Word needs tagSym_, which holds the
        // tags of the current unit only.
        Tags(u);
        const std::vector<LineRow> rows = u.Rows();
        for (const ModelFunction& f : u.functions) Function(u, f, rows);
        // The file's statics, then the variables it defines for all.
        for (int pass = 0; pass < 2; ++pass) {
            for (const ModelVariable& v : u.variables) {
                if (v.external != (pass == 1) || v.place.kind != ModelPlace::Address) continue;
                const uint32_t address = static_cast<uint32_t>(v.place.value);
                AddTyped(GlobalName(v.symbol, v.name), v.external ? ClassExternal : ClassStatic, address,
                         SectionOf(address, v.symbol), Word(u, v.type));
                described_.insert(v.symbol);
            }
        }
    }
    const size_t unitSymbols = order_.size();
    // The program's other global symbols, as the assembler left them.
    for (const ProgramSymbol& s : image_.symbols) {
        // described_ holds names without the prefix, as the image does, so the comparison comes
        // before the prefix is added.
        if (s.binding == BindLocal || described_.count(s.name) || s.name.rfind(".L", 0) == 0) continue;
        Add(d_.prefix + s.name, ClassExternal, static_cast<uint32_t>(s.value),
            static_cast<int16_t>(s.section < 0 ? kAbsoluteSection : s.section + 1), TypeNull);
    }
    // Each file's value is the index of the next file (the last: of the first symbol behind
    // the files).
    for (size_t k = 0; k < files.size(); ++k) {
        const int next = k + 1 < files.size() ? files[k + 1] : unitSymbols < order_.size() ? order_[unitSymbols] : -1;
        // SIZE_MAX sends the index to the symbol's value rather than to its auxiliary entry. When
        // neither a file nor a global follows, the last file keeps the value 0.
        if (next >= 0) syms_[static_cast<size_t>(files[k])].refs.push_back({SIZE_MAX, next, false});
    }
    return Emit();
}

std::vector<uint8_t> CoffBuilder::Emit() {
    // This insertion and the next come before the numbering, so the indices in the other entries
    // still match the table.
    if (damages_.has("coff-eos-unmatched")) {
        const int eos = New(".eos", ClassEndOfStruct, 0, kDebugSection, 0);
        AuxOf(eos);
        order_.insert(order_.begin(), eos);
    }
    if (damages_.has("coff-nested-tag")) {
        for (size_t k = 0; k < order_.size(); ++k) {
            const Symbol& s = syms_[static_cast<size_t>(order_[k])];
            if (s.sclass != ClassStructTag && s.sclass != ClassUnionTag) continue;
            Symbol copy = s;
            copy.refs.clear();
            syms_.push_back(copy);
            order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(k) + 1, static_cast<int>(syms_.size()) - 1);
            break;
        }
    }
    uint32_t count = 0;
    for (int id : order_) {
        // Auxiliary entries are counted too: a .file with one of them at 0 puts the next symbol at
        // 2.
        syms_[static_cast<size_t>(id)].index = count;
        count += 1 + static_cast<uint32_t>(syms_[static_cast<size_t>(id)].aux.size());
    }

    // Layout: header, optional header, section headers, section data, line numbers, symbols,
    // string table.
    const std::vector<ProgramSection>& sections = image_.sections;
    uint32_t at = kHeaderSize + kOptionalSize + kSectionHeaderSize * static_cast<uint32_t>(sections.size());
    std::vector<uint32_t> dataAt(sections.size(), 0), linesAt(sections.size(), 0), lineCount(sections.size(), 0);
    for (size_t k = 0; k < sections.size(); ++k) {
        // dataAt stays 0 for these, which the later loops take as having no contents. Real data
        // cannot start at 0, where the headers are.
        if (sections[k].nobits || sections[k].size == 0) continue;
        at = (at + 3) & ~3u;
        dataAt[k] = at;
        at += sections[k].size;
    }
    ByteWriter lines;
    const uint32_t linesStart = (at + 3) & ~3u;
    for (size_t k = 0; k < sections.size(); ++k) {
        for (FunctionLines& fl : lines_) {
            // Lines are grouped by section because a section header holds one start and one count.
            // A function in no section is passed over.
            if (fl.section != static_cast<int>(k) + 1) continue;
            if (lineCount[k] == 0) linesAt[k] = linesStart + static_cast<uint32_t>(lines.size());
            fl.offset = linesStart + static_cast<uint32_t>(lines.size());
            lines.u32(syms_[static_cast<size_t>(fl.sym)].index);
            lines.u16(0);
            for (const auto& [address, line] : fl.entries) {
                lines.u32(address);
                lines.u16(line);
            }
            lineCount[k] += 1 + static_cast<uint32_t>(fl.entries.size());
        }
    }
    for (const FunctionLines& fl : lines_) {
        Aux& a = syms_[static_cast<size_t>(fl.sym)].aux.front();
        Put16(a, 8, fl.offset & 0xFFFF);
        Put16(a, 10, fl.offset >> 16);
    }
    const uint32_t symbolsAt = linesStart + static_cast<uint32_t>(lines.size());

    ByteWriter strings;
    // Reserves the size word. Offsets count from it, so the first string has the offset 4.
    strings.u32(0);
    auto nameField = [&](ByteWriter& out, const std::string& name) {
        // Eight characters fill the field without a terminating zero. A longer name is marked by
        // four zero bytes, followed by its string-table offset.
        if (name.size() <= 8) {
            const size_t from = out.size();
            for (char c : name) out.u8(static_cast<uint8_t>(c));
            out.pad_to(from + 8);
            return;
        }
        out.u32(0);
        out.u32(static_cast<uint32_t>(strings.size()));
        strings.str(name);
    };
    ByteWriter symbols;
    bool badName = damages_.has("coff-name-out-of-range");
    for (int id : order_) {
        Symbol& s = syms_[static_cast<size_t>(id)];
        // References are resolved just before the symbol is written. All indices were set above,
        // so a reference may point forwards as well as back.
        for (const Symbol::IndexRef& r : s.refs) {
            const Symbol& t = syms_[static_cast<size_t>(r.target)];
            const uint32_t index = t.index + (r.behind ? 1 + static_cast<uint32_t>(t.aux.size()) : 0);
            if (r.offset == SIZE_MAX) {
                s.value = index;
            } else {
                Put16(s.aux.front(), r.offset, index & 0xFFFF);
                Put16(s.aux.front(), r.offset + 2, index >> 16);
            }
        }
        const size_t entry = symbols.size();
        nameField(symbols, s.name);
        if (badName && s.name.size() > 8) {
            symbols.patch32(entry + 4, 0x00100000);
            badName = false;
        }
        symbols.u32(s.value);
        symbols.u16(static_cast<uint16_t>(s.section));
        symbols.u16(s.type);
        symbols.u8(s.sclass);
        symbols.u8(static_cast<uint32_t>(s.aux.size()));
        for (Aux& a : s.aux) {
            auto long_ = fileNames_.find(id);
            if (long_ != fileNames_.end()) {
                std::fill(a.begin(), a.end(), 0);
                Put16(a, 4, static_cast<uint32_t>(strings.size()) & 0xFFFF);
                Put16(a, 6, static_cast<uint32_t>(strings.size()) >> 16);
                strings.str(long_->second);
            }
            symbols.bytes.insert(symbols.bytes.end(), a.begin(), a.end());
        }
    }
    // Steps back over the last symbol and its auxiliary entries, 18 bytes each, to the count in
    // byte 17 of the symbol.
    if (damages_.has("coff-aux-overflow") && !order_.empty()) symbols.bytes[symbols.size() - 18 * (1 + syms_[static_cast<size_t>(order_.back())].aux.size()) + 17] = 5;
    // The size includes its own four bytes and can be set only after the last name is added.
    strings.patch32(0, static_cast<uint32_t>(strings.size()) + (damages_.has("coff-string-past-eof") ? 0x1000 : 0));

    // Entry point: the start symbol as the ELF writer finds it.
    uint32_t entry = 0;
    for (const ProgramSection& sec : sections)
        if (sec.name == ".text") entry = sec.address;
    for (const char* name : {"___start", "__start", "_start"})
        if (const ProgramSymbol* sym = image_.find(name)) {
            entry = static_cast<uint32_t>(sym->value);
            break;
        }

    ByteWriter file;
    if (damages_.has("coff-pe-magic")) {
        // The first 20 bytes of a DOS stub as every PE image starts: "MZ",
        // 0x90 bytes on the last page, 3 pages, no relocations, a header of
        // 4 paragraphs, no minimum and the most memory, ss 0, sp 0xB8, no
        // checksum.
        file.u16(0x5A4D);
        file.u16(0x0090);
        file.u32(0x00000003);
        file.u32(0x00000004);
        file.u32(0x0000FFFF);
        file.u16(0x00B8);
        file.u16(0);
    } else {
        file.u16(kCoffMagic);
        file.u16(damages_.has("coff-many-sections") ? 300 : static_cast<uint32_t>(sections.size()));
        file.u32(0);
        file.u32(symbolsAt);
        file.u32(count + (damages_.has("coff-symbols-past-eof") ? 1000 : 0));
        // Only the claim changes: the 28 bytes are written either way.
        file.u16(damages_.has("coff-optional-size") ? 8 : kOptionalSize);
        file.u16(0x0103);
    }
    uint32_t textSize = 0, dataSize = 0, bssSize = 0, textStart = 0, dataStart = 0;
    // Each start is the address of the first section of its kind with an address other than 0,
    // since 0 stands for not yet set.
    for (const ProgramSection& sec : sections) {
        if (sec.nobits) bssSize += sec.size;
        else if (sec.exec) textSize += sec.size, textStart = textStart ? textStart : sec.address;
        else dataSize += sec.size, dataStart = dataStart ? dataStart : sec.address;
    }
    file.u16(0x010B);
    file.u16(0);
    file.u32(textSize);
    file.u32(dataSize);
    file.u32(bssSize);
    file.u32(entry);
    file.u32(textStart);
    file.u32(dataStart);
    for (size_t k = 0; k < sections.size(); ++k) {
        const ProgramSection& sec = sections[k];
        const size_t from = file.size();
        for (char c : sec.name.substr(0, 8)) file.u8(static_cast<uint8_t>(c));
        file.pad_to(from + 8);
        file.u32(sec.loadAddress);
        file.u32(sec.address);
        file.u32(sec.size);
        file.u32(dataAt[k]);
        file.u32(0);
        file.u32(linesAt[k]);
        file.u16(0);
        file.u16(lineCount[k]);
        file.u32(sec.nobits ? SectionBss : sec.exec ? SectionText : SectionData);
    }
    for (size_t k = 0; k < sections.size(); ++k) {
        // The offsets were computed in section order, so this loop must take the sections in the
        // same order.
        if (dataAt[k] == 0) continue;
        file.pad_to(dataAt[k]);
        file.raw(sections[k].data);
    }
    file.pad_to(linesStart);
    file.raw(lines.bytes);
    file.raw(symbols.bytes);
    file.raw(strings.bytes);

    // Taken once all parts are written, so the false claims below are measured against the real
    // end of the file.
    const uint32_t size = static_cast<uint32_t>(file.size());
    const size_t firstSection = kHeaderSize + kOptionalSize;
    if (damages_.has("coff-section-past-eof")) {
        for (size_t k = 0; k < sections.size(); ++k)
            if (dataAt[k]) {
                // Replaces the header's size field at 16. With a file of 1000 bytes and data at
                // 200, the section claims 864 bytes and ends at 1064.
                file.patch32(firstSection + k * kSectionHeaderSize + 16, size - dataAt[k] + 64);
                break;
            }
    }
    if (damages_.has("coff-lines-past-eof")) {
        for (size_t k = 0; k < sections.size(); ++k)
            if (lineCount[k]) {
                // With a file of 1000 bytes, lines at 700 and 5 entries, the claim is 5 + 300 / 6
                // + 10 = 65 entries, which would end at 1090.
                file.patch16(firstSection + k * kSectionHeaderSize + 34, lineCount[k] + (size - linesAt[k]) / kLineEntrySize + 10);
                break;
            }
    }
    return file.bytes;
}

}  // namespace

// A fresh builder serves each call, because symbols, order and lines pile up in its members. It
// keeps references to the arguments, which therefore must live until Build returns.
std::vector<uint8_t> BuildCoff(const Description& d, const ProgramImage& image, const Damages& damages) {
    return CoffBuilder(d, image, damages).Build();
}

}  // namespace fixture
