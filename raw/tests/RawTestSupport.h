// Fixture of the raw file tests: the base resource library (texts by
// number), an application with a survey utility (units and angle formats), a
// fixed clock, and helpers for the project folder's files.
#pragma once

#include "CgPointsVL.h"
#include "RawServices.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "VLBaseApp.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rawtest {

class RawTestApp : public CVLBaseApp {
public:
    // The project's points the raw file looks record points up in.
    CgPoint* FindPoint(const CString& id) override { return points ? points->FindByName(id) : nullptr; }
    CgPointsVL* points = nullptr;
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    ~RawTestApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }
};

// 5 March 2024 07:08:09, local time.
inline void FixedClock(SYSTEMTIME* t)
{
    *t = SYSTEMTIME{};
    t->wYear = 2024;
    t->wMonth = 3;
    t->wDay = 5;
    t->wHour = 7;
    t->wMinute = 8;
    t->wSecond = 9;
}

// Services with values the tests set.
class TestServices : public CRawServices {
public:
    int GetEncoding() override { return encoding; }
    double GetInstrumentHeight() override { return instrumentHeight; }
    bool GetCurrentSetup(RawSetup& out) override
    {
        out = setup;
        return hasSetup;
    }
    bool GetInstrumentState(RawInstrumentState& out) override
    {
        out = instrument;
        return hasInstrument;
    }
    RawAntenna GetAntenna() override { return antenna; }
    CString GetMountPoint() override { return mountPoint; }
    CString GetSolutionTypeText(int) override { return L"RTK Fixed"; }
    RawLocalisation GetLocalisation() override { return localisation; }
    CString GetProjectName() override { return projectName; }
    void ShowWarning(const CString& text) override { warnings.push_back(text); }

    int encoding = 2;
    double instrumentHeight = 1.5;
    bool hasSetup = false;
    RawSetup setup;
    bool hasInstrument = false;
    RawInstrumentState instrument;
    RawAntenna antenna;
    CString mountPoint = L"MOUNT1";
    RawLocalisation localisation;
    CString projectName = L"Job1";
    std::vector<CString> warnings;
};

// Collects the lines handed to the consumer.
class RecordCollector : public CRawRecordConsumer {
public:
    void Write(const CString& line) override { lines.push_back(line); }
    std::vector<CString> lines;
};

// Every line of the raw file, read back through the consumer mode.
inline std::vector<CString> ReadBack(CTDSRaw& raw)
{
    RecordCollector collector;
    raw.SetRecordConsumer(&collector);
    raw.m_Consumer = 1;
    EXPECT_EQ(raw.Open(1), 1);
    if (raw.m_pFile) {
        fseek(raw.m_pFile, 0, SEEK_SET);
        while (raw.ReadNextRecord(nullptr, nullptr)) {
        }
    }
    raw.Close();
    raw.m_Consumer = 0;
    raw.SetRecordConsumer(nullptr);
    for (CString& line : collector.lines) {
        line.TrimRight(L'\n');
        line.TrimRight(L'\r');
    }
    return collector.lines;
}

class RawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        m_library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
        ASSERT_TRUE(m_library);
        vl::res::SetBase(m_library.get());
        m_app.UtilBase();
        Util()->SetUnitAng(ANG_DMS, 0);
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        m_raw.SetClock(FixedClock);
        m_raw.SetServices(&m_services);
    }
    void TearDown() override
    {
        m_raw.Close();
        vl::res::SetBase(nullptr);
        std::setlocale(LC_ALL, "C");
    }

    CSurveyUtility* Util() { return static_cast<CSurveyUtility*>(m_app.UtilBase()); }
    static std::string Host(const wchar_t* device) { return vl::test::HostPath(device); }
    static std::string Bytes(const wchar_t* device) { return vl::test::ReadHostFile(Host(device)); }
    // Text lines of a UTF-8 file with byte-order mark and CR LF line ends.
    static std::vector<std::string> Lines(const wchar_t* device)
    {
        std::string text = Bytes(device);
        EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        text.erase(0, std::min<std::size_t>(3, text.size()));
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }
    // Sets a new plain (or enciphered) raw file in the project folder.
    void NewFile(const wchar_t* device, int encipher = 0)
    {
        std::filesystem::remove(Host(device));
        m_raw.m_Encipher = encipher;
        ASSERT_EQ(m_raw.SetFile(device, 1), 1);
        m_raw.SetClock(FixedClock);
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_library;
    RawTestApp m_app;
    TestServices m_services;
    CTDSRaw m_raw;
};

} // namespace rawtest
