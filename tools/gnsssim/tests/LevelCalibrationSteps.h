// The level calibration as a person runs it from the tilt and level
// dialog: the dialog offers the level calibration, its calibration dialog
// is started with its first button and left once the end is announced,
// then the level dialog is closed.
#pragma once

#include "../../../app/tests/PersonInput.h"
#include "GPSDlgLevel.h"
#include "GPSDlgLevelCalib.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <string>

// The tilt and level dialog's step: `ended` gets the message that ended
// the calibration (empty when none came within the wait); `levelShot` and
// `calibrationShot` name the screens' pictures (empty: none taken).
inline vl::ui::test::ModalScript CalibrateLevelByTaps(CString* ended, const std::string& levelShot,
                                                      const std::string& calibrationShot, DWORD waitMs = 40000)
{
    return PersonStep([ended, levelShot, calibrationShot, waitMs](CWnd* w) {
        auto* level = dynamic_cast<CGPSDlgLevel*>(w);
        ASSERT_NE(level, nullptr) << "not the tilt and level dialog";
        CWnd* calibrate = level->GetDlgItem(CGPSDlgLevel::IDC_CALIBRATE_LEVEL);
        ASSERT_NE(calibrate, nullptr);
        EXPECT_TRUE(calibrate->IsWindowVisible()) << "the sensor calibrates its level";
        if (!levelShot.empty())
            ReceiverShot(level, levelShot);
        vl::ui::test::AnswerNextModal(PersonStep([ended, calibrationShot, waitMs](CWnd* c) {
            auto* calibration = dynamic_cast<CGPSDlgLevelCalib*>(c);
            ASSERT_NE(calibration, nullptr) << "not the level calibration";
            if (!calibrationShot.empty())
                ReceiverShot(c, calibrationShot);
            const std::size_t before = CPrompt::Shown().size();
            CPrompt::ScriptAnswer(1);
            TapAsPerson(calibration->GetBottomButton(0));
            EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return CPrompt::Shown().size() > before; }, waitMs))
                << "the calibration did not end";
            if (CPrompt::Shown().size() > before)
                *ended = CPrompt::Shown().back().message;
            if (calibration->IsWindowVisible())
                calibration->EndModalLoop(IDCANCEL);
        }));
        TapAsPerson(calibrate);
        vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, waitMs);
        for (int i = 0; i < 2 && level->IsWindowVisible(); ++i)
            TapAsPerson(level->GetBottomButton(1));
        if (level->IsWindowVisible())
            level->EndModalLoop(IDCANCEL);
    });
}
