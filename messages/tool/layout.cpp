/*
 * Writes a message-table instance from ids and texts, and reads one back by id. The writer makes
 * two passes over the texts: the first adds up entry lengths to fill the block array, the second
 * writes the entries, and both must use the same length formula or the offsets go wrong. The
 * reader takes its data as untrusted and tests each offset and length before it follows it.
 */
#include "layout.h"

namespace catalog {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Neither getter knows the size of the data; the caller has to check the bounds first.
uint32_t get16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

}  // namespace

std::vector<uint8_t> buildInstance(const std::vector<uint32_t>& ids, const std::vector<std::u16string>& texts) {
    const std::vector<IdRun> runs = runsOf(ids);
    std::vector<uint8_t> out;
    put32(out, static_cast<uint32_t>(runs.size()));

    // Entries start after the count and the 12-byte blocks: with two runs the first entry lies at
    // 4 + 24 = 28.
    size_t offset = 4 + 12 * runs.size();
    size_t index = 0;
    for (const IdRun& run : runs) {
        put32(out, run.low);
        put32(out, run.high);
        put32(out, static_cast<uint32_t>(offset));
        for (uint32_t id = run.low; id <= run.high; ++id) offset += entryLength(texts[index++].size() + 2);
    }
    for (const std::u16string& text : texts) {
        const size_t length = entryLength(text.size() + 2);
        put16(out, static_cast<uint32_t>(length));
        put16(out, kUnicodeFlag);
        for (char16_t unit : text) put16(out, unit);
        put16(out, u'\r');
        put16(out, u'\n');
        // "OK" is 4 units with its CR LF: the text ends at 12, the entry is 16 long, so two NULs
        // follow. "Yes" ends at 14 and gets one.
        for (size_t pad = 4 + 2 * (text.size() + 2); pad < length; pad += 2) put16(out, 0);
    }
    return out;
}

bool readBlocks(const uint8_t* data, size_t size, std::vector<Block>& blocks) {
    blocks.clear();
    if (size < 4) return false;
    const uint32_t count = get32(data);
    // Dividing the space left, instead of multiplying `count`, keeps a huge count from overflowing
    // the test.
    if (count > (size - 4) / 12) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + 4 + 12 * size_t{i};
        blocks.push_back({get32(p), get32(p + 4), get32(p + 8)});
    }
    return true;
}

Lookup lookupText(const uint8_t* data, size_t size, uint32_t id, std::u16string& text) {
    std::vector<Block> blocks;
    if (!readBlocks(data, size, blocks)) return Lookup::malformed;
    for (const Block& block : blocks) {
        if (block.high < id) continue;
        // The id falls into the gap before this block; this holds because the blocks ascend.
        if (block.low > id) return Lookup::noEntry;
        size_t offset = block.offsetToEntries;
        for (uint32_t step = 0;; ++step) {
            if (offset > size || size - offset < 4) return Lookup::malformed;
            const size_t length = get16(data + offset);
            // A length under 4 cannot hold the header, and a length of 0 would keep the loop on
            // the same entry forever.
            if (length < 4 || length > size - offset) return Lookup::malformed;
            if (step == id - block.low) {
                if ((get16(data + offset + 2) & kUnicodeFlag) == 0) return Lookup::malformed;
                text.clear();
                for (size_t at = offset + 4; at + 2 <= offset + length; at += 2) {
                    const auto unit = static_cast<char16_t>(get16(data + at));
                    if (unit == 0) break;
                    text.push_back(unit);
                }
                return Lookup::found;
            }
            offset += length;
        }
    }
    return Lookup::noEntry;
}

}  // namespace catalog
