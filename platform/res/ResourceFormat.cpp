#include "ResourceFormat.h"

#include "Encoding.h"

#include <cstdio>
#include <limits>
#include <stdexcept>
#include <tuple>

namespace vl::res {
namespace {

const char* SectionName(std::uint32_t kind)
{
    switch (static_cast<SectionKind>(kind)) {
    case SectionKind::Version: return "version";
    case SectionKind::Texts: return "texts";
    case SectionKind::Templates: return "templates";
    case SectionKind::Images: return "images";
    case SectionKind::Sounds: return "sounds";
    case SectionKind::Menus: return "menus";
    case SectionKind::Binaries: return "binaries";
    }
    return "?";
}

// ---------------------------------------------------------------- writing

class Writer {
public:
    std::string bytes;

    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Blob(std::string_view b)
    {
        U32(Length(b.size()));
        bytes.append(b);
    }
    void Str(std::wstring_view s) { Blob(enc::ToUtf8(s)); }

    static std::uint32_t Length(std::size_t n)
    {
        if (n > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("resource library item larger than 4 GiB");
        return static_cast<std::uint32_t>(n);
    }
};

void WriteItems(Writer& w, const std::vector<MenuItem>& items)
{
    w.U32(Writer::Length(items.size()));
    for (const MenuItem& item : items) {
        w.U32(item.flags);
        w.U32(item.id);
        w.Str(item.text);
        if (item.IsPopup())
            WriteItems(w, item.items);
    }
}

// ---------------------------------------------------------------- reading

struct Fault {
    std::string text;
};

std::string Hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

std::uint32_t GetU32(std::string_view b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Reads one section; every read is checked against the section's end.
class Reader {
public:
    Reader(std::string_view file, std::size_t offset, std::size_t size, const char* name)
        : file_(file), pos_(offset), end_(offset + size), name_(name)
    {
    }

    std::uint32_t U32(const char* what)
    {
        Need(4, what);
        const std::uint32_t v = GetU32(file_, pos_);
        pos_ += 4;
        return v;
    }
    std::int32_t I32(const char* what) { return static_cast<std::int32_t>(U32(what)); }

    std::string_view Blob(const char* what)
    {
        const std::size_t at = pos_;
        const std::uint32_t n = U32(what);
        if (n > end_ - pos_)
            FailLength(what, n, at);
        std::string_view b = file_.substr(pos_, n);
        pos_ += n;
        return b;
    }

    // A str's bytes, checked to be UTF-8.
    std::string_view Utf8(const char* what)
    {
        const std::size_t at = pos_;
        std::string_view b = Blob(what);
        if (!enc::IsValidUtf8(b))
            FailAt(what, at, " is not valid UTF-8");
        return b;
    }
    // A str, decoded into *out when out is given.
    void Str(const char* what, std::wstring* out)
    {
        const std::string_view b = Utf8(what);
        if (out)
            *out = enc::FromUtf8(b);
    }

    std::uint32_t Pos() const { return static_cast<std::uint32_t>(pos_); }

    // Numbers of a section's entries must rise strictly; this also rules out
    // a number given twice.
    void CheckOrder(bool rising, std::uint32_t id)
    {
        if (!rising)
            Fail("number " + std::to_string(id) + " is out of order or repeated");
    }

    void Finish()
    {
        if (pos_ != end_)
            Fail(std::to_string(end_ - pos_) + " bytes left over at the end");
    }

    [[noreturn, gnu::noinline, gnu::cold]] void Fail(const std::string& text) const
    {
        throw Fault{std::string(name_) + " section: " + text};
    }

private:
    void Need(std::size_t n, const char* what)
    {
        if (end_ - pos_ < n)
            FailAt(what, pos_, " runs past the end of the section");
    }

    // The messages are built out of line: the checks stay small on the
    // path every entry takes.
    [[noreturn, gnu::noinline, gnu::cold]] void FailAt(const char* what, std::size_t at, const char* fault) const
    {
        Fail(std::string(what) + " at offset " + std::to_string(at) + fault);
    }
    [[noreturn, gnu::noinline, gnu::cold]] void FailLength(const char* what, std::uint32_t n, std::size_t at) const
    {
        Fail(std::string(what) + " length " + std::to_string(n) + " at offset " + std::to_string(at) +
             " runs past the end of the section");
    }

    std::string_view file_;
    std::size_t pos_;
    std::size_t end_;
    const char* name_;
};

// The bodies of a section's entries, read with every check; each decodes
// into *out when out is given and only checks the bytes when it is null.

// depth: number of popups around these items.
void ReadItems(Reader& r, std::vector<MenuItem>* items, int depth)
{
    if (depth > kMaxMenuDepth)
        r.Fail("popups nested deeper than " + std::to_string(kMaxMenuDepth) + " levels");
    const std::uint32_t n = r.U32("menu item count");
    for (std::uint32_t i = 0; i < n; ++i) {
        MenuItem item;
        item.flags = r.U32("menu item flags");
        item.id = r.U32("menu item id");
        r.Str("menu item text", items ? &item.text : nullptr);
        if (item.IsPopup())
            ReadItems(r, items ? &item.items : nullptr, depth + 1);
        if (items)
            items->push_back(std::move(item));
    }
}

// A template after its number.
void ReadTemplateBody(Reader& r, UINT id, DialogTemplate* out)
{
    DialogTemplate t;
    t.id = id;
    r.Str("template title", out ? &t.title : nullptr);
    r.Str("font name", out ? &t.fontName : nullptr);
    t.fontSize = r.I32("font size");
    t.style = r.U32("template style");
    t.width = r.I32("template width");
    t.height = r.I32("template height");
    const std::uint32_t m = r.U32("control count");
    for (std::uint32_t k = 0; k < m; ++k) {
        DialogControl c;
        c.id = r.I32("control id");
        const std::uint32_t kind = r.U32("control kind");
        if (kind < 1 || kind > kControlKindLast)
            r.Fail("template " + std::to_string(t.id) + ": unknown control kind " + std::to_string(kind));
        c.kind = static_cast<ControlKind>(kind);
        const std::string_view className = r.Utf8("control class");
        if ((c.kind == ControlKind::Custom) == className.empty())
            r.Fail("template " + std::to_string(t.id) + ": control " + std::to_string(c.id) +
                   (c.kind == ControlKind::Custom ? " of a custom class has no class name"
                                                  : " has a class name but is not custom"));
        c.style = r.U32("control style");
        c.exStyle = r.U32("control extended style");
        r.Str("control text", out ? &c.text : nullptr);
        c.x = r.I32("control x");
        c.y = r.I32("control y");
        c.w = r.I32("control width");
        c.h = r.I32("control height");
        if (out) {
            c.className = enc::FromUtf8(className);
            t.controls.push_back(std::move(c));
        }
    }
    if (out)
        *out = std::move(t);
}

// Entries of a section numbered by a u32 that comes first; body reads (and
// checks) what follows the number.
template <class Body>
void IndexNumbered(Reader& r, const char* countName, const char* numberName, SectionIndex& out, Body body)
{
    const std::uint32_t n = r.U32(countName);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t id = r.U32(numberName);
        r.CheckOrder(out.entries.empty() || id > out.entries.back().id, id);
        out.entries.push_back({id, r.Pos()});
        body(id);
    }
}

void IndexSection(std::uint32_t kind, Reader& r, std::uint32_t end, LibraryIndex& out)
{
    switch (static_cast<SectionKind>(kind)) {
    case SectionKind::Version:
        r.Str("version text", &out.version);
        break;
    case SectionKind::Texts:
        out.texts.end = end;
        IndexNumbered(r, "text count", "text number", out.texts, [&](UINT) { r.Utf8("text"); });
        break;
    case SectionKind::Templates:
        out.templates.end = end;
        IndexNumbered(r, "template count", "template number", out.templates,
                      [&](UINT id) { ReadTemplateBody(r, id, nullptr); });
        break;
    case SectionKind::Images:
    case SectionKind::Sounds: {
        SectionIndex& section = static_cast<SectionKind>(kind) == SectionKind::Images ? out.images : out.sounds;
        section.end = end;
        IndexNumbered(r, "count", "number", section, [&](UINT) { r.Blob("data"); });
        break;
    }
    case SectionKind::Menus:
        out.menus.end = end;
        IndexNumbered(r, "menu count", "menu number", out.menus, [&](UINT) { ReadItems(r, nullptr, 0); });
        break;
    case SectionKind::Binaries: {
        out.binaries.end = end;
        const std::uint32_t n = r.U32("binary count");
        for (std::uint32_t i = 0; i < n; ++i) {
            std::wstring type;
            r.Str("binary type", &type);
            if (type.empty() || type != CanonicalTypeName(type))
                r.Fail("binary type \"" + enc::ToUtf8(type) + "\" is empty or not upper case");
            const std::uint32_t id = r.U32("binary number");
            auto& entries = out.binaries.entries;
            r.CheckOrder(entries.empty() || std::tie(type, id) > std::tie(entries.back().type, entries.back().id),
                         id);
            entries.push_back({std::move(type), id, r.Pos()});
            r.Blob("binary data");
        }
        break;
    }
    default:
        throw Fault{"unknown section kind " + std::to_string(kind)};
    }
    r.Finish();
}

// A reader from an indexed entry to the end of its section.
Reader EntryReader(std::string_view bytes, std::uint32_t end, std::uint32_t offset, const char* name)
{
    if (end > bytes.size() || offset > end)
        throw Fault{std::string(name) + " entry at offset " + std::to_string(offset) + " lies outside the file"};
    return Reader(bytes, offset, end - offset, name);
}

} // namespace

std::string Serialize(const LibraryContents& in)
{
    std::vector<std::pair<SectionKind, std::string>> sections;
    auto add = [&](SectionKind kind, Writer&& w) { sections.emplace_back(kind, std::move(w.bytes)); };

    {
        Writer w;
        w.Str(in.version);
        add(SectionKind::Version, std::move(w));
    }
    if (!in.texts.empty()) {
        Writer w;
        w.U32(Writer::Length(in.texts.size()));
        for (const auto& [id, text] : in.texts) {
            w.U32(id);
            w.Str(text);
        }
        add(SectionKind::Texts, std::move(w));
    }
    if (!in.templates.empty()) {
        Writer w;
        w.U32(Writer::Length(in.templates.size()));
        for (const auto& [id, t] : in.templates) {
            w.U32(id);
            w.Str(t.title);
            w.Str(t.fontName);
            w.I32(t.fontSize);
            w.U32(t.style);
            w.I32(t.width);
            w.I32(t.height);
            w.U32(Writer::Length(t.controls.size()));
            for (const DialogControl& c : t.controls) {
                w.I32(c.id);
                w.U32(static_cast<std::uint32_t>(c.kind));
                w.Str(c.className);
                w.U32(c.style);
                w.U32(c.exStyle);
                w.Str(c.text);
                w.I32(c.x);
                w.I32(c.y);
                w.I32(c.w);
                w.I32(c.h);
            }
        }
        add(SectionKind::Templates, std::move(w));
    }
    for (auto [kind, map] : {std::pair{SectionKind::Images, &in.images}, std::pair{SectionKind::Sounds, &in.sounds}}) {
        if (map->empty())
            continue;
        Writer w;
        w.U32(Writer::Length(map->size()));
        for (const auto& [id, data] : *map) {
            w.U32(id);
            w.Blob(data);
        }
        add(kind, std::move(w));
    }
    if (!in.menus.empty()) {
        Writer w;
        w.U32(Writer::Length(in.menus.size()));
        for (const auto& [id, menu] : in.menus) {
            w.U32(id);
            WriteItems(w, menu.items);
        }
        add(SectionKind::Menus, std::move(w));
    }
    if (!in.binaries.empty()) {
        Writer w;
        w.U32(Writer::Length(in.binaries.size()));
        for (const auto& [key, data] : in.binaries) {
            w.Str(key.first);
            w.U32(key.second);
            w.Blob(data);
        }
        add(SectionKind::Binaries, std::move(w));
    }

    Writer payload;
    std::size_t offset = kHeaderSize + 12 * sections.size();
    for (const auto& [kind, bytes] : sections) {
        payload.U32(static_cast<std::uint32_t>(kind));
        payload.U32(Writer::Length(offset));
        payload.U32(Writer::Length(bytes.size()));
        offset += bytes.size();
    }
    for (const auto& s : sections)
        payload.bytes += s.second;

    Writer file;
    file.bytes.append(kMagic);
    file.U32(kFormatVersion);
    file.U32(0);
    file.U32(Writer::Length(payload.bytes.size()));
    file.U32(Crc32(payload.bytes));
    file.U32(Writer::Length(sections.size()));
    file.U32(0);
    file.bytes += payload.bytes;
    return std::move(file.bytes);
}

bool IndexLibrary(std::string_view b, const std::string& fileName, LibraryIndex& out, std::wstring* error)
{
    out = LibraryIndex{};
    try {
        if (b.size() < kHeaderSize) {
            if (b.size() >= kMagic.size() && b.substr(0, kMagic.size()) != kMagic)
                throw Fault{"not a resource library (bad magic)"};
            throw Fault{"file is truncated (" + std::to_string(b.size()) + " bytes; the header alone needs " +
                        std::to_string(kHeaderSize) + ")"};
        }
        if (b.substr(0, kMagic.size()) != kMagic)
            throw Fault{"not a resource library (bad magic)"};
        const std::uint32_t version = GetU32(b, 8);
        if (version != kFormatVersion)
            throw Fault{"unknown format version " + std::to_string(version) + " (this program reads version " +
                        std::to_string(kFormatVersion) + ")"};
        const std::uint64_t payloadSize = GetU32(b, 16);
        const std::uint64_t present = b.size() - kHeaderSize;
        if (payloadSize > present)
            throw Fault{"file is truncated (the header announces " + std::to_string(payloadSize) +
                        " payload bytes, the file has " + std::to_string(present) + ")"};
        if (payloadSize < present)
            throw Fault{std::to_string(present - payloadSize) + " unexpected bytes after the payload"};
        const std::uint32_t stored = GetU32(b, 20);
        const std::uint32_t computed = Crc32(b.substr(kHeaderSize));
        if (stored != computed)
            throw Fault{"checksum mismatch (stored " + Hex(stored) + ", computed " + Hex(computed) +
                        "): the file is corrupt"};

        const std::uint64_t count = GetU32(b, 24);
        if (count * 12 > present)
            throw Fault{"section directory of " + std::to_string(count) + " entries runs past the end of the file"};
        bool seen[8] = {};
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::size_t at = kHeaderSize + 12 * i;
            const std::uint32_t kind = GetU32(b, at);
            const std::uint64_t offset = GetU32(b, at + 4);
            const std::uint64_t size = GetU32(b, at + 8);
            if (kind < 1 || kind > 7)
                throw Fault{"unknown section kind " + std::to_string(kind)};
            if (seen[kind])
                throw Fault{std::string(SectionName(kind)) + " section occurs twice"};
            seen[kind] = true;
            if (offset < kHeaderSize + 12 * count || offset + size > b.size())
                throw Fault{std::string(SectionName(kind)) + " section (offset " + std::to_string(offset) + ", " +
                            std::to_string(size) + " bytes) lies outside the file's " +
                            std::to_string(b.size()) + " bytes"};
            Reader r(b, offset, size, SectionName(kind));
            IndexSection(kind, r, static_cast<std::uint32_t>(offset + size), out);
        }
        if (!seen[static_cast<int>(SectionKind::Version)])
            throw Fault{"no version section"};
        return true;
    } catch (const Fault& f) {
        out = LibraryIndex{};
        if (error)
            *error = L"Resource library \"" + enc::FromUtf8(fileName) + L"\" refused: " + enc::FromUtf8(f.text);
        return false;
    }
}

namespace {

// Runs read on a reader over one indexed entry; false when it does not fit.
template <class Read>
bool ReadEntry(std::string_view bytes, std::uint32_t end, std::uint32_t offset, const char* name, Read read)
{
    try {
        Reader r = EntryReader(bytes, end, offset, name);
        read(r);
        return true;
    } catch (const Fault&) {
        return false;
    }
}

} // namespace

bool ReadText(std::string_view bytes, const SectionIndex& texts, const EntryRef& entry, std::wstring& out)
{
    return ReadEntry(bytes, texts.end, entry.offset, "texts", [&](Reader& r) { r.Str("text", &out); });
}

bool ReadTemplate(std::string_view bytes, const SectionIndex& templates, const EntryRef& entry, DialogTemplate& out)
{
    return ReadEntry(bytes, templates.end, entry.offset, "templates",
                     [&](Reader& r) { ReadTemplateBody(r, entry.id, &out); });
}

bool ReadMenu(std::string_view bytes, const SectionIndex& menus, const EntryRef& entry, Menu& out)
{
    return ReadEntry(bytes, menus.end, entry.offset, "menus", [&](Reader& r) {
        out = Menu{};
        out.id = entry.id;
        ReadItems(r, &out.items, 0);
    });
}

bool ReadBlob(std::string_view bytes, std::uint32_t sectionEnd, std::uint32_t offset, std::string_view& out)
{
    return ReadEntry(bytes, sectionEnd, offset, "data", [&](Reader& r) { out = r.Blob("data"); });
}

bool Deserialize(std::string_view b, const std::string& fileName, LibraryContents& out, std::wstring* error)
{
    out = LibraryContents{};
    LibraryIndex index;
    if (!IndexLibrary(b, fileName, index, error))
        return false;
    // The index has checked every entry: reading them again cannot fail.
    out.version = std::move(index.version);
    for (const EntryRef& e : index.texts.entries)
        ReadText(b, index.texts, e, out.texts.emplace_hint(out.texts.end(), e.id, std::wstring())->second);
    for (const EntryRef& e : index.templates.entries)
        ReadTemplate(b, index.templates, e, out.templates.emplace_hint(out.templates.end(), e.id, DialogTemplate())->second);
    for (const EntryRef& e : index.menus.entries)
        ReadMenu(b, index.menus, e, out.menus.emplace_hint(out.menus.end(), e.id, Menu())->second);
    for (auto [section, map] : {std::pair{&index.images, &out.images}, std::pair{&index.sounds, &out.sounds}})
        for (const EntryRef& e : section->entries) {
            std::string_view data;
            ReadBlob(b, section->end, e.offset, data);
            map->emplace_hint(map->end(), e.id, std::string(data));
        }
    for (BinaryRef& e : index.binaries.entries) {
        std::string_view data;
        ReadBlob(b, index.binaries.end, e.offset, data);
        out.binaries.emplace_hint(out.binaries.end(), std::make_pair(std::move(e.type), e.id), std::string(data));
    }
    return true;
}

} // namespace vl::res
