// orv-fixture-writer: turns a fixture description into a V830 ELF executable with DWARF 2.
//   orv-fixture-writer [--listing] [--malformed NAME[:ARG]]... DESCRIPTION OUTPUT
//   orv-fixture-writer --list-damages
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "damage.h"
#include "dwarf_writer.h"
#include "elf_writer.h"
#include "fixture_model.h"
#include "program_image.h"

int main(int argc, char** argv) {
    using namespace fixture;
    std::vector<std::string> extra;
    std::vector<std::string> files;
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
        } else if (a.rfind("--", 0) == 0) {
            std::cerr << "orv-fixture-writer: unknown option " << a << "\n";
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) {
        std::cerr << "usage: orv-fixture-writer [--listing] [--malformed NAME[:ARG]]... DESCRIPTION OUTPUT\n"
                     "       orv-fixture-writer --list-damages\n";
        return 2;
    }
    try {
        Description d = ParseDescription(files[0]);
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
        std::vector<NamedSection> debug = BuildDwarf(d, image, damages);
        std::vector<uint8_t> elf = BuildElf(d, image, debug, damages);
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
