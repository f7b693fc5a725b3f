#pragma once
// The persistent key-value settings store. Values live in memory; `flush`
// writes them all to "settings.json" in the writable directory atomically, so
// a crash during a flush leaves the previous file intact.
#include <map>
#include <string>

namespace eng {

class UserDefault {
public:
    static UserDefault& shared();

    bool getBoolForKey(const std::string& key, bool fallback = false);
    int getIntegerForKey(const std::string& key, int fallback = 0);
    double getDoubleForKey(const std::string& key, double fallback = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& fallback = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    // Writes every value to the file. While the file on disk exists but
    // could not be read, nothing is written over it (false).
    bool flush();
    // The settings file exists but could not be read: the store runs on
    // what was set in memory and never writes the file.
    bool unreadable();

    // Forgets the in-memory values; the next access reads the file again.
    // Tests use it to simulate a restart.
    void reload();
    std::string filePath();

private:
    enum class Kind { Bool, Int, Double, String };
    struct Value {
        Kind kind = Kind::String;
        bool b = false;
        long long i = 0;
        double d = 0.0;
        std::string s;
        static Value ofBool(bool v);
        static Value ofInt(long long v);
        static Value ofDouble(double v);
        static Value ofString(std::string v);
    };
    void ensureLoaded();
    void store(const std::string& key, Value value);
    const Value* find(const std::string& key);

    bool m_loaded = false;
    bool m_unreadable = false;
    std::map<std::string, Value> m_values;
};

}  // namespace eng
