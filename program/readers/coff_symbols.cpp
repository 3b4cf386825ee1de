// The COFF symbol table: global symbols, scopes of files, functions and
// blocks, the variables in them, and type records built from the type words
// and the tag, member and enumeration entries. Aggregates take two passes
// over their members: the member types first, then names and offsets.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/readers/coff_image.h"
#include "program/readers/coff_reader.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/object_file.h"
#include "program/symbols/globals.h"
#include "program/symbols/line_numbers.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

// Storage classes.
enum : uint8_t {
    kClassAuto = 1,
    kClassExternal = 2,
    kClassStatic = 3,
    kClassRegister = 4,
    kClassMemberOfStruct = 8,
    kClassArgument = 9,
    kClassStructTag = 10,
    kClassMemberOfUnion = 11,
    kClassUnionTag = 12,
    kClassTypedef = 13,
    kClassEnumTag = 15,
    kClassMemberOfEnum = 16,
    kClassRegisterArgument = 17,
    kClassField = 18,
    kClassBlock = 100,
    kClassFunction = 101,
    kClassEndOfStruct = 102,
    kClassFile = 103,
};

// Basic types of the type word.
enum : uint16_t { kTypeStruct = 8, kTypeUnion = 9, kTypeEnum = 10 };
// Derivations.
enum : uint16_t { kDerivedPointer = 1, kDerivedFunction = 2, kDerivedArray = 3 };

// Ends of deeper blocks match a counter instead of a scope, so this limit can change without
// touching BlockEnd.
constexpr int kMaxRecordedBlocks = 10;
// The 16-bit type word holds the basic type in its low 4 bits and six 2-bit derivations above it.
constexpr int kDerivationGroups = 6;
// Member stops adding to a record longer than this, so a huge aggregate loses its last entries
// instead of failing the load.
constexpr uint32_t kWorkBufferLimit = 32640;
constexpr uint32_t kFileNameLength = 14;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Indexed by the low 4 bits of the type word. An entry of 0 means no base type here: TypeOf takes
// structures, unions and enumerations from their tag, and gives 0 for the rest.
const TypeIndex kBasicTypes[16] = {0,          kBaseInt,   kBaseChar, kBaseShort, kBaseInt,   kBaseInt,
                                   kBaseFloat, kBaseDouble, 0,        0,          0,          0,
                                   kBaseUChar, kBaseUShort, kBaseUInt, kBaseUInt};
// Bytes for the entries of kBasicTypes, needed only for arrays. A size of 0 makes TypeOf give up
// on an array of that type, even where the type itself is known.
const uint32_t kBasicSizes[16] = {0, 0, 1, 2, 4, 4, 4, 8, 0, 0, 0, 0, 1, 2, 4, 4};

// Group 0 is the outermost level. 0x72 has basic type 2 (char), group 0 = 3 (array) and group 1 =
// 1 (pointer): an array of pointers to char.
uint16_t Derivation(uint16_t type, int group) { return (type >> (4 + 2 * group)) & 3; }

// Only the outermost level counts, so a pointer to a function is not a function.
bool IsFunctionType(uint16_t type) { return Derivation(type, 0) == kDerivedFunction; }

// One decoded table entry. Raw and Aux point into the image's Symbols, so a Symbol must not
// outlive the image or a change to that vector.
struct Symbol {
    uint32_t Index = 0;
    const uint8_t* Raw = nullptr;
    uint32_t Value = 0;
    int16_t Section = 0;
    uint16_t Type = 0;
    uint8_t Class = 0;
    uint8_t AuxCount = 0;
    const uint8_t* Aux = nullptr;   // the first auxiliary entry, or null
    // Without an auxiliary entry the answer is 0, which callers treat as "not given"; the offset
    // must stay inside the 18 bytes of the entry.
    uint32_t AuxU32(uint32_t at) const { return Aux ? Get32(Aux + at) : 0; }
    uint16_t AuxU16(uint32_t at) const { return Aux ? Get16(Aux + at) : 0; }
};

// The aggregate being built: a structure or union in two passes over its
// members, or an enumeration in one.
struct Aggregate {
    bool Open = false;
    bool Enumeration = false;
    // Pass 1 collects the member types, pass 2 the names and offsets; an enumeration stays at 1.
    int Pass = 1;
    TypeIndex Type = 0;
    // Symbol index the walk goes back to for pass 2.
    uint32_t FirstMember = 0;
    // Counted in pass 1 only, since pass 2 meets the same members again.
    uint16_t Members = 0;
    std::vector<uint8_t> Record;
};

// Walks the table once from front to back, with Handle choosing the action by storage class.
// Handlers that get "next" may move the walk: EndAggregate sends it back for the second pass,
// BlockBegin jumps over a block. Files, functions and blocks are tracked in the members, so
// results depend on table order: a function's symbol must come before its begin entry. The code
// behind each LoadFail counts on that call not returning.
class CoffSymbolWalker {
public:
    explicit CoffSymbolWalker(const CoffImage& image) : image_(image) {}
    void Run();

private:
    Symbol At(uint32_t index) const;
    std::string RawName(const Symbol& s) const;
    std::string Name(const Symbol& s, bool keepUnderscore) const;
    TypeIndex TypeOf(const Symbol& s);
    uint32_t BaseSize(const Symbol& s) const;
    TypeIndex Store(const std::vector<uint8_t>& record);
    void Handle(const Symbol& s, uint32_t& next);
    void GlobalOrStatic(const Symbol& s);
    void Local(const Symbol& s, uint16_t kind, bool parameter);
    void StartAggregate(const Symbol& s, bool enumeration);
    void Member(const Symbol& s);
    void EndAggregate(uint32_t& next);
    void File(const Symbol& s);
    void EndFile();
    void BlockBegin(const Symbol& s, uint32_t& next);
    void BlockEnd(const Symbol& s);
    void ReadLines(uint32_t functionAddress, uint32_t lineOffset, uint32_t baseLine);

    const CoffImage& image_;
    Aggregate aggregate_;
    // The file being read.
    bool fileOpen_ = false;
    // Index of the file's scope record; -1 until the first file entry.
    int32_t fileScope_ = -1;
    bool fileHasFunction_ = false;
    bool moduleOpen_ = false;
    std::string fileName_;
    // The last function with line numbers, and the one whose body is open.
    bool functionSeen_ = false;
    uint32_t functionAddress_ = 0;
    // File offset of the function's first line entry, as its auxiliary entry gives it.
    uint32_t functionLines_ = 0;
    TypeIndex functionType_ = 0;
    bool inFunction_ = false;
    // Counted while the function is open; BlockEnd writes it into the function's type record.
    uint32_t parameters_ = 0;
    // Open blocks: the first ten have scopes; deeper ones are only counted,
    // so their ends do not close a recorded block.
    std::vector<uint32_t> blocks_;   // 0-based scope indexes
    uint32_t unrecordedBlocks_ = 0;
};

// Entries are fixed at 18 bytes, so index 3 starts at byte 54. The caller keeps the index below
// SymbolCount; only the auxiliary entries are checked here.
Symbol CoffSymbolWalker::At(uint32_t index) const {
    Symbol s;
    s.Index = index;
    s.Raw = image_.Symbols.data() + size_t{index} * kCoffSymbolSize;
    s.Value = Get32(s.Raw + 8);
    s.Section = static_cast<int16_t>(Get16(s.Raw + 12));
    s.Type = Get16(s.Raw + 14);
    s.Class = s.Raw[16];
    s.AuxCount = s.Raw[17];
    // Auxiliary entries past the table would be read from beyond it.
    if (uint64_t{index} + 1 + s.AuxCount > image_.SymbolCount) LoadFail(kLoadBadFormat);
    if (s.AuxCount) s.Aux = s.Raw + kCoffSymbolSize;
    return s;
}

// A name of up to eight bytes stands in the entry itself. If the first four bytes are 0, the next
// four are an offset into the string table.
std::string CoffSymbolWalker::RawName(const Symbol& s) const {
    if (Get32(s.Raw) == 0) {
        const uint32_t offset = Get32(s.Raw + 4);
        ByteCursor c(image_.Strings);
        c.Seek(offset);
        const std::string_view name = c.CString();
        // Offsets count from the table's size word, so anything below 4 would read the size as
        // text.
        if (offset < 4 || c.Failed()) LoadFail(kLoadBadFormat);
        return std::string(name);
    }
    const char* p = reinterpret_cast<const char*>(s.Raw);
    // A name of exactly eight characters has no terminating zero.
    return std::string(p, strnlen(p, 8));
}

std::string CoffSymbolWalker::Name(const Symbol& s, bool keepUnderscore) const {
    std::string name = RawName(s);
    // An empty result tells callers to skip the symbol, as AddNamedScope does with empty names.
    if (name.starts_with(".")) return {};
    // Just one underscore goes: "__start" becomes "_start". Global symbols are added by RawName
    // and keep theirs.
    if (!keepUnderscore && name.starts_with("_")) name.erase(0, 1);
    return name;
}

TypeIndex CoffSymbolWalker::Store(const std::vector<uint8_t>& record) {
    const TypeIndex index = NewTypeIndex();
    // StoreTypeRecord numbers records from 0, while type indexes start at kFirstRecordType.
    if (StoreTypeRecord(index - kFirstRecordType, record, 0)) LoadFail(kLoadFull);
    return index;
}

// The element size of an array of the basic type: an aggregate's auxiliary
// size is that of the whole array when the entry is one.
uint32_t CoffSymbolWalker::BaseSize(const Symbol& s) const {
    const uint16_t basic = s.Type & 15;
    if (basic != kTypeStruct && basic != kTypeUnion && basic != kTypeEnum) return kBasicSizes[basic];
    // For a two-level array of structures with dimensions 2 and 3 and a size of 48, this gives 48
    // / 2 / 3 = 8 bytes per element.
    uint32_t size = s.AuxU16(6);
    // The auxiliary entry has room for four dimensions, at bytes 8 to 14.
    for (int g = 0, dim = 0; g < kDerivationGroups && dim < 4; ++g) {
        if (Derivation(s.Type, g) != kDerivedArray) continue;
        const uint16_t n = s.AuxU16(8 + 2 * dim++);
        if (n) size /= n;
    }
    return size;
}

// Starts from the basic type or tag and stores one new record for each derivation, the outermost
// last. The result is 0 when the type can't be expressed, and callers must cope with that.
TypeIndex CoffSymbolWalker::TypeOf(const Symbol& s) {
    const uint16_t basic = s.Type & 15;
    TypeIndex t;
    if (basic == kTypeStruct || basic == kTypeUnion || basic == kTypeEnum) {
        const uint32_t tag = s.AuxU32(0);
        if (tag == 0) {
            t = kBaseInt;
        } else {
            // The tag's symbol index is the key. Its type number is given out at first use, so a
            // pointer to a structure defined later already holds the number StartAggregate will
            // fill.
            t = EntryTypeIndex(tag);
            // A tag index at or beyond SymbolCount has no slot.
            if (t == 0) LoadFail(kLoadBadFormat);
        }
    } else {
        t = kBasicTypes[basic];
    }
    if ((s.Type >> 4) == 0 || t == 0) return t;
    // The word has at least one derivation bit set here, so the search stops at group 0 or above.
    int highest = kDerivationGroups - 1;
    while (Derivation(s.Type, highest) == 0) --highest;
    // Innermost first; an array level takes the dimension of its place among
    // the array levels, counted from the outermost.
    bool basicSoFar = true;
    // For int [2][3] (0xF4), group 1 takes dimension 3 and makes 4 * 3 = 12 bytes; group 0 then
    // takes dimension 2 and makes 24.
    for (int g = highest; g >= 0; --g) {
        const uint16_t d = Derivation(s.Type, g);
        std::vector<uint8_t> r;
        if (d == kDerivedPointer) {
            r = {kRecPointer, 's', kRecAlias};
            PutU32(r, t);
        } else if (d == kDerivedFunction) {
            r = {kRecFunction, kBaseChar, kRecAlias};
            PutU32(r, t);
            r.push_back('d');
            // Byte 8 of the record is the parameter count, unknown until BlockEnd; moving it means
            // changing the index there too.
            r.push_back(0);
        } else if (d == kDerivedArray) {
            int outer = 0;
            for (int o = 0; o < g; ++o) outer += Derivation(s.Type, o) == kDerivedArray;
            const uint32_t dim = outer < 4 ? s.AuxU16(8 + 2 * outer) : 0;
            // Directly over the basic type the size comes from the symbol, because an aggregate
            // known only by its tag may have no record yet.
            const uint32_t element = basicSoFar ? BaseSize(s) : TypeSizeOf(t);
            const uint64_t size = uint64_t{element} * dim;
            // A missing dimension, a fifth array level or an element of unknown size gives 0 here,
            // and the whole type is dropped.
            if (size == 0 || size > 0xFFFFFFFF) return 0;
            r = {kRecArray};
            PutSizeLeaf(r, static_cast<uint32_t>(size));
            r.push_back(kRecAlias);
            PutU32(r, t);
        } else {
            continue;
        }
        t = Store(r);
        basicSoFar = false;
    }
    return t;
}

void CoffSymbolWalker::Run() {
    uint32_t i = 0;
    while (i < image_.SymbolCount) {
        // Leaves at once, without EndFile: a cancelled load is not an error.
        if (Loader().TransferCancelled) return;
        const Symbol s = At(i);
        // Auxiliary entries are stepped over here, so Handle sees only primary ones.
        uint32_t next = i + 1 + s.AuxCount;
        Handle(s, next);
        i = next;
    }
    // The table ended between a tag and its end entry, so the type number given out for the tag
    // would have no record.
    if (aggregate_.Open) LoadFail(kLoadBadFormat);
    // The last file has no following file entry to close it.
    EndFile();
}

// "next" comes in as the index behind this entry. Moving it backwards risks an endless walk;
// EndAggregate may do so because it rewinds once for each aggregate.
void CoffSymbolWalker::Handle(const Symbol& s, uint32_t& next) {
    switch (s.Class) {
    case kClassExternal:
    case kClassStatic: GlobalOrStatic(s); break;
    case kClassAuto:
    case kClassArgument: Local(s, kScopeLocal, s.Class == kClassArgument); break;
    case kClassRegister:
    case kClassRegisterArgument: Local(s, kScopeRegister, s.Class == kClassRegisterArgument); break;
    case kClassStructTag:
    case kClassUnionTag: StartAggregate(s, false); break;
    case kClassEnumTag: StartAggregate(s, true); break;
    case kClassMemberOfStruct:
    case kClassMemberOfUnion:
    case kClassField:
    case kClassMemberOfEnum: Member(s); break;
    case kClassEndOfStruct: EndAggregate(next); break;
    // Stored under the typedef's own symbol index, as an alias of the type it names.
    case kClassTypedef: {
        std::vector<uint8_t> r{kRecAlias};
        PutU32(r, TypeOf(s));
        const TypeIndex own = EntryTypeIndex(s.Index);
        if (own == 0) LoadFail(kLoadBadFormat);
        if (StoreTypeRecord(own - kFirstRecordType, r, 0)) LoadFail(kLoadFull);
        break;
    }
    case kClassFile: File(s); break;
    case kClassBlock:
    case kClassFunction:
        // The second letter tells begin from end: ".bb" and ".bf" open a block or function, ".eb"
        // and ".ef" close one.
        if (RawName(s).size() > 1 && RawName(s)[1] == 'b') BlockBegin(s, next);
        else BlockEnd(s);
        break;
    default: break;
    }
}

void CoffSymbolWalker::GlobalOrStatic(const Symbol& s) {
    if (s.Class == kClassStatic && s.Type == 0) return;  // section and label symbols
    const TypeIndex t = TypeOf(s);
    const bool function = IsFunctionType(s.Type);
    // Remembers the function for the begin entry that follows: BlockBegin needs its address and
    // lines, BlockEnd its type.
    if (function && s.AuxCount && s.AuxU32(4) != 0) {
        functionSeen_ = true;
        functionAddress_ = s.Value;
        functionLines_ = s.AuxU32(8);
        functionType_ = t;
    }
    // Static functions become global symbols as well, so that their addresses can be found by
    // name.
    if (s.Class == kClassExternal || function) {
        if (AddGlobalSymbol(RawName(s), s.Value, t)) LoadFail(kLoadFull);
    }
    if (s.Class != kClassStatic) return;
    const std::string name = Name(s, false);
    // Statics outside a function belong to the file, those inside to the open block. In tool chain
    // mode 4 a static of section 3 counts as the file's even inside a function.
    if (!inFunction_ || (S().options.ToolChainMode == 4 && s.Section == 3)) {
        if (!function) {
            if (name.empty()) return;
            ScopeRecord r;
            r.Kind = kScopeStatic;
            r.Location = static_cast<int32_t>(s.Value);
            r.Type = static_cast<int32_t>(t);
            r.Name = TextToNameHandle(name);
            if (r.Name == 0 || AddFileStatic(r)) LoadFail(kLoadFull);
            return;
        }
        // The function record added below must be where the previous body's chain leads, so the
        // chain is closed before it goes in.
        CloseBodyChainAtNext();
    }
    if (AddNamedScope(kScopeStatic, t, static_cast<int32_t>(s.Value), name)) LoadFail(kLoadFull);
}

void CoffSymbolWalker::Local(const Symbol& s, uint16_t kind, bool parameter) {
    // Without an open function there is no block for the variable to belong to.
    if (!inFunction_) return;
    // Counted before the name is looked at, so an unnamed parameter still counts.
    if (parameter) ++parameters_;
    if (AddNamedScope(kind, TypeOf(s), static_cast<int32_t>(s.Value), Name(s, false))) LoadFail(kLoadFull);
}

void CoffSymbolWalker::StartAggregate(const Symbol& s, bool enumeration) {
    // Tag definitions do not nest; one inside another is a damaged table
    // (and its second pass would walk the same members again and again).
    if (aggregate_.Open) LoadFail(kLoadBadFormat);
    aggregate_ = Aggregate{};
    aggregate_.Open = true;
    aggregate_.Enumeration = enumeration;
    // Gives the same number that earlier references to this tag received, if there were any.
    aggregate_.Type = EntryTypeIndex(s.Index);
    if (aggregate_.Type == 0) LoadFail(kLoadBadFormat);
    aggregate_.FirstMember = s.Index + 1 + s.AuxCount;
    std::vector<uint8_t>& r = aggregate_.Record;
    if (enumeration) {
        r = {kRecEnum};
    } else {
        r = {kRecStruct};
        PutSizeLeaf(r, s.AuxU16(6));
        // Room for the member count, filled by PatchMemberCount at the end. It must directly
        // follow the size leaf, since that is where the count is looked for.
        r.insert(r.end(), {kLeafU16, 0, 0});
    }
    PutNameLeaf(r, Name(s, false));
}

void CoffSymbolWalker::Member(const Symbol& s) {
    if (!aggregate_.Open) return;
    std::vector<uint8_t>& r = aggregate_.Record;
    if (r.size() > kWorkBufferLimit) return;
    if (s.Class == kClassMemberOfEnum) {
        if (!aggregate_.Enumeration) return;
        PutNameLeaf(r, Name(s, false));
        PutNumberLeaf(r, static_cast<int32_t>(s.Value));
        return;
    }
    if (aggregate_.Enumeration) return;
    if (aggregate_.Pass == 1) {
        const TypeIndex t = TypeOf(s);
        r.push_back(kRecAlias);
        // An unknown type becomes int, because the types of pass 1 and the names of pass 2 are
        // matched by position and a gap would shift the later ones.
        PutU32(r, t ? t : kBaseInt);
        ++aggregate_.Members;
        return;
    }
    PutNameLeaf(r, Name(s, false));
    if (s.Class != kClassField) {
        PutNumberLeaf(r, static_cast<int32_t>(s.Value));
        return;
    }
    // A field's value counts bits from the start of the aggregate; fields
    // are packed in 32-bit units, and one that would pass bit 32 starts the
    // next unit.
    const uint32_t width = s.AuxU16(6);
    // A value of 40 with width 4 gives unit 1 and position 8, written as byte offset 4. A value of
    // 30 with width 5 would end at bit 35, so it moves to unit 1, position 0.
    uint32_t unit = s.Value / 32;
    uint32_t position = s.Value % 32;
    if (position + width > 32) {
        ++unit;
        position = 0;
    }
    if (width > 32) LoadFail(kLoadBadFormat);
    r.push_back(kOffsetBitField);
    // The offset leaf is left out for the first unit, where it would be 0.
    if (unit != 0) {
        r.push_back(kLeafI32);
        PutU32(r, unit * 4);
    }
    r.push_back(static_cast<uint8_t>(width));
    r.push_back(static_cast<uint8_t>(position));
}

void CoffSymbolWalker::EndAggregate(uint32_t& next) {
    if (!aggregate_.Open) LoadFail(kLoadBadFormat);
    if (!aggregate_.Enumeration && aggregate_.Pass == 1) {
        aggregate_.Pass = 2;
        // A tag at index 10 with one auxiliary entry has its first member at 12: the walk goes
        // back there and meets this end entry again in pass 2.
        next = aggregate_.FirstMember;
        return;
    }
    std::vector<uint8_t>& r = aggregate_.Record;
    if (!aggregate_.Enumeration) PatchMemberCount(r, aggregate_.Members);
    // Only now does the number that references already use get its record.
    if (StoreTypeRecord(aggregate_.Type - kFirstRecordType, r, 0)) LoadFail(kLoadFull);
    aggregate_.Open = false;
}

void CoffSymbolWalker::File(const Symbol& s) {
    // COFF has no end-of-file entry, so the next file entry closes the previous one.
    EndFile();
    std::string name;
    if (s.Aux && Get32(s.Aux) == 0) {
        ByteCursor c(image_.Strings);
        const uint32_t offset = Get32(s.Aux + 4);
        c.Seek(offset);
        name = std::string(c.CString());
        if (offset < 4 || c.Failed()) LoadFail(kLoadBadFormat);
    } else if (s.Aux) {
        const char* p = reinterpret_cast<const char*>(s.Aux);
        // A name that fills all 14 bytes has no terminating zero.
        name.assign(p, strnlen(p, kFileNameLength));
    }
    ScopeRecord f;
    f.Kind = kScopeFile;
    // Means "no range yet": WidenFileScope replaces it with the first function's range.
    f.Location = -1;
    f.Name = TextToNameHandle(name);
    if (f.Name == 0 && !name.empty()) LoadFail(kLoadFull);
    // Read before the record is added, when the count equals the new record's index.
    fileScope_ = static_cast<int32_t>(Symbols().ScopeCount);
    if (AddScopeRecord(f)) LoadFail(kLoadFull);
    fileOpen_ = true;
    fileHasFunction_ = false;
    fileName_ = name;
}

// A file whose entries held no function keeps no scope: its statics (the
// records behind it) belong to no code address.
void CoffSymbolWalker::EndFile() {
    // A module exists only if ReadLines opened one for this file.
    if (moduleOpen_ && ModuleEnd()) LoadFail(kLoadFull);
    moduleOpen_ = false;
    if (fileOpen_ && !fileHasFunction_ && fileScope_ >= 0) DropFileScopeRecords(static_cast<uint32_t>(fileScope_));
    fileOpen_ = false;
}

void CoffSymbolWalker::BlockBegin(const Symbol& s, uint32_t& next) {
    if (!fileOpen_ || !functionSeen_) {
        // A block outside any function: passed over up to its end.
        const uint32_t behind = s.AuxU32(12);
        // Only forward jumps are taken, so a bad index can't make the walk loop; one beyond the
        // table ends it.
        if (behind > next) next = std::min(behind, image_.SymbolCount);
        return;
    }
    const bool function = s.Class == kClassFunction;
    uint32_t location = s.Value;
    if (function) {
        // The begin entry may lie behind the function's first instructions; the scope should cover
        // those too.
        location = std::min(location, functionAddress_);
        inFunction_ = true;
        parameters_ = 0;
        fileHasFunction_ = true;
        ScopeRecord& file = ScopeAt(static_cast<uint32_t>(fileScope_));
        // Claims one byte for now; the real end is known only in BlockEnd.
        WidenFileScope(file, location, location + 1);
        WidenCodeRange(location, location + 1);
    }
    if (blocks_.size() < kMaxRecordedBlocks && unrecordedBlocks_ == 0) {
        ScopeRecord b;
        b.Kind = kScopeBlock;
        b.Location = static_cast<int32_t>(location);
        b.Name = 1;
        blocks_.push_back(Symbols().ScopeCount);
        if (AddScopeRecord(b)) LoadFail(kLoadFull);
    } else {
        ++unrecordedBlocks_;
    }
    if (function) {
        const uint16_t line = s.AuxU16(4);
        ReadLines(functionAddress_, functionLines_, line ? line - 1u : 0u);
    }
}

void CoffSymbolWalker::BlockEnd(const Symbol& s) {
    // Blocks close from the inside out, so the ends that come first belong to the deeper, merely
    // counted blocks.
    if (unrecordedBlocks_ > 0) {
        --unrecordedBlocks_;
        return;
    }
    if (blocks_.empty()) return;
    ScopeRecord& b = ScopeAt(blocks_.back());
    blocks_.pop_back();
    // The end address itself belongs to the block: a start of 0x1000 and an end entry at 0x103E
    // give an extent of 0x3F.
    const uint32_t end = s.Value + 1;
    b.Extent = static_cast<int32_t>(end - static_cast<uint32_t>(b.Location));
    if (s.Class != kClassFunction) return;
    inFunction_ = false;
    // The next function starts with an empty stack, even if inner blocks had no end entries.
    blocks_.clear();
    unrecordedBlocks_ = 0;
    ScopeRecord& file = ScopeAt(static_cast<uint32_t>(fileScope_));
    WidenFileScope(file, static_cast<uint32_t>(b.Location), end);
    WidenCodeRange(static_cast<uint32_t>(b.Location), end);
    if (parameters_ != 0) {
        // TypeOf made this record for this one symbol, so changing it in place affects no other
        // function.
        const uint32_t* slot = TypeSlot(functionType_);
        if (slot != nullptr && *slot != 0) {
            std::span<uint8_t> rec = PoolRecord(*slot);
            // The count is a single byte, so more than 255 parameters are stored as 255.
            if (rec.size() > 8 && rec[0] == kRecFunction) rec[8] = static_cast<uint8_t>(std::min<uint32_t>(parameters_, 255));
        }
    }
}

// The function's first entry names it (its line is 0); the following ones
// give lines relative to the function's first line until the next function.
void CoffSymbolWalker::ReadLines(uint32_t functionAddress, uint32_t lineOffset, uint32_t baseLine) {
    const CoffLineRange* range = nullptr;
    for (const CoffLineRange& r : image_.LineRanges)
        if (r.Start <= lineOffset && lineOffset < r.End) range = &r;
    // An offset outside the kept ranges, such as that of a function without line numbers, just
    // means no lines.
    if (range == nullptr) return;
    std::vector<uint8_t> lines;
    const uint32_t from = lineOffset + kCoffLineEntrySize;
    if (from >= range->End) return;
    // The function's own number of entries isn't known here, so everything up to the range's end
    // is read, cut to whole entries, and the loop finds the end.
    if (!ObjectReadRange(kHandleData, from, (range->End - from) / kCoffLineEntrySize * kCoffLineEntrySize, lines)) {
        if (!Loader().TransferCancelled) LoadFail(kLoadBadFormat);
        return;
    }
    // The module opens at the file's first function with lines, so files without any get none.
    if (!moduleOpen_) {
        if (ModuleBegin(fileName_, "")) LoadFail(kLoadFull);
        moduleOpen_ = true;
    }
    Loader().SourceLevel = 2;
    if (AddLineRecord(baseLine + 1, functionAddress)) LoadFail(kLoadFull);
    const size_t count = lines.size() / kCoffLineEntrySize;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* e = lines.data() + k * kCoffLineEntrySize;
        const uint16_t line = Get16(e + 4);
        if (line == 0) break;
        const uint32_t address = Get32(e);
        // Of two entries at one address only the second counts.
        const bool nextSame = k + 1 < count && Get16(e + kCoffLineEntrySize + 4) != 0 &&
                              Get32(e + kCoffLineEntrySize) == address;
        // The function's own address already has its record from above.
        if (nextSame || address == functionAddress) continue;
        if (AddLineRecord(baseLine + line, address)) LoadFail(kLoadFull);
    }
}

}  // namespace

int CoffReadSymbols(const CoffImage& image) {
    if (image.SymbolCount == 0) return kLoadOk;
    // Type keys are symbol indexes here, so the count is the limit. This must run before the walk,
    // or slots of an earlier load would pass on their types.
    TypeSlotKeysReset(image.SymbolCount);
    return RunDebugReader([&] { CoffSymbolWalker(image).Run(); });
}

}  // namespace orv
