// .vdebug: the entries of the vendor format, each decoded into a scope-shaped
// work record and handled by its tag. Aggregates take two passes over their
// member entries: the member types first, then the names and offsets.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/session_state.h"
#include "program/readers/debug_reader_support.h"
#include "program/readers/dwarf1_reader.h"
#include "program/readers/object_file.h"
#include "program/readers/vendor_reader.h"
#include "program/symbols/name_pool.h"
#include "program/symbols/scopes.h"
#include "program/symbols/type_records.h"

namespace orv {

namespace {

// Limit on the blocks open at one time. The body of a function is not pushed on the stack, so it
// does not count towards this.
constexpr size_t kMaxOpenBlocks = 256;
// Fill mark past which further members and enumerators are left out of the record instead of
// failing the load. Append still checks the real buffer size, since an item that starts below the
// mark may be long.
constexpr uint32_t kWorkBufferLimit = 32640;

// Tags.
enum : uint16_t {
    kTagAggregate = 1,
    kTagArray = 2,
    kTagEnumerator = 4,
    kTagBlockEnd = 5,
    kTagFunctionEnd = 7,
    kTagAggregateEnd = 8,
    kTagEnumeration = 9,
    kTagLocal = 10,
    kTagMember = 21,
    kTagFunctionType = 11,
    kTagFunction = 12,
    kTagGlobal = 13,
    kTagStaticFunction = 17,
    kTagBlockBegin = 19,
    kTagStatic = 20,
    kTagSourceFile = 22,
    kTagAlias = 23,
    kTagCodeRange = 26,
};

// The entry's attributes, shaped like a scope record.
struct Work {
    uint16_t Kind = 0;          // 0: no attribute placed the object
    int32_t Location = 0;
    // 0 means that no type attribute was seen; members and functions then take int.
    TypeIndex Type = 0;
    // A length in bytes for code ranges, functions and blocks, but a width in bits for a member,
    // where any value other than 0 makes it a bit field.
    int32_t Extent = 0;
    int32_t Link = 0;
    uint32_t NameOffset = 0;
    bool HasName = false;
    int32_t BaseRegister = 0;
    // Levels still to be wrapped around Type; ResolvePointers counts them down to 0.
    int PointerLevels = 0;
};

// An aggregate goes through MemberTypes and then MemberNames. An enumeration starts in
// MemberNames, since one pass over its entries is enough.
enum class AggregateState { None, MemberTypes, MemberNames };

// Walks the entries from front to back, with pos_ as the place of the next one. Run moves pos_
// past an entry before handling it, so a handler may set pos_ itself: the first end of an
// aggregate goes back to its members, and an empty block jumps over its end. The walker holds only
// a view of the section, which must outlive it. Code after a LoadFail relies on that call not
// returning.
class VdebugWalker {
public:
    explicit VdebugWalker(std::span<const uint8_t> section) : sec_(section) { buffer_ = TypeBuildBuffer(0); }
    void Run();

private:
    void Attributes(ByteCursor& c, Work& w);
    void ResolvePointers(Work& w);
    std::string Name(const Work& w, bool keepUnderscore) const;
    void Handle(uint16_t tag, uint32_t offset, uint32_t end, Work& w);
    bool HandleInAggregate(uint16_t tag, Work& w);
    void Variable(uint16_t tag, Work& w);
    void Function(uint16_t tag, uint32_t offset, Work& w);
    void BlockBegin(uint32_t end);
    void Append(const std::vector<uint8_t>& bytes);
    void StoreSimple(uint32_t offset, const std::vector<uint8_t>& record);
    ScopeRecord* FileScope() { return fileScope_ < 0 ? nullptr : &ScopeAt(static_cast<uint32_t>(fileScope_)); }
    uint16_t TagAt(uint32_t offset) const;

    std::span<const uint8_t> sec_;
    size_t pos_ = 0;
    std::vector<uint8_t>* buffer_ = nullptr;
    uint32_t next_ = 0;                  // bytes used in buffer_
    AggregateState state_ = AggregateState::None;
    bool enumeration_ = false;
    uint32_t nested_ = 0;                // type entries opened inside the aggregate
    TypeIndex aggregate_ = 0;
    // Section offset just behind the aggregate's own entry, where the second pass starts again.
    uint32_t firstMember_ = 0;
    // Counts the members whose type was written in the first pass; enumerations do not use it.
    uint16_t members_ = 0;
    std::vector<uint32_t> blocks_;       // 0-based scope indexes of the open blocks
    bool bodyPending_ = false;           // the next block begin is a function's body
    // 0 means file level, which changes how Variable stores an object.
    int functionNesting_ = 0;
    // Scope index of the current source file, -1 until a source file entry is met.
    int32_t fileScope_ = -1;
};

uint16_t VdebugWalker::TagAt(uint32_t offset) const {
    // Behind the last entry there is no tag to read; the 0 matches none of the tags above.
    if (offset + 2 > sec_.size()) return 0;
    return static_cast<uint16_t>(sec_[offset] | sec_[offset + 1] << 8);
}

// An entry without a name gives an empty text, while a name offset that the string table can't
// resolve fails the load. One leading underscore at most is removed, so "_main" becomes "main" and
// "__x" becomes "_x". The cut to 255 bytes comes after that.
std::string VdebugWalker::Name(const Work& w, bool keepUnderscore) const {
    if (!w.HasName) return {};
    const std::optional<std::string_view> n = StringTableName(w.NameOffset);
    if (!n) LoadFail(kLoadBadFormat);
    std::string_view name = *n;
    if (!keepUnderscore && name.starts_with("_")) name.remove_prefix(1);
    return std::string(name.substr(0, 255));
}

void VdebugWalker::Append(const std::vector<uint8_t>& bytes) {
    // The check comes before the copy, so the buffer is never written past its end and next_ stays
    // within it.
    if (next_ + bytes.size() > buffer_->size()) LoadFail(kLoadBadFormat);
    std::memcpy(buffer_->data() + next_, bytes.data(), bytes.size());
    next_ += static_cast<uint32_t>(bytes.size());
}

// For types that one entry describes in full. The entry's offset gives its type index, and the
// store counts its records from 0, hence the subtraction of kFirstRecordType.
void VdebugWalker::StoreSimple(uint32_t offset, const std::vector<uint8_t>& record) {
    const TypeIndex t = EntryTypeIndex(offset);
    if (t == 0) LoadFail(kLoadBadFormat);
    if (StoreTypeRecord(t - kFirstRecordType, record, 0)) LoadFail(kLoadFull);
}

// Reads number and data pairs until the entry is used up. The data size comes from the number
// alone, so an attribute with no case here is still stepped over correctly, and a number above the
// table's end has to fail because its size is unknown.
void VdebugWalker::Attributes(ByteCursor& c, Work& w) {
    while (!c.AtEnd()) {
        const uint16_t number = c.U16();
        if (c.Failed() || number > kVdebugLastAttribute) LoadFail(kLoadBadFormat);
        const std::span<const uint8_t> data = c.Take(VdebugAttributeSize(number));
        if (c.Failed()) LoadFail(kLoadBadFormat);
        ByteCursor d(data);
        switch (number) {
        case 4:
        case 6:
        case 7:
        case 27:
        case 28: w.Location = static_cast<int32_t>(d.U32()); break;
        case 5:
        case 29: w.Extent = d.U16(); break;
        // This attribute holds an end address, so the location must have come earlier in the same
        // entry. With location 0x1000 and the value 0x1040, Extent becomes 0x40.
        case 21: w.Extent = static_cast<int32_t>(d.U32() - static_cast<uint32_t>(w.Location)); break;
        case 15:
        case 16:
        case 31:
        case 40:
            w.NameOffset = d.U32();
            w.HasName = true;
            break;
        case 20: w.Type = FundamentalType(d.U16(), true); break;
        // The type is named by the section offset of the entry that describes it; an offset with
        // no type index is a damaged reference.
        case 44: {
            const TypeIndex t = EntryTypeIndex(d.U32());
            if (t == 0) LoadFail(kLoadBadFormat);
            w.Type = t;
            break;
        }
        // Each such attribute with the value 1 adds one level; other values are ignored.
        case 43:
            if (d.U16() == 1) ++w.PointerLevels;
            break;
        // The next three cases also set Kind, and without one of them Variable drops the object.
        case 23:
            w.Kind = kScopeStatic;
            w.Location = static_cast<int32_t>(d.U32());
            break;
        // Six bytes of data: one that is skipped, the base register, then the 32-bit location.
        case 24:
            w.Kind = kScopeLocal;
            d.U8();
            w.BaseRegister = d.U8();
            w.Location = static_cast<int32_t>(d.U32());
            break;
        case 25:
            w.Kind = kScopeRegister;
            w.Location = static_cast<int32_t>(d.U32());
            break;
        case 33: w.Link = d.U16(); break;
        default: break;
        }
    }
}

// The pointer levels wrap the type once it is used (the second pass over an
// aggregate's members does not make them again).
void VdebugWalker::ResolvePointers(Work& w) {
    // Each round wraps the result of the round before, so int with two levels becomes a pointer to
    // int and then a pointer to that. With the count at 0 a second call changes nothing, which
    // lets both HandleInAggregate and Handle call it.
    for (; w.PointerLevels > 0; --w.PointerLevels) {
        const TypeIndex t = PointerRecordOver(w.Type);
        // A full store leaves the object an int rather than stopping here.
        w.Type = t ? t : kBaseInt;
    }
}

void VdebugWalker::Run() {
    LoaderState& ld = Loader();
    while (pos_ < sec_.size()) {
        const uint32_t offset = static_cast<uint32_t>(pos_);
        ByteCursor c(sec_, pos_);
        const uint16_t tag = c.U16();
        // Only the low 16 bits of the length field count.
        const uint32_t length = c.U32() & 0xFFFF;
        // A length that does not cover its own header would never move on;
        // one past the section belongs to a cut-off file.
        if (c.Failed() || length < kVdebugHeaderSize || length > sec_.size() - pos_) LoadFail(kLoadBadFormat);
        const uint32_t end = offset + length;
        // Set before the entry is handled, because handlers may overwrite pos_.
        pos_ = end;
        // The view ends with the entry, so no attribute can read into the next one, while offsets
        // still count from the section's start.
        ByteCursor attributes(sec_.subspan(0, end), offset + kVdebugHeaderSize);
        Work w;
        Attributes(attributes, w);
        // An open aggregate sees the entry first; what it does not claim goes on to Handle.
        if (state_ != AggregateState::None && HandleInAggregate(tag, w)) continue;
        Handle(tag, offset, end, w);
        if (ld.TransferCancelled) return;
    }
    // The section ran out before the end entry of an aggregate, so its record was never stored.
    if (state_ != AggregateState::None) LoadFail(kLoadBadFormat);
}

// Inside an aggregate: its members, its end, and the type entries nested in
// it. False for the entries handled as anywhere else.
bool VdebugWalker::HandleInAggregate(uint16_t tag, Work& w) {
    // Types opened inside are only counted, so that their end entries are not taken for the end of
    // the outer aggregate.
    if (tag == kTagAggregate || tag == kTagEnumeration) {
        ++nested_;
        return true;
    }
    if (tag == kTagAggregateEnd && nested_ > 0) {
        --nested_;
        return true;
    }
    // Everything within a nested type is passed over, its members included, as they must not land
    // in the outer record.
    if (nested_ > 0) return true;
    if (tag == kTagAggregateEnd) {
        if (state_ == AggregateState::MemberTypes) {
            // Second pass: the same member entries again, for the names.
            state_ = AggregateState::MemberNames;
            pos_ = firstMember_;
            return true;
        }
        // The head was written before the members were known, with the entry's Extent in the place
        // of the count. An enumeration has no such count in its head.
        if (!enumeration_) PatchMemberCount(std::span<uint8_t>(buffer_->data(), next_), members_);
        // By now the buffer holds the head, then all member types, then all names with their
        // places. For two ints at 0 and 4 that is int, int, name, 0, name, 4.
        if (StoreTypeRecord(aggregate_ - kFirstRecordType, std::span<const uint8_t>(buffer_->data(), next_), 0))
            LoadFail(kLoadFull);
        state_ = AggregateState::None;
        return true;
    }
    // An enumerator's value arrives in Location and is written behind its name.
    if (tag == kTagEnumerator && enumeration_) {
        if (next_ <= kWorkBufferLimit) {
            std::vector<uint8_t> b;
            PutNameLeaf(b, Name(w, false));
            PutNumberLeaf(b, w.Location);
            Append(b);
        }
        return true;
    }
    // Other entries, such as arrays or aliases between the members, are left to Handle. They pass
    // through here in both passes over an aggregate.
    if (tag != kTagMember || enumeration_) return false;
    // A member: its type in the first pass, its name and place in the second.
    if (next_ > kWorkBufferLimit) return true;
    std::vector<uint8_t> b;
    if (state_ == AggregateState::MemberTypes) {
        ResolvePointers(w);
        b.push_back(kRecAlias);
        // Marker and type index take five bytes for each member, whatever its type.
        PutU32(b, w.Type ? w.Type : kBaseInt);
        // Counted only here, as the second pass meets the same members again.
        ++members_;
    } else {
        PutNameLeaf(b, Name(w, false));
        if (w.Extent != 0) {
            // A bit field's location counts bits from the aggregate's start.
            const uint32_t bits = static_cast<uint32_t>(w.Location);
            b.push_back(kOffsetBitField);
            // The offset of the 32-bit unit is written only when it is not 0. A field of 3 bits at
            // bit 37 gets the offset 37 / 32 * 4 = 4, the width 3 and the start bit 5; at bit 5
            // the offset is left out.
            if (bits >= 32) {
                b.push_back(kLeafI32);
                PutU32(b, bits / 32 * 4);
            }
            // The width is stored in one byte, so a larger one can't be kept.
            if (w.Extent > 255) LoadFail(kLoadBadFormat);
            b.push_back(static_cast<uint8_t>(w.Extent));
            b.push_back(static_cast<uint8_t>(bits % 32));
        } else {
            PutNumberLeaf(b, w.Location);
        }
    }
    Append(b);
    return true;
}

void VdebugWalker::Handle(uint16_t tag, uint32_t offset, uint32_t end, Work& w) {
    // Must come first, so that every case below sees the finished type.
    ResolvePointers(w);
    switch (tag) {
    case kTagSourceFile: {
        ScopeRecord f;
        f.Kind = kScopeFile;
        const std::string name(FileNameOnly(Name(w, true)));
        f.Name = TextToNameHandle(name);
        // A handle of 0 for a name that is not empty means that there was no room for it; an empty
        // file name is accepted.
        if (f.Name == 0 && !name.empty()) LoadFail(kLoadFull);
        // Taken before the record is added, when the count is still the 0-based index that the new
        // record will get.
        fileScope_ = static_cast<int32_t>(Symbols().ScopeCount);
        if (AddScopeRecord(f)) LoadFail(kLoadFull);
        functionNesting_ = 0;
        break;
    }
    case kTagCodeRange: {
        const uint32_t from = static_cast<uint32_t>(w.Location);
        if (ScopeRecord* f = FileScope()) WidenFileScope(*f, from, from + static_cast<uint32_t>(w.Extent));
        // The first code range with a start other than 0 sets this; later ones leave it alone.
        if (Symbols().CodeStart == 0) Symbols().CodeStart = from;
        break;
    }
    case kTagFunction:
    case kTagStaticFunction: Function(tag, offset, w); break;
    case kTagFunctionEnd:
        if (functionNesting_ > 0) --functionNesting_;
        break;
    case kTagBlockBegin: BlockBegin(end); break;
    case kTagBlockEnd:
        // The range of a block is known only at its end, so the record made by BlockBegin is
        // completed here. The end of a function's body finds the stack empty and changes nothing.
        if (!blocks_.empty()) {
            ScopeRecord& b = ScopeAt(blocks_.back());
            b.Location = w.Location;
            b.Extent = w.Extent;
            blocks_.pop_back();
        }
        break;
    case kTagLocal:
    case kTagStatic:
    case kTagGlobal: Variable(tag, w); break;
    case kTagAggregate: {
        aggregate_ = EntryTypeIndex(offset);
        if (aggregate_ == 0) LoadFail(kLoadBadFormat);
        std::vector<uint8_t> head{kRecStruct};
        PutSizeLeaf(head, static_cast<uint32_t>(w.Location));
        // Two bytes are reserved for the member count, low byte first; the aggregate's end puts
        // the true number there.
        head.insert(head.end(), {kLeafU16, static_cast<uint8_t>(w.Extent), static_cast<uint8_t>(w.Extent >> 8)});
        PutNameLeaf(head, Name(w, false));
        next_ = 0;
        Append(head);
        state_ = AggregateState::MemberTypes;
        enumeration_ = false;
        nested_ = 0;
        members_ = 0;
        // Remembered for the second pass, which starts with the entry right behind this one.
        firstMember_ = end;
        break;
    }
    case kTagEnumeration: {
        aggregate_ = EntryTypeIndex(offset);
        if (aggregate_ == 0) LoadFail(kLoadBadFormat);
        std::vector<uint8_t> head{kRecEnum};
        PutNameLeaf(head, Name(w, false));
        next_ = 0;
        Append(head);
        // There are no member types to collect, so the first end entry that is not nested stores
        // the record.
        state_ = AggregateState::MemberNames;
        enumeration_ = true;
        nested_ = 0;
        break;
    }
    case kTagArray: {
        std::vector<uint8_t> r{kRecArray};
        // Location holds the size here. Variable relies on this order of size, marker and element
        // type when it takes an array parameter apart.
        PutSizeLeaf(r, static_cast<uint32_t>(w.Location));
        r.push_back(kRecAlias);
        PutU32(r, w.Type);
        StoreSimple(offset, r);
        break;
    }
    case kTagFunctionType: {
        std::vector<uint8_t> r{kRecFunction, kBaseChar, kRecAlias};
        PutU32(r, w.Type);
        StoreSimple(offset, r);
        break;
    }
    case kTagAlias: {
        std::vector<uint8_t> r{kRecAlias};
        PutU32(r, w.Type);
        StoreSimple(offset, r);
        break;
    }
    // Unknown tags end here, as do members and enumerators outside their aggregate; Run has
    // already moved past them.
    default: break;
    }
}

// One entry yields a type record, a typed global symbol or a named static scope, and the block
// scope of the body. The body record is added after the static's own scope, and the blocks inside
// follow it.
void VdebugWalker::Function(uint16_t tag, uint32_t offset, Work& w) {
    const uint32_t low = static_cast<uint32_t>(w.Location);
    const uint32_t high = low + static_cast<uint32_t>(w.Extent);
    if (ScopeRecord* f = FileScope()) WidenFileScope(*f, low, high);
    const TypeIndex fn = EntryTypeIndex(offset);
    if (fn == 0) LoadFail(kLoadBadFormat);
    std::vector<uint8_t> r{kRecFunction, kBaseChar, kRecAlias};
    PutU32(r, w.Type ? w.Type : kBaseInt);
    r.push_back('d');
    // One byte is stored, so a Link of 300 becomes 255.
    r.push_back(static_cast<uint8_t>(std::clamp(w.Link, 0, 255)));
    if (StoreTypeRecord(fn - kFirstRecordType, r, 0)) LoadFail(kLoadFull);
    if (tag == kTagFunction) {
        // The ELF symbol keeps its underscore.
        const std::string name = Name(w, true);
        SetGlobalType(fn, low, &name);
    } else {
        CloseBodyChainAtNext();
        if (AddNamedScope(kScopeStatic, fn, static_cast<int32_t>(low), Name(w, false))) LoadFail(kLoadFull);
    }
    ScopeRecord body;
    body.Kind = kScopeBlock;
    body.Location = static_cast<int32_t>(low);
    body.Extent = w.Extent;
    body.Name = 1;
    if (AddScopeRecord(body)) LoadFail(kLoadFull);
    WidenCodeRange(low, high);
    // Blocks that the function before left open must not be closed by the ends of this one.
    blocks_.clear();
    // The body already has its scope record, so the next block begin must not add a second.
    bodyPending_ = true;
    ++functionNesting_;
}

void VdebugWalker::BlockBegin(uint32_t end) {
    if (bodyPending_) {
        bodyPending_ = false;
        return;
    }
    // Looking one entry ahead avoids a scope record for a block that holds nothing.
    if (TagAt(end) == kTagBlockEnd) {
        // An empty block: it and its end are passed over.
        ByteCursor c(sec_, end + 2);
        const uint32_t length = c.U32() & 0xFFFF;
        // Run has not checked this entry's length yet, and pos_ depends on it.
        if (c.Failed() || length < kVdebugHeaderSize || length > sec_.size() - end) LoadFail(kLoadBadFormat);
        pos_ = end + length;
        return;
    }
    if (blocks_.size() >= kMaxOpenBlocks) LoadFail(kLoadBadFormat);
    ScopeRecord b;
    b.Kind = kScopeBlock;
    b.Name = 1;
    // The index is pushed before the record exists, while the count still equals it. Location and
    // Extent stay unset until the block's end.
    blocks_.push_back(Symbols().ScopeCount);
    if (AddScopeRecord(b)) LoadFail(kLoadFull);
}

void VdebugWalker::Variable(uint16_t tag, Work& w) {
    if (w.Kind == 0) return;
    const std::string name = Name(w, false);
    if (tag == kTagGlobal) {
        // A global gets no scope record: its type is attached to the symbol at this address.
        SetGlobalType(w.Type, static_cast<uint32_t>(w.Location), &name);
        return;
    }
    if (name.empty()) return;
    const bool fileLevel = functionNesting_ == 0;
    ScopeRecord r;
    // Outside a function there is no frame to count from, so an object marked as local is kept as
    // a static.
    r.Kind = fileLevel && w.Kind == kScopeLocal ? kScopeStatic : w.Kind;
    r.Location = w.Location;
    r.Type = static_cast<int32_t>(w.Type);
    r.BaseRegister = w.BaseRegister;
    r.Name = TextToNameHandle(name);
    if (r.Name == 0) LoadFail(kLoadFull);
    if (tag == kTagLocal) {
        // A parameter declared as an array is a pointer to its element.
        const std::span<const uint8_t> rec = TypeRecordData(w.Type);
        // Only an array whose element is itself an alias record is changed; any other keeps its
        // array type.
        if (RecordByte(rec, 0) == kRecArray) {
            uint32_t bytes = 0;
            const size_t at = SizeLeafRead(rec, bytes);
            const TypeIndex element = RecordU32(rec, at + 1);
            if (RecordByte(rec, at) == kRecAlias && RecordByte(TypeRecordData(element), 0) == kRecAlias) {
                const TypeIndex p = PointerRecordOver(element);
                if (p == 0) LoadFail(kLoadFull);
                r.Type = static_cast<int32_t>(p);
            }
        }
    }
    // The condition covers both tests: a static at file level goes to AddFileStatic, everything
    // else to AddScopeRecord.
    if (tag == kTagStatic && fileLevel ? AddFileStatic(r) : AddScopeRecord(r)) LoadFail(kLoadFull);
}

}  // namespace

// The sizes must agree with what Attributes reads: number 24 takes 6 bytes, for two single bytes
// and a 32-bit value. A wrong size would shift every attribute behind it. Numbers above the table
// give 0, but Attributes refuses them before asking.
uint32_t VdebugAttributeSize(uint16_t number) {
    static const uint8_t kSizes[kVdebugLastAttribute + 1] = {
        0, 2, 4, 2, 4, 4, 4, 4, 2, 2,             // 0..9
        4, 4, 4, 4, 4, 4, 4, 4, 2, 4,             // 10..19
        2, 4, 2, 4, 6, 4, 4, 4, 4, 4,             // 20..29
        4, 4, 4, 2, 4, 4, 4, 4, 2, 2,             // 30..39
        4, 4, 2, 2, 4, 2, 4, 4, 4, 4,             // 40..49
        4, 2,                                     // 50, 51
    };
    return number <= kVdebugLastAttribute ? kSizes[number] : 0;
}

int VdebugRead() {
    LoaderState& ld = Loader();
    const DebugSectionTable& t = ld.Sections;
    if (!t.HasVdbStrtab || !t.Info.Found) return kLoadOk;
    std::vector<uint8_t> section;
    // The names must be loaded before the walk, which looks them up by offset. A transfer
    // cancelled by the user counts as a normal end, not as a damaged file.
    if (!StringTableLoad(t.VdbStrtabOffset, t.VdbStrtabSize) || !ReadSection(t.Info, section))
        return RunDebugReader([&] { LoadFail(ld.TransferCancelled ? kLoadOk : kLoadBadFormat); });
    // Sized by the section, since types are looked up by the offsets of their entries.
    TypeSlotKeysReset(static_cast<uint32_t>(section.size()));
    return RunDebugReader([&] { VdebugWalker(section).Run(); });
}

}  // namespace orv
