// .debug of DWARF 1: the entries in file order, their parents found through
// the sibling offsets, and the handling of each entry by its tag.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/dwarf1_decode.h"
#include "program/readers/dwarf1_reader.h"
#include "program/readers/object_file.h"
#include "program/symbols/modules.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

// Counts open parents, the compile unit included; an eleventh level stops the reader as a format
// error.
constexpr size_t kMaxParents = 10;
// A longer entry length ends the walk quietly, keeping what was read so far.
constexpr uint32_t kEntryLimit = 65536;
// Once a record has grown past this many bytes, further members or enumerators are dropped instead
// of failing the load.
constexpr uint32_t kWorkBufferLimit = 32640;
// Entries of 4 to 7 bytes carry nothing to decode, but their offset still closes parents.
constexpr uint32_t kPaddingBelow = 8;

uint16_t Mode() { return S().options.ToolChainMode; }

// A subroutine type is left out on purpose: it has no code, and its parameters go into its
// signature, not into scope records.
bool IsFunctionTag(uint16_t tag) {
    return tag == kDw1GlobalSubroutine || tag == kDw1Subroutine || tag == kDw1InlinedSubroutine;
}

// An entry whose sibling lies further on than its own end: the entries in
// between are its children.
struct Parent {
    uint16_t Tag = 0;
    // Section offset of the first entry that is no longer a child.
    uint32_t Sibling = 0;
    bool Aggregate = false;           // the open aggregate record is this entry's
    TypeIndex Function = 0;           // its function record
    // Counts every formal parameter child; it also picks the register of a parameter that has no
    // location.
    uint32_t Params = 0;
    std::vector<uint8_t> SignatureRecord;  // a subroutine type's record, parameters appended
};

// Walks the section once, front to back. Results leave by three routes: scope records added at
// once, a small record left in simple_ for Run to store, and an aggregate grown in frame_ until
// its parent entry closes. The section bytes are only viewed, so their buffer must outlive the
// walker.
class Dwarf1Walker {
public:
    explicit Dwarf1Walker(std::span<const uint8_t> section) : sec_(section) {
        frame_.Buffer = TypeBuildBuffer(0);
    }
    void Run();

private:
    void CloseParents(uint32_t at);
    void CloseParent(Parent& p);
    void Handle(uint16_t tag, uint32_t offset, uint32_t end, Dwarf1Attributes& a, Parent& self);
    void CompileUnit(Dwarf1Attributes& a);
    void Function(uint16_t tag, uint32_t offset, uint32_t end, Dwarf1Attributes& a, Parent& self);
    void Variable(uint16_t tag, Dwarf1Attributes& a);
    void StartAggregate(uint16_t tag, uint32_t offset, Dwarf1Attributes& a, Parent& self);
    void Member(uint16_t tag, Dwarf1Attributes& a);
    void Enumeration(Dwarf1Attributes& a);
    void FrameAppend(const std::vector<uint8_t>& bytes);
    void SetGlobal(TypeIndex type, uint32_t address, const std::string& name);
    bool InsideFunction() const;
    Parent* Top() { return parents_.empty() ? nullptr : &parents_.back(); }

    std::span<const uint8_t> sec_;
    std::vector<Parent> parents_;
    // The innermost aggregate under construction; outer ones wait on the shared stack whose depth
    // is TypeBuildDepth.
    TypeBuildFrame frame_;
    bool aggregateOpen_ = false;
    // Index of the current unit's file scope record, kept so that functions can widen it later; -1
    // before the first unit.
    int32_t fileScope_ = -1;
    uint32_t unitLow_ = kDwarf1None, unitHigh_ = kDwarf1None;
    // Entries that start below this section offset belong to a skipped function and are not
    // decoded.
    uint32_t skipUntil_ = 0;
    // The finished record of the current entry, valid only while haveSimple_ is set; Run clears
    // both before each entry.
    std::vector<uint8_t> simple_;
    bool haveSimple_ = false;
};

// The work buffer has a fixed size and Next is its fill level, so a record that would run over the
// end stops the reader.
void Dwarf1Walker::FrameAppend(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t>& buf = *frame_.Buffer;
    if (frame_.Next + bytes.size() > buf.size()) LoadFail(kLoadBadFormat);
    std::memcpy(buf.data() + frame_.Next, bytes.data(), bytes.size());
    frame_.Next += static_cast<uint32_t>(bytes.size());
}

bool Dwarf1Walker::InsideFunction() const {
    return std::any_of(parents_.begin(), parents_.end(), [](const Parent& p) { return IsFunctionTag(p.Tag); });
}

// By name (the look-up takes a leading underscore of the symbol in its
// stride), so a typed symbol is found even when another shares its address.
// A name that no symbol has types nothing: whatever symbol lies at that
// address is another object. Only an entry without a name goes by address.
void Dwarf1Walker::SetGlobal(TypeIndex type, uint32_t address, const std::string& name) {
    // In mode 5 an entry without a name types nothing, not even by address.
    if (!name.empty()) SetGlobalType(type, address, &name);
    else if (Mode() != 5) SetGlobalType(type, address, nullptr);
}

// Each entry first closes the parents that end at or before it, is then handled, and only then
// becomes a parent itself. While it is handled, Top is therefore the entry that contains it. For a
// structure at 100 with length 40 and sibling 220, entries from 140 on are its children, and the
// one at 220 closes it.
void Dwarf1Walker::Run() {
    LoaderState& ld = Loader();
    size_t pos = 0;
    while (pos < sec_.size()) {
        const uint32_t offset = static_cast<uint32_t>(pos);
        ByteCursor c(sec_, pos);
        const uint32_t length = c.U32();
        if (c.Failed()) LoadFail(kLoadBadFormat);
        if (length > kEntryLimit) break;
        // A length below its own field would never move on; one past the
        // section belongs to a cut-off file.
        if (length < 4 || length > sec_.size() - pos) LoadFail(kLoadBadFormat);
        const uint32_t end = offset + length;
        pos = end;
        // Runs even for padding and skipped entries, because such an entry may be the first one
        // past a parent's end.
        CloseParents(offset);
        if (length < kPaddingBelow || offset < skipUntil_) continue;
        // The cursor's data stops at this entry's end, so the attribute loop cannot run into the
        // next entry, while positions still count from the section start.
        ByteCursor body(sec_.subspan(0, end), offset + 4);
        const uint16_t tag = body.U16();
        haveSimple_ = false;
        simple_.clear();
        Parent self;
        self.Tag = tag;
        if (tag == kDwarf1PrecompiledTag) {
            // Such an entry carries only an index into the precompiled table; its slot gets an
            // alias, so references by entry offset reach the precompiled type.
            const uint32_t index = body.U32();
            if (body.Failed() || !PrecompiledIndexValid(index)) LoadFail(kLoadBadFormat);
            simple_ = {kRecAlias};
            PutU32(simple_, index);
            haveSimple_ = true;
        } else {
            Dwarf1Attributes a;
            Dwarf1DecodeAttributes(body, offset, a);
            self.Sibling = a.Sibling;
            // A unit without a sibling is taken to hold everything up to the end of the section.
            if (tag == kDw1CompileUnit && a.Sibling == kDwarf1None) self.Sibling = static_cast<uint32_t>(sec_.size());
            Handle(tag, offset, end, a, self);
            // A cancelled transfer leaves at once, and aggregates still open are not stored.
            if (ld.TransferCancelled) return;
        }
        if (haveSimple_) {
            const TypeIndex t = EntryTypeIndex(offset);
            if (t == 0) LoadFail(kLoadBadFormat);
            if (StoreTypeRecord(t - kFirstRecordType, simple_, 0)) LoadFail(kLoadFull);
        }
        // A sibling right behind the entry means it has no children, so nothing is pushed.
        if (self.Sibling != kDwarf1None && self.Sibling > end) {
            if (self.Sibling > sec_.size()) LoadFail(kLoadBadFormat);
            if (parents_.size() >= kMaxParents) LoadFail(kLoadBadFormat);
            parents_.push_back(std::move(self));
        }
    }
    // No pushed sibling exceeds the section size, so this closes every parent left and stores its
    // pending record.
    CloseParents(0xFFFFFFFF);
}

// Works from the innermost parent outwards, so a nested aggregate is stored and popped before the
// one around it.
void Dwarf1Walker::CloseParents(uint32_t at) {
    while (!parents_.empty() && parents_.back().Sibling <= at) {
        CloseParent(parents_.back());
        parents_.pop_back();
    }
}

// Completes what could not be known when the entry was met: the member count of an aggregate or
// the parameter count of a function.
void Dwarf1Walker::CloseParent(Parent& p) {
    if (p.Aggregate && aggregateOpen_) {
        std::vector<uint8_t>& buf = *frame_.Buffer;
        PatchMemberCount(std::span<uint8_t>(buf.data(), frame_.Next), frame_.MemberCount);
        if (StoreTypeRecord(frame_.Type - kFirstRecordType, std::span<const uint8_t>(buf.data(), frame_.Next), 0))
            LoadFail(kLoadFull);
        // A depth above 0 means this aggregate was nested; popping brings back the outer frame
        // with its fill level and member count, ready for its next member.
        if (Loader().TypeBuildDepth > 0) {
            if (!TypeBuildPop(frame_)) LoadFail(kLoadBadFormat);
        } else {
            aggregateOpen_ = false;
            frame_.Next = 0;
        }
        return;
    }
    // Without parameters the record stored earlier already holds the right count of 0.
    if (p.Function == 0 || p.Params == 0) return;
    // The count is a single byte, so it stops at 255.
    const uint8_t count = static_cast<uint8_t>(std::min<uint32_t>(p.Params, 255));
    if (p.Tag == kDw1SubroutineType) {
        // Byte 8 is the count: two leading bytes, the alias tag, four bytes of return type and 'd'
        // come before it. The lengthened record then replaces the plain one Run stored.
        if (p.SignatureRecord.size() > 8) p.SignatureRecord[8] = count;
        if (StoreTypeRecord(p.Function - kFirstRecordType, p.SignatureRecord, 0)) LoadFail(kLoadFull);
        return;
    }
    // A real function keeps its record's size, so the count is written in place in the pool.
    const uint32_t* slot = TypeSlot(p.Function);
    if (slot == nullptr || *slot == 0) return;
    std::span<uint8_t> rec = PoolRecord(*slot);
    if (rec.size() > 8 && rec[0] == kRecFunction) rec[8] = count;
}

void Dwarf1Walker::Handle(uint16_t tag, uint32_t offset, uint32_t end, Dwarf1Attributes& a, Parent& self) {
    switch (tag) {
    case kDw1CompileUnit: CompileUnit(a); break;
    case kDw1GlobalSubroutine:
    case kDw1Subroutine:
    case kDw1SubroutineType: Function(tag, offset, end, a, self); break;
    case kDw1FormalParameter:
    case kDw1LocalVariable:
    case kDw1GlobalVariable: Variable(tag, a); break;
    case kDw1LexicalBlock:
    case kDw1InlinedSubroutine:
        // A block matters only as part of a function body and with a start address; its children
        // are still read when it has none.
        if (InsideFunction() && a.LowPc != kDwarf1None) {
            ScopeRecord r;
            r.Kind = kScopeBlock;
            r.Location = static_cast<int32_t>(a.LowPc);
            r.Extent = a.HighPc == kDwarf1None ? 0 : static_cast<int32_t>(a.HighPc - a.LowPc);
            r.Name = 1;
            if (AddScopeRecord(r)) LoadFail(kLoadFull);
        }
        break;
    case kDw1StructureType:
    case kDw1UnionType:
    case kDw1ClassType:
        // An aggregate without children would not be pushed as a parent, so nothing would close
        // its frame; it becomes an alias of unsigned int instead.
        if (a.Sibling == kDwarf1None || a.Sibling <= end) {
            simple_ = {kRecAlias};
            PutU32(simple_, kBaseUInt);
            haveSimple_ = true;
        } else {
            StartAggregate(tag, offset, a, self);
        }
        break;
    case kDw1Member:
    case kDw1Inheritance: Member(tag, a); break;
    case kDw1EnumerationType: Enumeration(a); break;
    case kDw1Typedef:
        // The typedef's slot forwards to its target, or to type 0 when none is given.
        simple_ = {kRecAlias};
        PutU32(simple_, a.HasType ? a.Type : 0);
        haveSimple_ = true;
        break;
    case kDw1ArrayType: break;  // its subscript data filled the entry's slot
    default: break;
    }
}

void Dwarf1Walker::CompileUnit(Dwarf1Attributes& a) {
    LoaderState& ld = Loader();
    const uint16_t mode = Mode();
    ScopeRecord f;
    f.Kind = kScopeFile;
    const std::string_view name = FileNameOnly(a.Name);
    f.Name = TextToNameHandle(name);
    // Handle 0 is right for an empty name; for any other text it means the name store is full.
    if (f.Name == 0 && !name.empty()) LoadFail(kLoadFull);
    unitLow_ = a.LowPc;
    // A missing end makes the range empty; it does not leave it open.
    unitHigh_ = a.HighPc == kDwarf1None ? a.LowPc : a.HighPc;
    if (a.LowPc != kDwarf1None) {
        f.Location = static_cast<int32_t>(a.LowPc);
        f.Extent = static_cast<int32_t>(unitHigh_ - a.LowPc);
        WidenCodeRange(a.LowPc, unitHigh_);
    } else {
        // Without a range of its own the unit takes its functions' ranges.
        f.Location = -1;
        f.Extent = 0;
    }
    // Has to be taken before the record is added, while the count still equals the index the
    // record will get.
    fileScope_ = static_cast<int32_t>(Symbols().ScopeCount);
    if (AddScopeRecord(f)) LoadFail(kLoadFull);
    const bool keepDirs = mode == 4 && S().options.KeepSourceDirs;
    if (keepDirs && !a.CompDir.empty()) ld.CompDirs.push_back({a.StmtList, a.CompDir});
    // In mode 4, when both of these sections are present, the line table is not read here.
    const bool srcinfo = mode == 4 && ld.Sections.Srcinfo.Found && ld.Sections.Sfnames.Found;
    if (a.StmtList != kDwarf1None && !srcinfo) {
        if (int r = Dwarf1ReadLines(a.StmtList, a.Name, keepDirs ? a.CompDir : std::string())) LoadFail(r);
    }
}

// Stores the function's type record, then adds its scopes in a fixed order: the name of a static
// function, then the body block. Parameters and locals are later entries and so land behind the
// block.
void Dwarf1Walker::Function(uint16_t tag, uint32_t offset, uint32_t end, Dwarf1Attributes& a, Parent& self) {
    std::vector<uint8_t> rec{kRecFunction, kBaseChar, kRecAlias};
    // A function without a type attribute is recorded as returning int.
    PutU32(rec, a.HasType ? a.Type : kBaseInt);
    rec.push_back('d');
    rec.push_back(0);
    if (tag == kDw1SubroutineType) {
        self.Function = EntryTypeIndex(offset);
        // Variable appends parameters to this copy, while Run stores the bare record now, so the
        // type is complete even if no parameter follows.
        self.SignatureRecord = rec;
        simple_ = rec;
        haveSimple_ = true;
        return;
    }
    const bool hasCode = a.LowPc != kDwarf1None;
    const uint32_t high = a.HighPc == kDwarf1None ? a.LowPc : a.HighPc;
    // The unit's end is exclusive: with a unit of 0x1000 to 0x2000, a function starting at 0x2000
    // is skipped.
    if (Mode() == 5 && hasCode && unitLow_ != kDwarf1None && (a.LowPc < unitLow_ || a.LowPc >= unitHigh_)) {
        // A function the unit does not hold is another unit's: skipped with
        // its children.
        if (a.Sibling != kDwarf1None && a.Sibling > end) skipUntil_ = a.Sibling;
        // Clearing the sibling keeps Run from making the skipped function a parent.
        self.Sibling = kDwarf1None;
        return;
    }
    const TypeIndex fn = EntryTypeIndex(offset);
    if (fn == 0) LoadFail(kLoadBadFormat);
    if (StoreTypeRecord(fn - kFirstRecordType, rec, 0)) LoadFail(kLoadFull);
    self.Function = fn;
    // A declaration gets its type record and parameter count, but no scopes.
    if (!hasCode) return;
    if (tag == kDw1Subroutine) {
        // Must come directly before the named scope, because it ends the open chain at whichever
        // record is added next.
        CloseBodyChainAtNext();
        if (AddNamedScope(kScopeStatic, fn, static_cast<int32_t>(a.LowPc), a.Name)) LoadFail(kLoadFull);
    }
    SetGlobal(fn, a.LowPc, a.Name);
    ScopeRecord body;
    body.Kind = kScopeBlock;
    body.Location = static_cast<int32_t>(a.LowPc);
    body.Extent = static_cast<int32_t>(high - a.LowPc);
    body.Name = 1;
    if (AddScopeRecord(body)) LoadFail(kLoadFull);
    if (fileScope_ >= 0) WidenFileScope(ScopeAt(static_cast<uint32_t>(fileScope_)), a.LowPc, high);
    WidenCodeRange(a.LowPc, high);
}

// Depending on tag and parent, the entry becomes a signature parameter, a type on a global symbol,
// or a scope record.
void Dwarf1Walker::Variable(uint16_t tag, Dwarf1Attributes& a) {
    const std::string name = a.Name.empty() && a.LowPc != kDwarf1None ? "%%S" : a.Name;
    const TypeIndex t = a.HasType ? a.Type : 0;
    Parent* parent = Top();
    uint32_t paramIndex = 0;
    if (tag == kDw1FormalParameter && parent && (IsFunctionTag(parent->Tag) || parent->Tag == kDw1SubroutineType)) {
        // Counted before any return, so unnamed parameters keep the numbering right: the third one
        // without a place gets index 2 and so r8.
        paramIndex = parent->Params++;
        if (parent->Tag == kDw1SubroutineType) {
            const NameHandle nh = TextToNameHandle(name);
            if (nh == 0 && !name.empty()) LoadFail(kLoadFull);
            // Each parameter adds ten bytes: a tag and the type, then a tag and the name handle,
            // which is 0 for an unnamed one.
            parent->SignatureRecord.push_back(kRecAlias);
            PutU32(parent->SignatureRecord, t);
            parent->SignatureRecord.push_back(kAliasName);
            PutU32(parent->SignatureRecord, nh);
            return;
        }
    }
    // A global adds no scope record; it only types a symbol, and only when it has a fixed address.
    if (tag == kDw1GlobalVariable) {
        if (a.HasLocation && a.Kind == kScopeStatic) SetGlobal(t, static_cast<uint32_t>(a.Location), name);
        return;
    }
    if (name.empty()) return;
    ScopeRecord r;
    if (!a.HasLocation) {
        // A parameter without a place arrives in a register: r6 to r9.
        if (tag != kDw1FormalParameter || paramIndex >= 4) return;
        r.Kind = kScopeRegister;
        r.Location = static_cast<int32_t>(6 + paramIndex);
    } else {
        r.Kind = a.Kind;
        r.Location = a.Location;
    }
    r.Type = static_cast<int32_t>(t);
    r.Name = TextToNameHandle(name);
    if (r.Name == 0) LoadFail(kLoadFull);
    const bool fileLevel = parent == nullptr || parent->Tag == kDw1CompileUnit;
    // A static at file level has to end the open chain of function bodies, whereas one inside a
    // function is added like any other local.
    if (fileLevel && r.Kind == kScopeStatic ? AddFileStatic(r) : AddScopeRecord(r)) LoadFail(kLoadFull);
}

void Dwarf1Walker::StartAggregate(uint16_t tag, uint32_t offset, Dwarf1Attributes& a, Parent& self) {
    // An aggregate met inside another saves the outer frame first, since the lines below overwrite
    // frame_; a full stack is a format error.
    if (aggregateOpen_ && !TypeBuildPush(frame_)) LoadFail(kLoadBadFormat);
    frame_.Type = EntryTypeIndex(offset);
    if (frame_.Type == 0) LoadFail(kLoadBadFormat);
    frame_.Handle = 0;
    frame_.MemberCount = 0;
    frame_.Next = 0;
    // Unions share the structure tag.
    std::vector<uint8_t> head{static_cast<uint8_t>(tag == kDw1ClassType ? kRecClass : kRecStruct)};
    PutSizeLeaf(head, a.ByteSize < 0 ? 0 : static_cast<uint32_t>(a.ByteSize));
    // Room for the member count, which is unknown until the parent closes and is patched there; it
    // must stay directly behind the size leaf.
    head.insert(head.end(), {kLeafU16, 0, 0});
    PutNameLeaf(head, a.Name);
    FrameAppend(head);
    aggregateOpen_ = true;
    self.Aggregate = true;
}

void Dwarf1Walker::Member(uint16_t tag, Dwarf1Attributes& a) {
    const Parent* parent = Top();
    // Only direct children of an aggregate count, and a member dropped for lack of room is not
    // counted, so count and contents agree.
    if (!parent || !parent->Aggregate || !aggregateOpen_ || frame_.Next > kWorkBufferLimit) return;
    const bool inheritance = tag == kDw1Inheritance;
    std::vector<uint8_t> b{inheritance ? kEntryBase : kRecAlias};
    PutU32(b, a.HasType ? a.Type : kBaseInt);
    ++frame_.MemberCount;
    // A base class is stored with an empty name but still counts as a member.
    PutNameLeaf(b, inheritance ? std::string_view{} : std::string_view{a.Name});
    if (!inheritance && a.BitSize > 0) {
        b.push_back(kOffsetBitField);
        // The byte offset is written only when it is not 0.
        if (a.Location != 0) {
            b.push_back(kLeafI32);
            PutU32(b, static_cast<uint32_t>(a.Location));
        }
        // Counted from the top of the field's own storage unit, which is the
        // byte size given with it (a char or short field is not in an int).
        const int32_t unitBits = a.ByteSize > 0 ? a.ByteSize * 8 : 32;
        // Turns an offset from the top bit into a position from the lowest: in a 4-byte unit,
        // offset 3 and size 5 give 32 - 3 - 5 = 24. With no offset given, the field starts at the
        // top.
        const int32_t position = unitBits - std::max(a.BitOffset, 0) - a.BitSize;
        // Size and position are stored as one byte each, and a negative position means the field
        // does not fit its unit.
        if (a.BitSize > 255 || position < 0 || position > 255) LoadFail(kLoadBadFormat);
        b.push_back(static_cast<uint8_t>(a.BitSize));
        b.push_back(static_cast<uint8_t>(position));
    } else {
        PutNumberLeaf(b, a.Location);
    }
    FrameAppend(b);
}

void Dwarf1Walker::Enumeration(Dwarf1Attributes& a) {
    // Any size other than 1 or 2, a missing one included, is read as 4 bytes.
    const int32_t size = a.ByteSize == 1 || a.ByteSize == 2 ? a.ByteSize : 4;
    simple_ = {kRecEnum, kRecAlias};
    PutU32(simple_, size == 1 ? kBaseChar : size == 2 ? kBaseShort : kBaseInt);
    PutNameLeaf(simple_, a.Name);
    ByteCursor c(a.ElementList);
    while (!c.AtEnd() && simple_.size() <= kWorkBufferLimit) {
        int32_t value;
        // Values are sign-extended from the enumeration's size, so byte 0xFF becomes -1.
        if (size == 1) value = c.I8();
        else if (size == 2) value = static_cast<int16_t>(c.U16());
        else value = static_cast<int32_t>(c.U32());
        const std::string_view name = c.CString();
        if (c.Failed()) LoadFail(kLoadBadFormat);
        PutNameLeaf(simple_, name);
        PutNumberLeaf(simple_, value);
    }
    haveSimple_ = true;
}

}  // namespace

// Returns the load result; a file without the section is fine and leaves everything untouched.
int Dwarf1Read() {
    LoaderState& ld = Loader();
    if (!ld.Sections.Info.Found) return kLoadOk;
    std::vector<uint8_t> section;
    // The failure goes through RunDebugReader so that ReaderError is set too; a cancelled transfer
    // counts as no error.
    if (!ReadSection(ld.Sections.Info, section))
        return RunDebugReader([&] { LoadFail(ld.TransferCancelled ? kLoadOk : kLoadBadFormat); });
    // Slots are keyed by position in the section, so its size is the limit, and old keys must go
    // before the first entry is read.
    TypeSlotKeysReset(static_cast<uint32_t>(section.size()));
    ld.CompDirs.clear();
    ld.TypeBuildDepth = 0;
    ld.Dwarf1TablesRead.clear();
    const int result = RunDebugReader([&] {
        Dwarf1Walker(section).Run();
        // Ending the module still open belongs inside the guarded body, so a full store here also
        // becomes the reader's result.
        if (S().options.ToolChainMode == 5 && ld.Dwarf1ModuleOpen) {
            ld.Dwarf1ModuleOpen = false;
            if (ModuleEnd()) LoadFail(kLoadFull);
        }
    });
    // A LoadFail in the middle of a nested aggregate leaves frames on the shared stack; they are
    // discarded here.
    ld.TypeBuildDepth = 0;
    return result;
}

}  // namespace orv
