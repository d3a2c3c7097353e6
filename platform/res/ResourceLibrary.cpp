#include "ResourceLibrary.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "ResourceFormat.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>

namespace fs = std::filesystem;

namespace vl::res {
namespace {

std::atomic<const ResourceLibrary*> g_base{nullptr};
std::atomic<const ResourceLibrary*> g_current{nullptr};
std::atomic<unsigned> g_generation{0};

template <class Map, class Key>
auto Find(const Map& map, const Key& key) -> const typename Map::mapped_type*
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

std::unique_ptr<ResourceLibrary> ResourceLibrary::Load(const std::wstring& devicePath, std::wstring* error)
{
    // The device path is resolved below the device root (names matched
    // without regard to case); a path leaving the root is refused.
    const vl::path::Resolved where = vl::path::Resolve(devicePath);
    if (!where.ok) {
        if (error)
            *error = L"Resource library \"" + devicePath + L"\" cannot be opened: " + where.error;
        return nullptr;
    }
    auto lib = LoadHost(where.hostPath, error);
    if (lib)
        lib->fileName_ = devicePath;
    return lib;
}

std::unique_ptr<ResourceLibrary> ResourceLibrary::LoadHost(const std::string& hostPath, std::wstring* error)
{
    auto refuse = [&](const std::string& why) {
        if (error)
            *error = L"Resource library \"" + enc::FromUtf8(hostPath) + L"\" cannot be opened: " + enc::FromUtf8(why);
        return nullptr;
    };
    std::error_code ec;
    const auto status = fs::status(hostPath, ec);
    if (!fs::exists(status))
        return refuse("no such file");
    if (!fs::is_regular_file(status))
        return refuse("not a regular file");
    const std::uintmax_t size = fs::file_size(hostPath, ec);
    if (ec)
        return refuse(ec.message());
    // The container's sizes are 32-bit; anything larger cannot be one.
    if (size > kHeaderSize + std::numeric_limits<std::uint32_t>::max())
        return refuse("file too large for a resource library");

    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
        return refuse(std::strerror(errno));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return refuse("read error");

    LibraryContents c;
    if (!Deserialize(bytes, hostPath, c, error))
        return nullptr;

    std::unique_ptr<ResourceLibrary> lib(new ResourceLibrary);
    lib->fileName_ = enc::FromUtf8(hostPath);
    lib->hostPath_ = hostPath;
    lib->version_ = std::move(c.version);
    lib->texts_.reserve(c.texts.size());
    for (auto& [id, text] : c.texts)
        lib->texts_.emplace(id, std::move(text));
    lib->templates_ = std::move(c.templates);
    lib->images_ = std::move(c.images);
    lib->sounds_ = std::move(c.sounds);
    lib->menus_ = std::move(c.menus);
    lib->binaries_ = std::move(c.binaries);
    return lib;
}

const std::wstring* ResourceLibrary::Text(UINT id) const { return Find(texts_, id); }
const DialogTemplate* ResourceLibrary::Template(UINT id) const { return Find(templates_, id); }
const std::string* ResourceLibrary::Image(UINT id) const { return Find(images_, id); }
const std::string* ResourceLibrary::Sound(UINT id) const { return Find(sounds_, id); }
const Menu* ResourceLibrary::GetMenu(UINT id) const { return Find(menus_, id); }

const std::string* ResourceLibrary::Binary(std::wstring_view type, UINT id) const
{
    return Find(binaries_, std::make_pair(CanonicalTypeName(type), id));
}

void SetBase(const ResourceLibrary* library)
{
    g_base.store(library);
    ++g_generation;
}
const ResourceLibrary* Base() { return g_base.load(); }
void SetCurrent(const ResourceLibrary* library)
{
    g_current.store(library);
    ++g_generation;
}
unsigned Generation() { return g_generation.load(); }
const ResourceLibrary* Current() { return g_current.load(); }

namespace {

// With VL_REPORT_MISSING_TEXTS set, a text asked for by number that no loaded
// library holds is named once on standard error: a message that would show
// empty is then found by running the tests, not by a surveyor.
void ReportMissingText(UINT id)
{
    static const bool report = std::getenv("VL_REPORT_MISSING_TEXTS") != nullptr;
    if (!report)
        return;
    static std::mutex lock;
    static std::set<UINT> told;
    std::lock_guard<std::mutex> guard(lock);
    if (told.insert(id).second)
        std::fprintf(stderr, "missing text %u\n", id);
}

} // namespace

std::wstring LoadText(UINT id)
{
    bool anyLibrary = false;
    for (const ResourceLibrary* lib : {Current(), Base()})
        if (lib) {
            anyLibrary = true;
            if (const std::wstring* text = lib->Text(id))
                return *text;
        }
    if (anyLibrary)
        ReportMissingText(id);
    return {};
}

} // namespace vl::res
