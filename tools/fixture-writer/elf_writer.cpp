#include "elf_writer.h"

#include <algorithm>

#include "byte_writer.h"

namespace fixture {

namespace {

constexpr uint32_t kShtProgbits = 1, kShtSymtab = 2, kShtStrtab = 3, kShtNobits = 8;
constexpr uint32_t kShfWrite = 1, kShfAlloc = 2, kShfExec = 4;
constexpr uint32_t kPtLoad = 1;
constexpr uint32_t kShnAbs = 0xFFF1;

struct OutSection {
    std::string name;
    uint32_t type = kShtProgbits;
    uint32_t flags = 0;
    uint32_t address = 0;
    uint32_t loadAddress = 0;
    uint32_t size = 0;
    uint32_t align = 1;
    uint32_t link = 0;
    uint32_t info = 0;
    uint32_t entsize = 0;
    std::vector<uint8_t> data;
    uint32_t nameOffset = 0;
    uint32_t offset = 0;
};

int64_t EntryPoint(const Description& d, const ProgramImage& image) {
    if (!d.entry.empty()) {
        int64_t v;
        std::string err;
        if (!EvaluateExpression(d.entry, image, v, err)) throw FixtureError(d.path + ": entry: " + err);
        return v;
    }
    for (const char* name : {"___start", "__start", "_start"})
        if (const ProgramSymbol* s = image.find(name)) return s->value;
    for (const ProgramSection& s : image.sections)
        if (s.name == ".text") return s.address;
    return 0;
}

}  // namespace

std::vector<uint8_t> BuildElf(const Description& d, const ProgramImage& image, const std::vector<NamedSection>& debug,
                              const Damages& damages) {
    std::vector<OutSection> sections(1);  // index 0: the null section
    sections[0].type = 0;
    sections[0].align = 0;
    for (const ProgramSection& p : image.sections) {
        OutSection s;
        s.name = p.name;
        s.type = p.nobits ? kShtNobits : kShtProgbits;
        s.flags = kShfAlloc | (p.write ? kShfWrite : 0) | (p.exec ? kShfExec : 0);
        s.address = p.address;
        s.loadAddress = p.loadAddress;
        s.size = p.size;
        s.align = p.align;
        s.data = p.data;
        sections.push_back(s);
    }
    for (const NamedSection& n : debug) {
        OutSection s;
        s.name = n.first;
        // The vendor format's name table is a string table like .strtab.
        if (s.name == ".vdbstrtab") s.type = kShtStrtab;
        s.data = n.second;
        s.size = static_cast<uint32_t>(n.second.size());
        sections.push_back(s);
    }

    // Symbols: locals first, as the symbol table's info field requires. Names beginning ".L"
    // are assembler-local and stay out.
    ByteWriter strtab, symtab;
    strtab.u8(0);
    symtab.pad_to(16);
    uint32_t firstGlobal = 1;
    bool nameDamageDone = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (const ProgramSymbol& s : image.symbols) {
            if (s.name.rfind(".L", 0) == 0) continue;
            if ((pass == 0) != (s.binding == BindLocal)) continue;
            uint32_t nameOffset = static_cast<uint32_t>(strtab.size());
            strtab.str(d.prefix + s.name);
            if (pass == 1 && !nameDamageDone && damages.has("symbol-name-out-of-range")) {
                nameOffset = 0x00100000;
                nameDamageDone = true;
            }
            symtab.u32(nameOffset);
            symtab.u32(static_cast<uint32_t>(s.value));
            symtab.u32(s.size);
            symtab.u8((static_cast<uint32_t>(s.binding) << 4) | static_cast<uint32_t>(s.type));
            symtab.u8(0);
            symtab.u16(s.section < 0 ? kShnAbs : static_cast<uint32_t>(s.section) + 1);
            if (pass == 0) ++firstGlobal;
        }
    }
    const uint32_t symtabIndex = static_cast<uint32_t>(sections.size());
    OutSection sym;
    sym.name = ".symtab";
    sym.type = kShtSymtab;
    sym.data = symtab.bytes;
    sym.size = static_cast<uint32_t>(symtab.size());
    sym.align = 4;
    sym.link = symtabIndex + 1;
    sym.info = firstGlobal;
    sym.entsize = 16;
    sections.push_back(sym);
    OutSection str;
    str.name = ".strtab";
    str.type = kShtStrtab;
    str.data = strtab.bytes;
    str.size = static_cast<uint32_t>(strtab.size());
    sections.push_back(str);
    OutSection shstr;
    shstr.name = ".shstrtab";
    shstr.type = kShtStrtab;
    sections.push_back(shstr);

    ByteWriter names;
    names.u8(0);
    for (size_t i = 1; i < sections.size(); ++i) {
        sections[i].nameOffset = static_cast<uint32_t>(names.size());
        names.str(sections[i].name);
    }
    sections.back().data = names.bytes;
    sections.back().size = static_cast<uint32_t>(names.size());

    if (damages.has("truncate-section")) {
        std::string target = damages.arg("truncate-section", ".debug_info");
        auto it = std::find_if(sections.begin(), sections.end(), [&](const OutSection& s) { return s.name == target; });
        if (it == sections.end()) throw FixtureError("truncate-section: no section " + target);
        it->size /= 2;
        it->data.resize(it->size);
    }

    // Layout: header, program headers, section contents, section header table.
    std::vector<size_t> loadable;
    for (size_t i = 1; i < sections.size(); ++i)
        if ((sections[i].flags & kShfAlloc) && sections[i].size > 0) loadable.push_back(i);
    const uint32_t phoff = loadable.empty() ? 0 : 52;
    ByteWriter file;
    file.pad_to(52 + 32 * loadable.size());
    for (size_t i = 1; i < sections.size(); ++i) {
        OutSection& s = sections[i];
        file.align(std::max<uint32_t>(s.align, 1));
        s.offset = static_cast<uint32_t>(file.size());
        if (s.type != kShtNobits) file.raw(s.data);
    }
    file.align(4);
    const uint32_t shoff = static_cast<uint32_t>(file.size());

    const int64_t entry = EntryPoint(d, image);
    ByteWriter h;
    h.u8(0x7F);
    h.u8('E');
    h.u8('L');
    h.u8('F');
    h.u8(1);  // ELFCLASS32
    h.u8(1);  // ELFDATA2LSB
    h.u8(1);  // EV_CURRENT
    h.pad_to(16);
    h.u16(2);  // ET_EXEC
    h.u16(d.machine);
    h.u32(1);
    h.u32(static_cast<uint32_t>(entry));
    h.u32(phoff);
    h.u32(shoff);
    h.u32(0);   // flags
    h.u16(52);  // header size
    h.u16(32);
    h.u16(static_cast<uint32_t>(loadable.size()));
    h.u16(40);
    h.u16(static_cast<uint32_t>(sections.size()));
    h.u16(static_cast<uint32_t>(sections.size()) - 1);
    std::copy(h.bytes.begin(), h.bytes.end(), file.bytes.begin());

    ByteWriter ph;
    for (size_t i : loadable) {
        const OutSection& s = sections[i];
        ph.u32(kPtLoad);
        ph.u32(s.offset);
        ph.u32(s.address);
        ph.u32(s.loadAddress);
        ph.u32(s.type == kShtNobits ? 0 : s.size);
        ph.u32(s.size);
        ph.u32(4 | ((s.flags & kShfWrite) ? 2 : 0) | ((s.flags & kShfExec) ? 1 : 0));
        ph.u32(4);
    }
    std::copy(ph.bytes.begin(), ph.bytes.end(), file.bytes.begin() + 52);

    for (const OutSection& s : sections) {
        file.u32(s.nameOffset);
        file.u32(s.type);
        file.u32(s.flags);
        file.u32(s.address);
        file.u32(s.offset);
        file.u32(s.size);
        file.u32(s.link);
        file.u32(s.info);
        file.u32(s.align);
        file.u32(s.entsize);
    }

    // Breakages of the container, patched into the finished bytes.
    const uint32_t fileSize = static_cast<uint32_t>(file.size());
    auto sectionHeader = [&](const std::string& name) -> size_t {
        for (size_t i = 0; i < sections.size(); ++i)
            if (sections[i].name == name && i > 0) return shoff + 40 * i;
        throw FixtureError("no section " + name + " to damage");
    };
    if (damages.has("bad-magic")) file.bytes[1] = 'X';
    if (damages.has("elfclass64")) file.bytes[4] = 2;
    if (damages.has("big-endian")) file.bytes[5] = 2;
    if (damages.has("short-program-header")) {
        if (loadable.empty()) throw FixtureError("short-program-header needs an allocated section");
        file.patch32(28, fileSize - 16);
    }
    if (damages.has("short-section-header")) file.patch32(32, fileSize - 20);
    if (damages.has("shstrndx-out-of-range")) file.patch16(50, static_cast<uint32_t>(sections.size()) + 5);
    if (damages.has("section-name-out-of-range")) file.patch32(shoff + 40, 0x10000);
    if (damages.has("section-past-eof")) {
        size_t at = sectionHeader(damages.arg("section-past-eof", ".debug_info"));
        uint32_t offset = file.bytes[at + 16] | file.bytes[at + 17] << 8 | file.bytes[at + 18] << 16 |
                          static_cast<uint32_t>(file.bytes[at + 19]) << 24;
        file.patch32(at + 20, fileSize - offset + 64);
    }
    if (damages.has("segment-past-eof")) {
        if (loadable.empty()) throw FixtureError("segment-past-eof needs an allocated section");
        uint32_t offset = sections[loadable[0]].offset;
        file.patch32(52 + 16, fileSize - offset + 64);
        file.patch32(52 + 20, fileSize - offset + 64);
    }
    if (damages.has("symtab-out-of-range")) file.patch32(sectionHeader(".symtab") + 16, fileSize + 0x1000);
    return file.bytes;
}

}  // namespace fixture
