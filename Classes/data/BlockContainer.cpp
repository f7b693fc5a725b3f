/*
 * Turns the raw tables of a block container into checked offsets. BlockTable holds the block ends
 * and hands out a block's bytes only when they lie inside the file; RecordTable then walks that
 * block and keeps where each record starts. A failed read leaves either table with a count of
 * zero, so no partial offsets remain.
 */
#include "data/BlockContainer.h"

#include <sstream>
#include <string>

#include "data/CTool.h"
#include "data/LevelLimits.h"

bool BlockTable::read(std::istream& stream) {
    const int count = CTool::readUnsignedShort(stream);
    m_ends.assign(static_cast<size_t>(count), 0);
    for (int32_t& end : m_ends) end = CTool::readInt(stream);
    if (!stream) m_ends.clear();
    return static_cast<bool>(stream);
}

bool BlockTable::read(const unsigned char* data, size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    return read(stream);
}

bool BlockTable::inside(int block, size_t fileSize) const {
    if (block < 0 || block >= count()) return false;
    // Summed in 64 bits, so a huge end offset cannot wrap and pass. With ends 10 and 30 the data
    // starts at byte 10, and block 1 needs a file of at least 40 bytes.
    const int64_t first = start(block), last = end(block);
    return first >= 0 && last >= first && dataStart() + last <= static_cast<int64_t>(fileSize);
}

int BlockTable::readableCount(size_t fileSize) const {
    int readable = 0;
    while (inside(readable, fileSize)) ++readable;
    return readable;
}

const unsigned char* BlockTable::blockIn(const unsigned char* data, size_t fileSize, int block) const {
    if (!data || !inside(block, fileSize)) return nullptr;
    return data + dataStart() + start(block);
}

bool RecordTable::read(const unsigned char* block, int size) {
    m_offsets.clear();
    m_faultyRecord = -1;
    m_announced = 0;
    if (!block || size < 2) {
        m_fault = Fault::NoTable;
        return false;
    }
    const int count = CTool::readShort(block, 0);
    m_announced = count;
    if (count < 0) {
        m_fault = Fault::NegativeCount;
        return false;
    }
    if (count > LevelLimits::MAX_RECORDS) {
        m_fault = Fault::TooManyRecords;
        return false;
    }
    // Gathered locally and moved to m_offsets only after every record has passed.
    std::vector<int32_t> offsets(static_cast<size_t>(count));
    int offset = 2;
    for (int i = 0; i < count; ++i) {
        const bool headerInside = offset + RECORD_PARAMS <= size;
        const int length = headerInside ? CTool::readShort(block, offset + RECORD_LENGTH) : 0;
        // The byte is halved to count 4-byte values: 6 gives 3 values, so 28 + 12 bytes must fit
        // in the block from this offset.
        const int params = headerInside ? CTool::readByte(block, offset + RECORD_PARAM_LENGTH) / 2 : 0;
        if (!headerInside || length < RECORD_PARAMS || offset + length > size ||
            offset + RECORD_PARAMS + 4 * params > size) {
            m_fault = Fault::RecordPastBlock;
            m_faultyRecord = i;
            return false;
        }
        offsets[static_cast<size_t>(i)] = offset;
        offset += length;
    }
    m_offsets = std::move(offsets);
    m_fault = Fault::None;
    return true;
}
