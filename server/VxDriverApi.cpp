// The driver's client libraries, reached through the copy the driver loaded.

#include "server/VxDriverApi.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace vx {

namespace {

// Fills `api` from the loaded library `file` (never loading it); false when it is not
// loaded or lacks an entry point. The library stays open while the pointers are kept.
template <class Api, class Fill>
const Api* Loaded(std::atomic<const Api*>& found, Api& api, const char* file, Fill fill)
{
    if (const Api* p = found.load(std::memory_order_acquire))
        return p;
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    if (const Api* p = found.load(std::memory_order_acquire))
        return p;
    void* lib = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        return nullptr;
    Api filled;
    if (!fill(lib, filled)) {
        dlclose(lib);
        return nullptr;
    }
    api = filled;
    found.store(&api, std::memory_order_release);
    return &api;
}

// One entry point of the library `lib` into the member of `a` of the same name.
#define VX_DRIVER_API_LOAD(f) \
    a.f = reinterpret_cast<decltype(&::f)>(dlsym(lib, #f)); \
    all = all && a.f;

} // namespace

const TSqliteApi* SqliteApi()
{
    static std::atomic<const TSqliteApi*> found{nullptr};
    static TSqliteApi api;
    return Loaded(found, api, "libsqlite3.so.0", [](void* lib, TSqliteApi& a) {
        bool all = true;
        VX_SQLITE_FUNCTIONS(VX_DRIVER_API_LOAD)
        return all;
    });
}

const TLibPq* LibPq()
{
    static std::atomic<const TLibPq*> found{nullptr};
    static TLibPq api;
    return Loaded(found, api, "libpq.so.5", [](void* lib, TLibPq& a) {
        bool all = true;
        VX_LIBPQ_FUNCTIONS(VX_DRIVER_API_LOAD)
        return all;
    });
}

#undef VX_DRIVER_API_LOAD

sqlite3_stmt* SqliteStatement(const QVariant& handle)
{
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

} // namespace vx
