// DWARF version 2 line programs as gcc writes them: include directories and a file table,
// one sequence per contiguous run of rows, special opcodes where they fit.
#include "line_program.h"

#include <algorithm>

namespace fixture {

namespace {

bool IsTrue(const std::string& v) { return v == "yes" || v == "true" || v == "1"; }

std::string DirOf(const std::string& p) {
    size_t s = p.find_last_of('/');
    return s == std::string::npos ? "" : p.substr(0, s);
}
std::string BaseOf(const std::string& p) {
    size_t s = p.find_last_of('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

}  // namespace

// gcc's opcode base 13 unless the unit asks for 10.
void EmitLineProgram(const DebugEntry& unit, const std::vector<const UnitLines*>& lines, ByteWriter& out,
                     const Damages& damages, bool first) {
    auto opt = [&](const std::string& key, int64_t fallback) {
        if (!unit.has(key)) return fallback;
        int64_t v;
        if (!ParseNumber(unit.get(key), v)) Fail(unit.line, "bad number for " + key);
        return v;
    };
    const int64_t opcodeBase = opt("opcode_base", 13);
    const int64_t minInst = opt("min_inst", 1);
    const int64_t lineBase = opt("line_base", -5);
    const int64_t lineRange = opt("line_range", 14);
    const int64_t version = opt("line_version", 2);
    if (opcodeBase != 10 && opcodeBase != 13) Fail(unit.line, "opcode_base is 10 or 13");
    if (minInst < 1 || minInst > 4 || lineRange < 1 || lineRange > 64 || lineBase > 0 || lineBase < -64)
        Fail(unit.line, "bad line program parameters");
    const bool splitDirs = IsTrue(unit.get("dirs", "yes"));

    std::vector<std::string> files, dirs;
    for (const UnitLines* u : lines)
        for (const std::string& f : u->files)
            if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    std::vector<uint32_t> fileDir;
    for (const std::string& f : files) {
        std::string dir = splitDirs ? DirOf(f) : "";
        uint32_t index = 0;
        if (!dir.empty()) {
            auto it = std::find(dirs.begin(), dirs.end(), dir);
            if (it == dirs.end()) {
                dirs.push_back(dir);
                index = static_cast<uint32_t>(dirs.size());
            } else {
                index = static_cast<uint32_t>(it - dirs.begin()) + 1;
            }
        }
        fileDir.push_back(index);
    }

    size_t start = out.size();
    out.u32(0);  // unit length, patched
    out.u16(static_cast<uint32_t>(version));
    size_t headerLengthAt = out.size();
    out.u32(0);  // header length, patched
    size_t headerStart = out.size();
    out.u8(static_cast<uint32_t>(minInst));
    out.u8(1);  // default_is_stmt
    out.u8(static_cast<uint32_t>(lineBase));
    out.u8(first && damages.has("line-range-zero") ? 0 : static_cast<uint32_t>(lineRange));
    out.u8(static_cast<uint32_t>(opcodeBase));
    static const uint8_t lengths[12] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
    for (int i = 0; i < opcodeBase - 1; ++i) out.u8(lengths[i]);
    for (const std::string& d : dirs) out.str(d);
    out.u8(0);
    for (size_t i = 0; i < files.size(); ++i) {
        out.str(splitDirs ? BaseOf(files[i]) : files[i]);
        out.uleb(fileDir[i]);
        out.uleb(0);
        out.uleb(0);
    }
    if (first && damages.has("many-files"))
        for (int i = 0; i < 1100; ++i) {
            out.str("extra" + std::to_string(i) + ".c");
            out.uleb(0);
            out.uleb(0);
            out.uleb(0);
        }
    out.u8(0);
    out.patch32(headerLengthAt, static_cast<uint32_t>(out.size() - headerStart));

    auto fileIndex = [&](const std::string& f) {
        return static_cast<uint32_t>(std::find(files.begin(), files.end(), f) - files.begin()) + 1;
    };
    bool fileDamageDone = false;
    for (const UnitLines* u : lines) {
        for (const LineSequence& q : u->sequences) {
            if (q.rows.empty()) continue;
            uint32_t address = q.rows.front().address;
            int64_t line = 1;
            uint32_t file = 1;
            out.u8(0);
            out.uleb(5);
            out.u8(2);
            out.u32(address);
            for (const LineRow& row : q.rows) {
                uint32_t f = fileIndex(row.file);
                if (first && damages.has("file-index-out-of-range") && !fileDamageDone) {
                    f = 200;
                    fileDamageDone = true;
                }
                if (f != file) {
                    out.u8(4);
                    out.uleb(f);
                    file = f;
                }
                uint32_t delta = row.address - address;
                if (delta % minInst) Fail(unit.line, "a line row's address is not a multiple of min_inst");
                uint64_t advance = delta / minInst;
                int64_t lineDelta = row.line - line;
                auto special = [&](int64_t ld, uint64_t adv) -> int64_t {
                    if (ld < lineBase || ld >= lineBase + lineRange) return -1;
                    int64_t op = (ld - lineBase) + lineRange * static_cast<int64_t>(adv) + opcodeBase;
                    return op <= 255 ? op : -1;
                };
                int64_t op = special(lineDelta, advance);
                if (op < 0) {
                    if (lineDelta != 0) {
                        out.u8(3);
                        out.sleb(lineDelta);
                        lineDelta = 0;
                    }
                    op = special(0, advance);
                    if (op < 0) {
                        out.u8(2);
                        out.uleb(advance);
                        out.u8(1);  // copy
                    } else {
                        out.u8(static_cast<uint32_t>(op));
                    }
                } else {
                    out.u8(static_cast<uint32_t>(op));
                }
                address = row.address;
                line = row.line;
            }
            if (q.end > address) {
                out.u8(2);
                out.uleb((q.end - address) / minInst);
            }
            out.u8(0);
            out.uleb(1);
            out.u8(1);  // end_sequence
        }
    }
    out.patch32(start, static_cast<uint32_t>(out.size() - start - 4));
    if (first && damages.has("line-header-overrun"))
        out.patch32(headerLengthAt, static_cast<uint32_t>(out.size() - headerStart + 0x400));
    if (first && damages.has("line-length-overrun"))
        out.patch32(start, static_cast<uint32_t>(out.size() - start - 4 + 0x4000));
}

}  // namespace fixture
