#include "Startup.h"

#include "Encoding.h"
#include "Mesaform.h"

namespace vl::app {
namespace {

// "The version number ... does not match ...": a library of the program was
// built for another version.
std::wstring VersionMismatch(const std::wstring& fileVersion, const std::wstring& fileName)
{
    return FormatText(L"The version number \"%s\" of the application file \"%s\" does not match the application "
                      L"version number \"%s\".\r\n\r\nPlease re-install \"%s\".",
                      {fileVersion, fileName, ProgramVersion(), kProductName});
}

} // namespace

const std::wstring& ProgramVersion()
{
    static const std::wstring version = VL_VERSION_TEXT;
    return version;
}

Startup::~Startup()
{
    if (base) {
        if (res::Current() == base.get())
            res::SetCurrent(nullptr);
        if (res::Base() == base.get())
            res::SetBase(nullptr);
    }
}

std::wstring FormatText(std::wstring_view format, std::initializer_list<std::wstring> args)
{
    std::wstring out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c == L'%' && i + 1 < format.size()) {
            const wchar_t k = format[i + 1];
            if (k == L'%') {
                out.push_back(L'%');
                ++i;
                continue;
            }
            if (k == L's' || k == L'u' || k == L'd') {
                if (next != args.end())
                    out += *next++;
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

Startup StartUp()
{
    Startup s;
    const std::wstring path = std::wstring(kProgramFolder) + L"\\" + kBaseLibraryName;
    std::wstring error;
    s.base = res::ResourceLibrary::Load(path, &error);
    if (!s.base) {
        s.message = std::wstring(L"Corrupt Installation, missing ") + kBaseLibraryName + L"\r\n" + error;
        return s;
    }
    if (s.base->VersionText() != ProgramVersion()) {
        s.message = VersionMismatch(s.base->VersionText(), kBaseLibraryName);
        s.base.reset();
        return s;
    }
    const std::wstring mesaformVersion = enc::FromUtf8(mesaform_version());
    if (mesaformVersion != ProgramVersion()) {
        s.message = VersionMismatch(mesaformVersion, L"libmesaform.so");
        s.base.reset();
        return s;
    }

    res::SetBase(s.base.get());
    res::SetCurrent(s.base.get());
    const std::wstring* format = s.base->Text(IDS_STARTUP_LOADED);
    s.message = FormatText(format ? *format : L"Veltrix %s: loaded %s (%u texts) from %s",
                           {ProgramVersion(), kBaseLibraryName, std::to_wstring(s.base->TextCount()),
                            enc::FromUtf8(s.base->HostPath())});
    s.ok = true;
    return s;
}

} // namespace vl::app
