// The game's list of scenes as data (scenes/build.json): build index, name, file and aliases.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kestravel {

class BuildList {
public:
    struct Entry {
        int index = 0;
        std::string name;
        std::filesystem::path file;
        std::vector<std::string> aliases;
    };

    // Reads build.json in `scenesDir`; throws SceneError on bad data.
    static BuildList fromFile(const std::filesystem::path& scenesDir);

    void add(Entry entry) { entries_.push_back(std::move(entry)); }
    const Entry* byName(const std::string& name) const;  // names and aliases
    const Entry* byIndex(int index) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace kestravel
