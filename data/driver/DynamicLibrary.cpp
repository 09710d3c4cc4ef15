/*
 * Opens a shared library in the constructor, looks up symbols by name while it is open, and closes
 * it in the destructor, so the addresses it hands out must not outlive the object.
 */
#include "data/driver/DynamicLibrary.h"

#include "data/driver/Driver.h"

#include <dlfcn.h>

namespace vendaria {

namespace {

std::string loaderError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

} // namespace

DynamicLibrary::DynamicLibrary(std::string fileName) : m_fileName(std::move(fileName)) {
    // A path is taken only when absolute: never a library relative to the working folder.
    if (m_fileName.find('/') != std::string::npos && m_fileName.front() != '/')
        throw EDriverLibrary("Библиотеката " + m_fileName +
                             " не може да бъде заредена: пътят трябва да е пълен.");
    // Drops any older error, so that loaderError() reports this call.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the library's symbols from serving libraries loaded later.
    m_handle = dlopen(m_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw EDriverLibrary("Библиотеката " + m_fileName + " не може да бъде заредена: " + loaderError());
}

DynamicLibrary::~DynamicLibrary() {
    if (m_handle)
        dlclose(m_handle);
}

void* DynamicLibrary::symbol(const char* name) const {
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address)
        throw EDriverLibrary("Функцията " + std::string(name) + " липсва в библиотеката " + m_fileName +
                             ": " + loaderError());
    return address;
}

void* DynamicLibrary::findSymbol(const char* name) const noexcept {
    return dlsym(m_handle, name);
}

} // namespace vendaria
