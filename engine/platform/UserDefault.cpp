#include "engine/platform/UserDefault.h"

#include <json/json.h>

#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

UserDefault& UserDefault::shared() {
    static UserDefault instance;
    return instance;
}

std::string UserDefault::filePath() { return FileUtils::shared().getWritablePath() + "settings.json"; }

void UserDefault::reload() {
    m_values.clear();
    m_loaded = false;
}

void UserDefault::ensureLoaded() {
    if (m_loaded) return;
    m_loaded = true;
    std::vector<unsigned char> data;
    if (!FileUtils::readWholeFile(filePath(), data) || data.empty()) return;

    Json::CharReaderBuilder builder;
    builder["allowSpecialFloats"] = true;  // NaN and infinities, as flush writes them
    Json::Value root;
    std::string errors;
    std::istringstream in(std::string(data.begin(), data.end()));
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
        log("UserDefault: settings file %s is corrupt, starting empty", filePath().c_str());
        return;
    }
    for (const auto& key : root.getMemberNames()) {
        const Json::Value& entry = root[key];
        if (!entry.isObject() || !entry["t"].isString()) continue;
        Value v;
        const std::string type = entry["t"].asString();
        const Json::Value& raw = entry["v"];
        if (type == "b" && raw.isBool()) {
            v.kind = Kind::Bool;
            v.b = raw.asBool();
        } else if (type == "i" && raw.isInt64()) {
            v.kind = Kind::Int;
            v.i = raw.asInt64();
        } else if (type == "d" && raw.isNumeric()) {
            v.kind = Kind::Double;
            v.d = raw.asDouble();
        } else if (type == "s" && raw.isString()) {
            v.kind = Kind::String;
            v.s = raw.asString();
        } else {
            continue;
        }
        m_values[key] = v;
    }
}

const UserDefault::Value* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    switch (v->kind) {
        case Kind::Bool: return v->b;
        case Kind::Int: return v->i != 0;
        case Kind::Double: return v->d != 0.0;
        case Kind::String: return v->s == "true";
    }
    return fallback;
}

int UserDefault::getIntegerForKey(const std::string& key, int fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    switch (v->kind) {
        case Kind::Bool: return v->b ? 1 : 0;
        case Kind::Int: return static_cast<int>(v->i);
        case Kind::Double: return static_cast<int>(v->d);
        case Kind::String: return std::atoi(v->s.c_str());
    }
    return fallback;
}

double UserDefault::getDoubleForKey(const std::string& key, double fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    switch (v->kind) {
        case Kind::Bool: return v->b ? 1.0 : 0.0;
        case Kind::Int: return static_cast<double>(v->i);
        case Kind::Double: return v->d;
        case Kind::String: return std::atof(v->s.c_str());
    }
    return fallback;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    switch (v->kind) {
        case Kind::Bool: return v->b ? "true" : "false";
        case Kind::Int: return std::to_string(v->i);
        case Kind::Double: return std::to_string(v->d);
        case Kind::String: return v->s;
    }
    return fallback;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    Value v;
    v.kind = Kind::Bool;
    v.b = value;
    m_values[key] = v;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    Value v;
    v.kind = Kind::Int;
    v.i = value;
    m_values[key] = v;
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    ensureLoaded();
    Value v;
    v.kind = Kind::Double;
    v.d = value;
    m_values[key] = v;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    Value v;
    v.kind = Kind::String;
    v.s = value;
    m_values[key] = v;
}

bool UserDefault::hasKey(const std::string& key) { return find(key) != nullptr; }

bool UserDefault::flush() {
    ensureLoaded();
    Json::Value root(Json::objectValue);
    for (const auto& [key, v] : m_values) {
        Json::Value entry(Json::objectValue);
        switch (v.kind) {
            case Kind::Bool: entry["t"] = "b"; entry["v"] = v.b; break;
            case Kind::Int: entry["t"] = "i"; entry["v"] = Json::Int64(v.i); break;
            case Kind::Double: entry["t"] = "d"; entry["v"] = v.d; break;
            case Kind::String: entry["t"] = "s"; entry["v"] = v.s; break;
        }
        root[key] = entry;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    // Without this an infinite double comes out as 1e+9999, which the reader
    // rejects, and the whole file would read as corrupt.
    writer["useSpecialFloats"] = true;
    std::string text = Json::writeString(writer, root);
    return FileUtils::writeFileAtomically(filePath(), text.data(), text.size());
}

}  // namespace eng
