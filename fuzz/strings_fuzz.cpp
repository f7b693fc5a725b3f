// Strings-file parser: any text parses without fault, and what it yields
// obeys the line rules (keys never keep outer quotes, values never hold
// "\n" escapes, the first entry of a key wins).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSetup.h"
#include "ui/LocalizedString.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LocalizedText::Table table;
    LocalizedText::parseStrings(text, table);
    for (const auto& entry : table) {
        const std::string& key = entry.first;
        if (!key.empty() && (key.front() == '"' || key.back() == '"')) std::abort();
        if (entry.second.find("\\n") != std::string::npos) std::abort();
    }
    // Parsing again adds nothing: the first entries already hold every key.
    LocalizedText::Table again = table;
    if (LocalizedText::parseStrings(text, again) != 0 || again != table) std::abort();
    return 0;
}
