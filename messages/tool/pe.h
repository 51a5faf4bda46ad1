// A small reader of the resources in a PE image (the built DLL) or in a COFF object (what
// windres writes and the linker takes in), for the message tables only.
//
// The resource directory is a tree of type, name and language; its leaves are
// IMAGE_RESOURCE_DATA_ENTRY records: OffsetToData, Size, CodePage, Reserved (4 bytes each). In an
// image OffsetToData is an RVA; in an object it is an offset into the .rsrc section that the
// linker relocates. Every read is bounds-checked against the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace catalog {

constexpr uint32_t kMessageTableType = 11;   // RT_MESSAGETABLE
constexpr uint32_t kCatalogCodePage = 1252;

struct MessageTable {
    uint32_t name;          // the resource's integer name
    uint16_t language;      // LANGID
    size_t entryOffset;     // file offset of the IMAGE_RESOURCE_DATA_ENTRY
    uint32_t codePage;
    size_t dataOffset;      // file offset of the MESSAGE_RESOURCE_DATA
    uint32_t size;
};

// Every RT_MESSAGETABLE instance of the file, in directory order. False, with `error` set, when
// the file is neither a PE image nor a COFF object with resources, or its directory is malformed.
bool findMessageTables(const std::vector<uint8_t>& file, std::vector<MessageTable>& tables, std::string& error);

// Writes `codePage` into the data entry of every message-table instance. windres writes 0 there
// whatever its options; the catalog's instances carry 1252. Patching the object before linking
// and patching the linked image both work: the linker copies the entry's CodePage unchanged.
bool setMessageTableCodePage(std::vector<uint8_t>& file, uint32_t codePage, size_t& patched, std::string& error);

}  // namespace catalog
