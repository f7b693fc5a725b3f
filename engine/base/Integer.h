#pragma once
// A reference-counted integer, for integers kept in arrays and dictionaries.
#include "engine/base/Ref.h"

namespace eng {

class Integer : public Ref {
public:
    static Integer* create(int value);
    explicit Integer(int value) : m_value(value) {}
    int getValue() const { return m_value; }
    void setValue(int value) { m_value = value; }

private:
    int m_value;
};

}  // namespace eng
