#pragma once
// A reference-counted text object, with the numeric conversions the game uses
// on strings read from tables and dictionaries.
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class String : public Ref {
public:
    static String* create(const std::string& text);
    explicit String(std::string text) : m_text(std::move(text)) {}

    const std::string& getString() const { return m_text; }
    const char* getCString() const { return m_text.c_str(); }
    size_t length() const { return m_text.size(); }

    int intValue() const;      // leading integer, 0 when there is none
    float floatValue() const;  // leading number, 0 when there is none
    double doubleValue() const;
    bool boolValue() const;  // false for "", "0", "false" and "no"; true otherwise

    bool isEqual(const String* other) const { return other && other->m_text == m_text; }

private:
    std::string m_text;
};

}  // namespace eng
