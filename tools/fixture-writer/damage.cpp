/*
 * Keeps the catalogue of deliberate defects a fixture can carry and records which of them are
 * wanted. AllDamages gives the catalogue; Damages::add checks a request against it and stores the
 * name with its argument in active_. Nothing is damaged at this point: a writer asks for a name
 * with has() while it builds its file, as CoffBuilder::Emit does. Requests therefore have to be
 * added before the writer runs.
 */
#include "damage.h"

#include "fixture_model.h"

namespace fixture {

// The list is built at the first call and stays until the program ends, so callers may keep the
// returned reference.
const std::vector<DamageInfo>& AllDamages() {
    // Each entry pairs the name used in a request with a description. The names are a contract
    // with the writers: the COFF ones are the literals that CoffBuilder::Emit tests, so a rename
    // needs the same change there. A second entry of the same name would never be reached, since
    // add stops at the first match. A description that calls the result sound marks a file that a
    // reader should still be able to read.
    static const std::vector<DamageInfo> all = {
        // ELF container
        {"bad-magic", "the \"ELF\" bytes of the identification are wrong"},
        {"elfclass64", "the identification says ELFCLASS64 (the rest stays 32-bit)"},
        {"big-endian", "the identification says big-endian data (the rest stays little-endian)"},
        {"short-program-header", "the program header table runs past the end of the file"},
        {"short-section-header", "the section header table runs past the end of the file"},
        {"shstrndx-out-of-range", "the section-name string table index names no section"},
        {"section-name-out-of-range", "a section's name offset lies beyond the section-name table"},
        {"section-past-eof", "a section (argument: its name, default .debug_info) runs 64 bytes past the end of the file"},
        {"truncate-section", "a section (argument: its name, default .debug_info) is cut to half its size; its contents claim more"},
        {"segment-past-eof", "the first program header's file bytes run past the end of the file"},
        {"symtab-out-of-range", "the symbol table's offset lies beyond the end of the file"},
        {"symbol-name-out-of-range", "a symbol's name offset lies beyond .strtab"},
        // .debug_info / .debug_abbrev / .debug_loc
        {"unit-length-overrun", "the first unit's length runs past the end of .debug_info"},
        {"abbrev-offset-out-of-range", "the first unit's abbreviation offset lies beyond .debug_abbrev"},
        {"bad-abbrev-code", "an entry uses an abbreviation code that is not defined"},
        {"huge-abbrev-code", "an abbreviation and an entry use the code 0x0FFFFFFF"},
        {"bad-form", "an abbreviation uses the undefined form 0x7f"},
        {"bad-attribute", "an abbreviation uses the attribute name 0x1000, defined by no DWARF version and outside the user range (sound: a reader walks over it by its form)"},
        {"type-ref-out-of-unit", "a type reference points beyond the end of its unit"},
        {"loclist-out-of-range", "a variable's location-list offset lies beyond .debug_loc"},
        {"bad-location-op", "a variable's location ends inside the address operand of its DW_OP_addr"},
        {"bad-encoding", "a base type has the encoding 0x20"},
        {"deep-nesting", "a function holds 200 nested lexical blocks"},
        {"many-dimensions", "an array type has 20 dimensions"},
        // .debug_line
        {"line-range-zero", "the line program header's line_range is 0"},
        {"line-header-overrun", "the line program's header length runs past its unit"},
        {"line-length-overrun", "the line program's unit length runs past the end of .debug_line"},
        {"file-index-out-of-range", "the line program selects file 200 of a short file table"},
        {"many-files", "the line program's file table holds 1100 names"},
        {"stmt-list-out-of-range", "the unit's statement-list offset lies beyond .debug_line"},
        // DWARF 1
        {"dw1-zero-length", "the first entry inside the first unit has the length 0"},
        {"dw1-bad-form", "an entry of the first unit has an attribute of the undefined form 9"},
        {"dw1-bad-subscript", "the first array's subscript data uses the undefined format 5"},
        {"dw1-deep-nesting", "the first function holds 11 nested lexical blocks: more open parents than a reader keeps"},
        {"dw1-sibling-past-end", "the first unit's sibling lies beyond the end of .debug"},
        {"dw1-line-unterminated", "the first .line table has no entry of line 0 at its end (a sound table)"},
        {"dw1-srcinfo-unterminated", "the last unit of .debug_srcinfo has no -1 at its end (a sound section)"},
        // vendor format
        {"vd-zero-length", "the second .vdebug entry has the length 0"},
        {"vd-short-length", "the second .vdebug entry's length is shorter than its header"},
        {"vd-length-past-end", "the last .vdebug entry's length runs past the section"},
        {"vd-bad-attribute", "the first .vdebug entry ends with the attribute number 52"},
        {"vd-deep-blocks", "the first function holds 257 nested blocks: more than a reader keeps open"},
        {"vl-no-file", "the .vline records name functions at an address that no source file covers"},
        // COFF
        {"coff-pe-magic", "the file begins with the header of a DOS or PE image (\"MZ\" and its fields)"},
        {"coff-many-sections", "the file header claims 300 sections"},
        {"coff-optional-size", "the optional header is said to be 8 bytes long"},
        {"coff-section-past-eof", "the first section with contents runs 64 bytes past the end of the file"},
        {"coff-lines-past-eof", "the first section's line numbers run past the end of the file"},
        {"coff-symbols-past-eof", "the symbol count runs 1000 entries past the end of the file"},
        {"coff-aux-overflow", "the last symbol claims 5 auxiliary entries that the table does not hold"},
        {"coff-string-past-eof", "the string table's size runs past the end of the file"},
        {"coff-name-out-of-range", "the first long symbol name's offset lies beyond the string table"},
        {"coff-eos-unmatched", "an end-of-structure entry without its tag opens the symbol table"},
        {"coff-nested-tag", "the first structure tag is followed by a copy of itself"},
    };
    return all;
}

// Takes one request, written as a name or as name:argument. An unknown name throws before active_
// is touched, so a misspelt request is reported instead of quietly giving an undamaged fixture.
void Damages::add(const std::string& spec) {
    std::string name = spec, argument;
    // Only the first colon splits. section-past-eof:.text gives the name section-past-eof and the
    // argument .text, and a further colon would stay in the argument. Without a colon the argument
    // is empty.
    size_t colon = spec.find(':');
    if (colon != std::string::npos) {
        name = spec.substr(0, colon);
        argument = spec.substr(colon + 1);
    }
    for (const DamageInfo& d : AllDamages()) {
        if (name == d.name) {
            // A repeated request replaces the earlier argument, so the last one counts. Whether
            // the damage takes an argument is not checked, and an empty one is stored as it is, so
            // a default such as .debug_info has to be chosen where the damage is applied.
            active_[name] = argument;
            return;
        }
    }
    // Reached only when no entry matched. The message shows the part before the colon, which is
    // what was compared.
    throw FixtureError("unknown damage '" + name + "' (see --list-damages)");
}

}  // namespace fixture
