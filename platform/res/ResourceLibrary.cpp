#include "ResourceLibrary.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "ResourceFormat.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace vl::res {
namespace {

std::atomic<const ResourceLibrary*> g_base{nullptr};
std::atomic<const ResourceLibrary*> g_current{nullptr};
std::atomic<unsigned> g_generation{0};

// A file's bytes, mapped read-only (or, where the file system cannot map
// it, read into memory).
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (map_)
            ::munmap(map_, size_);
    }

    // On failure returns false with the reason in why.
    bool Open(const std::string& path, std::string& why)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        const bool ok = Map(fd, why);
        ::close(fd);
        return ok;
    }

    std::string_view Bytes() const
    {
        return map_ ? std::string_view(static_cast<const char*>(map_), size_) : std::string_view(copy_);
    }

    // The pages read so far leave the process's resident set; they stay in
    // the page cache and come back when next read.
    void Forget() const
    {
        if (map_)
            ::madvise(map_, size_, MADV_DONTNEED);
    }

private:
    bool Map(int fd, std::string& why)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            why = std::strerror(errno);
            return false;
        }
        // The container's sizes are 32-bit; anything larger cannot be one.
        if (static_cast<std::uint64_t>(st.st_size) > kHeaderSize + std::numeric_limits<std::uint32_t>::max()) {
            why = "file too large for a resource library";
            return false;
        }
        size_ = static_cast<std::size_t>(st.st_size);
        if (size_ == 0)
            return true;
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            map_ = map;
            return true;
        }
        copy_.resize(size_);
        std::size_t done = 0;
        while (done < size_) {
            const ssize_t n = ::pread(fd, copy_.data() + done, size_ - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                why = n < 0 ? std::strerror(errno) : "read error";
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
};

// Entries of one kind, each decoded on first use and kept. The first lookup
// of an entry decodes it under the library's lock; later ones read the
// published pointer without locking.
template <class T>
class Decoded {
public:
    void Resize(std::size_t n) { slots_ = std::make_unique<std::atomic<const T*>[]>(n); }

    template <class Decode>
    const T* Get(std::size_t i, std::mutex& lock, Decode decode) const
    {
        if (const T* p = slots_[i].load(std::memory_order_acquire))
            return p;
        std::lock_guard<std::mutex> guard(lock);
        if (const T* p = slots_[i].load(std::memory_order_relaxed))
            return p;
        auto made = std::make_unique<T>();
        if (!decode(*made))
            return nullptr;
        const T* p = made.get();
        owned_.push_back(std::move(made));
        slots_[i].store(p, std::memory_order_release);
        return p;
    }

private:
    std::unique_ptr<std::atomic<const T*>[]> slots_;
    mutable std::vector<std::unique_ptr<T>> owned_;
};

// Position of the entry numbered id, or npos.
std::size_t FindEntry(const SectionIndex& section, UINT id)
{
    const auto& e = section.entries;
    const auto it = std::lower_bound(e.begin(), e.end(), id, [](const EntryRef& r, UINT v) { return r.id < v; });
    return it != e.end() && it->id == id ? static_cast<std::size_t>(it - e.begin()) : std::string::npos;
}

} // namespace

struct ResourceLibrary::Impl {
    MappedFile file;
    LibraryIndex index;
    mutable std::mutex lock;
    Decoded<std::wstring> texts;
    Decoded<DialogTemplate> templates;
    Decoded<std::string> images;
    Decoded<std::string> sounds;
    Decoded<Menu> menus;
    Decoded<std::string> binaries;

    // The entry numbered id, decoded by read on first use.
    template <class T>
    const T* Entry(const Decoded<T>& decoded, const SectionIndex& section, UINT id,
                   bool (*read)(std::string_view, const SectionIndex&, const EntryRef&, T&)) const
    {
        const std::size_t i = FindEntry(section, id);
        if (i == std::string::npos)
            return nullptr;
        return decoded.Get(i, lock, [&](T& out) { return read(file.Bytes(), section, section.entries[i], out); });
    }

    // A blob entry's bytes, copied out of the file.
    const std::string* Blob(const Decoded<std::string>& decoded, std::uint32_t end, std::size_t i,
                            std::uint32_t offset) const
    {
        return decoded.Get(i, lock, [&](std::string& out) {
            std::string_view data;
            if (!ReadBlob(file.Bytes(), end, offset, data))
                return false;
            out.assign(data);
            return true;
        });
    }
    const std::string* Blob(const Decoded<std::string>& decoded, const SectionIndex& section, UINT id) const
    {
        const std::size_t i = FindEntry(section, id);
        return i == std::string::npos ? nullptr : Blob(decoded, section.end, i, section.entries[i].offset);
    }
};

ResourceLibrary::ResourceLibrary(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ResourceLibrary::~ResourceLibrary() = default;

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

    auto impl = std::make_unique<Impl>();
    std::string why;
    if (!impl->file.Open(hostPath, why))
        return refuse(why);
    if (!IndexLibrary(impl->file.Bytes(), hostPath, impl->index, error))
        return nullptr;
    // The check read every page; what the program uses is read again when
    // first asked for.
    impl->file.Forget();
    const LibraryIndex& index = impl->index;
    impl->texts.Resize(index.texts.entries.size());
    impl->templates.Resize(index.templates.entries.size());
    impl->images.Resize(index.images.entries.size());
    impl->sounds.Resize(index.sounds.entries.size());
    impl->menus.Resize(index.menus.entries.size());
    impl->binaries.Resize(index.binaries.entries.size());

    std::unique_ptr<ResourceLibrary> lib(new ResourceLibrary(std::move(impl)));
    lib->fileName_ = enc::FromUtf8(hostPath);
    lib->hostPath_ = hostPath;
    lib->version_ = lib->impl_->index.version;
    return lib;
}

std::size_t ResourceLibrary::TextCount() const { return impl_->index.texts.entries.size(); }

const std::wstring* ResourceLibrary::Text(UINT id) const
{
    return impl_->Entry(impl_->texts, impl_->index.texts, id, ReadText);
}

const DialogTemplate* ResourceLibrary::Template(UINT id) const
{
    return impl_->Entry(impl_->templates, impl_->index.templates, id, ReadTemplate);
}

const Menu* ResourceLibrary::GetMenu(UINT id) const
{
    return impl_->Entry(impl_->menus, impl_->index.menus, id, ReadMenu);
}

const std::string* ResourceLibrary::Image(UINT id) const
{
    return impl_->Blob(impl_->images, impl_->index.images, id);
}

const std::string* ResourceLibrary::Sound(UINT id) const
{
    return impl_->Blob(impl_->sounds, impl_->index.sounds, id);
}

namespace {

// The position of a binary resource in the index, or npos.
std::size_t FindBinary(const BinaryIndex& binaries, std::wstring_view type, UINT id)
{
    const std::wstring canonical = CanonicalTypeName(type);
    const auto& e = binaries.entries;
    const auto it = std::lower_bound(e.begin(), e.end(), std::tie(canonical, id), [](const BinaryRef& r, const auto& key) {
        return std::tie(r.type, r.id) < key;
    });
    if (it == e.end() || it->type != canonical || it->id != id)
        return std::string::npos;
    return static_cast<std::size_t>(it - e.begin());
}

} // namespace

const std::string* ResourceLibrary::Binary(std::wstring_view type, UINT id) const
{
    const BinaryIndex& binaries = impl_->index.binaries;
    const std::size_t i = FindBinary(binaries, type, id);
    if (i == std::string::npos)
        return nullptr;
    return impl_->Blob(impl_->binaries, binaries.end, i, binaries.entries[i].offset);
}

bool ResourceLibrary::BinaryBytes(std::wstring_view type, UINT id, std::string_view& out) const
{
    const BinaryIndex& binaries = impl_->index.binaries;
    const std::size_t i = FindBinary(binaries, type, id);
    std::string_view data;
    // The load checked every entry, so reading one in place cannot fail.
    if (i == std::string::npos || !ReadBlob(impl_->file.Bytes(), binaries.end, binaries.entries[i].offset, data))
        return false;
    out = data;
    return true;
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
