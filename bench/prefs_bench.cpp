// Stored-preference writes as the frame loop makes them: a setInt, then the end-of-frame
// autosave. On a file store the writer thread does the disk work, so a frame costs a fraction
// of a microsecond, as on the in-memory store; flushing every frame is measured beside them to
// show what waiting on the disk would cost instead.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Log.h"
#include "platform/prefs/Prefs.h"

using namespace kestravel;

namespace {
namespace fs = std::filesystem;

constexpr int kKeyCount = 64;

const std::vector<std::string>& keys() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 0; i < kKeyCount; ++i) v.push_back("Level" + std::to_string(i) + "BestScore");
        return v;
    }();
    return names;
}

class ScratchFile {
public:
    ScratchFile() {
        std::string pattern = (fs::temp_directory_path() / "kestravel-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~ScratchFile() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    fs::path file() const { return dir_ / "prefs.db"; }

private:
    fs::path dir_;
};

// range(0) is the frame time in milliseconds: 16 saves every 60 frames, 1000 saves every frame.
void runFrames(benchmark::State& state, Prefs& prefs) {
    const double frameSeconds = static_cast<double>(state.range(0)) / 1000.0;
    double realTime = 0;
    int frame = 0;
    for (auto _ : state) {
        prefs.setInt(keys()[frame % kKeyCount], frame);
        realTime += frameSeconds;
        prefs.autosave(realTime);
        ++frame;
    }
}

void BM_SetIntWithAutosave_InMemory(benchmark::State& state) {
    auto prefs = Prefs::inMemory();
    runFrames(state, *prefs);
}

void BM_SetIntWithAutosave_File(benchmark::State& state) {
    Log::setEcho(false);
    ScratchFile scratch;
    auto prefs = Prefs::openFile(scratch.file());
    runFrames(state, *prefs);
}

void BM_SetIntWithFlush_File(benchmark::State& state) {
    Log::setEcho(false);
    ScratchFile scratch;
    auto prefs = Prefs::openFile(scratch.file());
    int frame = 0;
    for (auto _ : state) {
        prefs->setInt(keys()[frame % kKeyCount], frame);
        prefs->flush();
        ++frame;
    }
}

BENCHMARK(BM_SetIntWithAutosave_InMemory)->Arg(16)->Arg(1000);
BENCHMARK(BM_SetIntWithAutosave_File)->Arg(16)->Arg(1000);
BENCHMARK(BM_SetIntWithFlush_File);
}  // namespace

BENCHMARK_MAIN();
