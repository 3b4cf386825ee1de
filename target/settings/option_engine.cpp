/*
 * Drives tables of option items, each tying a keyword, a dialog control or both to a variable or
 * callback. ParseOptionItems applies command text to a table, while RunOptionDialog hands the same
 * table to the dialog, whose controls are filled by LoadOptionControls, followed by
 * OptionDialogCommand and written back by StoreOptionControls. Both routes read typed values
 * through ReadItemValue at the interpreter's ScanPointer, which storing redirects to the control's
 * text for a moment. Failures travel in ErrorFlag(), which each route clears before it starts.
 * Variables are written as items are read, so a later error does not undo earlier ones.
 */
#include "target/settings/option_engine.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/console/format.h"
#include "engine/errors.h"
#include "engine/host/coroutine.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/scanner.h"
#include "engine/session_state.h"
#include "target/memory/memory_commands.h"
#include "target/settings/option_values.h"
#include "target/settings/settings_state.h"

namespace orv {

namespace {

OptionEngineState& Engine() { return Settings().engine; }

// The variable of an item read and written in the kind's width.
uint32_t ReadVar(const OptionItem& it, int width) {
    switch (width) {
    case 8: return *static_cast<uint8_t*>(it.target);
    case 16: return *static_cast<uint16_t*>(it.target);
    default: return *static_cast<uint32_t*>(it.target);
    }
}
void WriteVar(const OptionItem& it, int width, uint32_t value) {
    switch (width) {
    case 8: *static_cast<uint8_t*>(it.target) = static_cast<uint8_t>(value); break;
    case 16: *static_cast<uint16_t*>(it.target) = static_cast<uint16_t>(value); break;
    default: *static_cast<uint32_t*>(it.target) = value; break;
    }
}

// A number for a field of width bits: one that does not fit (unsigned, or
// as a negative number) is the data error, never cut to the field.
void WriteFittingValue(const OptionItem& it, int width, uint32_t value) {
    // After a failed scan the value means nothing, so the variable keeps its old content.
    if (ErrorFlag()) return;
    // A 32-bit field takes any value, and shifting a 32-bit number by 32 would be undefined.
    if (width < 32) {
        // For width 8 signBits is FFFFFF80. FF passes as unsigned, and FFFFFF80 (-128) passes as
        // negative and is stored as 80; 100 and FFFFFF7F are refused.
        const uint32_t signBits = ~0u << (width - 1);
        if (value >> width != 0 && (value & signBits) != signBits) {
            ErrorFlag() = 1;
            return;
        }
    }
    WriteVar(it, width, value);
}

// The width of the choice, flag and number kinds, which come in threes.
int WidthOf(uint16_t kind) {
    switch (kind) {
    case kOptMasked8: case kOptNumber8: case kOptDecimal8: case kOptFlags8:
    case kOptRadio8: case kOptList8: case kOptCheckOff8:
        return 8;
    case kOptMasked16: case kOptNumber16: case kOptDecimal16: case kOptFlags16:
    case kOptRadio16: case kOptList16: case kOptCheckOff16:
        return 16;
    default:
        return 32;
    }
}

// For the masked, 64-bit and floating kinds aux holds the address of a second variable. For flags
// and choices it is a plain number and must not go through here.
uint32_t* AuxWords(const OptionItem& it) { return reinterpret_cast<uint32_t*>(it.aux); }

// aux is the bit mask, and bits outside it are kept: with aux 4, setting turns 3 into 7 and
// clearing turns 7 back into 3.
void SetFlagBits(const OptionItem& it, bool set) {
    const int w = WidthOf(it.Kind());
    const uint32_t v = ReadVar(it, w);
    WriteVar(it, w, set ? (v | static_cast<uint32_t>(it.aux)) : (v & ~static_cast<uint32_t>(it.aux)));
}

// A marker without a value. A comma in the command text moves the keyword search to the item
// behind the next marker.
bool IsGroupStart(const OptionItem& it) { return it.Kind() == kOptNone && it.Has(kOptGroup); }

// Applies the item before a re-applying item again.
void Reapply(OptionDialogPort* window, const OptionItem& it) {
    // The flag is set, never cleared: entering a value also switches on the option in front of it.
    if (IsFlagKind(it.Kind()))
        SetFlagBits(it, true);
    else if (IsCallbackKind(it.Kind()) && it.callback)
        it.callback(window, it.controlId, kOptApply, it.aux);
}

// Step 5 of the parse, also the store of a text control: reads the value
// of item i at ScanPointer into its variable.
void ReadItemValue(OptionDialogPort* window, int i, int count, OptionItem* items) {
    SkipBlanks();
    OptionItem& it = items[i];
    const uint16_t kind = it.Kind();
    if (IsValueKind(kind)) {
        if (MatchOptionKeyword("P") == 0) {
            *static_cast<uint32_t*>(it.target) = ScanArgument();
        } else {
            switch (kind) {
            case kOptNumber8: case kOptNumber16: case kOptNumber32: case kOptNumberAdvance:
                WriteFittingValue(it, WidthOf(kind), ScanNextArgument());
                break;
            case kOptDecimal8: case kOptDecimal16: case kOptDecimal32:
                // The decimal fields are counts: a negative number is no
                // count, not the count its bits would make.
                if (*Interp().ScanPointer == '-') ErrorFlag() = 1;
                else WriteFittingValue(it, WidthOf(kind), ScanDecimal());
                break;
            case kOptMasked8: case kOptMasked16: {
                uint16_t mask = 0;
                const uint16_t value = ParseBitPattern16(mask);
                if (kind == kOptMasked8) {
                    *static_cast<uint8_t*>(it.target) = static_cast<uint8_t>(value);
                    *reinterpret_cast<uint8_t*>(it.aux) = static_cast<uint8_t>(mask);
                } else {
                    *static_cast<uint16_t*>(it.target) = value;
                    *reinterpret_cast<uint16_t*>(it.aux) = mask;
                }
                break;
            }
            case kOptMasked32: {
                uint32_t mask = 0;
                *static_cast<uint32_t*>(it.target) = ParseMaskedValue(mask);
                *AuxWords(it) = mask;
                break;
            }
            case kOptMasked64:
                ParseMaskedValue64(static_cast<uint32_t*>(it.target), AuxWords(it));
                break;
            case kOptHex64:
                // The high word goes to aux and the low word to target, the order in which
                // NumberText prints them. The floating kind below is the other way round.
                ParseHex64(AuxWords(it), *static_cast<uint32_t*>(it.target));
                break;
            case kOptDouble: {
                double d = 0;
                ScanFloat(d);
                // Both halves are written only after a good scan, so they always belong to the
                // same number. 1.0 has the bits 3FF0000000000000, which puts 3FF00000 in target
                // and 0 in aux.
                if (ErrorFlag() == 0) {
                    uint64_t bits = 0;
                    std::memcpy(&bits, &d, sizeof bits);
                    *AuxWords(it) = static_cast<uint32_t>(bits);
                    *static_cast<uint32_t*>(it.target) = static_cast<uint32_t>(bits >> 32);
                }
                break;
            }
            default:
                break;
            }
        }
        // Moves both search positions past this entry, so that a repeated keyword finds the next
        // one in the table. With the index at 0, a value in item 1 moves it to 2, and a value in
        // item 0 moves it to 1.
        if (kind == kOptNumberAdvance) {
            OptionEngineState& e = Engine();
            e.OptionItemIndex = static_cast<uint16_t>(e.OptionItemIndex + (i > e.OptionItemIndex ? 2 : 1));
            e.OptionParseIndex = e.OptionItemIndex;
        }
    } else if (IsCallbackKind(kind) && it.callback) {
        // A callback that refuses without setting an error still counts as a failure; an error it
        // did set is kept, because it says more.
        if (it.callback(window, it.controlId, kOptApply, it.aux) == 0 && ErrorFlag() == 0) ErrorFlag() = 1;
    } else {
        ErrorFlag() = 1;
    }
    // Runs only after a good value, so a refused one does not switch on the item before it.
    if (ErrorFlag() == 0 && it.Has(kOptReapply) && i > 0 && i < count) Reapply(window, items[i - 1]);
}

// For the 16 and 32-bit hex kinds aux is the number of digits to show, not an address. It is a
// minimum: 123 with aux 2 still prints as 123.
std::string NumberText(const OptionItem& it) {
    const uint16_t kind = it.Kind();
    const uint32_t v = ReadVar(it, WidthOf(kind));
    switch (kind) {
    case kOptNumber8: return FormatToString("%02X", v);
    case kOptNumber16: return FormatToString(it.aux == 2 ? "%02X" : "%04X", v);
    case kOptNumber32: return FormatToString(it.aux == 2 ? "%02X" : it.aux == 4 ? "%04X" : "%08X", v);
    case kOptNumberAdvance: return FormatToString("%08X", v);
    case kOptHex64: return FormatToString("%08X%08X", *AuxWords(it), v);
    case kOptDecimal8: case kOptDecimal16: return FormatToString("%d", v);
    default: return FormatToString("%ld", v);
    }
}

std::string ValueText(const OptionItem& it) {
    switch (it.Kind()) {
    case kOptMasked8:
        return MaskedValueText(*static_cast<uint8_t*>(it.target), *reinterpret_cast<uint8_t*>(it.aux), 4);
    case kOptMasked16:
        return MaskedValueText(*static_cast<uint16_t*>(it.target), *reinterpret_cast<uint16_t*>(it.aux), 4);
    case kOptMasked32:
        return MaskedValueText(*static_cast<uint32_t*>(it.target), *AuxWords(it), 8);
    case kOptMasked64: {
        const uint32_t* v = static_cast<uint32_t*>(it.target);
        const uint32_t* m = AuxWords(it);
        // Word 1 is the high half, so it is printed first.
        return MaskedValueText(v[1], m[1], 8) + MaskedValueText(v[0], m[0], 8);
    }
    case kOptDouble: {
        // Joins the halves in the order ReadItemValue split them: target high, aux low.
        const uint64_t bits = (static_cast<uint64_t>(*static_cast<uint32_t*>(it.target)) << 32) | *AuxWords(it);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return FormatDouble(d, 8);
    }
    default:
        return std::string(it.prefix ? it.prefix : "") + NumberText(it);
    }
}

}  // namespace

// True while the item behind a "!" is applied. ParseOptionItems sets the state back after each
// item, so the answer is of use only inside a callback it makes.
bool OptionNegated() { return Engine().Negation == 0; }

// Returns 0 on a match and 1 otherwise, and moves ScanPointer only on a match, so callers can try
// keyword after keyword at one place. Only the text is raised to upper case, so table keywords
// must be written in capitals.
int MatchOptionKeyword(const char* keyword) {
    // Without this test an empty keyword would match at any delimiter, and k[-1] below would lie
    // before the string.
    if (keyword == nullptr || *keyword == 0) return 1;
    auto& in = Interp();
    const char* p = in.ScanPointer;
    if (*p == ',') ++p;
    const char* k = keyword;
    for (; *k; ++k, ++p)
        if (std::toupper(static_cast<unsigned char>(*p)) != static_cast<unsigned char>(*k)) return 1;
    const auto c = static_cast<unsigned char>(*p);
    // The word has to end here, so "1M" does not match "1MX" and the table order of similar
    // keywords does not matter. The delimiter itself is left unread.
    if (c == 0 || c <= 32 || c == ',' || c == '=') {
        in.ScanPointer = p;
        return 0;
    }
    // A colon ends only keywords whose last letter is P, and it is consumed, so scanning goes on
    // directly with the value.
    if (c == ':' && k[-1] == 'P') {
        in.ScanPointer = p + 1;
        return 0;
    }
    return 1;
}

// Returns 0 on failure, otherwise 1 or the result of the OK item's callback. With the ROM table,
// "1000 2000 1M" puts the two bare numbers into start and length in table order, and then the
// keyword stores index 1 as the size.
int ParseOptionItems(int count, OptionItem* items) {
    OptionEngineState& e = Engine();
    auto& in = Interp();
    // This state is shared by all tables, so a callback that parses items itself would reset the
    // position of the outer parse.
    e.OptionParseIndex = 0;
    e.OptionItemIndex = 0;
    e.Negation = 1;
    ErrorFlag() = 0;
    for (;;) {
        SkipBlanks();
        if (*in.ScanPointer == 0) break;
        if (*in.ScanPointer == ',') {
            ++in.ScanPointer;
            int next = 0;
            // Searches on from the current position. With markers at 3 and 6, successive commas
            // move the index to 4, then 7, and then back to 0 because no marker is left.
            for (int k = e.OptionItemIndex; k < count; ++k) {
                if (IsGroupStart(items[k])) {
                    next = k + 1;
                    break;
                }
            }
            e.OptionItemIndex = static_cast<uint16_t>(next);
            continue;
        }
        int found = -1;
        // Keywords before the current position are not found, which lets groups reuse the same
        // words.
        for (int k = e.OptionItemIndex; k < count && found < 0; ++k)
            if (items[k].keyword && MatchOptionKeyword(items[k].keyword) == 0) found = k;
        int valueItem = -1;
        if (found >= 0) {
            OptionItem& it = items[found];
            const uint16_t kind = it.Kind();
            const bool negated = e.Negation == 0;
            bool done = false;
            // A value item without extra flags reads the number behind its own keyword; one with
            // flags goes on to the kOptNextValue test below.
            if (IsValueKind(kind) && (it.type & ~kOptKindMask) == 0) {
                valueItem = found;
                done = true;
            } else if (IsFlagKind(kind)) {
                SetFlagBits(it, !negated);
            } else if (IsRadioKind(kind) || IsListKind(kind)) {
                // A "!" does not change which choice is stored; it only keeps a following value
                // from being read.
                WriteVar(it, WidthOf(kind), static_cast<uint32_t>(it.aux));
            } else if (IsCheckOffKind(kind)) {
                // aux is the "off" value, so only the negated word stores it. The plain word
                // leaves the variable alone.
                if (negated) WriteVar(it, WidthOf(kind), static_cast<uint32_t>(it.aux));
            } else if (IsCallbackKind(kind) && it.callback) {
                // The null window tells the callback that it serves a command and has no controls
                // to read.
                const uint16_t r = it.callback(nullptr, it.controlId, kOptApply, it.aux);
                // Ends the parse without a message, so a callback returning 0 must have reported
                // the reason itself.
                if (r == 0) return 0;
                if (r == kOptResultTakeValue) valueItem = found + 1;
                done = true;
            }
            if (!done && it.Has(kOptNextValue) && !negated) valueItem = found + 1;
            // The keyword calls for a value, but the table has no item behind it to take one.
            if (valueItem >= count) ErrorFlag() = 1;
        } else if (*in.ScanPointer == '!') {
            ++in.ScanPointer;
            e.Negation = 0;
            // Skips the reset at the end of the loop, so the negation reaches the next item and no
            // further.
            continue;
        } else {
            for (int k = e.OptionParseIndex; k < count && valueItem < 0; ++k) {
                const OptionItem& it = items[k];
                // Bare values take the items without a keyword, each starting behind the last one
                // used. A group marker also ends the search, so a value does not slip into the
                // next group.
                if (IsGroupStart(it) || (!it.keyword && (IsValueKind(it.Kind()) || IsCallbackKind(it.Kind()))))
                    valueItem = k;
            }
            if (valueItem < 0)
                ErrorFlag() = 1;
            else
                e.OptionParseIndex = static_cast<uint16_t>(valueItem + 1);
        }
        if (valueItem >= 0 && valueItem < count && ErrorFlag() == 0) ReadItemValue(nullptr, valueItem, count, items);
        e.Negation = 1;
        if (ErrorFlag()) {
            ReportError(msg::kBadData);
            return 0;
        }
    }
    for (int k = 0; k < count; ++k) {
        // Called once after the whole text has been accepted, which makes it the place to act on
        // the complete set of options.
        if (items[k].controlId == kOptOkControl && items[k].callback)
            return items[k].callback(nullptr, kOptOkControl, kOptApply, items[k].aux);
    }
    return 1;
}

int RunOptionDialog(int dialogId, int helpContext, int count, OptionItem* items) {
    // Leftovers of an earlier failure would otherwise be taken for an error of this dialog.
    ErrorFlag() = 0;
    PreparedText().clear();
    const auto& run = S().optionDialog.run;
    if (!run) return 0;
    const OptionDialogRequest request{dialogId, helpContext, count, items};
    return RunOnGuiStack([&] { return run(request); });
}

// A nonzero reload refreshes the values but adds no list entries, since the lists already hold
// them. Callbacks still get their initialising call.
int LoadOptionControls(OptionDialogPort& dialog, int reload, int count, OptionItem* items) {
    // A callback may ask for the loading to start over once its own state
    // changed; a table that keeps asking is not followed for ever.
    int restarts = 0;
    for (int i = 0; i < count; ++i) {
        OptionItem& it = items[i];
        const uint16_t kind = it.Kind();
        const uint16_t id = it.controlId;
        // Items without a control serve the command form only.
        if (id == 0 && !IsCallbackKind(kind)) continue;
        if (IsValueKind(kind)) {
            dialog.SetControlText(id, ValueText(it));
        } else if (IsFlagKind(kind)) {
            dialog.SetChecked(id, (ReadVar(it, WidthOf(kind)) & it.aux) != 0);
            // Must come after SetChecked, because the followers take their state from the control
            // and not from the variable.
            EnableOptionFollowers(dialog, i, count, items);
        } else if (IsRadioKind(kind)) {
            const bool on = ReadVar(it, WidthOf(kind)) == static_cast<uint32_t>(it.aux);
            dialog.SetChecked(id, on);
            // Only the selected button sets its followers; an unselected one leaves its own as
            // they are.
            if (on) EnableOptionFollowers(dialog, i, count, items);
        } else if (IsCheckOffKind(kind)) {
            // Checked means that the variable holds anything other than the "off" value in aux.
            dialog.SetChecked(id, ReadVar(it, WidthOf(kind)) != static_cast<uint32_t>(it.aux));
            EnableOptionFollowers(dialog, i, count, items);
        } else if (IsListKind(kind)) {
            if (reload == 0) dialog.AddListEntry(id, it.prefix);
            if (ReadVar(it, WidthOf(kind)) == static_cast<uint32_t>(it.aux)) dialog.SelectListEntry(id, it.prefix);
        } else if (kind == kOptFixedText) {
            dialog.SetControlText(id, it.target ? static_cast<const char*>(it.target) : "");
        } else if (IsCallbackKind(kind) && it.callback) {
            const uint16_t r = it.callback(&dialog, id, kOptInitControl, it.aux);
            if (r == kOptResultEnableFollowers) EnableOptionFollowers(dialog, i, count, items);
            // Setting i to -1 makes the loop resume at item 0. Seven restarts are allowed; at the
            // eighth request loading simply carries on.
            if (r == 0 && ++restarts < 8) {
                i = -1;
                continue;
            }
        }
        // Comes after the item's own branch, so nothing its callback did can leave a disabled
        // control usable.
        if (it.Has(kOptDisabled) && id != 0) dialog.EnableControl(id, false);
    }
    return 1;
}

// Returns 1 when everything was stored and 0 when a field or callback refused. Fields that were
// accepted keep their new values even then.
int StoreOptionControls(OptionDialogPort& dialog, uint16_t button, int count, OptionItem* items) {
    auto& in = Interp();
    for (int i = 0; i < count; ++i) {
        OptionItem& it = items[i];
        const uint16_t kind = it.Kind();
        const uint16_t id = it.controlId;
        if (id == 0 && !IsCallbackKind(kind)) continue;
        if (IsValueKind(kind)) {
            const std::string text = dialog.ControlText(id).substr(0, 31);
            // The scanner reads only at ScanPointer, so it is lent to the local text and put back
            // afterwards; left there, it would point into a destroyed string.
            const char* saved = in.ScanPointer;
            in.ScanPointer = text.c_str();
            // Every field is read even after a refused one; the first
            // refusal is the one reported.
            const uint16_t earlier = ErrorFlag();
            ErrorFlag() = 0;
            ReadItemValue(&dialog, i, count, items);
            if (earlier != 0) ErrorFlag() = earlier;
            in.ScanPointer = saved;
        } else if (IsFlagKind(kind)) {
            SetFlagBits(it, dialog.Checked(id));
        } else if (IsCheckOffKind(kind)) {
            if (!dialog.Checked(id)) {
                WriteVar(it, WidthOf(kind), static_cast<uint32_t>(it.aux));
                // Skips the item behind an unchecked box as well, so its text is not read after
                // the "off" value has been stored.
                ++i;
            }
        } else if (IsRadioKind(kind)) {
            // Unchecked buttons write nothing, so the one checked button of a group decides the
            // value.
            if (dialog.Checked(id)) WriteVar(it, WidthOf(kind), static_cast<uint32_t>(it.aux));
        } else if (IsListKind(kind)) {
            if (dialog.ListSelection(id) == it.prefix) WriteVar(it, WidthOf(kind), static_cast<uint32_t>(it.aux));
        } else if (IsCallbackKind(kind) && it.callback) {
            // No callback runs once a field has been refused, so an OK callback placed last never
            // acts on a half-read record. The OK item also needs the OK button itself to have been
            // pressed.
            if (id == 0 || ErrorFlag() != 0 || (id == kOptOkControl && button != kOptOkControl)) continue;
            if (it.callback(&dialog, id, kOptApply, it.aux) == 0) {
                ErrorFlag() = 0;
                return 0;
            }
        }
    }
    if (ErrorFlag() != 0 && PreparedText().empty()) {
        SetPreparedText(MessageString(ErrorFlag()));
        ReportErrorClass(kPreparedCode, ErrClassString);
        ErrorFlag() = 0;
        return 0;
    }
    return 1;
}

// Followers are the unbroken run of flagged items behind the gate; the first item without the flag
// ends it. Inserting an unflagged item into such a run cuts off the rest.
void EnableOptionFollowers(OptionDialogPort& dialog, int index, int count, OptionItem* items) {
    if (index < 0 || index >= count) return;
    const OptionItem& gate = items[index];
    bool state = dialog.Checked(gate.controlId);
    int first = index + 1;
    if (gate.Has(kOptInvertedGate)) {
        state = !state;
        // An inverted radio gate leaves the item directly behind it alone and starts with the one
        // after.
        if (IsRadioKind(gate.Kind())) first = index + 2;
    }
    for (int k = first; k < count && items[k].Has(kOptFollower); ++k) {
        const OptionItem& it = items[k];
        const uint16_t id = it.controlId;
        if (id == 0) continue;
        // A check-off item at its "off" value is enabled and the walk goes on past it, without the
        // inner gate test below.
        if (state && IsCheckOffKind(it.Kind()) && it.Has(kOptNextValue) &&
            ReadVar(it, WidthOf(it.Kind())) == static_cast<uint32_t>(it.aux)) {
            dialog.EnableControl(id, true);
            continue;
        }
        if (it.Has(kOptDisabled)) {
            dialog.EnableControl(id, false);
            continue;
        }
        dialog.EnableControl(id, state);
        // An unchecked inner gate keeps what lies behind it from being enabled along with the
        // outer one. When the outer gate is off the walk does not stop here, so the whole run is
        // disabled.
        if (state && it.Has(kOptGate) && !dialog.Checked(id)) break;
    }
}

void OptionDialogCommand(OptionDialogPort& dialog, uint16_t controlId, int notification, int count,
                         OptionItem* items) {
    if (notification != 0 && notification != 1 && notification != 3) return;
    int i = 0;
    while (i < count && items[i].controlId != controlId) ++i;
    // Control 0 marks items that exist only for commands, so it never counts as a hit.
    if (i == count || controlId == 0) return;
    OptionItem& it = items[i];
    const uint16_t kind = it.Kind();
    // A zero from the callback means that its data changed, as when another ROM area was read, so
    // all controls are loaded again with their lists kept.
    auto click = [&] {
        if (it.callback && it.callback(&dialog, controlId, kOptControlChanged, it.aux) == 0)
            LoadOptionControls(dialog, 1, count, items);
    };
    if (kind == kOptCallback) {
        click();
    } else if (kind == kOptCallbackAfterStore) {
        // Stores first, so the callback works with what is typed now. Button 0 keeps the OK item's
        // callback from running.
        StoreOptionControls(dialog, 0, count, items);
        click();
    } else if (IsCheckOffKind(kind)) {
        // Updates the variable at once instead of waiting for the store, so the follower check
        // below compares against the current state.
        WriteVar(it, WidthOf(kind), dialog.Checked(controlId) ? 0u : static_cast<uint32_t>(it.aux));
    } else if (kind == kOptListCallback) {
        if (notification == 1) click();
    }
    // Done last, because a reload started by the callback may have changed the check this gate is
    // read from.
    if (it.Has(kOptGate) || it.Has(kOptInvertedGate)) EnableOptionFollowers(dialog, i, count, items);
}

}  // namespace orv
