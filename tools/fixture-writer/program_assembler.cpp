// Lays out the [asm] statements into sections. Forward references are resolved by repeating
// the layout with the symbol values of the previous round until no address moves.
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "expression.h"
#include "program_image.h"
#include "v830_encode.h"

namespace fixture {

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string NumberText(int64_t v) {
    if (v < 0) return std::to_string(v);
    std::ostringstream o;
    o << "0x" << std::hex << std::uppercase << v;
    return o.str();
}

struct Round {
    ProgramImage image;
    std::map<std::string, int64_t> values;  // label and .set values found in this round
    std::vector<std::string> errors;        // deferred: only the last round's count
    int errorLine = 0;
    int current = -1;                       // current section
    std::vector<uint32_t> position;         // next address per section
    std::string unit;                       // current unit id
    std::string file;                       // current source file
    int openUnit = -1;                      // the sequence that new rows extend, if any
    int openSequence = -1;
};

class Assembler {
public:
    explicit Assembler(const Description& d) : d_(d) {}

    ProgramImage Run() {
        CollectNames();
        std::map<std::string, int64_t> previous;
        for (int round = 0; round < 32; ++round) {
            Round r = Pass(previous, round == 0);
            bool stable = round > 0 && r.values == previous;
            previous = r.values;
            if (stable) {
                if (!r.errors.empty()) Fail(r.errorLine, r.errors.front());
                Finish(r);
                return r.image;
            }
        }
        Fail(0, "addresses do not settle: check for symbols that depend on their own size");
    }

private:
    const Description& d_;
    std::set<std::string> names_;  // every label and .set name

    void CollectNames() {
        for (const AsmStatement& s : d_.program) {
            std::string n;
            if (s.kind == AsmStatement::Label) n = s.name;
            else if (s.kind == AsmStatement::SymbolAttr && s.name == ".set") n = s.args[0];
            else continue;
            if (!names_.insert(n).second) Fail(s.line, "symbol " + n + " defined twice");
        }
    }

    // Symbol values for this round: known values of this round, else of the previous one,
    // else (first round) the current address as a placeholder.
    SymbolLookup Lookup(const Round& r, const std::map<std::string, int64_t>& previous, int64_t here) const {
        return [&r, &previous, here, this](const std::string& name, int64_t& value) {
            auto it = r.values.find(name);
            if (it != r.values.end()) {
                value = it->second;
                return true;
            }
            auto p = previous.find(name);
            if (p != previous.end()) {
                value = p->second;
                return true;
            }
            if (names_.count(name)) {
                value = here;
                return true;
            }
            return false;
        };
    }

    void Error(Round& r, int line, const std::string& msg) {
        if (r.errors.empty()) r.errorLine = line;
        r.errors.push_back(msg);
    }

    uint32_t Here(const Round& r) const { return r.current < 0 ? 0 : r.position[r.current]; }

    ProgramSection& Cur(Round& r, int line) {
        if (r.current < 0) Fail(line, "no section: start with .text, .data, .bss or .section");
        return r.image.sections[r.current];
    }

    // Appends bytes at the current position of the current section.
    void Emit(Round& r, int line, const std::vector<uint8_t>& bytes) {
        ProgramSection& s = Cur(r, line);
        if (s.nobits) Fail(line, "section " + s.name + " holds no data; use .space");
        s.data.insert(s.data.end(), bytes.begin(), bytes.end());
        r.position[r.current] += static_cast<uint32_t>(bytes.size());
        s.size = static_cast<uint32_t>(s.data.size());
        NoteSequenceEnd(r);
    }

    void Reserve(Round& r, int line, uint32_t n, uint8_t fill) {
        ProgramSection& s = Cur(r, line);
        if (!s.nobits) s.data.insert(s.data.end(), n, fill);
        r.position[r.current] += n;
        s.size += n;
        NoteSequenceEnd(r);
    }

    UnitLines& Lines(Round& r) {
        for (UnitLines& u : r.image.lines)
            if (u.unit == r.unit) return u;
        r.image.lines.push_back(UnitLines{r.unit, {}, {}});
        return r.image.lines.back();
    }

    // The sequence that rows of the current unit in the current section extend. Switching the
    // section or the unit closes it, so code of another unit never falls inside it.
    LineSequence* OpenSequence(Round& r) {
        if (r.openUnit < 0) return nullptr;
        return &r.image.lines[r.openUnit].sequences[r.openSequence];
    }
    void CloseSequence(Round& r) { r.openUnit = r.openSequence = -1; }

    void NoteSequenceEnd(Round& r) {
        if (LineSequence* q = OpenSequence(r)) q->end = r.position[r.current];
    }

    void SelectSection(Round& r, const AsmStatement& st) {
        std::string name = st.name;
        auto it = std::find_if(r.image.sections.begin(), r.image.sections.end(),
                               [&](const ProgramSection& s) { return s.name == name; });
        bool isNew = it == r.image.sections.end();
        ProgramSection s;
        if (!isNew) s = *it;
        s.name = name;
        bool haveAddress = false;
        int64_t address = 0;
        std::string flags;
        for (const std::string& w : st.args) {
            std::string err;
            if (w.rfind("load=", 0) == 0) {
                int64_t v;
                if (!Evaluate(w.substr(5), Lookup(r, {}, 0), v, err)) Fail(st.line, "load address: " + err);
                s.loadAddress = static_cast<uint32_t>(v);
                if (!isNew) it->loadAddress = s.loadAddress;
            } else if (w.rfind("align=", 0) == 0) {
                int64_t v;
                if (!ParseNumber(w.substr(6), v) || v <= 0 || (v & (v - 1)))
                    Fail(st.line, "align= needs a power of two");
                s.align = static_cast<uint32_t>(v);
            } else if (w == "nobits" || w == "progbits" || w == "ax" || w == "aw" || w == "a" || w == "awx") {
                flags = w;
            } else {
                if (!ParseNumber(w, address)) Fail(st.line, "bad section address '" + w + "'");
                haveAddress = true;
            }
        }
        if (isNew) {
            if (!haveAddress) Fail(st.line, "the first " + name + " needs an address");
            s.address = static_cast<uint32_t>(address);
            bool loadGiven = false;
            for (const std::string& w : st.args) loadGiven = loadGiven || w.rfind("load=", 0) == 0;
            if (!loadGiven) s.loadAddress = s.address;
            s.exec = name == ".text";
            s.write = name == ".data" || name == ".bss";
            s.nobits = name == ".bss";
            if (!flags.empty()) {
                s.exec = flags == "ax" || flags == "awx";
                s.write = flags == "aw" || flags == "awx";
                if (flags == "nobits") s.nobits = true;
                if (flags == "progbits") s.nobits = false;
            }
            r.image.sections.push_back(s);
            r.position.push_back(s.address);
            r.current = static_cast<int>(r.image.sections.size()) - 1;
        } else {
            r.current = static_cast<int>(it - r.image.sections.begin());
            if (haveAddress && static_cast<uint32_t>(address) != r.position[r.current])
                Fail(st.line, "section " + name + " continues at its current address; no new address");
        }
    }

    // Replaces the symbols in each operand by their numbers so that the encoder sees numbers only.
    std::string SubstituteOperands(const std::string& text, const SymbolLookup& lookup) {
        size_t sp = 0;
        while (sp < text.size() && !std::isspace(static_cast<unsigned char>(text[sp]))) ++sp;
        std::string mnemonic = text.substr(0, sp);
        std::string rest = Trim(text.substr(sp));
        if (rest.empty()) return mnemonic;
        std::vector<std::string> ops;
        std::string cur;
        int depth = 0;
        for (char c : rest) {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == ',' && depth == 0) {
                ops.push_back(Trim(cur));
                cur.clear();
            } else {
                cur += c;
            }
        }
        ops.push_back(Trim(cur));
        std::string out = mnemonic + " ";
        for (size_t i = 0; i < ops.size(); ++i) {
            std::string op = ops[i];
            std::string prefix, suffix;
            if (!op.empty() && op[0] == '#') {
                prefix = "#";
                op = op.substr(1);
            }
            size_t br = op.find('[');
            if (br != std::string::npos && br > 0) {
                suffix = op.substr(br);
                op = Trim(op.substr(0, br));
            }
            int64_t v;
            std::string err;
            if (!op.empty() && Evaluate(op, lookup, v, err)) op = NumberText(v);
            if (i) out += ", ";
            out += prefix + op + suffix;
        }
        return out;
    }

    // The first name in an instruction's operands that is neither a symbol nor a register,
    // to explain a refused instruction better than the encoder can.
    std::string UnknownName(const std::string& text) const {
        static const std::set<std::string> registers = {
            "zero", "hp", "sp", "gp", "tp", "fp", "lp", "eipc", "eipsw", "fepc", "fepsw", "ecr", "psw", "pir",
            "tkcw", "chcw", "adtre", "dpc", "dpsw", "adtre0", "adtre1", "adtrd0", "adtrd1", "adtrd2", "adtrd3",
            "dcw", "hccw", "hi", "lo"};
        size_t i = 0;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;  // mnemonic
        while (i < text.size()) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (std::isalpha(c) || c == '_' || c == '.') {
                size_t start = i;
                while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                                           text[i] == '.' || text[i] == '$' || text[i] == '?' || text[i] == '@'))
                    ++i;
                std::string name = text.substr(start, i - start);
                std::string lower = name;
                for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                bool reg = registers.count(lower) != 0 ||
                           ((lower[0] == 'r' || lower.rfind("cpr", 0) == 0) &&
                            lower.find_first_not_of("0123456789", lower[0] == 'r' ? 1 : 3) == std::string::npos &&
                            lower.size() > (lower[0] == 'r' ? 1u : 3u));
                if (!reg && !names_.count(name)) return name;
            } else if (std::isdigit(c)) {
                while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
            } else {
                ++i;
            }
        }
        return "";
    }

    Round Pass(const std::map<std::string, int64_t>& previous, bool first) {
        (void)first;
        Round r;
        for (const AsmStatement& st : d_.program) {
            int64_t here = Here(r);
            SymbolLookup lookup = Lookup(r, previous, here);
            switch (st.kind) {
                case AsmStatement::Section:
                    CloseSequence(r);
                    SelectSection(r, st);
                    break;
                case AsmStatement::Label: {
                    Cur(r, st.line);
                    r.values[st.name] = here;
                    ProgramSymbol sym;
                    sym.name = st.name;
                    sym.value = here;
                    sym.section = r.current;
                    sym.line = st.line;
                    r.image.symbolIndex[sym.name] = r.image.symbols.size();
                    r.image.symbols.push_back(sym);
                    break;
                }
                case AsmStatement::Data: {
                    std::vector<uint8_t> bytes;
                    for (const std::string& a : st.args) {
                        int64_t v = 0;
                        std::string err;
                        if (!Evaluate(a, lookup, v, err)) Fail(st.line, err);
                        int64_t lo = -(int64_t(1) << (st.width * 8 - 1));
                        int64_t hi = (int64_t(1) << (st.width * 8)) - 1;
                        if (v < lo || v > hi) Error(r, st.line, "value " + a + " does not fit in " +
                                                                    std::to_string(st.width) + " bytes");
                        for (unsigned k = 0; k < st.width; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
                    }
                    Emit(r, st.line, bytes);
                    std::string shown = st.name;
                    for (size_t k = 0; k < st.args.size(); ++k) shown += (k ? ", " : " ") + st.args[k];
                    r.image.listing.push_back(ListingLine{static_cast<uint32_t>(here), bytes, st.line, shown});
                    break;
                }
                case AsmStatement::Bytes:
                    Emit(r, st.line, st.bytes);
                    break;
                case AsmStatement::Space: {
                    int64_t n = 0, fill = 0;
                    std::string err;
                    if (!Evaluate(st.args[0], lookup, n, err) || n < 0 || n > 0x1000000)
                        Fail(st.line, ".space needs a size from 0 to 16 MB");
                    if (st.args.size() > 1 && (!Evaluate(st.args[1], lookup, fill, err) || fill < 0 || fill > 255))
                        Fail(st.line, ".space fill must be a byte");
                    Reserve(r, st.line, static_cast<uint32_t>(n), static_cast<uint8_t>(fill));
                    break;
                }
                case AsmStatement::Align: {
                    int64_t a = 0;
                    if (!ParseNumber(st.args[0], a) || a <= 0 || (a & (a - 1)))
                        Fail(st.line, ".align needs a power of two");
                    Cur(r, st.line);
                    uint32_t pos = r.position[r.current];
                    uint32_t pad = static_cast<uint32_t>((a - pos % a) % a);
                    Reserve(r, st.line, pad, 0);
                    break;
                }
                case AsmStatement::Instruction: {
                    ProgramSection& s = Cur(r, st.line);
                    if (here & 1) Error(r, st.line, "instruction at odd address");
                    std::string text = SubstituteOperands(st.text, lookup);
                    std::vector<uint16_t> hw;
                    std::string err;
                    if (!EncodeV830(text, static_cast<uint32_t>(here), lookup, hw, err)) {
                        std::string unknown = UnknownName(st.text);
                        Error(r, st.line, unknown.empty() ? err : "unknown symbol '" + unknown + "'");
                        hw.assign(1, 0);
                    }
                    (void)s;
                    std::vector<uint8_t> bytes;
                    for (uint16_t h : hw) {
                        bytes.push_back(static_cast<uint8_t>(h));
                        bytes.push_back(static_cast<uint8_t>(h >> 8));
                    }
                    Emit(r, st.line, bytes);
                    r.image.listing.push_back(ListingLine{static_cast<uint32_t>(here), bytes, st.line, text});
                    break;
                }
                case AsmStatement::LineMark: {
                    int64_t n;
                    if (!ParseNumber(st.args[0], n) || n < 0 || n > 0x7FFFFFFF) Fail(st.line, "bad line number");
                    Cur(r, st.line);
                    if (r.file.empty()) Fail(st.line, ".line before any .file");
                    UnitLines& u = Lines(r);
                    if (std::find(u.files.begin(), u.files.end(), r.file) == u.files.end())
                        u.files.push_back(r.file);
                    LineSequence* q = OpenSequence(r);
                    if (!q) {
                        u.sequences.push_back(LineSequence{r.current, {}, static_cast<uint32_t>(here)});
                        r.openUnit = static_cast<int>(&u - r.image.lines.data());
                        r.openSequence = static_cast<int>(u.sequences.size()) - 1;
                        q = &u.sequences.back();
                    }
                    q->rows.push_back(LineRow{static_cast<uint32_t>(here), r.file, static_cast<int>(n)});
                    q->end = static_cast<uint32_t>(here);
                    break;
                }
                case AsmStatement::FileMark:
                    r.file = st.text;
                    break;
                case AsmStatement::UnitSelect:
                    if (r.unit != st.text) CloseSequence(r);
                    r.unit = st.text;
                    break;
                case AsmStatement::Conditional:
                    // Settled before the layout (SelectFormatStatements).
                    break;
                case AsmStatement::SymbolAttr:
                    if (st.name == ".set") {
                        int64_t v = 0;
                        std::string err;
                        if (!Evaluate(st.args[1], lookup, v, err)) Fail(st.line, err);
                        r.values[st.args[0]] = v;
                        ProgramSymbol sym;
                        sym.name = st.args[0];
                        sym.value = v;
                        sym.section = -1;
                        sym.line = st.line;
                        r.image.symbolIndex[sym.name] = r.image.symbols.size();
                        r.image.symbols.push_back(sym);
                    }
                    break;
            }
        }
        return r;
    }

    // Applies .global/.weak/.local/.type/.size once every address is known.
    void Finish(Round& r) {
        ProgramImage& img = r.image;
        for (const AsmStatement& st : d_.program) {
            if (st.kind != AsmStatement::SymbolAttr || st.name == ".set") continue;
            auto need = [&](const std::string& n) -> ProgramSymbol& {
                ProgramSymbol* s = img.find(n);
                if (!s) Fail(st.line, "unknown symbol " + n);
                return *s;
            };
            if (st.name == ".global" || st.name == ".weak" || st.name == ".local") {
                for (const std::string& n : st.args)
                    need(n).binding = st.name == ".global" ? BindGlobal : st.name == ".weak" ? BindWeak : BindLocal;
            } else if (st.name == ".type") {
                ProgramSymbol& s = need(st.args[0]);
                std::string t = st.args[1];
                if (!t.empty() && (t[0] == '@' || t[0] == '%')) t = t.substr(1);
                if (t == "function") s.type = TypeFunc;
                else if (t == "object") s.type = TypeObject;
                else if (t == "notype") s.type = TypeNone;
                else Fail(st.line, "symbol type is function, object or notype");
                s.typeGiven = true;
            } else if (st.name == ".size") {
                ProgramSymbol& s = need(st.args[0]);
                int64_t v;
                std::string err;
                if (!EvaluateExpression(st.args[1], img, v, err) || v < 0) Fail(st.line, ".size: " + err);
                s.size = static_cast<uint32_t>(v);
                s.sizeGiven = true;
            }
        }
        for (UnitLines& u : img.lines)
            for (LineSequence& q : u.sequences)
                if (q.end < (q.rows.empty() ? 0 : q.rows.back().address)) q.end = q.rows.back().address;
    }
};

}  // namespace

bool EvaluateExpression(const std::string& text, const ProgramImage& image, int64_t& value, std::string& error) {
    return Evaluate(
        text,
        [&image](const std::string& name, int64_t& v) {
            const ProgramSymbol* s = image.find(name);
            if (!s) return false;
            v = s->value;
            return true;
        },
        value, error);
}

ProgramImage AssembleProgram(const Description& d) {
    Assembler a(d);
    return a.Run();
}

}  // namespace fixture
