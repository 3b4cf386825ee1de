// The I/O register store: the tree of groups, registers and text registers
// read from the I/O definition file, the bit fields and value items of the
// one register that is selected, and the strings they name.
//
// Records live in 32 KB pages, reached by index arithmetic, so that an index
// or a string reference stays valid as long as the definitions are loaded.
// The pages are the store's own memory; they are only counted against the
// symbol store's page budget, so a program load (which clears that budget)
// cannot take them away.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

// Page number in the upper 16 bits, byte offset in the lower 16 bits.
using IOStringRef = uint32_t;

// IONode::Flags
inline constexpr uint16_t kIONodeGroup = 0x0001;
inline constexpr uint16_t kIONodeSecondAddress = 0x0002;
inline constexpr uint16_t kIONodeTextRegister = 0x0004;
inline constexpr uint16_t kIONodeNoAutoRead = 0x0010;  // reading has side effects
inline constexpr uint16_t kIONodeNotRead = 0x0020;     // the value shown was never read

// Where the help popup opens in the register pane.
inline constexpr uint16_t kIOHelpAnchorColumn = 6;
inline constexpr uint16_t kIONodeHelpAnchorRow = 3;

struct IONode {
    uint16_t Flags = 0;
    uint32_t Address = 0;
    uint32_t SecondAddress = 0;
    uint32_t Value = 0;            // the entry's default value
    IOStringRef Name = 0;
    IOStringRef Title = 0;
    uint16_t Size = 0;             // access width in bytes: 1, 2 or 4 (0: never accessed)
    uint32_t ReadMask = 0;
    uint32_t WriteMask = 0;
    uint16_t NextSibling = 0;
    uint16_t FirstChild = 0;
    uint16_t BackLink = 0;         // previous sibling, or the parent of a first child
    uint32_t EntryOffset = 0;      // of the entry's identifier in the preprocessed text
    uint16_t Collapsed = 1;
    uint16_t Depth = 0;
    uint32_t HelpOffset = 0;       // of the first help string; 0 = no help
    uint16_t HelpAnchorColumn = 0;
    uint16_t HelpAnchorRow = 0;
    uint16_t HelpWidth = 0;        // longest help line
    uint16_t HelpLineCount = 0;
    uint16_t FieldCount = 0;
    uint16_t CurrentItem = 0;      // the field or text item the register pane has selected
    uint16_t ExtraNameWidth = 0;   // largest (field name length - 15), at least 0
};

// IOField::Kind
inline constexpr uint16_t kIOFieldFlagS = 1;
inline constexpr uint16_t kIOFieldFlag = 2;
inline constexpr uint16_t kIOFieldValue = 3;
inline constexpr uint16_t kIOItemStr = 4;
inline constexpr uint16_t kIOItemLiteral = 5;
inline constexpr uint16_t kIOItemStrd = 6;

struct IOField {
    uint16_t Kind = 0;
    uint32_t BitMask = 0;
    uint16_t Column = 0;           // text-register items, from 1
    uint16_t Row = 0;              // register fields from 4, text-register items from 0
    uint16_t FirstTitleRow = 0;
    uint16_t ItemNumber = 0;       // n of str(n, m) and strd(n, m)
    uint16_t CurrentValue = 0;
    uint16_t EndValue = 0;         // values run from FirstValue up to, not including, this
    IOStringRef Name = 0;          // the field's name; a literal item's text
    IOStringRef Titles = 0;        // packed title lines; 0 = none
    uint32_t HelpOffset = 0;
    uint16_t HelpAnchorColumn = 0;
    uint16_t HelpAnchorRow = 0;
    uint16_t HelpWidth = 0;
    uint16_t HelpLineCount = 0;
    uint16_t Width = 0;            // columns of a text-register item
    IOStringRef PutFormat = 0;
    IOStringRef GetFormat = 0;
    uint16_t FirstValue = 0;
};

struct IOValue {
    uint16_t ColumnOffset = 0;
    uint16_t Row = 0;
    uint32_t Value = 0;
    IOStringRef Text = 0;
    uint16_t NextValue = 0;        // only set when another item of the field follows
};

inline constexpr uint32_t kIOPageBytes = 32768;
inline constexpr uint32_t kIOPoolPages = 16;
inline constexpr uint32_t kIONodesPerPage = 512;
inline constexpr uint32_t kIOFieldsPerPage = 655;
inline constexpr uint32_t kIOValuesPerPage = 2340;
// Node index 0 is never handed out, so 16 pages hold one node fewer.
inline constexpr uint32_t kIONodeLimit = kIONodesPerPage * kIOPoolPages - 1;

// One kind of record in at most 16 pages, a page taken on first use.
template <class T, uint32_t PerPage>
struct IOPool {
    static constexpr uint32_t kPerPage = PerPage;
    std::array<std::unique_ptr<std::array<T, PerPage>>, kIOPoolPages> Pages;

    uint32_t PageCount() const {
        uint32_t n = 0;
        while (n < kIOPoolPages && Pages[n]) ++n;
        return n;
    }
};

struct IOStringPage {
    std::array<char, kIOPageBytes> Bytes{};
};

// Set by the definition reader: the reader's first error, which empties the
// tree until the next load.
struct IOTreeState {
    uint16_t RootNode = 0;         // 1 once a file has loaded without error
    uint16_t NodeCount = 0;        // nodes of the file loaded last
    uint16_t NodeHighWater = 0;    // highest node index ever addressed in this run
};

struct IOStoreState {
    IOPool<IONode, kIONodesPerPage> Nodes;
    IOPool<IOField, kIOFieldsPerPage> Fields;
    IOPool<IOValue, kIOValuesPerPage> Values;
    std::array<std::unique_ptr<IOStringPage>, kIOPoolPages> StringPages;

    // String pool position: the page being filled (-1 before the first
    // string) and its fill; the position after the tree pass is kept so
    // that each field pass overwrites the previous register's strings.
    int32_t StringPage = -1;
    uint32_t StringFill = kIOPageBytes;
    int32_t TreeStringPage = -1;
    uint32_t TreeStringFill = kIOPageBytes;

    IOTreeState Tree;

    // The window's view of the store, kept in the project file: the low 14
    // bits are the node selected last, bit 15 shows titles instead of names.
    uint16_t WindowState = 0;
    uint16_t TreePaneWidth = 0;

    // Pages counted against the symbol store's budget, and whether the
    // store takes part in the symbol store's reset.
    uint32_t ChargedPages = 0;
    bool ResetHookInstalled = false;
};

inline constexpr uint16_t kIOWindowNodeMask = 0x3FFF;
inline constexpr uint16_t kIOWindowShowTitles = 0x8000;

}  // namespace orv
