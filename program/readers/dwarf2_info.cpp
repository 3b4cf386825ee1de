// .debug_info: compilation units, abbreviations, attribute forms and the
// handling of each debugging entry by its tag.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/dwarf2_location.h"
#include "program/readers/dwarf2_reader.h"
#include "program/readers/object_file.h"
#include "program/symbols/globals.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/symbol_lookup.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

// Damaged files stop the reader with its LoadResult; nothing outside this
// file sees the exception.
struct ReaderStop {
    int Result;
};
[[noreturn]] void Stop(int result) { throw ReaderStop{result}; }
[[noreturn]] void BadFormat() { Stop(kLoadBadFormat); }

constexpr int kMaxNesting = 128;
constexpr size_t kMaxDimensions = 16;
constexpr uint32_t kAbbrevCodeCap = 0x100000;
constexpr uint32_t kWorkBufferLimit = 32640;
constexpr size_t kNameLimit = 255;

// Tags.
constexpr uint32_t kTagArray = 0x01, kTagClass = 0x02, kTagEnum = 0x04, kTagParam = 0x05, kTagBlock = 0x0B,
                   kTagMember = 0x0D, kTagPointer = 0x0F, kTagReference = 0x10, kTagUnit = 0x11, kTagStruct = 0x13,
                   kTagSubroutineType = 0x15, kTagTypedef = 0x16, kTagUnion = 0x17, kTagInherit = 0x1C,
                   kTagInlined = 0x1D, kTagSubrange = 0x21, kTagBase = 0x24, kTagConst = 0x26, kTagEnumerator = 0x28,
                   kTagSubprogram = 0x2E, kTagVariable = 0x34, kTagVolatile = 0x35;

uint16_t Mode() { return S().options.ToolChainMode; }

// The attributes gathered for one entry.
struct Entry {
    Dwarf2Place Place;
    int32_t Type = -1;
    int32_t BitOffsetEncoding = -1;
    int32_t Value = 0;
    bool ValueNegative = false;   // a constant below 0 in a signed form (gcc writes others unsigned)
    bool HasBitSize = false;
    bool Virtual = false;
    std::string Name;
    std::string CompDir;
    uint32_t LowPc = 0xFFFFFFFF;
    uint32_t HighPc = 0xFFFFFFFF;
    int32_t SizeOrBound = -1;
    int32_t ByteSize = -1;
    uint32_t StmtList = 0xFFFFFFFF;
    int32_t Inline = 0;
    uint32_t Origin = 0;        // declaration or abstract function this entry completes
    bool HasOwnType = false;
};

// A named variable, parameter or function of the unit, kept for the entries
// that complete it: a definition names its declaration (attribute 0x47)
// (gcc writes "extern T name;" of a header in every unit that includes it,
// and the definition without name and external flag), an out-of-line or
// inlined copy names its abstract function with an abstract origin.
struct Declared {
    uint32_t Offset;
    std::string Name;
    bool External;
    int32_t Type;
};

// A function local to its file that no ELF symbol names: added to the
// global symbols after the reader, while nothing reads their address index.
struct LocalFunction {
    std::string Name;
    uint32_t Address;
    TypeIndex Type;
};

struct Sections {
    std::vector<uint8_t> Info, Abbrev, Loc, Str;
};

class InfoReader {
public:
    explicit InfoReader(Sections& s) : sec_(s) {}
    void ReadUnits();

private:
    void LoadAbbreviations(uint32_t offset);
    void ReadEntry();
    void ReadAttributes(ByteCursor& spec, Entry& e);
    void ReadForm(uint32_t attribute, uint32_t form, Entry& e, int indirections);
    void ApplyValue(uint32_t attribute, uint32_t form, uint32_t value, Entry& e);
    void ReadLocationList(uint32_t offset, Entry& e);
    void InheritFromOrigin(Entry& e);
    void NoteDeclared(uint32_t tag, uint32_t entryOffset, const Entry& e);
    TypeIndex TypeOfReference(uint32_t offset);
    TypeIndex EntryIndex(uint32_t entryOffset);
    void Handle(uint32_t tag, bool hasChildren, uint32_t entryOffset, Entry& e);
    void HandleUnit(Entry& e);
    void StartAggregate(uint32_t tag, uint32_t entryOffset, Entry& e);
    void AddMember(Entry& e, bool inheritance);
    void StartEnum(uint32_t entryOffset, Entry& e);
    void HandleFunction(uint32_t tag, bool hasChildren, uint32_t entryOffset, Entry& e);
    void HandleVariable(Entry& e);
    void AddFunctionName(uint32_t tag, const Entry& e, TypeIndex fn);
    void EndChildren();
    void CloseAggregate();
    void CloseArray();
    void CloseEnum();
    void Put(std::vector<uint8_t>& b, std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }
    void PutU32(std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void PutName(std::vector<uint8_t>& b, std::string_view name);
    void FrameAppend(std::span<const uint8_t> bytes);
    void FrameAppendName(std::string_view name);
    void Store(TypeIndex type, std::span<const uint8_t> bytes) {
        if (StoreTypeRecord(type - kFirstRecordType, bytes, 0)) Stop(kLoadFull);
    }
    void WidenCode(uint32_t from, uint32_t to);
    bool InsideFunction() const;

    Sections& sec_;
    ByteCursor cur_;
    uint32_t unitBase_ = 0, unitEnd_ = 0;
    std::vector<uint32_t> abbrev_;   // code -> offset of the tag in .debug_abbrev (0 unknown)

    TypeBuildFrame frame_;
    bool aggregateOpen_ = false;
    bool enumPushed_ = false;
    TypeIndex elementType_ = 0;
    std::vector<uint32_t> dims_;
    uint32_t arrayOffset_ = 0;
    std::array<uint32_t, kMaxNesting> parents_{};
    std::array<bool, kMaxNesting> opened_{};
    std::array<TypeIndex, kMaxNesting> functionType_{};
    std::array<uint32_t, kMaxNesting> paramCount_{};
    // The code range of each open parent: its own (a function or a block
    // with one), else the one it inherits; and that of the entry just handled.
    struct CodeRange {
        bool Known = false;
        uint32_t Low = 0;
        int32_t Extent = 0;
    };
    std::array<CodeRange, kMaxNesting> ranges_{};
    CodeRange rangeNow_;
    bool enumNegative_ = false;       // the open enumeration has a negative constant
    bool enumTyped_ = false;          // its underlying type was given (DW_AT_type)
    int depth_ = 0;
    int skipDepth_ = 0;
    int32_t pendingFile_ = -1;       // 0-based scope index of a file without a range
    int32_t unitFile_ = -1;          // 0-based scope index of the unit's file
    std::vector<uint8_t> simple_;
    bool haveSimple_ = false;
    bool openedNow_ = false;          // the entry just handled opened a record
    TypeIndex functionNow_ = 0;       // the subprogram just handled
    uint32_t unitLowPc_ = 0;          // base address of the unit's location lists
    std::vector<Declared> declared_;  // of the current unit, by offset
    std::vector<LocalFunction> localFunctions_;
};

void InfoReader::PutName(std::vector<uint8_t>& b, std::string_view name) {
    b.push_back(kLeafName);
    const size_t n = std::min(name.size(), kNameLimit);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
}

void InfoReader::FrameAppend(std::span<const uint8_t> bytes) {
    std::vector<uint8_t>& buf = *frame_.Buffer;
    if (frame_.Next + bytes.size() > buf.size()) BadFormat();
    std::memcpy(buf.data() + frame_.Next, bytes.data(), bytes.size());
    frame_.Next += static_cast<uint32_t>(bytes.size());
}

void InfoReader::FrameAppendName(std::string_view name) {
    std::vector<uint8_t> b;
    PutName(b, name);
    FrameAppend(b);
}

void InfoReader::WidenCode(uint32_t from, uint32_t to) {
    SymbolState& st = Symbols();
    if (from != 0 && (st.CodeStart == 0 || from < st.CodeStart)) st.CodeStart = from;
    if (to > st.CodeSize) st.CodeSize = to;
}

bool InfoReader::InsideFunction() const {
    for (int i = 0; i < depth_; ++i)
        if (parents_[i] == kTagSubprogram || parents_[i] == kTagInlined) return true;
    return false;
}

void InfoReader::ReadUnits() {
    LoaderState& ld = Loader();
    SymbolState& st = Symbols();
    size_t pos = 0;
    while (pos < sec_.Info.size()) {
        aggregateOpen_ = false;
        enumPushed_ = false;
        depth_ = 0;
        skipDepth_ = 0;
        pendingFile_ = -1;
        unitFile_ = -1;
        dims_.clear();
        declared_.clear();
        unitLowPc_ = 0;
        ld.TypeBuildDepth = 0;
        frame_ = TypeBuildFrame{};
        frame_.Buffer = TypeBuildBuffer(0);
        unitBase_ = static_cast<uint32_t>(pos);
        ld.UnitBase = unitBase_;
        ByteCursor h(sec_.Info, pos);
        const uint32_t length = h.U32();
        const uint16_t version = h.U16();
        if (h.Failed() || length < 7 || length > sec_.Info.size() - pos - 4) BadFormat();
        unitEnd_ = unitBase_ + 4 + length;
        if (version != 2) {
            // A unit of another version is laid out otherwise (DWARF 5 has
            // another header): it is passed over whole, and the load says so.
            if (ld.UnreadDwarfVersion == 0) ld.UnreadDwarfVersion = version;
            pos = unitEnd_;
            continue;
        }
        const uint32_t abbrevOffset = h.U32();
        h.U8();
        if (h.Failed()) BadFormat();
        LoadAbbreviations(abbrevOffset);
        const uint32_t pages = (unitEnd_ - unitBase_) / kSlotsPerPage + 1;
        if (TypeSlotMapGrow(pages * kSlotsPerPage - 1)) Stop(kLoadFull);
        for (uint32_t p = 0; p < pages; ++p) std::fill(st.TypeSlotMap.Pages[p]->begin(), st.TypeSlotMap.Pages[p]->end(), 0u);
        cur_ = ByteCursor(std::span<const uint8_t>(sec_.Info.data(), unitEnd_), h.Pos());
        while (!cur_.AtEnd()) ReadEntry();
        if (cur_.Failed()) BadFormat();
        pos = unitEnd_;
    }
    for (const LocalFunction& f : localFunctions_)
        if (AddGlobalSymbol(f.Name, f.Address, f.Type, true)) Stop(kLoadFull);
}

void InfoReader::LoadAbbreviations(uint32_t offset) {
    abbrev_.clear();
    if (offset >= sec_.Abbrev.size()) BadFormat();
    ByteCursor c(sec_.Abbrev, offset);
    uint32_t previous = 0;
    while (!c.AtEnd()) {
        const uint32_t code = c.Uleb();
        if (c.Failed()) BadFormat();
        if (code == 0) break;
        if (Mode() != 1 && code <= previous) break;
        if (code >= kAbbrevCodeCap) BadFormat();
        previous = code;
        if (code >= abbrev_.size()) abbrev_.resize((code / 4096) * 4096 + 4096, 0);
        abbrev_[code] = static_cast<uint32_t>(c.Pos());
        c.Uleb();
        c.U8();
        for (;;) {
            const uint32_t name = c.Uleb();
            const uint32_t form = c.Uleb();
            if (c.Failed()) BadFormat();
            if (name == 0 && form == 0) break;
        }
    }
}

TypeIndex InfoReader::EntryIndex(uint32_t entryOffset) {
    uint32_t* slot = TypeSlotMapEntry(entryOffset);
    if (slot == nullptr) BadFormat();
    if (*slot == 0) *slot = NewTypeIndex();
    return *slot;
}

TypeIndex InfoReader::TypeOfReference(uint32_t offset) {
    if (offset < unitBase_ || offset >= unitEnd_) BadFormat();
    return EntryIndex(offset);
}

// Every entry of the list, each with its own code range: a variable that
// moves between registers and the stack is read where it is at the code
// address asked about, and nowhere else. A static variable's list names
// one address throughout.
void InfoReader::ReadLocationList(uint32_t offset, Entry& e) {
    ByteCursor c(sec_.Loc);
    c.Seek(offset);
    std::vector<PlaceRange> places;
    uint32_t base = unitLowPc_;
    for (;;) {
        const uint32_t start = c.U32();
        const uint32_t end = c.U32();
        if (c.Failed()) BadFormat();
        if (start == 0 && end == 0) break;
        if (start == 0xFFFFFFFF) {
            base = end;
            continue;
        }
        const uint16_t length = c.U16();
        std::span<const uint8_t> block = c.Take(length);
        if (c.Failed()) BadFormat();
        Dwarf2Place p;
        if (!Dwarf2Location(block, p)) BadFormat();
        if (!p.Seen) p.Kind = kScopeUnknown;
        places.push_back({start + base, end + base, p.Kind, p.Location, p.BaseRegister});
    }
    e.Place = Dwarf2Place{};
    e.Place.Seen = true;
    const bool oneAddress = !places.empty() && std::all_of(places.begin(), places.end(), [&](const PlaceRange& p) {
        return p.Kind == kScopeStatic && p.Location == places.front().Location;
    });
    if (oneAddress) {
        e.Place.Kind = kScopeStatic;
        e.Place.Location = places.front().Location;
    } else if (places.empty()) {
        e.Place.Kind = kScopeUnknown;
    } else {
        const PoolHandle list = PlaceListStore(places);
        if (list == 0) Stop(kLoadFull);
        e.Place.Kind = kScopeLocationList;
        e.Place.Location = static_cast<int32_t>(list);
    }
}

void InfoReader::InheritFromOrigin(Entry& e) {
    const auto it = std::lower_bound(declared_.begin(), declared_.end(), e.Origin,
                                     [](const Declared& d, uint32_t offset) { return d.Offset < offset; });
    if (it == declared_.end() || it->Offset != e.Origin) return;
    if (e.Name.empty() || e.Name == "%%S") e.Name = it->Name;
    if (it->External) e.BitOffsetEncoding = 63;
    if (!e.HasOwnType) e.Type = it->Type;
}

void InfoReader::NoteDeclared(uint32_t tag, uint32_t entryOffset, const Entry& e) {
    if (tag != kTagVariable && tag != kTagParam && tag != kTagSubprogram && tag != kTagInlined) return;
    if (e.Name.empty() || e.Name == "%%S") return;
    declared_.push_back({entryOffset, e.Name, e.BitOffsetEncoding == 63, e.Type});
}

void InfoReader::ApplyValue(uint32_t attribute, uint32_t form, uint32_t value, Entry& e) {
    const int32_t v = static_cast<int32_t>(value);
    switch (attribute) {
    case 0x0B:
        e.SizeOrBound = v;
        e.ByteSize = v;
        break;
    case 0x2F: e.SizeOrBound = v; break;
    case 0x37: e.SizeOrBound = value == 0 ? 0 : v - 1; break;
    case 0x0C:
    case 0x3E: e.BitOffsetEncoding = v; break;
    case 0x4C:
        if (value) {
            e.BitOffsetEncoding = v;
            e.Virtual = true;
        }
        break;
    case 0x3F:
        if (value) e.BitOffsetEncoding = 63;
        break;
    case 0x0D:
        e.Value = v;
        e.HasBitSize = true;
        break;
    case 0x1C:
        e.Value = v;
        e.ValueNegative = form == 13 && v < 0;
        break;
    case 0x10:
        e.StmtList = value;
        break;
    case 0x20: e.Inline = v + 1; break;
    case 0x38:
        // A member offset written as a plain constant.
        e.Place.Location = v;
        e.Place.Seen = true;
        break;
    case 0x49:
    case 0x31:
    case 0x47: {
        const uint32_t target = form == 16 ? value : value + unitBase_;
        const TypeIndex referenced = TypeOfReference(target);
        if (attribute == 0x49) {
            e.Type = static_cast<int32_t>(referenced);
            e.HasOwnType = true;
        } else {
            e.Origin = target;
            if (!e.HasOwnType) e.Type = static_cast<int32_t>(referenced);
            if (e.Name.empty()) e.Name = "%%S";
        }
        break;
    }
    default: break;
    }
}

void InfoReader::ReadForm(uint32_t attribute, uint32_t form, Entry& e, int indirections) {
    auto text = [&](std::string_view s) {
        if (s.size() > kNameLimit) s = s.substr(0, kNameLimit);
        if (attribute == 0x03) e.Name = std::string(s);
        else if (attribute == 0x1B) e.CompDir = std::string(s);
    };
    auto location = [&](std::span<const uint8_t> block) {
        if (attribute == 0x02 || attribute == 0x38 || attribute == 0x40 || attribute == 0x4D) {
            if (!Dwarf2Location(block, e.Place)) BadFormat();
        }
    };
    switch (form) {
    case 1: {
        const uint32_t a = cur_.U32();
        if (attribute == 0x11) e.LowPc = a;
        else if (attribute == 0x12) e.HighPc = a;
        break;
    }
    case 3: location(cur_.Take(cur_.U16())); break;
    case 4: location(cur_.Take(cur_.U32())); break;
    case 9: location(cur_.Take(cur_.Uleb())); break;
    case 10: location(cur_.Take(cur_.U8())); break;
    case 5:
    case 18: ApplyValue(attribute, form, cur_.U16(), e); break;
    case 6:
    case 19: {
        const uint32_t v = cur_.U32();
        if (attribute == 0x02 && form == 6) ReadLocationList(v, e);
        else ApplyValue(attribute, form, v, e);
        break;
    }
    case 7:
    case 20: cur_.Skip(8); break;
    case 8: text(cur_.CString()); break;
    case 11:
    case 12:
    case 17: ApplyValue(attribute, form, cur_.U8(), e); break;
    case 13: ApplyValue(attribute, form, static_cast<uint32_t>(cur_.Sleb()), e); break;
    case 14: {
        const uint32_t offset = cur_.U32();
        if (attribute == 0x03 || attribute == 0x1B) {
            ByteCursor s(sec_.Str);
            s.Seek(offset);
            const std::string_view name = s.CString();
            if (s.Failed()) BadFormat();
            text(name);
        }
        break;
    }
    case 15:
    case 21: ApplyValue(attribute, form, cur_.Uleb(), e); break;
    case 16: ApplyValue(attribute, form, cur_.U32(), e); break;
    case 22:
        if (indirections > 0) BadFormat();
        ReadForm(attribute, cur_.Uleb(), e, indirections + 1);
        break;
    default: BadFormat();
    }
    if (cur_.Failed()) BadFormat();
}

void InfoReader::ReadAttributes(ByteCursor& spec, Entry& e) {
    for (;;) {
        const uint32_t name = spec.Uleb();
        const uint32_t form = spec.Uleb();
        if (spec.Failed()) BadFormat();
        if (name == 0) {
            if (form != 0) BadFormat();
            return;
        }
        // An attribute the reader does not use (a later version's, such as
        // DW_AT_ranges or DW_AT_noreturn, or a vendor's) is walked over by
        // its form; only a form without a known size stops the reader.
        const uint32_t attribute = name > 0x4D ? 0 : name;
        ReadForm(attribute, form, e, 0);
    }
}

void InfoReader::ReadEntry() {
    const uint32_t entryOffset = static_cast<uint32_t>(cur_.Pos());
    const uint32_t code = cur_.Uleb();
    if (cur_.Failed()) BadFormat();
    if (code == 0) {
        EndChildren();
        return;
    }
    haveSimple_ = false;
    simple_.clear();
    bool hasChildren = false;
    if (code == kPrecompiledTypeCode) {
        const uint32_t index = cur_.U32();
        if (cur_.Failed() || !PrecompiledIndexValid(index)) BadFormat();
        if (!skipDepth_) {
            simple_ = {kRecAlias};
            PutU32(simple_, index);
            haveSimple_ = true;
        }
    } else {
        if (code >= abbrev_.size() || abbrev_[code] == 0) BadFormat();
        ByteCursor spec(sec_.Abbrev, abbrev_[code]);
        uint32_t tag = spec.U8();
        if (tag > 0x35) {
            spec.Seek(abbrev_[code]);
            spec.Uleb();
            tag = 0;  // unknown
        }
        hasChildren = spec.U8() != 0;
        Entry e;
        ReadAttributes(spec, e);
        if (e.Origin != 0) InheritFromOrigin(e);
        NoteDeclared(tag, entryOffset, e);
        if (skipDepth_ && tag != kTagUnit) {
            // Only counted for nesting.
        } else {
            if (tag == kTagUnit) skipDepth_ = 0;
            Handle(tag, hasChildren, entryOffset, e);
        }
        if (haveSimple_) Store(EntryIndex(entryOffset), simple_);
        if (hasChildren) {
            if (depth_ >= kMaxNesting) BadFormat();
            parents_[depth_] = tag;
            opened_[depth_] = openedNow_;
            ranges_[depth_] = rangeNow_.Known ? rangeNow_ : depth_ > 0 ? ranges_[depth_ - 1] : CodeRange{};
            functionType_[depth_] = functionNow_;
            paramCount_[depth_] = 0;
            ++depth_;
        }
        openedNow_ = false;
        functionNow_ = 0;
        rangeNow_ = CodeRange{};
        return;
    }
    if (haveSimple_) Store(EntryIndex(entryOffset), simple_);
}

void InfoReader::Handle(uint32_t tag, bool hasChildren, uint32_t entryOffset, Entry& e) {
    const TypeIndex t = e.Type == -1 ? kBaseInt : static_cast<TypeIndex>(e.Type);
    auto simple = [&](std::initializer_list<uint8_t> head, TypeIndex type) {
        simple_.assign(head);
        simple_.push_back(kRecAlias);
        PutU32(simple_, type);
        haveSimple_ = true;
    };
    switch (tag) {
    case kTagUnit: HandleUnit(e); break;
    case kTagClass:
    case kTagStruct:
    case kTagUnion:
        if (!hasChildren || e.ByteSize < 0) {
            // Declared only here ("struct channel;"): the tag without
            // members, which the value display completes from the unit that
            // defines it.
            simple_ = {static_cast<uint8_t>(tag == kTagClass ? kRecClass : kRecStruct)};
            uint8_t leaf[5];
            simple_.insert(simple_.end(), leaf, leaf + SizeLeafWrite(leaf, static_cast<uint32_t>(std::max(e.ByteSize, 0))));
            Put(simple_, {kLeafU16, 0, 0});
            PutName(simple_, e.Name);
            haveSimple_ = true;
        } else {
            StartAggregate(tag, entryOffset, e);
        }
        break;
    case kTagMember: AddMember(e, false); break;
    case kTagInherit:
        if (!e.Virtual) AddMember(e, true);
        break;
    case kTagEnum:
        if (hasChildren) {
            StartEnum(entryOffset, e);
        } else {
            // A declaration: the record without constants, built on its own
            // so an aggregate under construction is left alone.
            std::string_view name = e.Name;
            if (name.starts_with("_")) name.remove_prefix(1);
            simple_ = {kRecEnum, kRecAlias};
            PutU32(simple_, e.ByteSize == 1 ? kBaseChar : e.ByteSize == 2 ? kBaseShort : kBaseInt);
            PutName(simple_, name);
            haveSimple_ = true;
        }
        break;
    case kTagEnumerator:
        if (depth_ > 0 && parents_[depth_ - 1] == kTagEnum && opened_[depth_ - 1] && frame_.Next <= kWorkBufferLimit) {
            std::string_view name = e.Name;
            if (name.starts_with("_")) name.remove_prefix(1);
            FrameAppendName(name);
            uint8_t leaf[5];
            FrameAppend(std::span<const uint8_t>(leaf, NumberLeafWrite(leaf, e.Value)));
            if (e.ValueNegative) enumNegative_ = true;
        }
        break;
    case kTagArray:
        arrayOffset_ = entryOffset;
        elementType_ = static_cast<TypeIndex>(e.Type);
        dims_.clear();
        openedNow_ = hasChildren;
        break;
    case kTagSubrange:
        if (depth_ > 0 && parents_[depth_ - 1] == kTagArray && opened_[depth_ - 1]) {
            if (dims_.size() >= kMaxDimensions) BadFormat();
            dims_.push_back(static_cast<uint32_t>(e.SizeOrBound + 1));
        }
        break;
    case kTagPointer:
    case kTagReference: simple({kRecPointer, static_cast<uint8_t>(tag == kTagPointer ? 's' : 'u')}, t); break;
    case kTagTypedef: simple({}, e.Type == -1 ? kBaseVoid : static_cast<TypeIndex>(e.Type)); break;
    case kTagConst:
    case kTagVolatile: simple({}, t); break;
    case kTagBase: {
        TypeIndex base = 0;
        switch (e.BitOffsetEncoding) {
        case -1:
        case 0: base = kBaseVoid; break;
        case 1:
        case 3: base = 0; break;
        case 2: base = kBaseBool; break;
        case 4: base = e.ByteSize == 4 ? kBaseFloat : kBaseDouble; break;
        case 5: base = e.ByteSize == 1 ? kBaseChar : e.ByteSize == 2 ? kBaseShort : e.ByteSize == 8 ? kBaseLongLong : kBaseInt; break;
        case 6: base = kBaseChar; break;
        case 7: base = e.ByteSize == 1 ? kBaseUChar : e.ByteSize == 2 ? kBaseUShort : e.ByteSize == 8 ? kBaseULongLong : kBaseUInt; break;
        case 8: base = kBaseUChar; break;
        default: BadFormat();
        }
        simple({}, base);
        break;
    }
    case kTagSubroutineType:
        simple({kRecFunction, kBaseChar}, t);
        simple_.push_back('d');
        simple_.push_back(0);
        break;
    case kTagSubprogram:
    case kTagInlined: HandleFunction(tag, hasChildren, entryOffset, e); break;
    case kTagBlock:
        if (InsideFunction()) {
            // A block without a range of its own (gcc gives a split one
            // DW_AT_ranges, which this reader does not read) belongs to its
            // enclosing scope: it gets that scope's range, so that its
            // variables are not taken for those of a block before it.
            CodeRange range;
            if (e.LowPc != 0xFFFFFFFF)
                range = {true, e.LowPc, e.HighPc == 0xFFFFFFFF ? 0 : static_cast<int32_t>(e.HighPc - e.LowPc)};
            else if (depth_ > 0)
                range = ranges_[depth_ - 1];
            if (!range.Known) break;
            ScopeRecord r;
            r.Kind = kScopeBlock;
            r.Location = static_cast<int32_t>(range.Low);
            r.Extent = range.Extent;
            r.Name = 1;
            if (AddScopeRecord(r)) Stop(kLoadFull);
            rangeNow_ = range;
        }
        break;
    case kTagParam:
        if (depth_ > 0 && parents_[depth_ - 1] == kTagSubprogram) ++paramCount_[depth_ - 1];
        HandleVariable(e);
        break;
    case kTagVariable: HandleVariable(e); break;
    default: break;
    }
}

void InfoReader::HandleUnit(Entry& e) {
    depth_ = 0;
    ScopeRecord r;
    r.Kind = kScopeFile;
    r.Name = TextToNameHandle(e.Name);
    if (r.Name == 0 && !e.Name.empty()) Stop(kLoadFull);
    const DebugSectionEntry& lines = Loader().Sections.Line;
    if (e.StmtList != 0xFFFFFFFF && lines.Found && e.StmtList >= lines.Size) BadFormat();
    unitLowPc_ = e.LowPc == 0xFFFFFFFF ? 0 : e.LowPc;
    if (e.LowPc != 0xFFFFFFFF) {
        r.Location = static_cast<int32_t>(e.LowPc);
        const uint32_t high = e.HighPc == 0xFFFFFFFF ? e.LowPc : e.HighPc;
        r.Extent = static_cast<int32_t>(high - e.LowPc);
        WidenCode(e.LowPc, high);
        pendingFile_ = -1;
    } else {
        r.Location = -1;
        r.Extent = 0;
        pendingFile_ = static_cast<int32_t>(Symbols().ScopeCount);
    }
    unitFile_ = static_cast<int32_t>(Symbols().ScopeCount);
    if (AddScopeRecord(r)) Stop(kLoadFull);
    if (Mode() == 4 && S().options.KeepSourceDirs && !e.CompDir.empty())
        Loader().CompDirs.push_back({e.StmtList, e.CompDir});
}

void InfoReader::StartAggregate(uint32_t tag, uint32_t entryOffset, Entry& e) {
    if (aggregateOpen_ && !TypeBuildPush(frame_)) BadFormat();
    frame_.Type = EntryIndex(entryOffset);
    frame_.Handle = 0;
    frame_.MemberCount = 0;
    frame_.Next = 0;
    std::vector<uint8_t> head{static_cast<uint8_t>(tag == kTagClass ? kRecClass : kRecStruct)};
    uint8_t leaf[5];
    const size_t n = SizeLeafWrite(leaf, static_cast<uint32_t>(e.ByteSize));
    head.insert(head.end(), leaf, leaf + n);
    Put(head, {kLeafU16, 0, 0});
    PutName(head, e.Name);
    FrameAppend(head);
    aggregateOpen_ = true;
    openedNow_ = true;
}

void InfoReader::AddMember(Entry& e, bool inheritance) {
    if (depth_ == 0 || !opened_[depth_ - 1] || !aggregateOpen_ || frame_.Next > kWorkBufferLimit) return;
    // A member whose offset is computed (a virtual base) cannot be selected.
    if (e.Place.Kind == kScopeUnknown) return;
    const uint32_t parent = parents_[depth_ - 1];
    if (parent != kTagStruct && parent != kTagUnion && parent != kTagClass) return;
    std::vector<uint8_t> b{inheritance ? kEntryBase : kRecAlias};
    PutU32(b, static_cast<uint32_t>(e.Type));
    ++frame_.MemberCount;
    PutName(b, inheritance ? std::string_view{} : std::string_view{e.Name});
    const int32_t bitOffset = e.BitOffsetEncoding;
    const int32_t bitSize = e.Value;
    // A field that fills its whole unit is a plain member; one of 32 bits in
    // an 8-byte unit is not (read as its type, it would take the other half).
    const int32_t unitBits = e.ByteSize > 0 ? e.ByteSize * 8 : 32;
    const bool plain = inheritance || !e.HasBitSize || (bitOffset <= 0 && bitSize == unitBits);
    uint8_t leaf[5];
    if (plain) {
        b.insert(b.end(), leaf, leaf + NumberLeafWrite(leaf, e.Place.Location));
    } else {
        b.push_back(kOffsetBitField);
        if (e.Place.Location != 0) {
            b.push_back(kLeafI32);
            PutU32(b, static_cast<uint32_t>(e.Place.Location));
        }
        const int32_t offset = bitOffset < 0 ? 0 : bitOffset;
        int32_t position;
        if (Mode() == 1) {
            position = offset;
        } else {
            // Counted from the top of the member's own storage unit, which
            // is not always an int (char and short bit fields).
            position = unitBits - offset - bitSize;
        }
        if (bitSize < 0 || bitSize > 255 || position < 0 || position > 255) BadFormat();
        b.push_back(static_cast<uint8_t>(bitSize));
        b.push_back(static_cast<uint8_t>(position));
    }
    FrameAppend(b);
}

void InfoReader::StartEnum(uint32_t entryOffset, Entry& e) {
    const TypeIndex type = EntryIndex(entryOffset);
    enumPushed_ = aggregateOpen_;
    if (aggregateOpen_ && !TypeBuildPush(frame_)) BadFormat();
    frame_.Type = type;
    frame_.Handle = 0;
    frame_.Next = 0;
    std::vector<uint8_t> head{kRecEnum, kRecAlias};
    // The underlying type: the one given, else by the size, signed until a
    // constant shows otherwise (see CloseEnum).
    TypeIndex underlying = e.ByteSize == 1 ? kBaseChar : e.ByteSize == 2 ? kBaseShort : kBaseInt;
    enumTyped_ = false;
    enumNegative_ = false;
    if (e.HasOwnType) {
        const TypeIndex given = TypeResolveAlias(static_cast<TypeIndex>(e.Type));
        if (given == kBaseChar || given == kBaseShort || given == kBaseInt || given == kBaseUChar ||
            given == kBaseUShort || given == kBaseUInt) {
            underlying = given;
            enumTyped_ = true;
        }
    }
    PutU32(head, underlying);
    std::string_view name = e.Name;
    if (name.starts_with("_")) name.remove_prefix(1);
    PutName(head, name);
    FrameAppend(head);
    openedNow_ = true;
    aggregateOpen_ = false;
}

// The function's name among the symbols and scopes. A function local to its
// file (no external flag) is also a static of its file, so that the file's
// code finds it before a namesake of another file, and a file-local symbol
// of its own name unless one is there (the ELF symbol of an optimised copy
// is "pick.constprop.0" where the source says pick). An inlined copy only
// names its range in the scopes.
void InfoReader::AddFunctionName(uint32_t tag, const Entry& e, TypeIndex fn) {
    SymbolState& st = Symbols();
    const bool external = e.BitOffsetEncoding == 63;
    if (Mode() == 1) {
        // That tool chain's functions go into the global symbols as they
        // come: its debug information is not relied on for the external flag.
        if (AddGlobalSymbol(e.Name, e.LowPc, fn)) Stop(kLoadFull);
        return;
    }
    const bool typed = SetGlobalType(fn, e.LowPc, nullptr) != 0;
    if (e.Name.empty() || e.Name == "%%S") return;
    // A global symbol at its address outweighs a missing external flag.
    const uint32_t position = typed ? SymbolByAddress(e.LowPc) : 0;
    const bool globalThere = position != 0 && !SortedGlobalAt(position - 1).FileLocal;
    const bool fileLocal = tag == kTagSubprogram && !external && !globalThere;
    if (typed && !fileLocal) return;
    if (fileLocal && !SymbolNamedAt(e.Name, e.LowPc)) localFunctions_.push_back({e.Name, e.LowPc, fn});
    // Named in the scopes: the open chain of function bodies ends here.
    if (st.LastBlockRecord != 0) {
        ScopeAt(st.LastBlockRecord - 1).Link = static_cast<int32_t>(st.ScopeCount);
        st.LastBlockRecord = 0;
    }
    if (AddNamedScope(kScopeStatic, fn, static_cast<int32_t>(e.LowPc), e.Name)) Stop(kLoadFull);
}

void InfoReader::HandleFunction(uint32_t tag, bool hasChildren, uint32_t entryOffset, Entry& e) {
    SymbolState& st = Symbols();
    if (!st.StripUnderscore && e.Name.starts_with("_")) e.Name.erase(0, 1);
    if (Mode() == 4 && e.LowPc == 0) {
        if (hasChildren) skipDepth_ = depth_ + 1;
        return;
    }
    const TypeIndex fn = EntryIndex(entryOffset);
    functionNow_ = fn;
    simple_ = {kRecFunction, kBaseChar, kRecAlias};
    PutU32(simple_, e.Type == -1 ? kBaseInt : static_cast<uint32_t>(e.Type));
    simple_.push_back('d');
    simple_.push_back(0);
    haveSimple_ = true;
    if (e.LowPc == 0xFFFFFFFF) {
        if (e.Inline) {
            const NameHandle nh = TextToNameHandle(e.Name);
            if (nh == 0 && !e.Name.empty()) Stop(kLoadFull);
            simple_.push_back(kAliasName);
            PutU32(simple_, nh);
        }
        return;
    }
    const uint32_t high = e.HighPc == 0xFFFFFFFF ? e.LowPc : e.HighPc;
    AddFunctionName(tag, e, fn);
    ScopeRecord body;
    body.Kind = kScopeBlock;
    body.Location = static_cast<int32_t>(e.LowPc);
    body.Extent = static_cast<int32_t>(high - e.LowPc);
    body.Name = 1;
    if (AddScopeRecord(body)) Stop(kLoadFull);
    rangeNow_ = {true, e.LowPc, body.Extent};
    if (pendingFile_ >= 0) {
        ScopeRecord& file = ScopeAt(static_cast<uint32_t>(pendingFile_));
        if (file.Location == -1 && file.Extent == 0) {
            file.Location = static_cast<int32_t>(e.LowPc);
            file.Extent = static_cast<int32_t>(high - e.LowPc);
        } else if (RangeListAdd(file.Location, file.Extent, e.LowPc, high)) {
            Stop(kLoadFull);
        }
    } else if (unitFile_ >= 0 && high != e.LowPc) {
        // Without range lists (DWARF 2) a unit's range leaves out the
        // functions gcc puts in sections of their own (main in
        // .text.startup when optimising): the unit's file holds them all the
        // same, so that their locals and the file's statics are found.
        ScopeRecord& file = ScopeAt(static_cast<uint32_t>(unitFile_));
        if (!AddressInRange(e.LowPc, static_cast<uint32_t>(file.Location), static_cast<uint32_t>(file.Extent)) &&
            RangeListAdd(file.Location, file.Extent, e.LowPc, high))
            Stop(kLoadFull);
    }
    if (high != e.LowPc) WidenCode(e.LowPc, high);
}

void InfoReader::HandleVariable(Entry& e) {
    SymbolState& st = Symbols();
    if (e.Type == -1) return;
    const TypeIndex t = static_cast<TypeIndex>(e.Type);
    if (!e.Place.Seen) {
        simple_ = {kRecAlias};
        PutU32(simple_, t);
        if (!e.Name.empty()) {
            const NameHandle nh = TextToNameHandle(e.Name);
            if (nh == 0) Stop(kLoadFull);
            simple_.push_back(kAliasName);
            PutU32(simple_, nh);
        }
        haveSimple_ = true;
        return;
    }
    if (e.Name.empty()) return;
    if (Mode() == 1 && e.Name.starts_with("__T")) return;
    if (e.BitOffsetEncoding == 63) {
        // A global whose place moves or is computed has no one address.
        const bool placed = e.Place.Kind != kScopeUnknown && e.Place.Kind != kScopeLocationList;
        if (Mode() == 1) {
            if (placed && AddGlobalSymbol(e.Name, static_cast<uint32_t>(e.Place.Location), t)) Stop(kLoadFull);
        } else {
            SetGlobalType(t, placed ? static_cast<uint32_t>(e.Place.Location) : 0xFFFFFFFF, &e.Name);
        }
        return;
    }
    ScopeRecord r;
    r.Kind = e.Place.Kind;
    r.Location = e.Place.Location;
    r.Type = static_cast<int32_t>(t);
    r.Name = TextToNameHandle(e.Name);
    if (r.Name == 0) Stop(kLoadFull);
    r.BaseRegister = e.Place.BaseRegister;
    if (depth_ == 1 && r.Kind == kScopeStatic && st.LastBlockRecord != 0) {
        ScopeAt(st.LastBlockRecord - 1).Link = static_cast<int32_t>(st.ScopeCount + 1);
        st.LastBlockRecord = 0;
        ScopeRecord end = r;
        end.Kind = kScopeEndLocals;
        if (AddScopeRecord(end)) Stop(kLoadFull);
    }
    if (AddScopeRecord(r)) Stop(kLoadFull);
}

void InfoReader::CloseAggregate() {
    std::vector<uint8_t>& buf = *frame_.Buffer;
    uint32_t bytes = 0;
    const size_t countPos = SizeLeafRead(std::span<const uint8_t>(buf.data(), frame_.Next), bytes);
    if (countPos + 2 < frame_.Next) {
        buf[countPos + 1] = static_cast<uint8_t>(frame_.MemberCount);
        buf[countPos + 2] = static_cast<uint8_t>(frame_.MemberCount >> 8);
    }
    Store(frame_.Type, std::span<const uint8_t>(buf.data(), frame_.Next));
    if (Loader().TypeBuildDepth > 0) {
        if (!TypeBuildPop(frame_)) BadFormat();
        aggregateOpen_ = true;
    } else {
        aggregateOpen_ = false;
        frame_.Next = 0;
    }
}

// An enumeration whose type the entry did not give and whose constants are
// none of them negative is unsigned, as gcc makes it (so that arithmetic on
// it is computed as C computes it).
void InfoReader::CloseEnum() {
    std::vector<uint8_t>& buf = *frame_.Buffer;
    if (enumTyped_ || enumNegative_ || frame_.Next < 6) return;
    uint32_t base = 0;
    for (int i = 0; i < 4; ++i) base |= static_cast<uint32_t>(buf[2 + i]) << (8 * i);
    const TypeIndex unsignedBase = base == kBaseChar ? kBaseUChar : base == kBaseShort ? kBaseUShort : kBaseUInt;
    for (int i = 0; i < 4; ++i) buf[2 + i] = static_cast<uint8_t>(unsignedBase >> (8 * i));
}

void InfoReader::CloseArray() {
    TypeIndex element = elementType_;
    for (size_t i = dims_.size(); i-- > 0;) {
        std::vector<uint8_t> b{kRecArray};
        uint8_t leaf[5];
        b.insert(b.end(), leaf, leaf + SizeLeafWrite(leaf, dims_[i]));
        b.push_back(kRecAlias);
        PutU32(b, element);
        const TypeIndex index = i == 0 ? EntryIndex(arrayOffset_) : NewTypeIndex();
        Store(index, b);
        element = index;
    }
    dims_.clear();
}

void InfoReader::EndChildren() {
    if (depth_ == 0) return;
    if (skipDepth_ != 0) {
        if (depth_ == skipDepth_) skipDepth_ = 0;
        --depth_;
        return;
    }
    const int level = depth_ - 1;
    const uint32_t tag = parents_[level];
    if (opened_[level]) {
        switch (tag) {
        case kTagStruct:
        case kTagUnion:
        case kTagClass:
            if (aggregateOpen_) CloseAggregate();
            break;
        case kTagArray:
            if (!dims_.empty()) CloseArray();
            break;
        case kTagEnum:
            CloseEnum();
            Store(frame_.Type, std::span<const uint8_t>(frame_.Buffer->data(), frame_.Next));
            frame_.Next = 0;
            if (enumPushed_) {
                if (!TypeBuildPop(frame_)) BadFormat();
                aggregateOpen_ = true;
                enumPushed_ = false;
            }
            break;
        default: break;
        }
    }
    if ((tag == kTagSubprogram || tag == kTagInlined) && functionType_[level] != 0 && paramCount_[level] != 0) {
        const uint32_t* slot = TypeSlot(functionType_[level]);
        if (slot != nullptr && *slot != 0) {
            std::span<uint8_t> rec = PoolRecord(*slot);
            if (rec.size() > 8) rec[8] = static_cast<uint8_t>(std::min<uint32_t>(paramCount_[level], 255));
        }
    }
    --depth_;
}

bool ReadDebugSection(const DebugSectionEntry& e, std::vector<uint8_t>& out) {
    if (!e.Found) {
        out.clear();
        return true;
    }
    return ObjectReadRange(kHandleTables, e.Offset, e.Size, out);
}

}  // namespace

int Dwarf2Read() {
    LoaderState& ld = Loader();
    const DebugSectionTable& t = ld.Sections;
    if (!t.Info.Found) return kLoadOk;
    Sections sec;
    int result = kLoadOk;
    if (!ReadDebugSection(t.Loc, sec.Loc) || !ReadDebugSection(t.Info, sec.Info) ||
        !ReadDebugSection(t.Abbrev, sec.Abbrev) || !ReadDebugSection(t.Str, sec.Str)) {
        result = ld.TransferCancelled ? kLoadOk : kLoadBadFormat;
    } else {
        try {
            InfoReader reader(sec);
            reader.ReadUnits();
        } catch (const ReaderStop& stop) {
            result = stop.Result;
        }
    }
    ld.TypeBuildDepth = 0;
    ld.ReaderError = static_cast<uint16_t>(result);
    return result;
}

}  // namespace orv
