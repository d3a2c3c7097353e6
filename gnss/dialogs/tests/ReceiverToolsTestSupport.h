// Shared by the tests of the receiver's logging, file, recording-task,
// information and GLONASS-bias dialogs: a receiver of the test that answers
// the logging, file, task and identity operations as each case sets them and
// records what it was sent, and a fixture with the manager, the receiver and
// the project's raw file.
#pragma once

#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "CoordsServices.h"
#include "G2.h"
#include "G2Base.h"
#include "G2DataStatus.h"
#include "GNSSModels.h"
#include "GNSSProfile.h"
#include "GPSConfig.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rxtest {

// A receiver whose logging, files, recording tasks and identity the test sets.
class RxToolsDriver : public G2Base {
public:
    // Logging state the receiver reports (GetLoggingStatus).
    int statusResult = 1;
    CString statusName;
    int statusFlags = 0;
    int startResult = 1, stopResult = 1;
    std::vector<std::string> starts;   // "name|interval|format"
    int stops = 0;
    // Memory (kB; -1: not reported) and the file list.
    int memoryResult = 1;
    long long total = -1, free = -1;
    int listResult = 1, lists = 0;
    std::vector<G2DataFile> files;
    int deleteResult = 1;
    std::vector<std::string> deletes;   // "name|index"
    int autoStartResult = 0, autoStart = 0;
    std::vector<int> autoStarts;
    int formats = 0;
    // Recording tasks.
    std::vector<G2DataFileCHC> tasks;
    int taskReads = 0;
    std::vector<G2DataFileCHC> taskWrites;
    // GLONASS biases.
    int biasRead = 1, biasMode = 0, biasMake = 0, biasWrite = 1;
    double biasValue = 0.0;
    std::vector<std::string> biasWrites;
    // Receiver information.
    int infoResult = 1, infoQueries = 0;
    std::function<void(G2DataHardware&)> info;

    int GetLoggingStatus(CString& name, int& flags) override
    {
        // The name is handed out on a failure too, as a driver whose
        // receiver names its files does while none is being written.
        name = statusName;
        if (statusResult == 1)
            flags = statusFlags;
        return statusResult;
    }
    int StartRawLogging(char* name, int interval, int format) override
    {
        starts.push_back(std::string(name) + "|" + std::to_string(interval) + "|" + std::to_string(format));
        if (startResult == 1)
            statusName = CString(name);
        return startResult;
    }
    int StopRawLogging() override
    {
        ++stops;
        if (stopResult == 1)
            statusName.Empty();
        return stopResult;
    }
    int GetMemoryInfo() override
    {
        G2DataFileList& list = GetFileList();
        list.ClearTotalSpace();
        list.ClearFreeSpace();
        if (total >= 0)
            list.SetTotalSpace(total);
        if (free >= 0)
            list.SetFreeSpace(free);
        return memoryResult;
    }
    int ListFiles() override
    {
        ++lists;
        G2DataFileList& list = GetFileList();
        list.RemoveAll();
        if (listResult == 1)
            for (const G2DataFile& f : files)
                list.AddFile(f);
        return listResult;
    }
    int DeleteFile(const char* name, int index) override
    {
        deletes.push_back(std::string(name) + "|" + std::to_string(index));
        return deleteResult;
    }
    int GetLogAutoStart(int& value, CString&) override
    {
        value = autoStart;
        return autoStartResult;
    }
    int SetLogAutoStart(int value, LPCTSTR) override
    {
        autoStarts.push_back(value);
        return 1;
    }
    int FormatMemory() override { return ++formats; }
    int ReadLogTasks() override
    {
        ++taskReads;
        GetFileListCHC().m_Files = tasks;
        return 1;
    }
    int WriteLogTask(G2DataFileCHC* task) override
    {
        taskWrites.push_back(*task);
        return 1;
    }
    int GetThirdPartyRtkGlonass(int& mode, int& make, double& value) override
    {
        mode = biasMode;
        make = biasMake;
        value = biasValue;
        return biasRead;
    }
    int SetThirdPartyRtkGlonass(int mode, int make, double value) override
    {
        CString text;
        text.Format(L"%d|%d|%.4f", mode, make, value);
        biasWrites.push_back(text.ToUtf8());
        return biasWrite;
    }
    int HasThirdPartyRtkGlonass() override { return 1; }
    int QueryReceiverInfo() override
    {
        ++infoQueries;
        if (infoResult == 1 && info)
            info(GetHardware());
        return infoResult;
    }
};

// A tap in the middle of a control, as a person's finger.
inline void RxTap(CWnd* control)
{
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsWindowVisible());
    CRect rc;
    control->GetClientRect(&rc);
    vl::ui::test::Tap(control, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
}

inline G2DataFile RxFile(const wchar_t* name, int size, int year, int month = 1, int day = 1, int hour = 0,
                         int minute = 0, int second = 0)
{
    G2DataFile f;
    f.m_Name = name;
    f.m_Size = size;
    f.m_Time = COleDateTime(year, month, day, hour, minute, second);
    return f;
}

inline G2DataFileCHC RxTask(int number, const wchar_t* name, int recording, int format = 1, int interval = 0x10,
                            int autoStart = 0)
{
    G2DataFileCHC t;
    t.m_Number = number;
    t.m_Name = name;
    t.m_Recording = recording;
    t.m_Format = format;
    t.m_Interval = interval;
    t.m_AutoStart = autoStart;
    return t;
}

// The project's coordinate system as the application gives it.
class RxCoordsServices : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"UTM83-11"; }
};

class RxToolsTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        previous = GnssServices::Install(&services);
        previousCoords = CoordsServices::Install(&coords);
        g2 = m_app.GetG2();
        driver.SetConfig(g2->GetConfig());
        g2->SetDriver(&driver);
        g2->m_Pause = [this](DWORD ms) { pauses.push_back(ms); };
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalLog();
    }
    void TearDown() override
    {
        if (g2) {
            g2->SetDriver(nullptr);
            g2->m_Pause = nullptr;
        }
        driver.JoinWorker();
        GnssServices::Install(previous);
        CoordsServices::Install(previousCoords);
        CPrompt::ResetTestHook();
        InstrumentsTest::TearDown();
    }
    structProfileG2& profile() { return *g2->GetConfig()->GetActiveProfile(); }
    GNSSModelRecord& model() { return *g2->GetConfig()->GetActiveModel(); }
    // Opens a dialog modally with the steps run inside its loop; the result.
    template <class Dialog>
    INT_PTR RunInside(Dialog& dialog, std::function<void(Dialog&)> steps, bool expectShown = true)
    {
        bool shown = false;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* d = dynamic_cast<Dialog*>(w);
            ASSERT_NE(d, nullptr);
            shown = true;
            vl::ui::test::ProcessEvents();
            steps(*d);
        }));
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(shown, expectShown);
        if (!shown)
            vl::ui::test::ClearModalAnswers();
        return result;
    }
    std::vector<CString> PromptTexts() const
    {
        std::vector<CString> texts;
        for (const CPrompt::Record& r : CPrompt::Shown())
            texts.push_back(r.message);
        return texts;
    }

    gnsstest::RecordingGnssServices services;
    CGnssServices* previous = nullptr;
    RxCoordsServices coords;
    CCoordsServices* previousCoords = nullptr;
    G2* g2 = nullptr;
    RxToolsDriver driver;
    std::vector<DWORD> pauses;
};

} // namespace rxtest
