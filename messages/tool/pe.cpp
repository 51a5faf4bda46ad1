/*
 * Finds the message tables in a PE image or a COFF object and can overwrite their code page in
 * place. The resource section is located first, through the data directory of an image or by
 * section name in an object; then the resource tree is walked through its levels of type, name and
 * language down to the data entries. Positions are handed on as offsets into the caller's bytes,
 * so they hold only while those bytes keep their layout. Reads are unchecked by themselves, so a
 * bounds test has to come before them.
 */
#include "pe.h"

#include <cstring>

namespace catalog {

namespace {

bool fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

// u16 and u32 do not test the offset; call `fits` for the range first. `fits` compares the offset
// before it subtracts, so a huge offset cannot wrap round and pass.
struct Reader {
    const std::vector<uint8_t>& file;
    bool fits(size_t offset, size_t length) const { return offset <= file.size() && length <= file.size() - offset; }
    uint32_t u16(size_t offset) const { return static_cast<uint32_t>(file[offset] | (file[offset + 1] << 8)); }
    uint32_t u32(size_t offset) const { return u16(offset) | (u16(offset + 2) << 16); }
};

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// Where the resource section lies and how OffsetToData in its data entries is to be mapped.
struct ResourceSection {
    size_t fileOffset;        // file offset of the root directory
    size_t length;            // bytes of the section present in the file
    bool image;               // OffsetToData is an RVA (image) or a section offset (object)
    std::vector<Section> sections;
};

// Section headers are 40 bytes each. Entries are appended to `sections` and, when it is given, to
// `names`, so the same index serves both.
bool readSections(const Reader& r, size_t table, uint32_t count, std::vector<Section>& sections,
                  std::vector<std::string>* names) {
    if (!r.fits(table, 40 * size_t{count})) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t s = table + 40 * size_t{i};
        sections.push_back({r.u32(s + 12), r.u32(s + 8), r.u32(s + 16), r.u32(s + 20)});
        if (names != nullptr) {
            // A section name of 8 characters has no terminator in the file; the ninth byte
            // supplies it.
            char name[9] = {};
            std::memcpy(name, &r.file[s], 8);
            names->push_back(name);
        }
    }
    return true;
}

bool locateResources(const Reader& r, ResourceSection& out, std::string& error) {
    // 20 bytes is the size of a COFF file header, which covers the reads at fixed offsets in the
    // object branch.
    if (!r.fits(0, 20)) {
        error = "file too short for a PE image or a COFF object";
        return false;
    }
    if (r.file[0] == 'M' && r.file[1] == 'Z') {
        if (!r.fits(0x3C, 4)) return fail(error, "truncated DOS header");
        const size_t pe = r.u32(0x3C);
        if (!r.fits(pe, 24) || std::memcmp(&r.file[pe], "PE\0\0", 4) != 0) return fail(error, "no PE signature");
        const size_t coff = pe + 4;
        const uint32_t sectionCount = r.u16(coff + 2);
        const uint32_t optionalSize = r.u16(coff + 16);
        const size_t optional = coff + 20;
        if (!r.fits(optional, optionalSize) || optionalSize < 2) return fail(error, "truncated optional header");
        const uint32_t magic = r.u16(optional);
        // The data directories start at 112 in a PE32+ header and at 96 in a PE32 one. An unknown
        // magic adds 0, which the next line recognises.
        const size_t directories = optional + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
        if (directories == optional) return fail(error, "unknown optional header magic");
        // The resource directory is entry 2 of 8-byte entries: 112 + 16 = 128 bytes into a PE32+
        // optional header. An optional header that ends earlier has none.
        const size_t resourceDirectory = directories + 2 * 8;
        if (resourceDirectory + 8 > optional + optionalSize) return fail(error, "no resource directory");
        const uint32_t rva = r.u32(resourceDirectory);
        if (rva == 0) return fail(error, "the image has no resources");
        if (!readSections(r, optional + optionalSize, sectionCount, out.sections, nullptr))
            return fail(error, "truncated section table");
        for (const Section& s : out.sections)
            if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize) {
                // For a section at address 0x5000 with its data at file offset 0x3000, the RVA
                // 0x5010 gives 0x3010. The raw size bounds the match because only those bytes are
                // in the file.
                out.fileOffset = s.rawOffset + (rva - s.virtualAddress);
                out.length = s.rawSize - (rva - s.virtualAddress);
                out.image = true;
                if (!r.fits(out.fileOffset, out.length)) return fail(error, "resource section outside the file");
                return true;
            }
        return fail(error, "the resource directory lies in no section");
    }
    // A COFF object: machine, section count, ..., optional header size (0 for objects).
    const uint32_t sectionCount = r.u16(2);
    const uint32_t optionalSize = r.u16(16);
    std::vector<std::string> names;
    if (!readSections(r, 20 + size_t{optionalSize}, sectionCount, out.sections, &names))
        return fail(error, "neither a PE image nor a COFF object");
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == ".rsrc") {
            out.fileOffset = out.sections[i].rawOffset;
            out.length = out.sections[i].rawSize;
            out.image = false;
            if (!r.fits(out.fileOffset, out.length)) return fail(error, ".rsrc section outside the file");
            return true;
        }
    return fail(error, "the object has no .rsrc section");
}

// A directory's entries: integer ids only (string names are flagged by the high bit of Name).
struct DirectoryEntry {
    uint32_t id;
    bool named;
    bool subdirectory;
    uint32_t offset;   // from the start of the resource section
};

bool readDirectory(const Reader& r, const ResourceSection& rs, uint32_t offset, std::vector<DirectoryEntry>& out) {
    out.clear();
    if (offset > rs.length || rs.length - offset < 16) return false;
    const size_t at = rs.fileOffset + offset;
    // Named entries and those with ids are counted separately but stand in one array, so the sum
    // is the number to read.
    const size_t count = size_t{r.u16(at + 12)} + r.u16(at + 14);
    // The 16 header bytes were checked above, so the subtraction cannot wrap.
    if (count > (rs.length - offset - 16) / 8) return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = at + 16 + 8 * i;
        const uint32_t name = r.u32(e);
        const uint32_t data = r.u32(e + 4);
        // The high bits are flags and are stripped from both values: data of 0x80000030 is a
        // subdirectory at offset 0x30.
        out.push_back({name & 0x7FFFFFFF, (name & 0x80000000u) != 0, (data & 0x80000000u) != 0, data & 0x7FFFFFFF});
    }
    return true;
}

bool mapData(const Reader& r, const ResourceSection& rs, uint32_t offsetToData, uint32_t size, size_t& fileOffset) {
    if (!rs.image) {
        if (offsetToData > rs.length || rs.length - offsetToData < size) return false;
        fileOffset = rs.fileOffset + offsetToData;
        return true;
    }
    // In an image the data may lie in another section than the directory, so the whole section
    // table is searched. The data must also end within the raw bytes of the section it starts in.
    for (const Section& s : rs.sections)
        if (offsetToData >= s.virtualAddress && offsetToData - s.virtualAddress < s.rawSize) {
            fileOffset = s.rawOffset + (offsetToData - s.virtualAddress);
            return r.fits(fileOffset, size) && size <= s.rawSize - (offsetToData - s.virtualAddress);
        }
    return false;
}

}  // namespace

// On false, `tables` may still hold those found before the fault, so the result has to be tested
// first. The walk goes down a fixed three levels, so a directory that points back to itself cannot
// make it endless.
bool findMessageTables(const std::vector<uint8_t>& file, std::vector<MessageTable>& tables, std::string& error) {
    tables.clear();
    const Reader r{file};
    ResourceSection rs{};
    if (!locateResources(r, rs, error)) return false;

    std::vector<DirectoryEntry> types, names, languages;
    if (!readDirectory(r, rs, 0, types)) return fail(error, "malformed root resource directory");
    for (const DirectoryEntry& type : types) {
        if (type.named || type.id != kMessageTableType) continue;
        if (!type.subdirectory || !readDirectory(r, rs, type.offset, names))
            return fail(error, "malformed RT_MESSAGETABLE directory");
        for (const DirectoryEntry& name : names) {
            if (name.named) return fail(error, "a message table with a string name");
            if (!name.subdirectory || !readDirectory(r, rs, name.offset, languages))
                return fail(error, "malformed message-table name directory");
            for (const DirectoryEntry& language : languages) {
                // The third level must be a leaf. Its 16-byte data entry is checked here, which
                // also covers the later write of the code page.
                if (language.named || language.subdirectory || language.id > 0xFFFF ||
                    language.offset > rs.length || rs.length - language.offset < 16)
                    return fail(error, "malformed message-table language entry");
                const size_t entry = rs.fileOffset + language.offset;
                // The data entry holds the data's offset at 0, its size at 4 and its code page at
                // 8. The 0 is the place of dataOffset, which mapData fills in next.
                MessageTable table{name.id, static_cast<uint16_t>(language.id), entry, r.u32(entry + 8), 0,
                                   r.u32(entry + 4)};
                if (!mapData(r, rs, r.u32(entry), table.size, table.dataOffset))
                    return fail(error, "message-table data outside the file");
                tables.push_back(table);
            }
        }
    }
    return true;
}

bool setMessageTableCodePage(std::vector<uint8_t>& file, uint32_t codePage, size_t& patched, std::string& error) {
    std::vector<MessageTable> tables;
    patched = 0;
    // The whole tree is read before a byte is changed, so a malformed file is left as it was.
    if (!findMessageTables(file, tables, error)) return false;
    if (tables.empty()) return fail(error, "the file holds no message table");
    for (const MessageTable& table : tables) {
        // The code page is stored low byte first: 1252 is 0x04E4 and becomes E4 04 00 00. The file
        // does not grow, so the remaining offsets stay right.
        for (size_t k = 0; k < 4; ++k) file[table.entryOffset + 8 + k] = static_cast<uint8_t>(codePage >> (8 * k));
        ++patched;
    }
    return true;
}

}  // namespace catalog
