// Opening a library the program loads on first use (dlopen) and finding its
// entries (dlsym), with the text a person is shown when either fails: which
// library, what does not work without it and which Debian package gives it.
// The loaders keep what they find in a LoadedOnce table.
#pragma once

#include <string>

namespace vl::lib {

// What a person is told of one library.
struct LibraryText {
    const char* kind;      // "The table library"
    const char* without;   // "no table or shapefile can be read or written"
    const char* product;   // "shapelib"
    const char* package;   // "libshp2"
};

// Opens the library for the rest of the process, its names kept to itself
// (RTLD_LOCAL: nothing it defines can stand in for the program's names or
// another library's); null with *error saying why and what to install.
void* OpenLibrary(const char* file, const LibraryText& text, std::string* error);

// Finds the entries of one opened library and notes the first one missing.
class EntryFinder {
public:
    explicit EntryFinder(void* handle) : m_handle(handle) {}

    template <class Fn>
    void Find(Fn& out, const char* name)
    {
        out = reinterpret_cast<Fn>(Lookup(name));
    }

    // True when every entry was found; else the library is closed again and
    // *error names the missing entry.
    bool Done(const char* file, const LibraryText& text, std::string* error);

private:
    void* Lookup(const char* name);

    void* m_handle;
    const char* m_missing = nullptr;
};

// Opens the library and finds a table's entries: findAll(finder, out) finds
// each with finder.Find. False, with *error saying why, when the library or
// an entry is missing.
template <class Functions, class FindAll>
bool LoadEntries(const char* file, const LibraryText& text, Functions& out, std::string* error, FindAll findAll)
{
    void* handle = OpenLibrary(file, text, error);
    if (!handle)
        return false;
    EntryFinder finder(handle);
    findAll(finder, out);
    return finder.Done(file, text, error);
}

} // namespace vl::lib
