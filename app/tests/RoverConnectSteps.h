// Menu > Connect as a person connects the receiver simulator's rover: the
// instrument dialog's rover page with the profile "Simulator (NMEA)",
// connect; the wait dialog ends by itself, and the question whether a
// caster without TLS may be reached in plain text is answered Yes.
#pragma once

#include "G2.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// onDialog sees the instrument dialog before connect is tapped (for a
// picture); log tells what was shown when the connection fails.
inline void ConnectSimulatorRover(CVeltranoApp& app, const std::function<void(CWnd*)>& onDialog,
                                  const std::function<std::string()>& log)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 9); }));
    AnswerNextModal(PersonStep([onDialog](CWnd* w) {
        auto* dialog = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        TapAsPerson(dialog->GetDlgItem(CInstProfDlg::IDC_ROVER));
        EXPECT_EQ(dialog->GetProfileText(dialog->GetProfileSelection()), CString(L"Simulator (NMEA)"));
        if (onDialog)
            onDialog(dialog);
        TapAsPerson(dialog->GetBottomButton(0));
    }));
    for (int i = 0; i < 4; ++i)
        AnswerNextModal(vl::ui::test::ModalScript()
                            .Run([](CWnd* w) {
                                if (CWnd* yes = w->GetDlgItem(IDYES)) {
                                    vl::ui::test::ProcessEvents();
                                    TapAsPerson(yes);
                                }
                            })
                            .Keep());
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.GetG2()->IsConnected() == 1; }, 60000))
        << "the receiver is not connected" << log();
    vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000);
    vl::ui::test::ClearModalAnswers();
    ASSERT_EQ(app.GetG2()->IsConnected(), 1) << "the receiver is not connected" << log();
}
