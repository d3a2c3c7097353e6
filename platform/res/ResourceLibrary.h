// Resource libraries loaded as data: "langbase.dll" (English texts, every
// image and sound) and the optional language libraries ("ResDEU.dll", ...)
// with translated texts. The container format is described in
// ResourceFormat.h.
//
// The process keeps two library pointers: the base library and the current
// one (the language library when one is loaded, else the base library).
// LoadText looks a text up in the current library and falls back to the base
// library, so a language library need not carry every text.
//
// A library maps its file read-only and checks all of it when loaded (the
// checksum and every entry, as ResourceFormat.h describes); an entry is
// decoded from the mapped bytes the first time it is asked for, and kept for
// the library's life, so lookups from any thread return the same object. A
// library file is therefore replaced by writing a new file and renaming it
// over the old one (as the resource compiler does), never rewritten in place
// while a program has it loaded.
#pragma once

#include "ResourceTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace vl::res {

class ResourceLibrary {
public:
    // Loads a library by device path ("\Programs\Veltrano\langbase.dll").
    // Returns nullptr and sets *error (when given) to a text naming the file
    // and the fault when the file is missing, unreadable or corrupt.
    static std::unique_ptr<ResourceLibrary> Load(const std::wstring& devicePath, std::wstring* error);
    // The same for a host path (UTF-8).
    static std::unique_ptr<ResourceLibrary> LoadHost(const std::string& hostPath, std::wstring* error);

    ~ResourceLibrary();
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    // Lookups; nullptr when the library has no such resource.
    const std::wstring* Text(UINT id) const;
    const DialogTemplate* Template(UINT id) const;
    const std::string* Image(UINT id) const;   // PNG bytes
    const std::string* Sound(UINT id) const;   // WAV bytes
    const Menu* GetMenu(UINT id) const;
    // Binary resource by type name (ASCII case ignored) and number.
    const std::string* Binary(std::wstring_view type, UINT id) const;
    // The same resource's bytes seen in place in the library's file, without
    // a copy; they stay valid for the library's life. False (out unchanged)
    // when the library has no such resource.
    bool BinaryBytes(std::wstring_view type, UINT id, std::string_view& out) const;

    const std::wstring& VersionText() const { return version_; }
    // The path the library was loaded by: the device path for Load, the host
    // path for LoadHost.
    const std::wstring& FileName() const { return fileName_; }
    const std::string& HostPath() const { return hostPath_; }
    std::size_t TextCount() const;

private:
    struct Impl;
    explicit ResourceLibrary(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    std::wstring version_;
    std::wstring fileName_;
    std::string hostPath_;
};

// Process-wide libraries. The pointers are not owned: the application keeps
// the libraries alive while they are set. Either may be null.
void SetBase(const ResourceLibrary* library);
const ResourceLibrary* Base();
void SetCurrent(const ResourceLibrary* library);
const ResourceLibrary* Current();
// Changes whenever SetBase or SetCurrent is called: texts kept from the
// libraries stay valid while it is unchanged.
unsigned Generation();

// Text by number from the current library, else from the base library;
// empty when neither has it.
std::wstring LoadText(UINT id);

} // namespace vl::res
