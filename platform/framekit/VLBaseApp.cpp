#include "VLBaseApp.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "ImagingFactory.h"
#include "LoadStr.h"
#include "ResourceLibrary.h"
#include "VLBaseMainFrame.h"
#include "Vaultrec.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {
CVLBaseApp* g_current = nullptr;
// Every living application object, oldest first. The current one is the
// newest that still lives, whatever order they go in: an object that goes
// before a newer one must never come back as current once it is freed.
std::vector<CVLBaseApp*>& LiveApps()
{
    static std::vector<CVLBaseApp*> apps;
    return apps;
}

// The program's libraries, in check order, by file name in the program folder.
constexpr const wchar_t* kProgramLibraries[] = {L"langbase.dll", L"libmesaform.so"};
// Entry point that a shared library of the program reports its version through.
constexpr char kSharedLibraryVersionEntry[] = "mesaform_version";

CString Trimmed(LPCTSTR text)
{
    CString s = text ? text : L"";
    s.Trim();
    return s;
}

bool EndsWithNoCase(const std::wstring& text, std::wstring_view tail)
{
    return text.size() >= tail.size() &&
           vl::str::CompareNoCase(std::wstring_view(text).substr(text.size() - tail.size()), tail) == 0;
}
} // namespace

CVLBaseApp::CVLBaseApp()
{
    LiveApps().push_back(this);
    g_current = this;
}

CVLBaseApp::~CVLBaseApp()
{
    delete m_pImagingFactory;
    delete m_pCodebase;
    // The derived class deletes the objects it made through its hooks.
    auto& apps = LiveApps();
    apps.erase(std::remove(apps.begin(), apps.end(), this), apps.end());
    g_current = apps.empty() ? nullptr : apps.back();
}

BOOL CVLBaseApp::InitInstance()
{
    return CWinApp::InitInstance();
}

int CVLBaseApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}

void CVLBaseApp::InitButtonFonts()
{
    // The big buttons make their font for the screen in use on first use
    // (GetLargeButtonFont); nothing has to be prepared ahead of them.
}

int CVLBaseApp::GetExeVersion(CString* version)
{
    if (!version)
        return 0;
    *version = VL_VERSION_TEXT;
    return 1;
}

int CVLBaseApp::GetDllVersion(LPCTSTR path, CString* version)
{
    if (!path || !version)
        return 0;
    const std::wstring device = path;
    const std::string host = vl::path::ToHost(device);
    std::error_code ec;
    if (host.empty() || !std::filesystem::is_regular_file(host, ec))
        return 0;
    if (EndsWithNoCase(device, L".so")) {
        // A shared library reports its version through its entry point; it is
        // opened only to ask (the program links the same library).
        void* handle = ::dlopen(host.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return 0;
        int ok = 0;
        using VersionFn = const char* (*)();
        if (auto fn = reinterpret_cast<VersionFn>(::dlsym(handle, kSharedLibraryVersionEntry))) {
            if (const char* text = fn()) {
                *version = vl::enc::FromUtf8(text).c_str();
                ok = 1;
            }
        }
        ::dlclose(handle);
        return ok;
    }
    // A resource library carries the version text it was built with.
    std::wstring error;
    const auto library = vl::res::ResourceLibrary::Load(device, &error);
    if (!library)
        return 0;
    *version = library->VersionText().c_str();
    return 1;
}

int CVLBaseApp::CompareFileVersions(LPCTSTR first, LPCTSTR second)
{
    return Trimmed(first) == Trimmed(second) ? 1 : 0;
}

void CVLBaseApp::GetDllList(CStringArray* list)
{
    if (!list)
        return;
    list->RemoveAll();
    CString folder = GetExeDir();
    if (!folder.IsEmpty() && folder.Right(1) != L"\\")
        folder += L"\\";
    for (const wchar_t* name : kProgramLibraries)
        list->Add(folder + name);
}

CSurveyUtilityBase* CVLBaseApp::UtilBase()
{
    if (!m_pUtil)
        CreateSurveyUtility();
    return m_pUtil;
}

StkManagerBase* CVLBaseApp::GetStakeManagerBase()
{
    if (!m_pStakeManager)
        CreateStakeManager();
    return m_pStakeManager;
}

TraverseCtrlBase* CVLBaseApp::GetTraverseCtrlBase()
{
    if (!m_pTraverseCtrl)
        CreateTraverseCtrl();
    return m_pTraverseCtrl;
}

CImagingFactory* CVLBaseApp::GetImagingFactory()
{
    if (!m_pImagingFactory)
        m_pImagingFactory = new CImagingFactory;
    return m_pImagingFactory;
}

CVLBaseMainFrame* CVLBaseApp::FindBaseFrame()
{
    return dynamic_cast<CVLBaseMainFrame*>(AfxGetMainWnd());
}

CVLBaseApp* GetVLBaseApp()
{
    return g_current;
}

Code4* CVLBaseApp::GetCodebase()
{
    if (!m_pCodebase) {
        m_pCodebase = new Code4;
        code4init(m_pCodebase);
    }
    return m_pCodebase;
}

// ---- Names of the point attribute codes ----------------------------------------------
// Texts 64210 to 64218 name the survey roles 0 to 8, 64220 to 64223 the
// DTM attributes 0, 1, 2 and 12, 64225 to 64228 the point types 0 to 3 and
// 64230 to 64232 the point geometries 0 to 2.
namespace {
CString CodeName(UINT first, int code, int count)
{
    return code >= 0 && code < count ? CString(CLoadStr(first + static_cast<UINT>(code))) : CString();
}
} // namespace

CString CVLBaseApp::GetCgPntStringRole(int code) { return CodeName(64210, code, 9); }
CString CVLBaseApp::GetCgPntStringDTM(int code) { return CodeName(64220, code == 12 ? 3 : code, code == 3 ? 0 : 4); }
CString CVLBaseApp::GetCgPntStringPnt(int code) { return CodeName(64225, code, 4); }
CString CVLBaseApp::GetCgPntStringGeometry(int code) { return CodeName(64230, code, 3); }
