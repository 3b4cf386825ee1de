// orv-fixture-writer: turns a fixture description into a V830 program: an ELF executable with
// DWARF 2, DWARF 1 or the vendor debug format, or a COFF executable.
//   orv-fixture-writer [--listing] [--format F] [--prefix P] [--type-map FILE]
//                      [--malformed NAME[:ARG]]... DESCRIPTION OUTPUT
//   orv-fixture-writer --list-damages
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "coff_writer.h"
#include "damage.h"
#include "dwarf1_writer.h"
#include "dwarf_writer.h"
#include "elf_writer.h"
#include "fixture_model.h"
#include "program_image.h"
#include "type_map.h"
#include "vendor_writer.h"

int main(int argc, char** argv) {
    using namespace fixture;
    std::vector<std::string> extra;
    std::vector<std::string> files;
    std::string format, prefix, typeMap;
    bool prefixGiven = false;
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--list-damages") {
            for (const DamageInfo& d : AllDamages()) std::cout << d.name << "\t" << d.what << "\n";
            return 0;
        }
        if (a == "--listing") {
            listing = true;
        } else if (a == "--malformed" && i + 1 < argc) {
            extra.push_back(argv[++i]);
        } else if (a == "--format" && i + 1 < argc) {
            format = argv[++i];
            if (!IsKnownFormat(format)) {
                std::cerr << "orv-fixture-writer: the format is dwarf2, dwarf1, vendor or coff\n";
                return 2;
            }
        } else if (a == "--prefix" && i + 1 < argc) {
            prefix = argv[++i];
            prefixGiven = true;
        } else if (a == "--type-map" && i + 1 < argc) {
            typeMap = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::cerr << "orv-fixture-writer: unknown option " << a << "\n";
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        std::cerr << "usage: orv-fixture-writer [--listing] [--format dwarf2|dwarf1|vendor|coff] [--prefix P]\n"
                     "                          [--type-map FILE] [--malformed NAME[:ARG]]... DESCRIPTION OUTPUT\n"
                     "       orv-fixture-writer --list-damages\n";
        return 2;
    }
    try {
        Description d = ParseDescription(files[0]);
        if (!format.empty()) d.format = format;
        if (prefixGiven) d.prefix = prefix;
        SelectFormatStatements(d);
        if (!typeMap.empty()) ApplyTypeMap(d, typeMap);
        Damages damages;
        for (const std::string& m : d.malformed) damages.add(m);
        for (const std::string& m : extra) damages.add(m);
        ProgramImage image = AssembleProgram(d);
        if (listing) {
            // address, bytes as the target reads them (halfwords for code), description line, text
            for (const ListingLine& l : image.listing) {
                std::cout << std::hex << std::setfill('0') << std::setw(8) << l.address << " ";
                std::string hex;
                for (uint8_t b : l.bytes) {
                    char two[3];
                    std::snprintf(two, sizeof two, "%02x", b);
                    hex += two;
                }
                if (hex.size() > 16) hex = hex.substr(0, 14) + "..";
                std::cout << std::left << std::setfill(' ') << std::setw(17) << hex << std::right << std::dec
                          << std::setw(5) << l.line << "  " << l.text << "\n";
            }
        }
        std::vector<uint8_t> elf;
        if (d.format == "coff") {
            elf = BuildCoff(d, image, damages);
        } else {
            std::vector<NamedSection> debug = d.format == "dwarf1"   ? BuildDwarf1(d, image, damages)
                                              : d.format == "vendor" ? BuildVendorDebug(d, image, damages)
                                                                     : BuildDwarf(d, image, damages);
            elf = BuildElf(d, image, debug, damages);
        }
        std::string tmp = files[1] + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(elf.data()), static_cast<std::streamsize>(elf.size()));
            if (!out) throw FixtureError(files[1] + ": cannot write");
        }
        if (std::rename(tmp.c_str(), files[1].c_str()) != 0) throw FixtureError(files[1] + ": cannot write");
    } catch (const FixtureError& e) {
        std::cerr << "orv-fixture-writer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
