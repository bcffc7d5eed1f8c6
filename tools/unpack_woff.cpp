// Unpacks a WOFF 1.0 font into the TrueType or OpenType font it wraps, table for table. The application ships its
// fonts unpacked: each start and each font engine otherwise inflates every table of the faces it opens again.
// Anything that is not a well-formed WOFF file fails the build rather than shipping a font that cannot load.
//
// Usage: unpack_woff <font.woff> <font.ttf>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 44;
constexpr size_t kDirectoryEntrySize = 20;

struct Table {
    std::array<char, 4> tag{};
    uint32_t checksum = 0;
    std::vector<unsigned char> data;
};

uint32_t read32(const std::vector<unsigned char>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

uint16_t read16(const std::vector<unsigned char>& bytes, size_t at) {
    return uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

void write32(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void write16(std::vector<unsigned char>& out, uint16_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

int fail(const std::string& message) {
    std::fprintf(stderr, "unpack_woff: %s\n", message.c_str());
    return 1;
}

// The tables of a WOFF file, inflated, or the reason it is not one.
std::optional<std::vector<Table>> unpackTables(const std::vector<unsigned char>& woff, std::string& error) {
    if (woff.size() < kHeaderSize || read32(woff, 0) != 0x774F4646) {  // "wOFF"
        error = "not a WOFF 1.0 file";
        return std::nullopt;
    }
    const uint16_t count = read16(woff, 12);
    if (count == 0 || kHeaderSize + size_t(count) * kDirectoryEntrySize > woff.size()) {
        error = "the table directory does not fit in the file";
        return std::nullopt;
    }
    std::vector<Table> tables;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kHeaderSize + i * kDirectoryEntrySize;
        Table table;
        std::copy_n(woff.begin() + std::ptrdiff_t(entry), 4, table.tag.begin());
        const uint32_t offset = read32(woff, entry + 4);
        const uint32_t packedLength = read32(woff, entry + 8);
        const uint32_t length = read32(woff, entry + 12);
        table.checksum = read32(woff, entry + 16);
        const std::string name(table.tag.begin(), table.tag.end());
        if (size_t(offset) + packedLength > woff.size() || packedLength > length) {
            error = "table " + name + " lies outside the file";
            return std::nullopt;
        }
        const unsigned char* packed = woff.data() + offset;
        if (packedLength == length) {
            table.data.assign(packed, packed + length);
        } else {
            table.data.resize(length);
            uLongf inflated = length;
            if (uncompress(table.data.data(), &inflated, packed, packedLength) != Z_OK || inflated != length) {
                error = "table " + name + " does not inflate to its length";
                return std::nullopt;
            }
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// The font the tables make: the offset table, the table records sorted by tag, then each table on four bytes.
std::vector<unsigned char> sfnt(uint32_t flavor, std::vector<Table> tables) {
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const auto count = uint16_t(tables.size());
    uint16_t selector = 0;
    while ((2u << selector) <= count) {
        ++selector;
    }
    const auto searchRange = uint16_t((1u << selector) * 16);
    std::vector<unsigned char> out;
    write32(out, flavor);
    write16(out, count);
    write16(out, searchRange);
    write16(out, selector);
    write16(out, uint16_t(count * 16 - searchRange));
    uint32_t offset = 12 + 16 * uint32_t(count);
    for (const Table& table : tables) {
        out.insert(out.end(), table.tag.begin(), table.tag.end());
        write32(out, table.checksum);
        write32(out, offset);
        write32(out, uint32_t(table.data.size()));
        offset += (uint32_t(table.data.size()) + 3) & ~3u;
    }
    for (const Table& table : tables) {
        out.insert(out.end(), table.data.begin(), table.data.end());
        out.resize((out.size() + 3) & ~size_t(3));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return fail("usage: unpack_woff <font.woff> <font.ttf>");
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        return fail(std::string("cannot read ") + argv[1]);
    }
    const std::vector<unsigned char> woff{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    std::string error;
    const auto tables = unpackTables(woff, error);
    if (!tables) {
        return fail(std::string(argv[1]) + ": " + error);
    }
    const std::vector<unsigned char> font = sfnt(read32(woff, 4), *tables);
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    output.close();
    if (!output) {
        std::remove(argv[2]);
        return fail(std::string("cannot write ") + argv[2]);
    }
    return 0;
}
