// Opening stored preferences from an arbitrary file: whatever the bytes, the store opens (moving
// a bad file aside or running on defaults), takes a write and closes, and the process lives on.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app/Log.h"
#include "platform/prefs/Prefs.h"

using namespace kestravel;

namespace {
namespace fs = std::filesystem;
fs::path g_dir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setEcho(false);
    std::string pattern = (fs::temp_directory_path() / "kestravel-prefs-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_dir)) fs::remove_all(entry.path(), ec);
    const fs::path file = g_dir / "prefs.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        auto prefs = Prefs::openFile(file);
        prefs->getInt("levels");
        prefs->getString("savename");
        prefs->setInt("levels", 3);
        prefs->flush();
    }
    Log::clear();
    return 0;
}
