/*
 * Checks a level block in two stages and returns the first problem found as text, or an empty
 * string. RecordTable has to read the block first, because the record offsets used afterwards come
 * from it; then the bubble records are tested for their code and their place on the lattice.
 */
#include "data/LevelBlock.h"

#include "data/BlockContainer.h"
#include "data/BlockContainer.h"
#include "data/CTool.h"
#include "data/LevelLimits.h"
#include "engine/base/Log.h"

namespace LevelBlock {

std::string problem(const unsigned char* block, int size) {
    RecordTable table;
    if (!table.read(block, size)) {
        switch (table.fault()) {
        case RecordTable::Fault::NegativeCount:
            return "a negative record count";
        case RecordTable::Fault::TooManyRecords:
            return eng::format("%d records, more than the %d of a level", table.announcedCount(),
                               LevelLimits::MAX_RECORDS);
        case RecordTable::Fault::RecordPastBlock:
            return eng::format("record %d runs past its block", table.faultyRecord());
        default:
            return "no actor table";
        }
    }
    for (int id = 0; id < table.count(); ++id) {
        const unsigned char* record = block + table.offsets()[static_cast<size_t>(id)];
        // Records of other kinds are passed over, so their codes and places go unchecked here.
        if (CTool::readByte(record, RecordTable::RECORD_TYPE) != LevelLimits::BUBBLE_KIND) continue;
        const int code = CTool::readByte(record, RecordTable::RECORD_ACTION);
        if (!LevelLimits::isBubbleCode(code)) return eng::format("record %d: bubble code %d means nothing", id, code);
        const int x = CTool::readShort(record, RecordTable::RECORD_X),
                  y = CTool::readShort(record, RecordTable::RECORD_Y);
        // latticeCell needs both outputs, but just its answer counts: a bubble one unit off its
        // cell is refused.
        int row = 0, column = 0;
        if (!LevelLimits::latticeCell(x, y, row, column))
            return eng::format("record %d: bubble at (%d, %d) is not on the field", id, x, y);
    }
    return "";
}

}  // namespace LevelBlock
