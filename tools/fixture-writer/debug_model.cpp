#include "debug_model.h"

#include <algorithm>
#include <set>

namespace fixture {

namespace {

bool IsTrue(const std::string& v) { return v == "yes" || v == "true" || v == "1"; }

const std::map<std::string, ModelType::Kind>& TypeKinds() {
    static const std::map<std::string, ModelType::Kind> kinds = {
        {"base", ModelType::Base},         {"pointer", ModelType::Pointer},   {"reference", ModelType::Reference},
        {"const", ModelType::Const},       {"volatile", ModelType::Volatile}, {"typedef", ModelType::Typedef},
        {"struct", ModelType::Struct},     {"union", ModelType::Union},       {"class", ModelType::Class},
        {"enum", ModelType::Enum},         {"array", ModelType::Array},       {"subroutine", ModelType::Subroutine},
        {"precompiled", ModelType::Precompiled}};
    return kinds;
}

class ModelBuilder {
public:
    ModelBuilder(const DebugEntry& unit, const ProgramImage& image, bool first) : e_(unit), image_(image), first_(first) {}
    ModelUnit Build();

private:
    int64_t Eval(const std::string& text, int line) const {
        int64_t v;
        std::string err;
        if (!EvaluateExpression(text, image_, v, err)) Fail(line, err);
        return v;
    }
    int64_t Number(const DebugEntry& e, const std::string& key) const {
        if (!e.has(key)) Fail(e.line, e.keyword + " needs " + key + "=");
        return Eval(e.get(key), e.line);
    }
    int TypeRef(const std::string& text, int line);
    int TypeOf(const DebugEntry& e, bool required);
    void DefineType(const DebugEntry& e);
    ModelPlace Place(const DebugEntry& e) const;
    ModelVariable Variable(const DebugEntry& e);
    ModelFunction Function(const DebugEntry& e);
    ModelBlock Block(const DebugEntry& e);
    std::vector<uint32_t> List(const std::string& text, int line) const;

    const DebugEntry& e_;
    const ProgramImage& image_;
    bool first_;
    ModelUnit u_;
};

std::vector<uint32_t> ModelBuilder::List(const std::string& text, int line) const {
    std::vector<uint32_t> out;
    std::string cur;
    for (char c : text + ",") {
        if (c != ',') {
            cur += c;
            continue;
        }
        int64_t n = 0;
        if (cur != "?" && (!ParseNumber(cur, n) || n < 0)) Fail(line, "dims= lists element counts");
        out.push_back(static_cast<uint32_t>(n));
        cur.clear();
    }
    return out;
}

int ModelBuilder::TypeRef(const std::string& text, int line) {
    if (text.empty()) Fail(line, "empty type");
    if (text == "void") return kVoidType;
    auto it = u_.typeIds.find(text);
    if (it != u_.typeIds.end()) return it->second;
    if (text.back() != '*') Fail(line, "unknown type " + text);
    ModelType p;
    p.kind = ModelType::Pointer;
    p.id = text;
    p.size = 4;
    p.target = TypeRef(text.substr(0, text.size() - 1), line);
    p.line = line;
    u_.types.push_back(p);
    const int index = static_cast<int>(u_.types.size()) - 1;
    u_.typeIds[text] = index;
    return index;
}

int ModelBuilder::TypeOf(const DebugEntry& e, bool required) {
    if (!e.has("type")) {
        if (required) Fail(e.line, e.keyword + " needs type=");
        return kVoidType;
    }
    return TypeRef(e.get("type"), e.line);
}

void ModelBuilder::DefineType(const DebugEntry& e) {
    ModelType& t = u_.types[static_cast<size_t>(u_.typeIds.at(e.word(0)))];
    const std::string& k = e.keyword;
    const bool named = k == "base" || k == "typedef" || k == "struct" || k == "union" || k == "class" || k == "enum";
    t.name = e.get("name", named ? e.word(0) : "");
    t.line = e.line;
    switch (t.kind) {
    case ModelType::Base:
        t.size = Number(e, "size");
        t.encoding = e.get("encoding");
        break;
    case ModelType::Precompiled: t.index = static_cast<uint32_t>(Number(e, "index")); break;
    case ModelType::Pointer:
    case ModelType::Reference:
        t.size = e.has("size") ? Number(e, "size") : 4;
        t.target = TypeOf(e, false);
        break;
    case ModelType::Const:
    case ModelType::Volatile:
    case ModelType::Typedef: t.target = TypeOf(e, k == "typedef"); break;
    case ModelType::Struct:
    case ModelType::Union:
    case ModelType::Class:
        if (e.has("declaration")) {
            t.declaration = true;
            break;
        }
        t.size = Number(e, "size");
        for (const DebugEntry& m : e.children) {
            ModelMember mm;
            mm.inherit = m.keyword == "inherit";
            mm.name = m.word(0);
            mm.type = TypeOf(m, true);
            mm.offset = m.has("offset") ? Number(m, "offset") : 0;
            if (m.has("bit_size")) {
                mm.bitSize = Number(m, "bit_size");
                mm.bitOffset = Number(m, "bit_offset");
                mm.byteSize = m.has("byte_size") ? Number(m, "byte_size") : 4;
            }
            mm.line = m.line;
            t.members.push_back(mm);
        }
        break;
    case ModelType::Enum:
        t.size = e.has("size") ? Number(e, "size") : 4;
        if (e.has("values")) {
            std::string cur;
            for (char c : e.get("values") + ",") {
                if (c != ',') {
                    cur += c;
                    continue;
                }
                const size_t colon = cur.find(':');
                int64_t v;
                if (colon == std::string::npos || !ParseNumber(cur.substr(colon + 1), v))
                    Fail(e.line, "values= is NAME:value,...");
                t.values.push_back({cur.substr(0, colon), v});
                cur.clear();
            }
        }
        for (const DebugEntry& v : e.children) {
            int64_t n;
            if (v.words.size() != 2 || !ParseNumber(v.word(1), n)) Fail(v.line, "value needs a name and a number");
            t.values.push_back({v.word(0), n});
        }
        break;
    case ModelType::Array:
        t.target = TypeOf(e, true);
        if (!e.has("dims")) Fail(e.line, "array needs dims=");
        t.dims = List(e.get("dims"), e.line);
        break;
    case ModelType::Subroutine:
        t.target = TypeOf(e, false);
        if (e.has("params")) {
            std::string cur;
            for (char c : e.get("params") + ",") {
                if (c != ',') {
                    cur += c;
                    continue;
                }
                if (cur != "...") t.params.push_back(TypeRef(cur, e.line));
                cur.clear();
            }
        }
        for (const DebugEntry& p : e.children)
            if (p.keyword == "param") t.params.push_back(TypeOf(p, true));
        break;
    }
}

ModelPlace ModelBuilder::Place(const DebugEntry& e) const {
    ModelPlace p;
    if (e.has("addr")) {
        p.kind = ModelPlace::Address;
        p.value = Eval(e.get("addr"), e.line);
    } else if (e.has("fbreg")) {
        p.kind = ModelPlace::Frame;
        p.value = Eval(e.get("fbreg"), e.line);
    } else if (e.has("reg")) {
        p.kind = ModelPlace::Register;
        p.value = Eval(e.get("reg"), e.line);
    } else if (e.has("breg")) {
        const std::string v = e.get("breg");
        const size_t colon = v.find(':');
        if (colon == std::string::npos) Fail(e.line, "breg= is register:offset");
        p.kind = ModelPlace::BaseRegister;
        p.reg = static_cast<int>(Eval(v.substr(0, colon), e.line));
        p.value = Eval(v.substr(colon + 1), e.line);
    } else if (e.has("expr")) {
        Fail(e.line, "expr= locations are written for DWARF 2 only");
    }
    return p;
}

ModelVariable ModelBuilder::Variable(const DebugEntry& e) {
    ModelVariable v;
    if (e.words.empty()) Fail(e.line, e.keyword + " needs a name");
    v.name = e.get("name", e.word(0));
    v.type = TypeOf(e, true);
    v.place = Place(e);
    v.external = IsTrue(e.get("external", "no"));
    if (e.has("addr") && image_.find(e.get("addr"))) v.symbol = e.get("addr");
    v.line = e.line;
    return v;
}

ModelBlock ModelBuilder::Block(const DebugEntry& e) {
    ModelBlock b;
    b.low = static_cast<uint32_t>(Number(e, "low"));
    b.high = static_cast<uint32_t>(Number(e, "high"));
    for (const DebugEntry& c : e.children) {
        if (c.keyword == "local" || c.keyword == "variable") b.locals.push_back(Variable(c));
        else if (c.keyword == "block") b.blocks.push_back(Block(c));
        else if (c.keyword != "label") Fail(c.line, "'" + c.keyword + "' is written for DWARF 2 only");
    }
    return b;
}

ModelFunction ModelBuilder::Function(const DebugEntry& e) {
    ModelFunction f;
    if (e.words.empty()) Fail(e.line, "function needs a name");
    f.name = e.get("name", e.word(0));
    f.external = IsTrue(e.get("external", "yes"));
    f.type = TypeOf(e, false);
    f.declLine = e.has("decl_line") ? static_cast<int>(Number(e, "decl_line")) : 0;
    f.line = e.line;
    if (!e.has("low")) Fail(e.line, "function needs low= outside DWARF 2");
    f.low = static_cast<uint32_t>(Number(e, "low"));
    const ProgramSymbol* sym = image_.find(e.get("low"));
    if (sym) f.symbol = e.get("low");
    if (e.has("high")) f.high = static_cast<uint32_t>(Number(e, "high"));
    else if (e.has("size")) f.high = f.low + static_cast<uint32_t>(Number(e, "size"));
    else if (sym && sym->sizeGiven) f.high = f.low + sym->size;
    else Fail(e.line, "function needs high= or size= (or a .size for its symbol)");
    if (f.high < f.low) Fail(e.line, "function high= lies below low=");
    f.body.low = f.low;
    f.body.high = f.high;
    for (const DebugEntry& c : e.children) {
        if (c.keyword == "param") f.params.push_back(Variable(c));
        else if (c.keyword == "local" || c.keyword == "variable") f.body.locals.push_back(Variable(c));
        else if (c.keyword == "block") f.body.blocks.push_back(Block(c));
        else if (c.keyword != "label") Fail(c.line, "'" + c.keyword + "' is written for DWARF 2 only");
    }
    return f;
}

ModelUnit ModelBuilder::Build() {
    if (e_.words.empty()) Fail(e_.line, "unit needs an id");
    u_.id = e_.word(0);
    u_.name = e_.get("name", u_.id);
    u_.compDir = e_.get("comp_dir");
    u_.producer = e_.get("producer");
    u_.line = e_.line;
    for (const DebugEntry& c : e_.children) {
        auto kind = TypeKinds().find(c.keyword);
        if (kind == TypeKinds().end()) continue;
        if (c.words.empty()) Fail(c.line, c.keyword + " needs an id");
        if (u_.typeIds.count(c.word(0))) Fail(c.line, "type id " + c.word(0) + " defined twice");
        ModelType t;
        t.kind = kind->second;
        t.id = c.word(0);
        u_.types.push_back(t);
        u_.typeIds[t.id] = static_cast<int>(u_.types.size()) - 1;
    }
    for (const DebugEntry& c : e_.children) {
        if (TypeKinds().count(c.keyword)) DefineType(c);
        else if (c.keyword == "variable") u_.variables.push_back(Variable(c));
        else if (c.keyword == "function") u_.functions.push_back(Function(c));
        else if (c.keyword != "lines") Fail(c.line, "'" + c.keyword + "' is written for DWARF 2 only");
    }
    for (const UnitLines& l : image_.lines)
        if (l.unit == u_.id || (first_ && l.unit.empty()))
            u_.sequences.insert(u_.sequences.end(), l.sequences.begin(), l.sequences.end());
    // The unit's range: given, else what its functions and line rows cover.
    uint32_t low = 0xFFFFFFFF, high = 0;
    for (const ModelFunction& f : u_.functions) {
        low = std::min(low, f.low);
        high = std::max(high, f.high);
    }
    for (const LineSequence& q : u_.sequences) {
        if (q.rows.empty()) continue;
        low = std::min(low, q.rows.front().address);
        high = std::max(high, q.end);
    }
    if (e_.has("low")) low = static_cast<uint32_t>(Eval(e_.get("low"), e_.line));
    if (e_.has("high")) high = static_cast<uint32_t>(Eval(e_.get("high"), e_.line));
    u_.hasRange = low < high && e_.get("range", "yes") != "no";
    u_.low = u_.hasRange ? low : 0;
    u_.high = u_.hasRange ? high : 0;
    return u_;
}

}  // namespace

std::vector<LineRow> ModelUnit::Rows() const {
    std::vector<LineRow> rows;
    for (const LineSequence& q : sequences) rows.insert(rows.end(), q.rows.begin(), q.rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const LineRow& a, const LineRow& b) { return a.address < b.address; });
    return rows;
}

std::vector<ModelUnit> BuildModel(const Description& d, const ProgramImage& image) {
    std::vector<ModelUnit> units;
    std::set<std::string> ids;
    for (size_t i = 0; i < d.units.size(); ++i) {
        units.push_back(ModelBuilder(d.units[i], image, i == 0).Build());
        if (!ids.insert(units.back().id).second) Fail(d.units[i].line, "unit id " + units.back().id + " used twice");
    }
    return units;
}

uint32_t FundamentalCode(const ModelType& base) {
    const std::string& e = base.encoding;
    const bool isLong = base.name.find("long") != std::string::npos;
    if (e == "void") return 20;
    if (e == "boolean") return 21;
    if (e == "float") return base.size == 4 ? 14 : base.size == 8 ? 15 : 16;
    if (e == "signed_char") return base.name == "signed char" ? 2 : 1;
    if (e == "unsigned_char") return 3;
    if (e == "signed") return base.size == 1 ? 2 : base.size == 2 ? 4 : base.size == 8 ? 0x8008 : isLong ? 10 : 7;
    if (e == "unsigned") return base.size == 1 ? 3 : base.size == 2 ? 6 : base.size == 8 ? 0x8208 : isLong ? 12 : 9;
    return 7;
}

int64_t TypeSize(const ModelUnit& unit, int type) {
    for (int depth = 0; depth < 64 && type != kVoidType; ++depth) {
        const ModelType& t = unit.types[static_cast<size_t>(type)];
        switch (t.kind) {
        case ModelType::Const:
        case ModelType::Volatile:
        case ModelType::Typedef: type = t.target; continue;
        case ModelType::Array: {
            int64_t n = TypeSize(unit, t.target);
            for (uint32_t d : t.dims) n *= d;
            return n;
        }
        case ModelType::Subroutine:
        case ModelType::Precompiled: return 0;
        default: return t.size;
        }
    }
    return 0;
}

}  // namespace fixture
