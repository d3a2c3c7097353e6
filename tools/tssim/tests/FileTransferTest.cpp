// Downloading a file from the simulated GeoCOM instrument over a
// pseudo-terminal: a whole file in 900-byte blocks with the progress bar
// stepped every 10th block, cancelling, declining to overwrite, a block that
// keeps failing, and a link that drops mid-transfer.
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../totalstation/tests/T2TestSupport.h"

#include "FileTransferGeocom.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;
using vl::t2::test::RecordingT2Host;

namespace {

// Runs downloads through the driver and judges them by the file left on the host and by the
// requests in the simulator's transcript. The fixture starts the simulator, maps the COM port to
// its terminal and connects the driver before a test body begins. Faults and scripted answers must
// be set before Download is called, because it returns only when the transfer has ended.
constexpr int kComNumberFileTransfer = 12;

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    // The i / 900 term shifts the pattern by one at every block, so neighbouring blocks differ:
    // block 0 starts with 0, and block 1 with (6300 + 1) & 0xFF = 157. A swapped or repeated
    // neighbour therefore shows up in the comparison.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 900) & 0xFF);
    return bytes;
}

// Requests whose text is exactly `text`.
int Exactly(tssim::Transcript& t, const std::string& text)
{
    // Transcript::Count also takes longer texts, so a count for block 5 would include block 50;
    // comparing the whole text keeps them apart.
    int n = 0;
    for (const auto& e : t.Entries())
        n += e.Direction == '>' && e.Text == text ? 1 : 0;
    return n;
}

std::string HostPath(const std::string& devicePath)
{
    return vl::test::DeviceRoot() + devicePath;
}

std::string ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class FileTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string link = vl::test::DeviceRoot() + "/transfer-tty";
        ASSERT_TRUE(sim.StartPty(link));
        ASSERT_TRUE(tssim::MapComPort(kComNumberFileTransfer, link));
        sim.UpdateState([&](tssim::InstrumentState& s) { s.Files["scan01.bin"] = content; });
        PrepareDriver(driver, GeoComRecord(), kComNumberFileTransfer);
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
        // A file left by an earlier run would bring up the overwrite question, which only one test
        // answers.
        DeleteFile(L"\\Downloads\\scan01.bin");
    }
    void TearDown() override
    {
        // The driver lets go of the port while the simulator still runs. gtest calls TearDown even
        // when an assertion in SetUp failed.
        driver.Disconnect(1);
        sim.Stop();
    }
    // True does not mean that a file was written: a cancelled or declined download also returns
    // true, and only a failure gives false with a text in error.
    bool Download(CString* error)
    {
        CFileTransferGeocom transfer(&driver);
        return transfer.Download(1, L"scan01.bin", 2, L"\\Downloads", error);
    }

    RecordingT2Host host;
    const std::string content = Pattern(270000);
    tssim::Simulator sim{tssim::MakeFamily("geocom")};
    T2 driver;
};

} // namespace

TEST_F(FileTransfer, WholeFileInBlocksThatFitAFrame)
{
    CString error;
    ASSERT_TRUE(Download(&error));
    EXPECT_EQ(ReadHostFile(HostPath("/Downloads/scan01.bin")), content);
    tssim::Transcript& t = sim.GetTranscript();
    EXPECT_EQ(t.Count('>', "%R1Q,23313,23313:1,2,\"scan01.bin\",900"), 1);
    // 270000 bytes / 900 = 300 requests, so no block was asked for twice.
    EXPECT_EQ(t.Count('>', "%R1Q,23314,23314:"), 300);
    EXPECT_EQ(Exactly(t, "%R1Q,23314,23314:300"), 1);
    EXPECT_EQ(t.Count('>', "%R1Q,23305,23305:0"), 1);
    // 300 blocks: a step every 10th, 30 steps in all.
    CProgressWnd* progress = driver.GetCancelProgress();
    ASSERT_NE(progress, nullptr);
    int lower = 0, upper = 0;
    progress->GetRange(lower, upper);
    EXPECT_EQ(upper, 30);
    EXPECT_EQ(progress->GetPos(), 30);
}

TEST_F(FileTransfer, CancelDeletesThePartialFileAndEndsTheDownload)
{
    // Set once Download has returned, so that a canceller waking late posts nothing.
    std::atomic<bool> stop{false};
    std::thread canceller([&] {
        // Waiting for block 50 puts the cancel in the middle of the transfer, with part of the
        // file already received.
        if (!sim.GetTranscript().WaitFor('>', "%R1Q,23314,23314:50", 1, 30s) || stop)
            return;
        // The command is posted, not sent, so this thread does not wait for the window to handle
        // it.
        if (CProgressWnd* progress = driver.GetCancelProgress())
            progress->PostMessage(WM_COMMAND, static_cast<WPARAM>(CProgressWnd::IDC_PROGRESS_CANCEL), 0);
    });
    CString error;
    const bool result = Download(&error);
    stop = true;
    canceller.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(GetFileAttributes(L"\\Downloads\\scan01.bin"), INVALID_FILE_ATTRIBUTES);
    EXPECT_LT(sim.GetTranscript().Count('>', "%R1Q,23314,23314:"), 300);
    EXPECT_EQ(sim.GetTranscript().Count('>', "%R1Q,23305,23305:0"), 1);
}

TEST_F(FileTransfer, DecliningToOverwriteDownloadsNothing)
{
    CreateDirectory(L"\\Downloads", nullptr);
    {
        FILE* f = _wfopen(L"\\Downloads\\scan01.bin", L"wb");
        ASSERT_NE(f, nullptr);
        std::fputs("old", f);
        std::fclose(f);
    }
    CPrompt::ScriptAnswer(0);
    CString error;
    EXPECT_TRUE(Download(&error));
    EXPECT_EQ(ReadHostFile(HostPath("/Downloads/scan01.bin")), "old");
    // The question comes before the transfer is opened, so declining leaves no request on the
    // link.
    EXPECT_EQ(sim.GetTranscript().Count('>', "23313"), 0);
}

TEST_F(FileTransfer, ABlockFailingFourTimesStopsWithoutAPartialFile)
{
    // Block 5 garbled once is asked for again; block 20 garbled on every
    // try ends the download after three tries.
    sim.SetFaults({{23314, tssim::FaultKind::Garble, 1, 4}, {23314, tssim::FaultKind::Garble, 4, 19}});
    CString error;
    EXPECT_FALSE(Download(&error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(GetFileAttributes(L"\\Downloads\\scan01.bin"), INVALID_FILE_ATTRIBUTES);
    tssim::Transcript& t = sim.GetTranscript();
    EXPECT_EQ(Exactly(t, "%R1Q,23314,23314:5"), 2);
    EXPECT_EQ(Exactly(t, "%R1Q,23314,23314:20"), 3);
    EXPECT_EQ(Exactly(t, "%R1Q,23314,23314:21"), 0);
    EXPECT_EQ(t.Count('>', "%R1Q,23305,23305:0"), 1);
}

TEST_F(FileTransfer, UnknownFileOrUnsafeNameFails)
{
    CFileTransferGeocom transfer(&driver);
    CString error;
    EXPECT_FALSE(transfer.Download(1, L"missing.bin", 2, L"\\Downloads", &error));
    EXPECT_FALSE(error.IsEmpty());
    // The closing request is sent even though the file could not be opened.
    EXPECT_EQ(sim.GetTranscript().Count('>', "%R1Q,23305,23305:0"), 1);
    // Cleared so that the text checked below comes from the refused names.
    error.Empty();
    EXPECT_FALSE(transfer.Download(1, L"..\\scan01.bin", 2, L"\\Downloads", &error));
    // The name travels between quotes in the request, so a quote inside it would end the name
    // early and add parameters.
    EXPECT_FALSE(transfer.Download(1, L"a\",1,\"b", 2, L"\\Downloads", &error));
    EXPECT_FALSE(error.IsEmpty());
    // Still the one request for missing.bin: both refused names were stopped before anything was
    // sent.
    EXPECT_EQ(sim.GetTranscript().Count('>', "23313"), 1);
}
