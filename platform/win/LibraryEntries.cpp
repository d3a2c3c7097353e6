// Opens libraries loaded on first use and finds their entries (see
// LibraryEntries.h).
#include "LibraryEntries.h"

#include <dlfcn.h>

namespace vl::lib {

void* OpenLibrary(const char* file, const LibraryText& text, std::string* error)
{
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        // dlerror clears its message when read, so it is called once and the pointer serves both
        // the test and the text.
        const char* why = ::dlerror();
        *error = std::string(text.kind) + " " + file + " cannot be loaded (" + (why ? why : "not found") + "), so " +
                 text.without + ". Install " + text.product + " (the package " + text.package + ").";
    }
    return handle;
}

void* EntryFinder::Lookup(const char* name)
{
    void* entry = ::dlsym(m_handle, name);
    // Later lookups still run after a miss, so the caller's table may hold nulls until Done has
    // answered.
    if (!entry && !m_missing)
        m_missing = name;
    return entry;
}

// Closing the library leaves the pointers already found in it dangling, so a table may be used
// only after true.
bool EntryFinder::Done(const char* file, const LibraryText& text, std::string* error)
{
    if (!m_missing)
        return true;
    if (error)
        *error = std::string(text.kind) + " " + file + " has no " + m_missing + ", so " + text.without +
                 ": the installed " + text.product + " is too old.";
    ::dlclose(m_handle);
    return false;
}

} // namespace vl::lib
