// One row of a board and the codes that name a board. A row's date is microseconds since the
// Unix epoch (UTC), so that ties between equal scores keep the order in which they came.
#pragma once
#include <cstdint>
#include <string>

struct Entry {
    std::string name;
    int32_t score = 0;
    int32_t seconds = 0;
    std::string text;
    int64_t date = 0;
};

struct BoardCodes {
    std::string name;
    std::string privateCode;  // writes: never logged
    std::string publicCode;   // reads and the page
};

// Best first: the higher score, then the earlier date, then the name.
inline bool ranksBefore(const Entry& a, const Entry& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.date != b.date) return a.date < b.date;
    return a.name < b.name;
}
