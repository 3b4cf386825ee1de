// The definition language after preprocessing:
//
//   entry list  entries, each optionally followed by its help clause
//   group       $ name : "title" = { entry list } ;
//   register    name : "title" = { attribute ; ... } , { field ... } ;
//   text reg.   % name : "title" = { "text" | str(n, m) | strd(n, m) | CR ... } ;
//   help        help = "line" , "line" ... ;
//   attribute   default n | read | write | size byte|word|long
//               | valid n [: N...] , n | address n [, n] | offset n [, n]
//   flag field  flag [: S...] (bits) "name" = { title : "t" , ... | n : "text" (, | ;) }
//   value field value (bits) "name" = put : [fmt] | get : [fmt] , ... ;
//   bits        ( b | b - b , ... )   bit numbers 0 to 31
#include "ioview/io_def_parse.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ioview/io_core.h"
#include "ioview/io_put_format.h"
#include "ioview/io_state.h"
#include "ioview/io_store.h"
#include "ioview/io_tokenizer.h"

namespace orv {

namespace {

// Reads the preprocessed definition text token by token, in two passes through one grammar.
// IODefParse runs the tree pass: ParseEntryLists links a node for each entry, while the bodies of
// the registers are read only to check them and step over them. A later call of IODefParseRegister
// or IODefParseTextRegister is a field pass, which fills the field and value pools for one
// register and gives its node the counts. Both passes share the reader state in IoView(), where
// TreePass decides what is stored. Errors go through IODefError, and Require and the loops stop
// once Failed() is true.
constexpr uint32_t kFieldLimit = kIOFieldsPerPage * kIOPoolPages;
constexpr uint32_t kValueLimit = kIOValuesPerPage * kIOPoolPages;
// FieldList puts the first field, or its first title line, on this row and counts down from it.
constexpr uint16_t kFirstFieldRow = 4;
constexpr uint16_t kNameWidthBase = 15;

IOReaderState& Rd() { return IoView().reader; }
IOTokenizerState& Tok() { return IoView().reader.Token; }
uint16_t Code() { return Tok().Code; }
bool Failed() { return IODefFailed(); }
// IODefParse sets TreePass only while it runs, so a register function called after it has returned
// works as a field pass.
bool FieldPass() { return !Rd().TreePass; }

bool StartsEntry(uint16_t code) { return code == '$' || code == '%' || code == kIOTokIdentifier; }

// The current token must be of this kind; error 3 otherwise.
bool Require(uint16_t code) {
    // After an earlier error the token is not looked at and no second error is raised. Callers can
    // therefore run several steps in a row and test the outcome here.
    if (Failed()) return false;
    if (Code() == code) return true;
    IODefError(kIOErrSyntax);
    return false;
}

void Store(std::string_view text, IOStringRef& ref) {
    if (!IOStringAdd(text, ref)) IODefError(kIOErrStoreFull);
}

// A record of the selected register's pools, or error 60 when full.
IOField* FieldAt(uint32_t index) {
    IOField* f = IOFieldRecord(index);
    if (!f) IODefError(kIOErrStoreFull);
    return f;
}

IOValue* ValueAt(uint32_t index) {
    IOValue* v = IOValueRecord(index);
    if (!v) IODefError(kIOErrStoreFull);
    return v;
}

// Columns a name needs beyond the first 15: a name of 20 characters gives 5, one of 15 or fewer
// gives 0. The length is tested first because the unsigned subtraction would wrap for a short
// name.
uint16_t NameWidth(size_t length) {
    return static_cast<uint16_t>(length > kNameWidthBase ? std::min<size_t>(length - kNameWidthBase, 0xFFFF) : 0);
}

// "help" = string { , string } ;  -- the current token is "help".
struct HelpClause {
    uint32_t Offset = 0;
    uint16_t Width = 0;
    uint16_t Lines = 0;
};

HelpClause ParseHelp() {
    HelpClause h;
    IOTokenNext();
    IOTokenExpect('=');
    if (!Require(kIOTokString)) return h;
    h.Offset = Tok().TokenOffset;
    for (;;) {
        h.Width = std::max<uint16_t>(h.Width, static_cast<uint16_t>(Tok().Text.size()));
        ++h.Lines;
        IOTokenNext();
        if (Code() != ',') break;
        IOTokenNext();
        if (!Require(kIOTokString)) return h;
    }
    IOTokenExpect(';');
    return h;
}

// [ : identifier ] whose first letter is the given one, either case: true
// when it is there.
bool ParseQualifier(char letter) {
    // A missing colon is no error, because the qualifier is optional. A colon with a wrong word
    // after it is one.
    if (Failed() || Code() != ':') return false;
    IOTokenNext();
    if (!Require(kIOTokIdentifier)) return false;
    const char first = Tok().Text[0];
    // The letter is passed in upper case, and only the first character of the word counts, so any
    // word that begins with S or s satisfies 'S'.
    if (first != letter && first != static_cast<char>(letter + ('a' - 'A'))) {
        IODefError(kIOErrSyntax);
        return false;
    }
    IOTokenNext();
    return true;
}

// ( bit item { , bit item } )
uint32_t ParseBits() {
    // Collects single bits and ranges into one mask: (0, 7-4) sets bit 0 and bits 4 to 7, which
    // gives 0xF1. An empty pair of parentheses is a syntax error, since a number must follow the
    // opening one.
    uint32_t mask = 0;
    if (!IOTokenExpect('(')) return 0;
    while (!Failed()) {
        if (!Require(kIOTokNumber)) return 0;
        uint32_t low = Tok().Number;
        uint32_t high = low;
        IOTokenNext();
        if (Code() == '-') {
            IOTokenNext();
            if (!Require(kIOTokNumber)) return 0;
            high = Tok().Number;
            IOTokenNext();
            // A range may be written from either end; the loop below needs the lower bit first.
            if (low > high) std::swap(low, high);
        }
        // Must come before the loop, because shifting a 32-bit value by 32 or more is undefined.
        if (high > 31) {
            IODefError(kIOErrSyntax);
            return 0;
        }
        for (uint32_t b = low; b <= high; ++b) mask |= 1u << b;
        if (Code() == ')') {
            IOTokenNext();
            break;
        }
        IOTokenExpect(',');
    }
    return mask;
}

// Reads the attributes in whatever order they come. A null node means the field pass, where the
// same tokens are consumed but nothing is stored. If default, size or an address is given twice,
// the later one replaces the earlier.
void ParseAttributes(IONode* node) {
    while (!Failed() && Code() != '}' && Code() != kIOTokEnd) {
        switch (Code()) {
        case kIOTokDefault:
            IOTokenNext();
            if (!Require(kIOTokNumber)) return;
            if (node) node->Value = Tok().Number;
            IOTokenNext();
            break;
        case kIOTokRead:
        case kIOTokWrite: IOTokenNext(); break;
        case kIOTokSize: {
            IOTokenNext();
            // The keyword is turned into a byte count, 1, 2 or 4; 0 marks a word that is no size.
            const uint16_t size = Code() == kIOTokByte ? 1 : Code() == kIOTokWord ? 2 : Code() == kIOTokLong ? 4 : 0;
            if (size == 0) {
                IODefError(kIOErrSyntax);
                return;
            }
            if (node) node->Size = size;
            IOTokenNext();
            break;
        }
        case kIOTokValid:
            IOTokenNext();
            if (!Require(kIOTokNumber)) return;
            if (node) node->ReadMask = Tok().Number;
            IOTokenNext();
            if (ParseQualifier('N') && node) node->Flags |= kIONodeNoAutoRead | kIONodeNotRead;
            IOTokenExpect(',');
            if (!Require(kIOTokNumber)) return;
            if (node) node->WriteMask = Tok().Number;
            IOTokenNext();
            break;
        case kIOTokAddress:
        case kIOTokOffset: {
            // offset: the first number ORed into the configuration's I/O base.
            const uint32_t base = Code() == kIOTokOffset ? IoBaseAddress() : 0;
            IOTokenNext();
            if (!Require(kIOTokNumber)) return;
            if (node) node->Address = Tok().Number | base;
            IOTokenNext();
            if (Code() == ',') {
                IOTokenNext();
                if (!Require(kIOTokNumber)) return;
                if (node) {
                    node->SecondAddress = Tok().Number;
                    node->Flags |= kIONodeSecondAddress;
                }
                IOTokenNext();
            }
            break;
        }
        default: IODefError(kIOErrSyntax); return;
        }
        // The last attribute needs its semicolon as well.
        IOTokenExpect(';');
    }
}

// The field list of a register, between its braces.
class FieldList {
public:
    // With store false the list is read and checked in full, but no pool record or string is
    // written.
    explicit FieldList(bool store) : store_(store) {}

    void Parse() {
        // The counters are indexes into the pools and start again for each register, so a field
        // pass writes over the records from index 0.
        Rd().FieldCounter = 0;
        Rd().ValueCounter = 0;
        // Besides the syntax check, this guarantees that FieldHelp can subtract 1 from the field
        // counter.
        bool haveField = false;
        while (!Failed() && Code() != '}' && Code() != kIOTokEnd) {
            switch (Code()) {
            case kIOTokFlag: FlagField(); haveField = true; break;
            case kIOTokValue: ValueField(); haveField = true; break;
            case kIOTokHelp:
                // Help belongs to the field before it.
                if (!haveField) {
                    IODefError(kIOErrSyntax);
                    return;
                }
                FieldHelp();
                break;
            default: IODefError(kIOErrSyntax); return;
            }
        }
    }

    uint16_t ExtraNameWidth() const { return extraWidth_; }

private:
    // The record of the field being read (null in the tree pass).
    IOField* Begin() {
        // Tested before store_, so the tree pass already reports a register with too many fields.
        // The null returned here needs no test in the callers, as their next Require stops them.
        if (Rd().FieldCounter >= kFieldLimit) {
            IODefError(kIOErrStoreFull);
            return nullptr;
        }
        if (!store_) return nullptr;
        IOField* f = FieldAt(Rd().FieldCounter);
        // The record may still hold values from an earlier use, and the parser sets only the
        // members a field needs.
        if (f) *f = IOField{};
        return f;
    }

    void End() {
        // Called once a field is complete. Until then the counter is the index of the field being
        // read; afterwards the field is at the counter minus 1.
        ++Rd().FieldCounter;
        ++row_;
    }

    void Name(IOField* f, std::string_view name) {
        // Keeps the largest excess of all names in the register, in both passes;
        // IODefParseRegister copies it to the node in the field pass.
        extraWidth_ = std::max(extraWidth_, NameWidth(name.size()));
        if (f) Store(name, f->Name);
    }

    // The values of a flag field take consecutive pool records from FirstValue up to, but not
    // including, EndValue. Titles may come before or between the values, but only a semicolon
    // after a value ends the field.
    void FlagField() {
        IOField* f = Begin();
        IOTokenNext();
        const uint16_t kind = ParseQualifier('S') ? kIOFieldFlagS : kIOFieldFlag;
        const uint32_t mask = ParseBits();
        if (!Require(kIOTokString)) return;
        if (f) {
            f->Kind = kind;
            f->BitMask = mask;
            f->FirstValue = f->CurrentValue = Rd().ValueCounter;
            f->Row = row_;
        }
        Name(f, Tok().Text);
        IOTokenNext();
        IOTokenExpect('=');
        // Offset of the next value text from the start of the field's values, not a screen column.
        uint16_t column = 0;
        std::string titles;
        bool titled = false;
        while (!Failed()) {
            if (Code() == kIOTokTitle) {
                IOTokenNext();
                IOTokenExpect(':');
                if (!Require(kIOTokString)) return;
                // Set for the first title group only. A field that starts at row 4 with two title
                // lines gets FirstTitleRow 4 and Row 6, and the next field starts at row 7.
                if (f && !titled) f->FirstTitleRow = row_;
                titled = true;
                while (!Failed() && Code() == kIOTokString) {
                    const std::string& t = Tok().Text;
                    if (titles.size() + t.size() + 1 > kIOTitlesMax) {
                        IODefError(kIOErrTooLong);
                        return;
                    }
                    // Titles are packed into one string, each behind a byte with its length: "AB"
                    // and "C" become 2, A, B, 1, C. The string grows over all title groups of the
                    // field, and the limit counts the length bytes too.
                    titles.push_back(static_cast<char>(t.size()));
                    titles += t;
                    ++row_;
                    IOTokenNext();
                    IOTokenExpect(',');
                }
                if (f) {
                    Store(titles, f->Titles);
                    // Each title line took a row, so the field itself moves below them. Values
                    // read from here on get the new row too.
                    f->Row = row_;
                }
                continue;
            }
            if (!Require(kIOTokNumber)) return;
            const uint32_t value = Tok().Number;
            IOTokenNext();
            IOTokenExpect(':');
            if (!Require(kIOTokString)) return;
            // Also tested in the tree pass, so too many values are found before any are stored.
            if (Rd().ValueCounter >= kValueLimit) {
                IODefError(kIOErrStoreFull);
                return;
            }
            IOValue* v = store_ ? ValueAt(Rd().ValueCounter) : nullptr;
            if (v) {
                *v = IOValue{};
                v->ColumnOffset = column;
                v->Row = row_;
                v->Value = value;
                Store(Tok().Text, v->Text);
            }
            // Leaves two columns between texts: after "off" at 0 the next value starts at 5.
            column = static_cast<uint16_t>(column + Tok().Text.size() + 2);
            ++Rd().ValueCounter;
            IOTokenNext();
            if (Code() == ';') {
                IOTokenNext();
                break;
            }
            if (!IOTokenExpect(',')) return;
            // The counter has already moved on, so it is the index of the value to come. The last
            // value gets no link and keeps the default of a fresh IOValue.
            if (v) v->NextValue = Rd().ValueCounter;
        }
        if (f) f->EndValue = Rd().ValueCounter;
        End();
    }

    void ValueField() {
        // A value field has no list of values, only a bit mask and up to two kinds of format text.
        // At least one put or get item is needed, and a comma must be followed by another.
        IOField* f = Begin();
        IOTokenNext();
        const uint32_t mask = ParseBits();
        if (!Require(kIOTokString)) return;
        if (f) {
            f->Kind = kIOFieldValue;
            f->BitMask = mask;
            f->Row = row_;
        }
        Name(f, Tok().Text);
        IOTokenNext();
        IOTokenExpect('=');
        while (!Failed()) {
            const uint16_t item = Code();
            if (item != kIOTokPut && item != kIOTokGet) {
                IODefError(kIOErrSyntax);
                return;
            }
            IOTokenNext();
            IOTokenExpect(':');
            if (!Require(kIOTokBracketed)) return;
            // A put format is converted by IOPutFormatStored before it is stored, while a get
            // format is stored as written.
            if (f && item == kIOTokPut) Store(IOPutFormatStored(Tok().Text), f->PutFormat);
            if (f && item == kIOTokGet) Store(Tok().Text, f->GetFormat);
            IOTokenNext();
            if (Code() != ',') break;
            IOTokenNext();
        }
        IOTokenExpect(';');
        End();
    }

    void FieldHelp() {
        const HelpClause h = ParseHelp();
        if (Failed() || !store_) return;
        // End has already advanced the counter, so the field the help belongs to is one before it.
        IOField* f = FieldAt(Rd().FieldCounter - 1u);
        if (!f) return;
        f->HelpOffset = h.Offset;
        f->HelpWidth = h.Width;
        f->HelpLineCount = h.Lines;
        f->HelpAnchorColumn = kIOHelpAnchorColumn;
        // Relies on the field's final row, which is known because the help follows the complete
        // field.
        f->HelpAnchorRow = static_cast<uint16_t>(f->Row + 1);
    }

    bool store_;
    uint16_t row_ = kFirstFieldRow;
    uint16_t extraWidth_ = 0;
};

// name : "title" = {   -- the current token is the name.
void ParseHead(IONode* node, uint16_t depth) {
    // In the field pass node is null, so name, title and depth stay as the tree pass left them and
    // the head is only stepped over.
    if (node) {
        Store(Tok().Text, node->Name);
        node->Depth = depth;
    }
    IOTokenNext();
    IOTokenExpect(':');
    if (!Require(kIOTokString)) return;
    if (node) Store(Tok().Text, node->Title);
    IOTokenNext();
    IOTokenExpect('=');
    IOTokenExpect('{');
}

void ParseEntryHelp(uint16_t index) {
    // The clause is optional: without the help keyword nothing is consumed.
    if (Failed() || Code() != kIOTokHelp) return;
    const HelpClause h = ParseHelp();
    if (Failed()) return;
    IONode& node = *IONodeRecord(index);
    node.HelpOffset = h.Offset;
    node.HelpWidth = h.Width;
    node.HelpLineCount = h.Lines;
    node.HelpAnchorColumn = kIOHelpAnchorColumn;
    node.HelpAnchorRow = kIONodeHelpAnchorRow;
}

// The entry lists of the whole file, groups nested to any depth without
// recursion: one frame per open group.
void ParseEntryLists() {
    struct Frame {
        // The node of the open group, or 0 for the top list; IONodeAlloc returns 0 only for
        // failure, so 0 can stand for no node.
        uint16_t Parent = 0;
        uint16_t Depth = 0;
        uint16_t Last = 0;         // the list's newest node, 0 before its first entry
    };
    // The first frame is the top list and stays on the stack until the function returns.
    std::vector<Frame> frames(1);
    while (!Failed()) {
        Frame& f = frames.back();
        if (!StartsEntry(Code())) {
            if (f.Last == 0 && Code() != kIOTokEnd) {
                IODefError(kIOErrSyntax);  // an entry list holds at least one entry
                return;
            }
            if (f.Last == 0 && f.Parent == 0) {
                Rd().LineCounting = false;
                IODefError(kIOErrNoEntry);
                return;
            }
            // The top list ends at the first token that starts no entry. IODefParse then checks
            // that this token is the end of the text.
            if (frames.size() == 1) return;
            // The group's list ends here; a group still open at the end of
            // the file is closed there.
            frames.pop_back();
            if (Code() == '}') {
                IOTokenNext();
                IOTokenExpect(';');
            }
            // After the pop, the newest node of the outer list is the group just closed, so a help
            // clause here goes to the group and not to its last entry.
            ParseEntryHelp(frames.back().Last);
            continue;
        }
        const uint16_t index = IONodeAlloc();
        if (index == 0) {
            IODefError(kIOErrStoreFull);
            return;
        }
        IONode& node = *IONodeRecord(index);
        // BackLink leads to the previous sibling, or to the parent for the first entry of a group.
        // For group 1 with entries 2 and 3, node 1 has FirstChild 2, node 2 has BackLink 1 and
        // NextSibling 3, and node 3 has BackLink 2. The first entry of the top list gets no link.
        if (f.Last != 0) {
            IONodeRecord(f.Last)->NextSibling = index;
            node.BackLink = f.Last;
        } else if (f.Parent != 0) {
            IONodeRecord(f.Parent)->FirstChild = index;
            node.BackLink = f.Parent;
        }
        f.Last = index;
        // Copied out because push_back below can move the frames and leave f dangling. For the
        // same reason f.Last is set before the push and f is not used after it.
        const uint16_t depth = f.Depth;
        node.Depth = depth;
        switch (Code()) {
        case '$':
            IOTokenNext();
            if (!Require(kIOTokIdentifier)) return;
            node.Flags = kIONodeGroup;
            ParseHead(&node, depth);
            frames.push_back({index, static_cast<uint16_t>(depth + 1), 0});
            continue;
        case '%':
            IOTokenNext();
            if (!Require(kIOTokIdentifier)) return;
            node.Flags = kIONodeTextRegister;
            node.EntryOffset = Tok().IdentifierOffset;
            IODefParseTextRegister(index, depth);
            break;
        default:
            // Set before the register is parsed, because ParseAttributes adds its own bits to
            // these flags.
            node.Flags = 0;
            // Remembers where the name stands in the text; a field pass has to begin with that
            // token as the current one.
            node.EntryOffset = Tok().IdentifierOffset;
            IODefParseRegister(index, depth);
            break;
        }
        ParseEntryHelp(index);
    }
}

}  // namespace

int IODefParse() {
    IOReaderState& rd = Rd();
    rd.Position = 0;
    rd.AtEnd = false;
    rd.TreePass = true;
    rd.LineCounting = true;
    IOTokenStart(1);
    ParseEntryLists();
    // Catches, for example, a closing brace that has no open group.
    if (!Failed() && Code() != kIOTokEnd) IODefError(kIOErrSyntax);  // text after the entry list
    rd.LineCounting = false;
    // Reset before the error return as well, so that TreePass is false whatever the outcome.
    rd.TreePass = false;
    if (Failed()) return -1;
    // Reached only without errors. The strings this pass stored are the names and titles of the
    // nodes, as field texts are left to the field pass.
    IOStringPoolMark();
    return 0;
}

void IODefParseRegister(uint16_t index, uint16_t depth) {
    // Null in the field pass keeps the head and the attributes from being stored again.
    IONode* node = FieldPass() ? nullptr : IONodeRecord(index);
    ParseHead(node, depth);
    ParseAttributes(node);
    IOTokenExpect('}');
    IOTokenExpect(',');
    IOTokenExpect('{');
    FieldList fields(FieldPass());
    fields.Parse();
    IOTokenExpect('}');
    IOTokenExpect(';');
    // The node gets its counts only after the whole register was read without error, so a failed
    // field pass leaves the old ones in place.
    if (!Failed() && FieldPass()) {
        IONode& n = *IONodeRecord(index);
        n.FieldCount = Rd().FieldCounter;
        n.ExtraNameWidth = fields.ExtraNameWidth();
    }
}

void IODefParseTextRegister(uint16_t index, uint16_t depth) {
    const bool store = FieldPass();
    ParseHead(store ? nullptr : IONodeRecord(index), depth);
    IOReaderState& rd = Rd();
    rd.FieldCounter = 0;
    // Items are laid out from left to right: "AB" at column 1 has width 2, so an str of width 4
    // after it starts at column 3 and the next item at column 7.
    uint16_t column = 1;
    uint16_t row = 0;
    uint16_t firstStr = 0;  // index + 1 of the first str item
    while (!Failed() && Code() != '}' && Code() != kIOTokEnd) {
        const uint16_t code = Code();
        if (code == kIOTokString || code == kIOTokStr || code == kIOTokStrd) {
            if (rd.FieldCounter >= kFieldLimit) {
                IODefError(kIOErrStoreFull);
                return;
            }
            IOField* f = store ? FieldAt(rd.FieldCounter) : nullptr;
            if (f) {
                *f = IOField{};
                f->Column = column;
                f->Row = row;
            }
            uint16_t width;
            if (code == kIOTokString) {
                // Taken before IOTokenNext, which moves the text on to the next token.
                width = static_cast<uint16_t>(Tok().Text.size());
                if (f) {
                    f->Kind = kIOItemLiteral;
                    Store(Tok().Text, f->Name);
                }
                IOTokenNext();
            } else {
                IOTokenNext();
                IOTokenExpect('(');
                if (!Require(kIOTokNumber)) return;
                const auto item = static_cast<uint16_t>(Tok().Number);
                IOTokenNext();
                IOTokenExpect(',');
                if (!Require(kIOTokNumber)) return;
                width = static_cast<uint16_t>(Tok().Number);
                IOTokenNext();
                IOTokenExpect(')');
                if (f) {
                    f->Kind = code == kIOTokStr ? kIOItemStr : kIOItemStrd;
                    f->ItemNumber = item;
                }
                // Only an str item can become the current one; literals and strd items are passed
                // over. The index is kept plus 1, so that 0 still means none was found.
                if (code == kIOTokStr && firstStr == 0) firstStr = static_cast<uint16_t>(rd.FieldCounter + 1);
            }
            if (f) f->Width = width;
            column = static_cast<uint16_t>(column + width);
            ++rd.FieldCounter;
        } else if (code == kIOTokCR) {
            // A CR starts the next row at the first column and takes no pool record.
            column = 1;
            ++row;
            IOTokenNext();
        } else {
            IOTokenNext();  // anything else between the braces is skipped
        }
        // Commas between the items are optional here.
        if (Code() == ',') IOTokenNext();
    }
    IOTokenExpect('}');
    IOTokenExpect(';');
    if (!Failed() && store) {
        IONode& n = *IONodeRecord(index);
        n.FieldCount = rd.FieldCounter;
        // Without an str item the current item is 0, the same as when the very first item is an
        // str.
        n.CurrentItem = firstStr ? static_cast<uint16_t>(firstStr - 1) : 0;
    }
}

}  // namespace orv
