// An SQLite VFS over the default one that fails as a sick disk or a read-only folder would,
// installed as the default while it lives, so that the store under test meets it unchanged.
//   FailingReads: every read of a main database file fails with a disk I/O error.
//   ReadOnlyFolder: database files open read-only and no journal, WAL or other file can be made.
#pragma once
#include <sqlite3.h>

#include <cstring>

namespace kestravel {

namespace prefs_test {

// The fault, the base VFS and the method table are static, so two instances must not be alive at
// once. Create it before the store opens its file and let it outlive the store: open files keep
// pointing at the shared method table, and SQLite keeps a pointer to vfs_.
class FaultyVfs {
public:
    enum class Fault { FailingReads, ReadOnlyFolder };

    explicit FaultyVfs(Fault fault) {
        fault_ = fault;
        base_ = sqlite3_vfs_find(nullptr);
        // Starting from a copy keeps the default VFS's other entries (delete, access, full path
        // name, time and so on), so only opening has to be replaced.
        vfs_ = *base_;
        vfs_.zName = "kestravel-faulty";
        // SQLite allocates szOsFile bytes for each file it opens. The block holds our File first
        // and the default VFS's own file structure right behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the base again as default is needed because SQLite makes an arbitrary
        // remaining VFS the default when the current default is unregistered.
        sqlite3_vfs_register(base_, 1);
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

private:
    struct File {
        // Must stay the first member: SQLite hands back a sqlite3_file pointer, and self() casts
        // it to File.
        sqlite3_file base;
        bool mainDb;
        // this + 1 is the first byte after File, which is where the extra szOsFile bytes begin.
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* inner(sqlite3_file* f) { return self(f)->inner(); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = self(file);
        // SQLite calls xClose after a failed open if pMethods is set. Null here keeps the early
        // returns below from closing a file that was never opened.
        f->base.pMethods = nullptr;
        f->mainDb = flags & SQLITE_OPEN_MAIN_DB;
        if (fault_ == Fault::ReadOnlyFolder) {
            if (!f->mainDb) return SQLITE_CANTOPEN;
            // An open with READWRITE, CREATE and MAIN_DB (0x106) becomes READONLY and MAIN_DB
            // (0x101), so a missing database is not created either.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = base_->xOpen(base_, name, f->inner(), flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        // SQLite learns from outFlags whether it got a read-only file; the pointer may be null.
        if (outFlags && fault_ == Fault::ReadOnlyFolder) *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
        // The functions below replace the whole table except iVersion, which is kept from the base
        // so that SQLite uses just the calls the base supports. Each forwards through the inner
        // file's own pMethods, so one shared table serves files whose base methods differ.
        methods_ = *f->inner()->pMethods;
        methods_.xClose = [](sqlite3_file* x) { return inner(x)->pMethods->xClose(inner(x)); };
        methods_.xRead = [](sqlite3_file* x, void* data, int n, sqlite3_int64 at) {
            // Journal and WAL reads still pass, since the flag is set for main database files
            // alone.
            if (fault_ == Fault::FailingReads && self(x)->mainDb) return SQLITE_IOERR_READ;
            return inner(x)->pMethods->xRead(inner(x), data, n, at);
        };
        methods_.xWrite = [](sqlite3_file* x, const void* data, int n, sqlite3_int64 at) {
            if (fault_ == Fault::ReadOnlyFolder) return SQLITE_READONLY;
            return inner(x)->pMethods->xWrite(inner(x), data, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) { return inner(x)->pMethods->xTruncate(inner(x), size); };
        methods_.xSync = [](sqlite3_file* x, int flags) { return inner(x)->pMethods->xSync(inner(x), flags); };
        methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) { return inner(x)->pMethods->xFileSize(inner(x), size); };
        methods_.xLock = [](sqlite3_file* x, int level) { return inner(x)->pMethods->xLock(inner(x), level); };
        methods_.xUnlock = [](sqlite3_file* x, int level) { return inner(x)->pMethods->xUnlock(inner(x), level); };
        methods_.xCheckReservedLock = [](sqlite3_file* x, int* out) {
            return inner(x)->pMethods->xCheckReservedLock(inner(x), out);
        };
        methods_.xFileControl = [](sqlite3_file* x, int op, void* arg) {
            return inner(x)->pMethods->xFileControl(inner(x), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* x) { return inner(x)->pMethods->xSectorSize(inner(x)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
            return inner(x)->pMethods->xDeviceCharacteristics(inner(x));
        };
        // Shared memory (WAL) needs a file beside the database: a read-only folder has none.
        methods_.xShmMap = [](sqlite3_file* x, int page, int size, int extend, void volatile** out) {
            if (fault_ == Fault::ReadOnlyFolder) return SQLITE_READONLY_CANTINIT;
            return inner(x)->pMethods->xShmMap(inner(x), page, size, extend, out);
        };
        methods_.xShmLock = [](sqlite3_file* x, int offset, int n, int flags) {
            return inner(x)->pMethods->xShmLock(inner(x), offset, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* x) { inner(x)->pMethods->xShmBarrier(inner(x)); };
        methods_.xShmUnmap = [](sqlite3_file* x, int del) { return inner(x)->pMethods->xShmUnmap(inner(x), del); };
        methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 at, int n, void** out) {
            // Memory-mapped reads come through here and not through xRead, so they have to fail
            // too.
            if (fault_ == Fault::FailingReads && self(x)->mainDb) return SQLITE_IOERR_READ;
            return inner(x)->pMethods->xFetch(inner(x), at, n, out);
        };
        methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 at, void* p) {
            return inner(x)->pMethods->xUnfetch(inner(x), at, p);
        };
        f->base.pMethods = &methods_;
        return SQLITE_OK;
    }

    // Static because SQLite calls open and the method table as plain C functions, which carry no
    // pointer to this object.
    static inline Fault fault_ = Fault::FailingReads;
    static inline sqlite3_vfs* base_ = nullptr;
    static inline sqlite3_io_methods methods_{};
    sqlite3_vfs vfs_{};
};

}  // namespace prefs_test

}  // namespace kestravel
