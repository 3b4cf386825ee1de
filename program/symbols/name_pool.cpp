/*
 * Stores length-prefixed records one after another in pages and hands out handles that encode page
 * and offset. PoolFill counts the used bytes of the newest page alone, so PoolStore writes there
 * and PoolAppend first moves a record that cannot grow where it lies. Readers go from PoolAddress
 * to PoolRecordData, which decodes the prefix. Short plain names bypass the pool: TextToNameHandle
 * packs them into the handle, and NameHandleToText tells the two forms apart by the top four bits.
 */
#include "program/symbols/name_pool.h"

#include <algorithm>
#include <cstring>

#include "program/symbols/symbol_store.h"

namespace orv {

namespace {

// Opens a new pool page when the request does not fit in the newest one.
bool PoolMakeRoom(uint32_t length) {
    SymbolState& st = Symbols();
    // The 2 leaves room for the longer prefix even when one byte will do, so the caller need not
    // choose the prefix before asking for room.
    if (st.PoolFill + length + 2 < kPageSize) return true;
    if (PoolPageAdd().empty()) return false;
    // PoolPageAdd marks its page as full; this one is meant for records, so filling starts at its
    // beginning.
    st.PoolFill = 0;
    return true;
}

uint32_t NewestPage() { return static_cast<uint32_t>(Symbols().PoolPages.size() - 1); }

void WritePrefix(StorePage& page, uint32_t at, uint32_t length, bool twoBytes) {
    // The top bit of the first byte tells the two forms apart. A length of 300 (0x12C) is written
    // as 0x81 0x2C, while 100 is the single byte 0x64.
    if (twoBytes) {
        page.at(at) = static_cast<uint8_t>(0x80 | (length >> 8));
        page.at(at + 1) = static_cast<uint8_t>(length & 0xFF);
    } else {
        page.at(at) = static_cast<uint8_t>(length);
    }
}

}  // namespace

PoolHandle PoolStore(uint32_t length, const uint8_t* data) {
    SymbolState& st = Symbols();
    // A record never crosses a page; one longer than a page is refused here
    // instead of overrunning a fresh page.
    if (length > kLargestPoolRecord) return 0;
    if (!PoolMakeRoom(length)) return 0;
    StorePage& page = *st.PoolPages.back();
    const uint32_t start = st.PoolFill;
    st.PoolFill += length;
    if (data != nullptr) {
        // From 128 on, a one-byte length would set the top bit and be read as a two-byte prefix.
        const bool twoBytes = length >= 128;
        WritePrefix(page, start, length, twoBytes);
        const uint32_t prefix = twoBytes ? 2 : 1;
        st.PoolFill += prefix;
        if (length) std::memcpy(page.data() + start + prefix, data, length);
    }
    return NewestPage() << 16 | start;
}

std::span<uint8_t> PoolPageAdd() {
    SymbolState& st = Symbols();
    if (st.PoolPages.size() >= st.PoolMaxPages || !ChargeBlockSpace(kPageSize)) return {};
    // Areas owns the page and PoolPages keeps a plain pointer to it, so the page must stay in
    // Areas as long as handles to it are used.
    st.Areas.push_back(std::make_unique<StorePage>(kPageSize));
    st.PoolPages.push_back(st.Areas.back().get());
    st.PoolFill = kPageSize;
    return std::span<uint8_t>(*st.PoolPages.back());
}

PoolHandle PoolStore(std::string_view bytes) {
    return PoolStore(static_cast<uint32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()));
}

PoolHandle PoolAppend(PoolHandle handle, uint32_t length, const uint8_t* data) {
    if (handle == 0) return PoolStore(length, data);
    SymbolState& st = Symbols();
    std::span<uint8_t> at = PoolAddress(handle);
    // A one-byte prefix has no room for a larger length without shifting the data behind it, so
    // such a record is refused.
    if (at.size() < 2 || (at[0] & 0x80) == 0) return 0;
    const uint32_t old = (static_cast<uint32_t>(at[0] & 0x7F) << 8) | at[1];
    // The grown record must fit in one page even after a move, and this is checked before a page
    // is charged.
    if (old + length + 2 > kPageSize) return 0;
    const uint32_t page = handle >> 16;
    const uint32_t offset = handle & 0xFFFF;
    // Growing in place needs the record to be the last one written in the newest page; otherwise
    // the new bytes would overwrite its successor.
    const bool atEnd = page == NewestPage() && offset + 2 + old == st.PoolFill;
    if (!(atEnd && st.PoolFill + length + 2 < kPageSize)) {
        // Move the whole record to the start of a fresh page; the old copy
        // is abandoned.
        if (st.PoolPages.size() >= st.PoolMaxPages || !ChargeBlockSpace(kPageSize)) return 0;
        st.Areas.push_back(std::make_unique<StorePage>(kPageSize));
        StorePage& from = *st.PoolPages.at(page);
        StorePage& to = *st.Areas.back();
        const uint32_t total = old + 2;
        for (uint32_t done = 0; done < total; done += 1024) {
            const uint32_t piece = std::min<uint32_t>(1024, total - done);
            std::memcpy(to.data() + done, from.data() + offset + done, piece);
        }
        st.PoolPages.push_back(&to);
        st.PoolFill = total;
        handle = NewestPage() << 16;
    }
    const uint32_t recordStart = handle & 0xFFFF;
    // Whether it stayed or moved, the record now ends at PoolFill in the newest page.
    StorePage& dest = *st.PoolPages.back();
    st.PoolFill += length;
    if (data != nullptr) {
        const uint32_t total = old + length;
        WritePrefix(dest, recordStart, total, true);
        if (length) std::memcpy(dest.data() + recordStart + 2 + old, data, length);
    }
    return handle;
}

PoolHandle PoolStoreLong(uint32_t length, const uint8_t* data) {
    if (length > 0xFFFF) return 0;
    PoolHandle handle = 0;
    uint32_t done = 0;
    // The body runs once even for length 0, which stores an empty record. A length of 5000 goes in
    // as 2048, 2048 and 904; a first piece of 2048 has the two-byte prefix that PoolAppend needs.
    do {
        const uint32_t piece = std::min<uint32_t>(length - done, 2048);
        handle = PoolAppend(handle, piece, data ? data + done : nullptr);
        if (handle == 0) return 0;
        done += piece;
    } while (done < length);
    return handle;
}

std::span<uint8_t> PoolAddress(PoolHandle handle) {
    SymbolState& st = Symbols();
    const uint32_t page = handle >> 16;
    const uint32_t offset = handle & 0xFFFF;
    if (page >= st.PoolPages.size() || offset >= kPageSize) return {};
    return std::span<uint8_t>(*st.PoolPages[page]).subspan(offset);
}

std::span<uint8_t> PoolRecordData(std::span<uint8_t> at, uint32_t& length) {
    length = 0;
    if (at.empty()) return {};
    uint32_t prefix = 1;
    if (at[0] & 0x80) {
        if (at.size() < 2) return {};
        length = (static_cast<uint32_t>(at[0] & 0x7F) << 8) | at[1];
        prefix = 2;
    } else {
        length = at[0];
    }
    // The stored length may reach past the page end, so the span is cut while length keeps the
    // stored value.
    const size_t avail = at.size() - prefix;
    return at.subspan(prefix, std::min<size_t>(length, avail));
}

std::span<uint8_t> PoolRecord(PoolHandle handle) {
    if (handle == 0) return {};
    uint32_t length = 0;
    return PoolRecordData(PoolAddress(handle), length);
}

uint32_t PoolText(PoolHandle handle, std::string& out) {
    uint32_t length = 0;
    std::span<uint8_t> data = handle ? PoolRecordData(PoolAddress(handle), length) : std::span<uint8_t>{};
    out.assign(data.begin(), data.end());
    return length;
}

NameHandle TextToNameHandle(std::string_view text) {
    // Only plain single-byte names are packed: a packed first byte of 0x80
    // or more would read back as an underscore name.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<uint8_t>(c) < 0x80 && c != 0; });
    // The top bit stands for the underscore, which leaves four bytes for the rest: "_abc" becomes
    // 0xE1626300, and "_" alone is 0x80000000.
    if (ascii && !text.empty() && text[0] == '_' && text.size() <= 5) {
        uint32_t h = 0x80000000u;
        int shift = 24;
        for (size_t i = 1; i < text.size(); ++i, shift -= 8) h |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << shift;
        return h;
    }
    // A first byte of 0x10 or more keeps the top four bits from being zero, which would mark a
    // pool handle. "main" becomes 0x6D61696E; shorter names end in zero bytes.
    if (ascii && text.size() >= 1 && text.size() <= 4 && static_cast<uint8_t>(text[0]) >= 0x10) {
        uint32_t h = 0;
        int shift = 24;
        for (char c : text) {
            h |= static_cast<uint32_t>(static_cast<uint8_t>(c)) << shift;
            shift -= 8;
        }
        return h;
    }
    std::string withZero(text);
    withZero.push_back('\0');
    return PoolStore(withZero);
}

std::string NameHandleToText(NameHandle handle) {
    std::string text;
    if (IsPoolName(handle)) {
        PoolText(handle, text);
        const size_t zero = text.find('\0');
        if (zero != std::string::npos) text.resize(zero);
        return text;
    }
    uint32_t first;
    if (handle & 0x80000000u) {
        text.push_back('_');
        first = (handle >> 24) & 0x7F;
    } else {
        first = handle >> 24;
    }
    // No first character is left when the name was a lone underscore.
    if (first == 0) return text;
    text.push_back(static_cast<char>(first));
    for (int shift = 16; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((handle >> shift) & 0xFF);
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

}  // namespace orv
