#pragma once
// Offsets and sizes of the SQLite database file format that the recovery code
// decodes: the 100-byte database header at the start of page 1, the B-tree
// page header, and the 4-byte header of a freeblock. Multi-byte fields are
// big-endian.
#include <cstdint>

namespace cdv {

// Database header, at file offset 0.
constexpr uint32_t kMinPageSize = 512;
constexpr uint32_t kMaxPageSize = 65536;  // stored as 1 in the page size field
constexpr uint32_t kDbHeaderSize = 100;
constexpr uint32_t kDbMagicAt = 0;               // "SQLite format 3\0", 16 bytes
constexpr uint32_t kDbPageSizeAt = 16;           // 2 bytes; 1 stands for 65536
constexpr uint32_t kDbWriteVersionAt = 18;       // 1 byte: 1 legacy, 2 WAL
constexpr uint32_t kDbReadVersionAt = 19;        // 1 byte: 1 legacy, 2 WAL
constexpr uint32_t kDbReservedBytesAt = 20;      // 1 byte: unused bytes at the end of each page
constexpr uint32_t kDbChangeCounterAt = 24;      // 4 bytes
constexpr uint32_t kDbPageCountAt = 28;          // 4 bytes: database size in pages
constexpr uint32_t kDbFreelistTrunkAt = 32;      // 4 bytes: first freelist trunk page
constexpr uint32_t kDbFreelistPageCountAt = 36;  // 4 bytes
constexpr uint32_t kDbSchemaCookieAt = 40;       // 4 bytes
constexpr uint32_t kDbTextEncodingAt = 56;       // 4 bytes: 1 UTF-8, 2 UTF-16le, 3 UTF-16be

// B-tree page header, at offset 0 of the page (kDbHeaderSize on page 1).
constexpr uint32_t kPageTypeAt = 0;           // 1 byte: 2, 5, 10 or 13
constexpr uint32_t kFirstFreeblockAt = 1;     // 2 bytes; 0: no freeblock
constexpr uint32_t kCellCountAt = 3;          // 2 bytes
constexpr uint32_t kCellContentStartAt = 5;   // 2 bytes; 0 stands for 65536
constexpr uint32_t kFragmentedBytesAt = 7;    // 1 byte
constexpr uint32_t kRightChildAt = 8;         // 4 bytes; interior pages only
constexpr uint32_t kInteriorHeaderSize = 12;  // the cell pointer array follows the header
constexpr uint32_t kLeafHeaderSize = 8;
constexpr uint32_t kCellPointerSize = 2;

// Page types (byte kPageTypeAt).
constexpr uint8_t kInteriorIndexPage = 2;
constexpr uint8_t kInteriorTablePage = 5;
constexpr uint8_t kLeafIndexPage = 10;
constexpr uint8_t kLeafTablePage = 13;

// An interior table cell begins with the 4-byte page number of its left child.
constexpr uint32_t kLeftChildSize = 4;

// Overflow page: the 4-byte number of the next overflow page (0 ends the
// chain), then payload.
constexpr uint32_t kOverflowNextAt = 0;
constexpr uint32_t kOverflowHeaderSize = 4;

// Freelist trunk page: the next trunk page, the number of leaf pages listed,
// then their 4-byte page numbers.
constexpr uint32_t kTrunkNextAt = 0;
constexpr uint32_t kTrunkLeafCountAt = 4;
constexpr uint32_t kTrunkLeavesAt = 8;
constexpr uint32_t kPageNumberSize = 4;

// Freeblock header, at the freeblock's offset in the page. The size counts
// the header itself.
constexpr uint32_t kFreeblockNextAt = 0;  // 2 bytes: offset of the next freeblock; 0 ends the chain
constexpr uint32_t kFreeblockSizeAt = 2;  // 2 bytes
constexpr uint32_t kFreeblockHeaderSize = 4;

}  // namespace cdv
