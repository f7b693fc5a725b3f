/*
 * Keeps the game's settings as typed values in memory, backed by one JSON file in the writable
 * directory. The file is read on the first access of any kind; getters then convert the stored
 * value to the type asked for, and setters change memory only until flush writes everything out.
 * Each value is saved with a one-letter type tag, which the loader checks against the JSON type. A
 * file that exists but cannot be read blocks flush, so its contents are not replaced by an empty
 * or partial set.
 */
#include "engine/platform/UserDefault.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// A stored number read as an int: held within the int range (a file may
// hold any number under any type), not a number reads as 0.
int clampedInt(long long value) {
    // With a 32-bit int, 3000000000 reads as 2147483647 instead of wrapping to a negative number.
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

int clampedInt(double value) { return saturatingInt(value); }

}  // namespace

UserDefault& UserDefault::shared() {
    static UserDefault instance;
    return instance;
}

std::string UserDefault::filePath() { return FileUtils::shared().getWritablePath() + "settings.json"; }

// Drops changes that were not flushed. The file is read again at the next access, not here, which
// also gives an unreadable file another chance.
void UserDefault::reload() {
    m_values.clear();
    m_loaded = false;
    m_unreadable = false;
}

void UserDefault::ensureLoaded() {
    if (m_loaded) return;
    // Set before reading, so a missing, unreadable or corrupt file is tried once and not at every
    // lookup.
    m_loaded = true;
    std::vector<unsigned char> data;
    if (!FileUtils::readWholeFile(filePath(), data)) {
        // A missing file is the normal first run and stays silent; only one that is there but
        // could not be read sets the flag.
        if (!FileUtils::isMissing(filePath())) {
            m_unreadable = true;
            log("UserDefault: settings file %s exists but cannot be read; nothing will be written over it",
                filePath().c_str());
        }
        return;
    }
    if (data.empty()) return;

    JsonParseOptions options;
    options.allowSpecialFloats = true;  // NaN and infinities, as flush writes them
    Json::Value root;
    std::string errors;
    // Unlike the unreadable case, m_unreadable stays false here, so the next flush replaces the
    // corrupt file.
    if (!parseJson(std::string(data.begin(), data.end()), root, errors, options) || !root.isObject()) {
        log("UserDefault: settings file %s is corrupt, starting empty", filePath().c_str());
        return;
    }
    for (const auto& key : root.getMemberNames()) {
        const Json::Value& entry = root[key];
        // `entry` is const, so a missing "t" reads as null instead of being inserted, and the
        // entry is skipped.
        if (!entry.isObject() || !entry["t"].isString()) continue;
        const std::string type = entry["t"].asString();
        const Json::Value& raw = entry["v"];
        // The tag and the JSON type must agree: a "b" holding 1 is dropped, and the next flush
        // leaves it out of the file. "d" takes any number, so a real written without a fraction
        // still loads.
        if (type == "b" && raw.isBool())
            m_values[key] = Value::ofBool(raw.asBool());
        else if (type == "i" && raw.isInt64())
            m_values[key] = Value::ofInt(raw.asInt64());
        else if (type == "d" && raw.isNumeric())
            m_values[key] = Value::ofDouble(raw.asDouble());
        else if (type == "s" && raw.isString())
            m_values[key] = Value::ofString(raw.asString());
    }
}

// The pointer leads into m_values, so it must not be kept across a reload.
const UserDefault::Value* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    switch (v->kind) {
    case Kind::Bool:
        return v->b;
    case Kind::Int:
        return v->i != 0;
    case Kind::Double:
        // NaN differs from 0.0 and so counts as true.
        return v->d != 0.0;
    case Kind::String:
        // Only the exact text "true" counts; "1" and "TRUE" give false.
        return v->s == "true";
    }
    // Reached only if `kind` holds none of the four values. A value that converts badly does not
    // bring back the fallback.
    return fallback;
}

int UserDefault::getIntegerForKey(const std::string& key, int fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    switch (v->kind) {
    case Kind::Bool:
        return v->b ? 1 : 0;
    case Kind::Int:
        return clampedInt(v->i);
    case Kind::Double:
        return clampedInt(v->d);
    case Kind::String:
        // Takes the leading number: "12abc" gives 12, and "abc" gives 0, not the fallback. Text
        // beyond the long long range stops at its limit and is then clamped to int.
        return clampedInt(std::strtoll(v->s.c_str(), nullptr, 10));
    }
    return fallback;
}

double UserDefault::getDoubleForKey(const std::string& key, double fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    switch (v->kind) {
    case Kind::Bool:
        return v->b ? 1.0 : 0.0;
    case Kind::Int:
        return static_cast<double>(v->i);
    case Kind::Double:
        return v->d;
    case Kind::String:
        return std::atof(v->s.c_str());
    }
    return fallback;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    switch (v->kind) {
    case Kind::Bool:
        return v->b ? "true" : "false";
    case Kind::Int:
        return std::to_string(v->i);
    case Kind::Double:
        // to_string writes six decimals, so 0.5 comes back as "0.500000" and smaller fractions are
        // lost.
        return std::to_string(v->d);
    case Kind::String:
        return v->s;
    }
    return fallback;
}

// This and the three factories below set `kind` together with its matching field, the one field
// that the getters and flush read for that kind.
UserDefault::Value UserDefault::Value::ofBool(bool v) {
    Value value;
    value.kind = Kind::Bool;
    value.b = v;
    return value;
}

UserDefault::Value UserDefault::Value::ofInt(long long v) {
    Value value;
    value.kind = Kind::Int;
    value.i = v;
    return value;
}

UserDefault::Value UserDefault::Value::ofDouble(double v) {
    Value value;
    value.kind = Kind::Double;
    value.d = v;
    return value;
}

UserDefault::Value UserDefault::Value::ofString(std::string v) {
    Value value;
    value.kind = Kind::String;
    value.s = std::move(v);
    return value;
}

void UserDefault::store(const std::string& key, Value value) {
    ensureLoaded();  // a first write must not hide the values still on disk
    // Replaces the whole value, kind included: a key stored as an integer and then as a string is
    // a string from then on.
    m_values[key] = std::move(value);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { store(key, Value::ofBool(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { store(key, Value::ofInt(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { store(key, Value::ofDouble(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    store(key, Value::ofString(value));
}

bool UserDefault::hasKey(const std::string& key) { return find(key) != nullptr; }

bool UserDefault::unreadable() {
    // Loads first, since the flag means nothing before the file has been tried.
    ensureLoaded();
    return m_unreadable;
}

bool UserDefault::flush() {
    ensureLoaded();
    // The changes stay in memory. Saving remains blocked until reload clears the flag and a new
    // attempt at reading goes through.
    if (m_unreadable) {
        log("UserDefault: settings not saved, the unreadable file %s is kept", filePath().c_str());
        return false;
    }
    Json::Value root(Json::objectValue);
    for (const auto& [key, v] : m_values) {
        Json::Value entry(Json::objectValue);
        switch (v.kind) {
        case Kind::Bool:
            entry["t"] = "b";
            entry["v"] = v.b;
            break;
        case Kind::Int:
            entry["t"] = "i";
            // The cast picks the 64-bit constructor; where int64_t is long, a plain long long
            // matches no overload exactly and the call is ambiguous.
            entry["v"] = Json::Int64(v.i);
            break;
        case Kind::Double:
            entry["t"] = "d";
            entry["v"] = v.d;
            break;
        case Kind::String:
            entry["t"] = "s";
            entry["v"] = v.s;
            break;
        }
        root[key] = entry;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    // Without this an infinite double comes out as 1e+9999, which the reader
    // rejects, and the whole file would read as corrupt.
    writer["useSpecialFloats"] = true;
    // Text goes out byte for byte: escaping decodes it as UTF-8 first, and a
    // string that is not valid UTF-8 would come back with other bytes.
    writer["emitUTF8"] = true;
    std::string text = Json::writeString(writer, root);
    // On false the values are still in memory, so flush can be called again.
    return FileUtils::writeFileAtomically(filePath(), text.data(), text.size());
}

}  // namespace eng
