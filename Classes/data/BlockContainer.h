#pragma once
// The layout of a block container file ("game_c.bin", "game_mc.bin",
// "c.bin"): its block table and the actor table of one block. The level
// container loads through these, and lookups that must leave the loaded
// level alone (how many levels a file holds, a map marker's level data) read
// a file's bytes with them directly.
//
// File: N (u16), N block end offsets (s32, counted from the first byte after
// the table), then the blocks back to back. A block: R (s16) records, each
// starting with its own length (s16); the record layout is in
// docs/formats.md and in RecordTable's RECORD_* offsets.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

class BlockTable {
public:
    // Reads N and the end table from `stream`, positioned at the start of
    // the file. False (and no blocks) when the table is cut short; the
    // stream is then in its failed state.
    bool read(std::istream& stream);
    // The same from a whole file in memory.
    bool read(const unsigned char* data, size_t size);

    int count() const { return static_cast<int>(m_ends.size()); }
    // Where block `block` starts and ends, counted from the first byte after
    // the table. The start of block 0 is 0; `end` is 0 for a block the
    // table does not have.
    int32_t start(int block) const { return block <= 0 || block > count() ? 0 : m_ends[block - 1]; }
    int32_t end(int block) const { return block < 0 || block >= count() ? 0 : m_ends[block]; }
    int32_t size(int block) const { return end(block) - start(block); }
    // Offset of the first block in the file.
    int64_t dataStart() const { return 2 + 4 * static_cast<int64_t>(count()); }

    // Whether the table has `block` and it lies inside a file of `fileSize`
    // bytes (it may be empty, never run backwards).
    bool inside(int block, size_t fileSize) const;
    // The leading blocks that lie inside the file: those a reader can load.
    int readableCount(size_t fileSize) const;
    // The bytes of `block` in the file `data`, or null when it does not lie
    // inside.
    const unsigned char* blockIn(const unsigned char* data, size_t fileSize, int block) const;

private:
    std::vector<int32_t> m_ends;
};

// The record starts of one block's actor table.
class RecordTable {
public:
    // Offsets inside an actor record.
    static constexpr int RECORD_LENGTH = 0;
    static constexpr int RECORD_TYPE = 2;
    static constexpr int RECORD_ACTION = 3;
    static constexpr int RECORD_FLAGS = 6;
    static constexpr int RECORD_ROTATION = 10;
    static constexpr int RECORD_Z = 14;
    static constexpr int RECORD_PARAM_LENGTH = 15;
    static constexpr int RECORD_X = 16;
    static constexpr int RECORD_Y = 18;
    static constexpr int RECORD_PARAMS = 28;

    enum class Fault { None, NoTable, NegativeCount, TooManyRecords, RecordPastBlock };

    // Reads the table of the `size` bytes at `block`. False (and no
    // records) when the block is too short for a table, its record count is
    // negative or above what the compilers write (LevelLimits::MAX_RECORDS),
    // or a record (or its parameters) runs past the block.
    bool read(const unsigned char* block, int size);

    int count() const { return static_cast<int>(m_offsets.size()); }
    const std::vector<int32_t>& offsets() const { return m_offsets; }
    Fault fault() const { return m_fault; }
    // The record count the block announces (also when it was refused).
    int announcedCount() const { return m_announced; }
    // The record that runs past the block (Fault::RecordPastBlock).
    int faultyRecord() const { return m_faultyRecord; }

private:
    std::vector<int32_t> m_offsets;
    Fault m_fault = Fault::None;
    int m_faultyRecord = -1;
    int m_announced = 0;
};
