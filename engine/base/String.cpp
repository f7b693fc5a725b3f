/*
 * Creates autoreleased text objects and converts their text with the C library, so text without a
 * leading number yields zero and not an error.
 */
#include "engine/base/String.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace eng {

String* String::create(const std::string& text) {
    auto* object = new String(text);
    object->autorelease();
    return object;
}

int String::intValue() const { return std::atoi(m_text.c_str()); }

float String::floatValue() const { return static_cast<float>(std::atof(m_text.c_str())); }

double String::doubleValue() const { return std::atof(m_text.c_str()); }

bool String::boolValue() const {
    if (m_text.empty()) return false;
    const char* s = m_text.c_str();
    // The whole text must match: "0" and "FALSE" are false, while "00" and "0.0" are true.
    return !(std::strcmp(s, "0") == 0 || strcasecmp(s, "false") == 0 || strcasecmp(s, "no") == 0);
}

}  // namespace eng
