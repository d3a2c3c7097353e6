// Test support for the file exports: the raw file tests' project (points in
// a database on disk, the project's raw file) with the document "Job1" open,
// points stored with descriptions and notes, and the outside tools that read
// the files back.
#pragma once

#include "../../raw/reduce/tests/ProjectRawTestSupport.h"

#include "CoordsServices.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "Vaultrec.h"

#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>

namespace vl::filetest {

// What a command line prints (stdout and stderr together), and its status.
inline std::string Run(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    const int rc = pclose(p);
    if (status)
        *status = rc;
    return out;
}

inline std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

// Runs an import on a disk that is full: it stores nothing and stops at its
// first line with one message that gives the system's reason.
inline void ExpectFullDiskStop(const std::function<int()>& import)
{
    CPrompt::ResetTestHook();
    vl::vaultrec::SetWriteSpaceForTests(0);
    const int stored = import();
    vl::vaultrec::SetWriteSpaceForTests(-1);
    EXPECT_EQ(stored, 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CString message = CPrompt::Shown()[0].message;
    CString first;
    first.Format(CString(CLoadStr(62462)), 1, L"");
    EXPECT_EQ(message.Left(23), first.Left(23)) << vl::enc::ToUtf8(message.GetString());
    EXPECT_NE(message.Find(L"No space left on device"), -1) << vl::enc::ToUtf8(message.GetString());
}

} // namespace vl::filetest

// The project's coordinate system as the exports ask for it.
class FileExportCoords : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return m_Key; }
    CString m_Key = L"UTM83-11";
};

class FileExportTest : public ProjectRawTest {
public:
    static constexpr const wchar_t* kDatabase = L"\\VL Projects\\Job1\\Job1.dbf";
    static constexpr const wchar_t* kFolder = L"\\VL Projects\\Job1\\";

    void SetUp() override
    {
        ProjectRawTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::remove(vl::test::HostPath(kDatabase));
        ASSERT_EQ(m_points->OpenDatabase(kDatabase), 1);
        m_doc.m_pPoints = m_points.get();
        m_app.SetProject(&m_doc, kFolder);
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        m_app.SetProject(nullptr, L"");
        CPrompt::ResetTestHook();
        ProjectRawTest::TearDown();
    }
    void Store(const wchar_t* id, double n, double e, double z, const wchar_t* desc = L"", const wchar_t* note = L"")
    {
        Pnt value(id, e, n, z);
        value.SetDesc(desc);
        value.SetNote(note);
        ASSERT_EQ(m_store.StorePoint(value, 1, 0, 6, 0, 0, 1, 0, 0, 0, 1, L""), 1) << vl::enc::ToUtf8(id);
    }
    static std::wstring Path(const wchar_t* name) { return std::wstring(kFolder) + name; }
    static std::string Host(const wchar_t* name) { return vl::test::HostPath(Path(name)); }
    static std::string Bytes(const wchar_t* name) { return vl::test::ReadHostFile(Host(name)); }

    CPointsTestDoc m_doc;
};
