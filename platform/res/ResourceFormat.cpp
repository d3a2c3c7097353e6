#include "ResourceFormat.h"

#include "Encoding.h"

#include <array>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace vl::res {
namespace {

// CRC-32 tables for eight bytes a step: table k gives a byte's remainder
// after k more zero bytes (the library's checksum covers megabytes and is
// taken at every start).
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeCrcTables()
{
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}
constexpr auto kCrcTables = MakeCrcTables();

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
            Fail(std::string(what) + " length " + std::to_string(n) + " at offset " + std::to_string(at) +
                 " runs past the end of the section");
        std::string_view b = file_.substr(pos_, n);
        pos_ += n;
        return b;
    }

    std::wstring Str(const char* what)
    {
        const std::size_t at = pos_;
        std::string_view b = Blob(what);
        if (!enc::IsValidUtf8(b))
            Fail(std::string(what) + " at offset " + std::to_string(at) + " is not valid UTF-8");
        return enc::FromUtf8(b);
    }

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

    [[noreturn]] void Fail(const std::string& text) const
    {
        throw Fault{std::string(name_) + " section: " + text};
    }

private:
    void Need(std::size_t n, const char* what)
    {
        if (end_ - pos_ < n)
            Fail(std::string(what) + " at offset " + std::to_string(pos_) + " runs past the end of the section");
    }

    std::string_view file_;
    std::size_t pos_;
    std::size_t end_;
    const char* name_;
};

// depth: number of popups around these items.
void ReadItems(Reader& r, std::vector<MenuItem>& items, int depth)
{
    if (depth > kMaxMenuDepth)
        r.Fail("popups nested deeper than " + std::to_string(kMaxMenuDepth) + " levels");
    const std::uint32_t n = r.U32("menu item count");
    for (std::uint32_t i = 0; i < n; ++i) {
        MenuItem item;
        item.flags = r.U32("menu item flags");
        item.id = r.U32("menu item id");
        item.text = r.Str("menu item text");
        if (item.IsPopup())
            ReadItems(r, item.items, depth + 1);
        items.push_back(std::move(item));
    }
}

void ReadSection(std::uint32_t kind, Reader& r, LibraryContents& out)
{
    switch (static_cast<SectionKind>(kind)) {
    case SectionKind::Version:
        out.version = r.Str("version text");
        break;
    case SectionKind::Texts: {
        const std::uint32_t n = r.U32("text count");
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t id = r.U32("text number");
            r.CheckOrder(out.texts.empty() || id > out.texts.rbegin()->first, id);
            out.texts.emplace_hint(out.texts.end(), id, r.Str("text"));
        }
        break;
    }
    case SectionKind::Templates: {
        const std::uint32_t n = r.U32("template count");
        for (std::uint32_t i = 0; i < n; ++i) {
            DialogTemplate t;
            t.id = r.U32("template number");
            r.CheckOrder(out.templates.empty() || t.id > out.templates.rbegin()->first, t.id);
            t.title = r.Str("template title");
            t.fontName = r.Str("font name");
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
                c.className = r.Str("control class");
                if ((c.kind == ControlKind::Custom) == c.className.empty())
                    r.Fail("template " + std::to_string(t.id) + ": control " + std::to_string(c.id) +
                           (c.kind == ControlKind::Custom ? " of a custom class has no class name"
                                                          : " has a class name but is not custom"));
                c.style = r.U32("control style");
                c.exStyle = r.U32("control extended style");
                c.text = r.Str("control text");
                c.x = r.I32("control x");
                c.y = r.I32("control y");
                c.w = r.I32("control width");
                c.h = r.I32("control height");
                t.controls.push_back(std::move(c));
            }
            out.templates.emplace_hint(out.templates.end(), t.id, std::move(t));
        }
        break;
    }
    case SectionKind::Images:
    case SectionKind::Sounds: {
        auto& map = static_cast<SectionKind>(kind) == SectionKind::Images ? out.images : out.sounds;
        const std::uint32_t n = r.U32("count");
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t id = r.U32("number");
            r.CheckOrder(map.empty() || id > map.rbegin()->first, id);
            map.emplace_hint(map.end(), id, std::string(r.Blob("data")));
        }
        break;
    }
    case SectionKind::Menus: {
        const std::uint32_t n = r.U32("menu count");
        for (std::uint32_t i = 0; i < n; ++i) {
            Menu menu;
            menu.id = r.U32("menu number");
            r.CheckOrder(out.menus.empty() || menu.id > out.menus.rbegin()->first, menu.id);
            ReadItems(r, menu.items, 0);
            out.menus.emplace_hint(out.menus.end(), menu.id, std::move(menu));
        }
        break;
    }
    case SectionKind::Binaries: {
        const std::uint32_t n = r.U32("binary count");
        for (std::uint32_t i = 0; i < n; ++i) {
            std::wstring type = r.Str("binary type");
            if (type.empty() || type != CanonicalTypeName(type))
                r.Fail("binary type \"" + enc::ToUtf8(type) + "\" is empty or not upper case");
            const std::uint32_t id = r.U32("binary number");
            auto key = std::make_pair(std::move(type), id);
            r.CheckOrder(out.binaries.empty() || key > out.binaries.rbegin()->first, id);
            out.binaries.emplace_hint(out.binaries.end(), std::move(key), std::string(r.Blob("binary data")));
        }
        break;
    }
    default:
        throw Fault{"unknown section kind " + std::to_string(kind)};
    }
    r.Finish();
}

} // namespace

std::uint32_t Crc32(std::string_view bytes)
{
    const auto& t = kCrcTables;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    std::uint32_t c = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                      std::uint32_t(p[3]) << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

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

bool Deserialize(std::string_view b, const std::string& fileName, LibraryContents& out, std::wstring* error)
{
    out = LibraryContents{};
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
            ReadSection(kind, r, out);
        }
        if (!seen[static_cast<int>(SectionKind::Version)])
            throw Fault{"no version section"};
        return true;
    } catch (const Fault& f) {
        out = LibraryContents{};
        if (error)
            *error = L"Resource library \"" + enc::FromUtf8(fileName) + L"\" refused: " + enc::FromUtf8(f.text);
        return false;
    }
}

} // namespace vl::res
