// The vendor debug format as the N tool chain writes it: per unit a source-file entry and its
// code range, the types (aggregates and enumerations with their member entries up to an end
// entry, arrays one entry per dimension), the variables, and each function with its body and
// nested blocks between block-begin and block-end entries. Names live in .vdbstrtab, types
// are referred to by the offset of their entry, pointers are counted levels.
#include "vendor_writer.h"

#include <map>

#include "byte_writer.h"
#include "debug_model.h"

namespace fixture {

namespace {

enum : uint16_t {
    TagAggregate = 1, TagArray = 2, TagEnumerator = 4, TagBlockEnd = 5, TagFunctionEnd = 7, TagAggregateEnd = 8,
    TagEnumeration = 9, TagLocal = 10, TagFunctionType = 11, TagFunction = 12, TagGlobal = 13,
    TagStaticFunction = 17, TagBlockBegin = 19, TagStatic = 20, TagMember = 21, TagSourceFile = 22, TagAlias = 23,
    TagCodeRange = 26,
};
enum : uint16_t {
    AtLocation = 4, AtCount = 5, AtName = 15, AtFundamental = 20, AtEnd = 21, AtAddress = 23, AtFrame = 24,
    AtRegister = 25, AtParams = 33, AtPointer = 43, AtTypeEntry = 44,
};
constexpr uint32_t kFtVoid = 20;

struct Entry {
    uint16_t tag = 0;
    ByteWriter attrs;
    std::vector<std::pair<size_t, int>> refs;  // attribute data positions that take an entry's offset
    uint32_t offset = 0;
};

class VendorBuilder {
public:
    VendorBuilder(const Description& d, const ProgramImage& image, const Damages& damages)
        : d_(d), image_(image), damages_(damages) {
        names_.u8(0);
    }
    std::vector<NamedSection> Build();

private:
    int Add(uint16_t tag) {
        entries_.push_back(Entry{});
        entries_.back().tag = tag;
        return static_cast<int>(entries_.size()) - 1;
    }
    void U32(int e, uint16_t number, uint32_t v) {
        entries_[e].attrs.u16(number);
        entries_[e].attrs.u32(v);
    }
    void U16(int e, uint16_t number, uint32_t v) {
        entries_[e].attrs.u16(number);
        entries_[e].attrs.u16(v);
    }
    // Attributes 5 and 29 carry a 16-bit count in 4 bytes of data.
    void Count(int e, uint32_t v) { U32(e, AtCount, v & 0xFFFF); }
    void Name(int e, const std::string& text, bool prefixed = true) {
        U32(e, AtName, static_cast<uint32_t>(names_.size()));
        names_.str(prefixed ? d_.prefix + text : text);
    }
    void TypeOf(int e, const ModelUnit& u, int type);
    void Place(int e, const ModelPlace& p);
    void Types(const ModelUnit& u);
    int ArrayEntries(const ModelUnit& u, const ModelType& t, size_t dim);
    void Variable(const ModelVariable& v, uint16_t tag, const ModelUnit& u);
    void Block(const ModelBlock& b, const ModelUnit& u, int depth);
    void Function(const ModelFunction& f, const ModelUnit& u);

    const Description& d_;
    const ProgramImage& image_;
    const Damages& damages_;
    std::vector<Entry> entries_;
    ByteWriter names_;
    std::vector<int> typeEntry_;   // per model type of the unit being built
    std::vector<int> typeOrder_;   // the unit's type entries in file order
    bool deepDone_ = false;
};

// A type: its entry (or fundamental code) behind the counted pointer levels; qualifiers and
// typedef-free modifiers leave no trace.
void VendorBuilder::TypeOf(int e, const ModelUnit& u, int type) {
    int levels = 0;
    while (type != kVoidType && u.types[static_cast<size_t>(type)].IsModifier()) {
        const ModelType& t = u.types[static_cast<size_t>(type)];
        if (t.kind == ModelType::Pointer || t.kind == ModelType::Reference) ++levels;
        type = t.target;
    }
    if (type == kVoidType) {
        U16(e, AtFundamental, kFtVoid);
    } else if (u.types[static_cast<size_t>(type)].kind == ModelType::Base) {
        U16(e, AtFundamental, FundamentalCode(u.types[static_cast<size_t>(type)]));
    } else {
        const int target = typeEntry_[static_cast<size_t>(type)];
        if (target < 0) Fail(u.types[static_cast<size_t>(type)].line, "this type has no vendor-format entry");
        entries_[e].attrs.u16(AtTypeEntry);
        entries_[e].refs.push_back({entries_[e].attrs.size(), target});
        entries_[e].attrs.u32(0);
    }
    for (int i = 0; i < levels; ++i) U16(e, AtPointer, 1);
}

void VendorBuilder::Place(int e, const ModelPlace& p) {
    switch (p.kind) {
    case ModelPlace::Address: U32(e, AtAddress, static_cast<uint32_t>(p.value)); break;
    case ModelPlace::Frame:
    case ModelPlace::BaseRegister:
        // Byte 1 names a base register (+1); 0 is the frame.
        entries_[e].attrs.u16(AtFrame);
        entries_[e].attrs.u8(0);
        entries_[e].attrs.u8(p.kind == ModelPlace::Frame ? 0 : static_cast<uint32_t>(p.reg + 1));
        entries_[e].attrs.u32(static_cast<uint32_t>(p.value));
        break;
    case ModelPlace::Register: U32(e, AtRegister, static_cast<uint32_t>(p.value)); break;
    case ModelPlace::None: break;
    }
}

// An array of several dimensions is one entry per dimension, each sized in bytes.
int VendorBuilder::ArrayEntries(const ModelUnit& u, const ModelType& t, size_t dim) {
    const int e = dim == 0 ? typeEntry_[static_cast<size_t>(u.typeIds.at(t.id))] : Add(TagArray);
    int64_t size = TypeSize(u, t.target);
    for (size_t k = dim; k < t.dims.size(); ++k) size *= t.dims[k];
    U32(e, AtLocation, static_cast<uint32_t>(size));
    if (dim + 1 < t.dims.size()) {
        const int inner = ArrayEntries(u, t, dim + 1);
        entries_[e].attrs.u16(AtTypeEntry);
        entries_[e].refs.push_back({entries_[e].attrs.size(), inner});
        entries_[e].attrs.u32(0);
    } else {
        TypeOf(e, u, t.target);
    }
    return e;
}

void VendorBuilder::Types(const ModelUnit& u) {
    typeEntry_.assign(u.types.size(), -1);
    // Each type's entry is made before any is filled, so references may point forward.
    for (size_t i = 0; i < u.types.size(); ++i) {
        const ModelType& t = u.types[i];
        static const std::map<ModelType::Kind, uint16_t> tags = {
            {ModelType::Typedef, TagAlias},   {ModelType::Struct, TagAggregate}, {ModelType::Union, TagAggregate},
            {ModelType::Class, TagAggregate}, {ModelType::Enum, TagEnumeration}, {ModelType::Array, TagArray},
            {ModelType::Subroutine, TagFunctionType}};
        if (t.kind == ModelType::Precompiled) Fail(t.line, "the vendor format has no precompiled types");
        auto tag = tags.find(t.kind);
        if (tag == tags.end()) continue;
        typeEntry_[i] = Add(tag->second);
    }
    // Aggregates and enumerations own the entries that follow them up to their end entry,
    // so the entries are put in order here: each type with its members.
    std::vector<int> order;
    for (size_t i = 0; i < u.types.size(); ++i) {
        const int e = typeEntry_[i];
        if (e < 0) continue;
        const ModelType& t = u.types[i];
        order.push_back(e);
        switch (t.kind) {
        case ModelType::Typedef:
            Name(e, t.name);
            TypeOf(e, u, t.target);
            break;
        case ModelType::Struct:
        case ModelType::Union:
        case ModelType::Class:
            Name(e, t.name);
            U32(e, AtLocation, static_cast<uint32_t>(t.size));
            Count(e, static_cast<uint32_t>(t.members.size()));
            for (const ModelMember& m : t.members) {
                const int me = Add(TagMember);
                order.push_back(me);
                Name(me, m.name);
                TypeOf(me, u, m.type);
                // A bit field's place counts bits from the aggregate's start.
                U32(me, AtLocation, static_cast<uint32_t>(m.bitSize ? m.BitFromStart() : m.offset));
                if (m.bitSize) Count(me, static_cast<uint32_t>(m.bitSize));
            }
            order.push_back(Add(TagAggregateEnd));
            break;
        case ModelType::Enum:
            Name(e, t.name);
            for (const auto& [name, value] : t.values) {
                const int ve = Add(TagEnumerator);
                order.push_back(ve);
                Name(ve, name);
                U32(ve, AtLocation, static_cast<uint32_t>(value));
            }
            order.push_back(Add(TagAggregateEnd));
            break;
        case ModelType::Array: {
            const size_t first = entries_.size();
            ArrayEntries(u, t, 0);
            for (size_t k = first; k < entries_.size(); ++k) order.push_back(static_cast<int>(k));
            break;
        }
        case ModelType::Subroutine: TypeOf(e, u, t.target); break;
        default: break;
        }
    }
    typeOrder_.insert(typeOrder_.end(), order.begin(), order.end());
}

void VendorBuilder::Variable(const ModelVariable& v, uint16_t tag, const ModelUnit& u) {
    const int e = Add(tag);
    Name(e, v.name);
    TypeOf(e, u, v.type);
    Place(e, v.place);
}

void VendorBuilder::Block(const ModelBlock& b, const ModelUnit& u, int depth) {
    for (const ModelVariable& v : b.locals) Variable(v, TagLocal, u);
    for (const ModelBlock& inner : b.blocks) {
        Add(TagBlockBegin);
        Block(inner, u, depth + 1);
        const int end = Add(TagBlockEnd);
        U32(end, AtLocation, inner.low);
        U32(end, AtEnd, inner.high);
    }
    if (depth == 0 && damages_.has("vd-deep-blocks") && !deepDone_) {
        // More blocks open at once than a reader keeps.
        deepDone_ = true;
        for (int i = 0; i < 257; ++i) {
            Add(TagBlockBegin);
            Variable(b.locals.empty() ? ModelVariable{"deep", kVoidType, {}, false, {}, 0} : b.locals.front(), TagLocal, u);
        }
        for (int i = 0; i < 257; ++i) {
            const int end = Add(TagBlockEnd);
            U32(end, AtLocation, b.low);
            U32(end, AtEnd, b.high);
        }
    }
}

void VendorBuilder::Function(const ModelFunction& f, const ModelUnit& u) {
    const int e = Add(f.external ? TagFunction : TagStaticFunction);
    Name(e, f.name);
    TypeOf(e, u, f.type);
    U32(e, AtLocation, f.low);
    U32(e, AtEnd, f.high);
    U16(e, AtParams, static_cast<uint32_t>(f.params.size()));
    Add(TagBlockBegin);
    for (const ModelVariable& p : f.params) Variable(p, TagLocal, u);
    Block(f.body, u, 0);
    const int end = Add(TagBlockEnd);
    U32(end, AtLocation, f.low);
    U32(end, AtEnd, f.high);
    Add(TagFunctionEnd);
}

std::vector<NamedSection> VendorBuilder::Build() {
    const std::vector<ModelUnit> units = BuildModel(d_, image_);
    ByteWriter vline;
    std::vector<int> order;
    for (const ModelUnit& u : units) {
        const size_t before = entries_.size();
        const int file = Add(TagSourceFile);
        Name(file, u.name, false);
        if (u.hasRange) {
            const int range = Add(TagCodeRange);
            U32(range, AtLocation, u.low);
            U32(range, AtEnd, u.high);
        }
        typeOrder_.clear();
        const size_t typesFrom = entries_.size();
        Types(u);
        const size_t restFrom = entries_.size();
        for (const ModelVariable& v : u.variables) Variable(v, v.external ? TagGlobal : TagStatic, u);
        for (const ModelFunction& f : u.functions) Function(f, u);
        for (size_t k = before; k < typesFrom; ++k) order.push_back(static_cast<int>(k));
        order.insert(order.end(), typeOrder_.begin(), typeOrder_.end());
        for (size_t k = restFrom; k < entries_.size(); ++k) order.push_back(static_cast<int>(k));

        const std::vector<LineRow> rows = u.Rows();
        for (const ModelFunction& f : u.functions) {
            vline.u32(0);
            vline.u32(damages_.has("vl-no-file") ? 0xFFFFFF00u : f.low);
            vline.u32(0);
            vline.u32(0);
            for (const LineRow& r : rows) {
                if (r.address < f.low || r.address >= f.high) continue;
                vline.u32(static_cast<uint32_t>(r.line));
                vline.u32(r.address);
                vline.u32(r.address - f.low);
                vline.u32(0);
            }
        }
    }
    ByteWriter vdebug;
    for (int e : order) {
        Entry& x = entries_[static_cast<size_t>(e)];
        x.offset = static_cast<uint32_t>(vdebug.size());
        vdebug.pad_to(vdebug.size() + 6 + x.attrs.size());
    }
    vdebug.bytes.clear();
    for (size_t k = 0; k < order.size(); ++k) {
        Entry& x = entries_[static_cast<size_t>(order[k])];
        uint32_t length = static_cast<uint32_t>(6 + x.attrs.size());
        if (k == 1 && damages_.has("vd-short-length")) length = 4;
        if (k == 1 && damages_.has("vd-zero-length")) length = 0;
        if (k + 1 == order.size() && damages_.has("vd-length-past-end")) length += 0x40;
        vdebug.u16(x.tag);
        vdebug.u32(length);
        const size_t at = vdebug.size();
        vdebug.raw(x.attrs.bytes);
        for (const auto& [pos, target] : x.refs) vdebug.patch32(at + pos, entries_[static_cast<size_t>(target)].offset);
        if (k == 0 && damages_.has("vd-bad-attribute")) {
            vdebug.u16(52);
            vdebug.patch32(at - 4, length + 2);
        }
    }
    std::vector<NamedSection> out;
    out.push_back({".vdebug", vdebug.bytes});
    if (vline.size()) out.push_back({".vline", vline.bytes});
    out.push_back({".vdbstrtab", names_.bytes});
    return out;
}

}  // namespace

std::vector<NamedSection> BuildVendorDebug(const Description& d, const ProgramImage& image, const Damages& damages) {
    return VendorBuilder(d, image, damages).Build();
}

}  // namespace fixture
