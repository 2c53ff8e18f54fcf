// The board's SQLite store on its own: a write of a new name to a full 1,000-row board (the
// insert, the trim and the commit) and a read of the default 25-row list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "services/board/BoardStore.h"

namespace {

struct Board {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kestravel-store-bench-" + std::to_string(::getpid()));
    std::unique_ptr<BoardStore> store;
    Board() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = openSqliteStore((dir / "board.db").string());
        store->createBoard({"bench", "private", "public"});
        for (int i = 0; i < 1000; ++i) store->add("public", {"seed" + std::to_string(i), i * 100, 0, "", i}, 1000);
    }
    ~Board() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_SqliteAddToFullBoard(benchmark::State& state) {
    Board board;
    int64_t n = 0;
    for (auto _ : state) {
        ++n;
        board.store->add("public", {"w" + std::to_string(n), int32_t(n * 7919 % 100003), 0, "", 100000 + n}, 1000);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteAddToFullBoard);

void BM_SqliteTop25(benchmark::State& state) {
    Board board;
    for (auto _ : state) benchmark::DoNotOptimize(board.store->top("public", 25));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteTop25);

}  // namespace

BENCHMARK_MAIN();
