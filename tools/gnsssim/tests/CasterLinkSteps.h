// Steps of a rover day whose corrections come from the test caster over
// the controller's internet: the recorded RTCM 3 stream and the caster
// that serves it, and the program's start with its connection question
// and the wait windows of the connection and the correction link.
#pragma once

#include "../../../gnss/tests/NtripPeers.h"
#include "GnssSimSetup.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "WaitDlg.h"
#include "Encoding.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <string>

// The first `bytes` or so (3,000 unless given; whole frames) of the recorded
// stream, served by the test caster under the mount point with the log-in
// rover:s3cret, `block` bytes every `interval` seconds (400 every 0.01 s
// unless given); the caster's port, 0 when it did not start.
inline int StartRecordedCaster(ntriptest::Peer& peer, const std::string& name, const std::string& mount,
                               std::string& stream, std::size_t bytes = 3000, const char* block = "400",
                               const char* interval = "0.01")
{
    stream.clear();
    for (const std::string& f : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        stream += f;
        if (stream.size() >= bytes)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/" + name + ".rtcm3";
    vl::test::WriteHostFile(data, stream);
    const std::string table = vl::test::DeviceRoot() + "/" + name + ".table";
    vl::test::WriteHostFile(table, "STR;" + mount + ";Test;RTCM 3.2;1004(1);2;GPS;TEST;USA;34.05;-117.60;0;0;test;"
                                                    "none;B;N;9600;\r\nENDSOURCETABLE\r\n");
    return ntriptest::StartTestCaster(peer, {"--mode", "basic", "--mount", mount, "--user", "rover", "--password",
                                             "s3cret", "--data", data, "--table", table, "--block", block,
                                             "--interval", interval, "--hold"});
}

// The family's rover profile on the COM port, taking the test caster's
// mount point (log-in rover:s3cret) over the controller's internet.
inline void AddInternetRoverProfile(int com, unsigned model, const wchar_t* profile, int casterPort,
                                    const std::string& mount)
{
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(com, error, model, 9600, profile)) << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/" + mount, caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, profile)) << error;
}

// The wait windows of the connection, the correction link (shot), the
// caster's plain-text question (yes) and its mount point, each counted in
// `waits`.
inline void AnswerControllerInternetWaits(const char* linkShot, int& waits)
{
    using vl::ui::test::AnswerNextModal;
    using vl::ui::test::ModalScript;
    const auto keepWait = [&waits](const char* shot) {
        return ModalScript()
            .Run([&waits, shot](CWnd* w) {
                if (!dynamic_cast<CWaitDlg*>(w)) {
                    // Another window in the wait's place: name it and close it,
                    // so the test fails here instead of waiting on it forever.
                    std::wstring said;
                    for (CWnd* c = w; c; c = c == w ? w->GetTopWindow() : c->GetNextWindow()) {
                        CString text;
                        c->GetWindowText(text);
                        said += L" | " + std::wstring(text.GetString());
                    }
                    ADD_FAILURE() << "a window other than the wait window opened:" << vl::enc::ToUtf8(said);
                    w->EndModalLoop(IDCANCEL);
                    return;
                }
                ++waits;
                if (shot)
                    ReceiverShot(w, shot);
            })
            .Keep();
    };
    AnswerNextModal(keepWait(nullptr));
    AnswerNextModal(keepWait(linkShot));
    AnswerNextModal(ModalScript().Press(IDYES));
    AnswerNextModal(keepWait(nullptr));
}

// A new project, then the reconnect question answered, then those waits.
inline void AnswerControllerInternetStart(const std::wstring& project, const char* linkShot, int& waits)
{
    AnswerNewProjectThenReconnect(project);
    AnswerControllerInternetWaits(linkShot, waits);
}
