// Stored preferences: integers and strings by exact key.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct PrefValue {
    enum class Type { Int, String } type;
    int intValue = 0;
    std::string stringValue;
};

class Prefs {
public:
    static std::unique_ptr<Prefs> inMemory() { return std::unique_ptr<Prefs>(new Prefs()); }
    int getInt(const std::string& key, int defaultValue = 0) const {
        auto it = values_.find(key);
        return it != values_.end() && it->second.type == PrefValue::Type::Int ? it->second.intValue : defaultValue;
    }
    void setInt(const std::string& key, int value) { values_[key] = {PrefValue::Type::Int, value, {}}; }
    std::string getString(const std::string& key, const std::string& defaultValue = "") const {
        auto it = values_.find(key);
        return it != values_.end() && it->second.type == PrefValue::Type::String ? it->second.stringValue : defaultValue;
    }
    void setString(const std::string& key, const std::string& value) { values_[key] = {PrefValue::Type::String, 0, value}; }
    bool hasKey(const std::string& key) const { return values_.count(key) > 0; }
    std::optional<PrefValue> get(const std::string& key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void flush() {}
    void save() {}
    void autosave(double) {}

private:
    Prefs() = default;
    std::map<std::string, PrefValue> values_;
};
