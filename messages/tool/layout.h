// One language instance of the message-table resource (MESSAGE_RESOURCE_DATA), little-endian:
//   NumberOfBlocks (4), then per block LowId, HighId (inclusive), OffsetToEntries (4 each),
//   then the entries of all blocks in id order: Length (2), Flags (2) = 1 for UTF-16LE, the
//   text with its CR LF, and one or two NUL units that pad Length to a multiple of 4.
// Offsets count from the start of the instance's data.
#pragma once

#include "tables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace catalog {

constexpr uint16_t kUnicodeFlag = 0x0001;   // MESSAGE_RESOURCE_UNICODE

// Length of the entry of a text of `units` UTF-16 units (CR LF included): the 4 header bytes,
// the text and at least one NUL unit, rounded up to a multiple of 4.
constexpr size_t entryLength(size_t units) { return (4 + 2 * (units + 1) + 3) & ~size_t{3}; }

// Builds one instance. `ids` ascend; texts[i] is the text of ids[i] without its CR LF, which
// this appends. The blocks are the maximal runs of `ids`, so every instance built from the same
// id list has the same blocks.
std::vector<uint8_t> buildInstance(const std::vector<uint32_t>& ids, const std::vector<std::u16string>& texts);

struct Block {
    uint32_t low;
    uint32_t high;
    uint32_t offsetToEntries;
};

enum class Lookup { found, noEntry, malformed };

// Reads an instance as a message-table reader does: the first block whose HighId is at least
// `id` decides; within it, entries are stepped over by their own Length. Bounds are checked
// against `size`, so malformed data gives Lookup::malformed, never a read outside it.
// On found, `text` holds the text up to its first NUL unit (CR LF included).
Lookup lookupText(const uint8_t* data, size_t size, uint32_t id, std::u16string& text);

// The block array of an instance; false when it does not fit in `size`.
bool readBlocks(const uint8_t* data, size_t size, std::vector<Block>& blocks);

}  // namespace catalog
