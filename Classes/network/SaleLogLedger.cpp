/*
 * Holds the paid ids as a set in memory and mirrors it to a JSON file. Call load before the rest,
 * because the usable flag starts out true and only load learns what the file holds. Changes
 * through add and remove just mark the set dirty; they reach the disk when save is called.
 */
#include "network/SaleLogLedger.h"

#include <json/json.h>

#include <vector>

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

const char* const SaleLogLedger::FILE_NAME = "paid_sale_logs.json";

std::string SaleLogLedger::path() const { return eng::FileUtils::shared().getWritablePath() + FILE_NAME; }

bool SaleLogLedger::load() {
    if (m_loaded) return m_usable;
    // Set before the read, so a failed attempt is not repeated and later calls return its outcome.
    m_loaded = true;
    std::vector<unsigned char> bytes;
    if (!eng::FileUtils::readWholeFile(path(), bytes)) {
        // A missing file is the normal first start: an empty ledger that can be used.
        if (eng::FileUtils::isMissing(path())) return m_usable = true;
        eng::log("SaleLogLedger: %s exists but cannot be read; no sale log is paid", path().c_str());
        return m_usable = false;
    }
    Json::Value root;
    std::string errors;
    const bool parsed = eng::parseJson(std::string(bytes.begin(), bytes.end()), root, errors);
    // The isObject test must come first, since looking up a name is an error on an array or
    // number. An absent "paid" yields null, which the array test below rejects.
    const Json::Value& paid = parsed && root.isObject() ? root["paid"] : Json::Value::nullSingleton();
    if (!paid.isArray() || paid.size() > CAPACITY) {
        eng::log("SaleLogLedger: %s holds no ledger; it is kept and no sale log is paid", path().c_str());
        return m_usable = false;
    }
    for (const Json::Value& id : paid)
        if (id.isString() && !id.asString().empty() && id.asString().size() <= MAX_ID_LENGTH)
            m_ids.insert(id.asString());
    return m_usable = true;
}

bool SaleLogLedger::add(const std::string& id) {
    if (!m_usable) return false;
    // Checked before the capacity, so an id already held succeeds even when the ledger is full.
    if (m_ids.count(id)) return true;
    if (id.empty() || id.size() > MAX_ID_LENGTH) {
        eng::log("SaleLogLedger: sale log id of %zu bytes cannot be kept, it is not paid", id.size());
        return false;
    }
    if (m_ids.size() >= CAPACITY) {
        eng::log("SaleLogLedger: %zu paid sale logs await their removal; %s waits for a later answer", m_ids.size(),
                 id.c_str());
        return false;
    }
    m_ids.insert(id);
    m_dirty = true;
    return true;
}

void SaleLogLedger::remove(const std::string& id) {
    if (m_ids.erase(id)) m_dirty = true;
}

bool SaleLogLedger::save() {
    // An unusable ledger also returns here, which keeps save from replacing the file load
    // rejected.
    if (!m_usable || !m_dirty) return true;
    Json::Value root(Json::objectValue);
    Json::Value& paid = root["paid"] = Json::Value(Json::arrayValue);
    for (const std::string& id : m_ids) paid.append(id);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string text = Json::writeString(writer, root);
    if (!eng::FileUtils::writeFileAtomically(path(), text.data(), text.size())) {
        eng::log("SaleLogLedger: the ledger of paid sale logs was not saved");
        return false;
    }
    // Cleared only after a successful write, so a failed save is tried again by the next call.
    m_dirty = false;
    return true;
}
