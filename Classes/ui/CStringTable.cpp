/*
 * Decodes a string table held in memory through a stream, whose failed state is the sign that the
 * data ran out. Loading passes the file's bytes on to parsing, and a failure on either side is
 * logged and still gives an array.
 */
#include "ui/CStringTable.h"

#include <sstream>
#include <vector>

#include "data/CTool.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"

eng::Array* CStringTable::load(const std::string& fileName) {
    std::vector<unsigned char> data;
    if (!eng::FileUtils::shared().getFileData(fileName, data)) {
        eng::log("CStringTable: cannot read %s; the table is empty", fileName.c_str());
        return eng::Array::create();
    }
    return parse(data.data(), data.size(), fileName);
}

eng::Array* CStringTable::parse(const unsigned char* data, size_t size, const std::string& nameForLog) {
    eng::Array* strings = eng::Array::create();
    // The data pointer of an empty file may be null, so the length is forced to 0 with it.
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), data ? size : 0));
    int count = CTool::readShort(stream);
    CTool::readInt(stream);  // reserved
    if (!stream) {
        eng::log("CStringTable: %s is shorter than its 6-byte head; the table is empty", nameForLog.c_str());
        return strings;
    }
    if (count < 0) {
        eng::log("CStringTable: %s has a negative count %d; the table is empty", nameForLog.c_str(), count);
        return strings;
    }
    for (int i = 0; i < count; ++i) {
        std::string text = CTool::readUTF(stream);
        // Tested before the append, so a text cut off halfway is dropped: if the third of 5 texts
        // fails, i is 2 and two texts are kept.
        if (!stream) {
            eng::log("CStringTable: %s ends in text %d of %d; %d texts kept", nameForLog.c_str(), i, count, i);
            break;
        }
        strings->addObject(eng::String::create(text));
    }
    return strings;
}
