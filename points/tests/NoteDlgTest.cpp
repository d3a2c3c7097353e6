// The note dialog without a camera from the program: no camera is listed
// and no photo can be taken, while the voice note and the note text work.
#include "NoteDlg.h"

#include "LangbaseTestSupport.h"
#include "PointDlgShots.h"
#include "PointsTestApp.h"
#include "WinFile.h"

#include <gtest/gtest.h>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class NoCameraNoteTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        pointdlg_test::UseScreen(m_app, false);
        vl::file::CreateDirectories(L"\\VL Projects\\Job1");
        m_app.SetProject(&m_doc, L"\\VL Projects\\Job1\\");
    }
    void TearDown() override
    {
        m_app.SetProject(nullptr, L"");
        LangbaseTest::TearDown();
    }

    CPointsTestApp m_app;
    CPointsTestDoc m_doc;
};

TEST_F(NoCameraNoteTest, NoCameraIsListedAndNoPhotoTaken)
{
    Pnt point(L"7", 1, 2, 3);
    CNoteDlg dlg;
    dlg.SetPoint(&point);
    EXPECT_EQ(dlg.GetCamera(), nullptr);
    int cameras = -1;
    std::string states;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            cameras = static_cast<int>(w->SendDlgItemMessage(CNoteDlg::IDC_CAMERA, CB_GETCOUNT, 0, 0));
                            // Record, play, stop, delete voice, take, view, delete photo.
                            for (int id : {1723, 1732, 1333, 1735, 1151, 3486, 1188})
                                states += w->GetDlgItem(id)->IsWindowEnabled() ? '1' : '0';
                        })
                        .SetText(CNoteDlg::IDC_NOTE, L"gate post")
                        .Press(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(cameras, 0);
    EXPECT_EQ(states, "1000000");
    EXPECT_EQ(dlg.m_strNote, CString(L"gate post"));
}

} // namespace
