// Implementation of the small container objects: Integer, Array, Dictionary.
#include <algorithm>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

namespace eng {

Integer* Integer::create(int value) {
    auto* object = new Integer(value);
    object->autorelease();
    return object;
}

// --- Array -------------------------------------------------------------------

Array* Array::create() {
    auto* object = new Array();
    object->autorelease();
    return object;
}

// Gives back the references the array still holds.
Array::~Array() { removeAllObjects(); }

bool Array::containsObject(const Ref* object) const { return indexOfObject(object) >= 0; }

long Array::indexOfObject(const Ref* object) const {
    // Compares addresses, not contents, so two equal Integer objects count as different.
    auto it = std::find(m_items.begin(), m_items.end(), object);
    return it == m_items.end() ? -1 : static_cast<long>(it - m_items.begin());
}

void Array::addObject(Ref* object) {
    // Nulls are never stored, so the loops that release items need no check.
    if (!object) return;
    object->retain();
    m_items.push_back(object);
}

void Array::insertObject(Ref* object, size_t index) {
    if (!object) return;
    object->retain();
    // An index past the end appends: 5 in an array of 3 items becomes 3.
    if (index > m_items.size()) index = m_items.size();
    m_items.insert(m_items.begin() + static_cast<long>(index), object);
}

void Array::removeObjectAtIndex(size_t index) {
    if (index >= m_items.size()) return;
    Ref* object = m_items[index];
    // The slot goes before the release, which may destroy the object; code run by its destructor
    // then finds no dangling pointer here.
    m_items.erase(m_items.begin() + static_cast<long>(index));
    object->release();
}

void Array::removeObject(Ref* object) {
    // Null or an absent object gives -1, and nothing is removed.
    long index = indexOfObject(object);
    if (index >= 0) removeObjectAtIndex(static_cast<size_t>(index));
}

void Array::removeLastObject() {
    // On an empty array, size() - 1 would wrap round to a huge index.
    if (!m_items.empty()) removeObjectAtIndex(m_items.size() - 1);
}

void Array::removeAllObjects() {
    std::vector<Ref*> items;
    // The items move to a local list first, so the array is already empty while the releases run
    // destructors.
    items.swap(m_items);
    for (Ref* object : items) object->release();
}

// --- Dictionary ----------------------------------------------------------------

Dictionary* Dictionary::create() {
    auto* object = new Dictionary();
    object->autorelease();
    return object;
}

Dictionary::~Dictionary() { removeAllObjects(); }

Ref* Dictionary::objectForKey(const std::string& key) const {
    // A linear search, so the cost grows with the number of entries; in return the insertion order
    // is kept.
    for (const auto& entry : m_entries)
        if (entry.first == key) return entry.second;
    return nullptr;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        // Storing null means removing the key, so the entries never hold null.
        removeObjectForKey(key);
        return;
    }
    // The new object is retained before the old one is released. If both are the same object with
    // a single reference, the other order would destroy it.
    object->retain();
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second->release();
            // A replaced value keeps its key's place in the order; only new keys go to the end.
            entry.second = object;
            return;
        }
    }
    m_entries.emplace_back(key, object);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            // The pointer is saved because the erase invalidates the iterator.
            Ref* object = it->second;
            m_entries.erase(it);
            object->release();
            return;
        }
    }
}

void Dictionary::removeAllObjects() {
    auto entries = std::move(m_entries);
    // A moved-from vector has no guaranteed contents, so it is cleared explicitly before any
    // release can run other code.
    m_entries.clear();
    for (auto& entry : entries) entry.second->release();
}

std::vector<std::string> Dictionary::allKeys() const {
    // The keys are copies, so a caller may remove entries while walking the list.
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    for (const auto& entry : m_entries) keys.push_back(entry.first);
    return keys;
}

// dynamic_cast turns null into null, so an absent key and a value of another type look the same to
// the caller.
String* Dictionary::stringForKey(const std::string& key) const { return dynamic_cast<String*>(objectForKey(key)); }

Dictionary* Dictionary::dictionaryForKey(const std::string& key) const {
    return dynamic_cast<Dictionary*>(objectForKey(key));
}

Array* Dictionary::arrayForKey(const std::string& key) const { return dynamic_cast<Array*>(objectForKey(key)); }

std::string Dictionary::textForKey(const std::string& key, const std::string& fallback) const {
    String* s = stringForKey(key);
    return s ? s->getString() : fallback;
}

int Dictionary::intForKey(const std::string& key, int fallback) const {
    Ref* object = objectForKey(key);
    // Any String is converted, even if its text is not a number; the fallback serves only absent
    // keys and other types.
    if (auto* s = dynamic_cast<String*>(object)) return s->intValue();
    if (auto* i = dynamic_cast<Integer*>(object)) return i->getValue();
    return fallback;
}

float Dictionary::floatForKey(const std::string& key, float fallback) const {
    Ref* object = objectForKey(key);
    if (auto* s = dynamic_cast<String*>(object)) return s->floatValue();
    // A float holds whole numbers exactly only up to 16777216; larger ones may be rounded.
    if (auto* i = dynamic_cast<Integer*>(object)) return static_cast<float>(i->getValue());
    return fallback;
}

}  // namespace eng
