// The option item tables behind every probe settings command and its
// settings dialog: one table per setting binds each command keyword and
// dialog control to a variable, with a kind that says how the value is
// written, read and shown. The engine that works through such a table is
// in option_engine.h; the settings themselves supply the tables.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

class OptionDialogPort;

// Item callback modes. 0, 1, 2 serve the engine and the dialog; 3 and 4
// are the command form and the dialog form of a whole setting; the callers
// own the others.
inline constexpr int kOptInitControl = 0;
inline constexpr int kOptControlChanged = 1;
inline constexpr int kOptApply = 2;
inline constexpr int kOptCommand = 3;
inline constexpr int kOptDialog = 4;

// Callback results beside 0 (refused) and 1 (done).
inline constexpr uint16_t kOptResultEnableFollowers = 0x100;  // mode 0: enable the followers
inline constexpr uint16_t kOptResultTakeValue = 0x1000;       // mode 2: the next item takes a value

// window: the dialog in the dialog modes, null in the command form.
using ItemCallback = uint16_t (*)(OptionDialogPort* window, uint16_t controlId, int mode, uintptr_t datum);

// Item kinds (type & kOptKindMask).
enum OptionKind : uint16_t {
    kOptNone = 0,         // with group flags a group start, else a separator
    kOptMasked8 = 1,      // aux: the mask byte
    kOptMasked16 = 2,     // aux: the 16-bit mask
    kOptMasked32 = 3,     // aux: the 32-bit mask
    kOptMasked64 = 4,     // target and aux: two 32-bit words each, low first
    kOptNumber8 = 5,
    kOptNumber16 = 6,
    kOptNumber32 = 7,
    kOptHex64 = 8,        // target: low word, aux: the high word
    kOptDecimal8 = 9,
    kOptDecimal16 = 10,
    kOptDecimal32 = 11,
    kOptDouble = 12,      // aux: the low word, target: the high word
    kOptFlags8 = 13,      // aux: the mask
    kOptFlags16 = 14,
    kOptFlags32 = 15,
    kOptRadio8 = 16,      // aux: the value stored
    kOptRadio16 = 17,
    kOptRadio32 = 18,
    kOptList8 = 19,       // prefix: the entry's text, aux: the value stored
    kOptList16 = 20,
    kOptList32 = 21,
    kOptCheckOff8 = 22,   // aux: the "off" value
    kOptCheckOff16 = 23,
    kOptCheckOff32 = 24,
    kOptNumberAdvance = 25,
    kOptCallback = 101,
    kOptCallbackAfterStore = 102,
    kOptListCallback = 103,
    kOptFixedText = 127,  // target: the text
};

inline constexpr uint16_t kOptKindMask = 0x7F;

// Type flags.
inline constexpr uint16_t kOptGate = 0x0100;          // enabling stops after it while unchecked
inline constexpr uint16_t kOptInvertedGate = 0x0200;  // followers enabled while clear
inline constexpr uint16_t kOptFollower = 0x0400;
inline constexpr uint16_t kOptGroup = 0x0800;
inline constexpr uint16_t kOptNextValue = 0x1000;
inline constexpr uint16_t kOptReapply = 0x4000;       // apply the item before it again after its value
inline constexpr uint16_t kOptDisabled = 0x8000;
inline constexpr uint16_t kOptGroupStart = kOptGroup | kOptFollower;

// The dialog's OK button.
inline constexpr uint16_t kOptOkControl = 10;

struct OptionItem {
    const char* keyword = nullptr;   // upper case; null: a positional item
    uint16_t controlId = 0;          // 0: no control
    const char* prefix = "";         // text before the value; a list entry's text
    uint16_t type = 0;               // kind and flags
    void* target = nullptr;          // the variable; the text of kind 127
    ItemCallback callback = nullptr; // the routine of the callback kinds
    uintptr_t aux = 0;               // the kind's constant, pointer or datum

    uint16_t Kind() const { return type & kOptKindMask; }
    bool Has(uint16_t flag) const { return (type & flag) != 0; }
};

inline bool IsValueKind(uint16_t kind) { return (kind >= 1 && kind <= 12) || kind == kOptNumberAdvance; }
inline bool IsFlagKind(uint16_t kind) { return kind >= kOptFlags8 && kind <= kOptFlags32; }
inline bool IsRadioKind(uint16_t kind) { return kind >= kOptRadio8 && kind <= kOptRadio32; }
inline bool IsListKind(uint16_t kind) { return kind >= kOptList8 && kind <= kOptList32; }
inline bool IsCheckOffKind(uint16_t kind) { return kind >= kOptCheckOff8 && kind <= kOptCheckOff32; }
inline bool IsCallbackKind(uint16_t kind) { return kind >= kOptCallback && kind <= kOptListCallback; }

// Table entries, written the same way in every table.
inline OptionItem ValueItem(const char* keyword, uint16_t id, uint16_t type, void* target, uintptr_t aux = 0) {
    return OptionItem{keyword, id, "", type, target, nullptr, aux};
}
inline OptionItem ChoiceItem(const char* keyword, uint16_t id, uint16_t type, void* target, uintptr_t aux,
                             const char* text = "") {
    return OptionItem{keyword, id, text, type, target, nullptr, aux};
}
inline OptionItem CallbackItem(const char* keyword, uint16_t id, uint16_t type, ItemCallback callback,
                               uintptr_t datum) {
    return OptionItem{keyword, id, "", type, nullptr, callback, datum};
}
inline OptionItem GroupItem() { return OptionItem{nullptr, 0, "", kOptGroupStart, nullptr, nullptr, 0}; }
inline OptionItem SeparatorItem() { return OptionItem{}; }
inline OptionItem TextItem(uint16_t id, const char* text) {
    return OptionItem{nullptr, id, "", kOptFixedText, const_cast<char*>(text), nullptr, 0};
}

// The dialog's controls as the option engine sees them; the window side's
// settings dialog implements it over its widgets, tests over a fake.
// Texts are cp932.
class OptionDialogPort {
public:
    virtual ~OptionDialogPort() = default;
    virtual std::string ControlText(uint16_t id) = 0;
    virtual void SetControlText(uint16_t id, const std::string& text) = 0;
    virtual bool Checked(uint16_t id) = 0;
    virtual void SetChecked(uint16_t id, bool checked) = 0;
    virtual void EnableControl(uint16_t id, bool enabled) = 0;
    // Combo boxes.
    virtual void ClearList(uint16_t id) = 0;
    virtual void AddListEntry(uint16_t id, const std::string& text) = 0;
    virtual void SelectListEntry(uint16_t id, const std::string& text) = 0;
    virtual std::string ListSelection(uint16_t id) = 0;
};

// What RunOptionDialog hands the window side: the dialog resource, its help
// context and the table. The window side builds its settings dialog over
// them, drives it with LoadOptionControls, StoreOptionControls and
// OptionDialogCommand, and gives 1 for OK, 0 for Cancel.
struct OptionDialogRequest {
    int dialogId = 0;
    int helpContext = 0;
    int count = 0;
    OptionItem* items = nullptr;
};

}  // namespace orv
