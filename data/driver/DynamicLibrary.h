#pragma once
// A shared library opened at run time (dlopen) and the symbols resolved from it; the
// client libraries of the database servers are reached only through this.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vendaria {

class DynamicLibrary {
public:
    // Opens the library by file name (searched the way the system loader searches) or by
    // absolute path; a relative path is refused, so nothing loads from the working folder.
    // Throws EDriverLibrary naming the library and the loader's reason.
    explicit DynamicLibrary(std::string fileName);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    const std::string& fileName() const noexcept { return m_fileName; }

    // The address of a symbol; throws EDriverLibrary naming the library and the symbol.
    void* symbol(const char* name) const;
    // The same, cast to the function pointer type of the declaration it stands for.
    template <typename Function> void resolve(Function& target, const char* name) const {
        target = reinterpret_cast<Function>(symbol(name));
    }
    // nullptr when the library has no such symbol (for optional functions).
    void* findSymbol(const char* name) const noexcept;

private:
    std::string m_fileName;
    void* m_handle = nullptr;
};

// The bound functions of a client library, loaded once per file name for the life of the
// process (statements and connections keep pointers into them). A failed load is not kept,
// so a later call tries again.
template <typename Api, typename Loader>
const Api& LoadLibraryOnce(const std::string& fileName, Loader load) {
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, std::unique_ptr<Api>>; // never freed on purpose
    std::lock_guard lock(mutex);
    auto& slot = (*loaded)[fileName];
    if (!slot) {
        try {
            slot = load(fileName);
        } catch (...) {
            loaded->erase(fileName);
            throw;
        }
    }
    return *slot;
}

} // namespace vendaria
