#pragma once
// The sale logs the game has paid whose removal the service has not yet
// confirmed, kept in "paid_sale_logs.json" in the writable directory: an id
// in it is never paid again, across launches, until its removal succeeds
// and it leaves the ledger. The file is one JSON object, {"paid": [ids]},
// replaced atomically on every save.
//
// Bounded: at most CAPACITY ids of at most MAX_ID_LENGTH bytes; an id that
// cannot be kept cannot be paid. A ledger file that exists but cannot be
// read, or does not hold a ledger, is never written over, and nothing can be
// paid while it stands (what it lists is unknown).
#include <set>
#include <string>

class SaleLogLedger {
public:
    static constexpr size_t CAPACITY = 4096;
    static constexpr size_t MAX_ID_LENGTH = 128;
    static const char* const FILE_NAME;  // "paid_sale_logs.json"

    // Reads the file once (later calls do nothing); false when the ledger
    // cannot be used (see above).
    bool load();
    bool usable() const { return m_usable; }

    bool contains(const std::string& id) const { return m_ids.count(id) > 0; }
    // Records `id` as paid; false (and nothing recorded) when it cannot be
    // kept, which means it must not be paid.
    bool add(const std::string& id);
    void remove(const std::string& id);
    const std::set<std::string>& ids() const { return m_ids; }
    bool dirty() const { return m_dirty; }

    // Writes the ledger when it changed; false when that failed.
    bool save();

private:
    std::string path() const;

    bool m_loaded = false;
    bool m_usable = true;
    bool m_dirty = false;
    std::set<std::string> m_ids;
};
