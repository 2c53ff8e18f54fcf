// Where boards and their rows live. Every call is safe from any server thread; a write returns
// only once it is committed. Boards are named by their public code.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/board/Entry.h"

class BoardStore {
public:
    virtual ~BoardStore() = default;

    virtual void createBoard(const BoardCodes& codes) = 0;
    virtual std::optional<BoardCodes> firstBoard() = 0;
    // The public code of the board with this private code.
    virtual std::optional<std::string> boardOfPrivate(const std::string& privateCode) = 0;
    // The board's name, when a board has this public code.
    virtual std::optional<std::string> boardName(const std::string& publicCode) = 0;

    // Keeps the higher score per name; a lower or equal one changes nothing. Then keeps only the
    // best `maxRows` names. Returns whether the board changed.
    virtual bool add(const std::string& board, const Entry& entry, int maxRows) = 0;
    virtual std::vector<Entry> top(const std::string& board, int count) = 0;
    virtual std::optional<Entry> find(const std::string& board, const std::string& name) = 0;
    virtual bool remove(const std::string& board, const std::string& name) = 0;
    virtual void clear(const std::string& board) = 0;
    // Changes whenever a board's rows change, also through another process sharing the store.
    virtual uint64_t version(const std::string& board) = 0;
};

// Opens the store a URL or path names: "redis://host:port" for Redis, else a SQLite file.
// Throws std::runtime_error with a one-line reason when it cannot.
std::unique_ptr<BoardStore> openSqliteStore(const std::string& path);
std::unique_ptr<BoardStore> openRedisStore(const std::string& url);
