#pragma once

// A SQLite VFS shim over the real one: every file SQLite opens passes its
// writes, syncs and truncations through the hooks first, so a test can fail
// them (a full disk) or stop the process at any one of them (a kill).
#include <sqlite3.h>

namespace sqlite_shim {

// What the shim asks before a write, sync or truncation reaches the real
// file: SQLITE_OK lets it through, any other code fails it. Null: let through.
struct Hooks {
    int (*beforeWrite)(int bytes) = nullptr;
    int (*beforeSync)() = nullptr;
    int (*beforeTruncate)() = nullptr;
};

inline Hooks hooks;
inline sqlite3_vfs* realVfs = nullptr;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // the real VFS's file, right behind this struct
};

inline sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}

inline int shimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (hooks.beforeWrite)
        if (int rc = hooks.beforeWrite(amount); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}

inline int shimSync(sqlite3_file* f, int flags) {
    if (hooks.beforeSync)
        if (int rc = hooks.beforeSync(); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}

inline int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (hooks.beforeTruncate)
        if (int rc = hooks.beforeTruncate(); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}

inline int shimClose(sqlite3_file* f) {
    int rc = realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

// Everything else goes straight to the real file.
inline sqlite3_io_methods shimMethods(const sqlite3_io_methods* real) {
    sqlite3_io_methods m = *real;
    m.xClose = shimClose;
    m.xWrite = shimWrite;
    m.xSync = shimSync;
    m.xTruncate = shimTruncate;
    m.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
        return realOf(f)->pMethods->xRead(realOf(f), out, n, at);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return realOf(f)->pMethods->xFileSize(realOf(f), size);
    };
    m.xLock = [](sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
        return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
    };
    m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int remove) {
        return realOf(f)->pMethods->xShmUnmap(realOf(f), remove);
    };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return realOf(f)->pMethods->xFetch(realOf(f), at, n, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return realOf(f)->pMethods->xUnfetch(realOf(f), at, p);
    };
    return m;
}

inline sqlite3_io_methods methods;

inline int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->real->pMethods = nullptr;
    int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    if (shim->real->pMethods) {
        methods = shimMethods(shim->real->pMethods);
        file->pMethods = &methods;
    } else {
        file->pMethods = nullptr;
    }
    return rc;
}

// Installs the shim as the default VFS, with the given hooks, while it lives.
class Installed {
  public:
    explicit Installed(Hooks given) {
        hooks = given;
        realVfs = sqlite3_vfs_find(nullptr);
        vfs_ = *realVfs;
        vfs_.zName = "shim";
        vfs_.pNext = nullptr;
        vfs_.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
        vfs_.xOpen = shimOpen;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~Installed() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(realVfs, 1);
        hooks = Hooks{};
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

  private:
    sqlite3_vfs vfs_;
};

}  // namespace sqlite_shim
