// The stand-in prompt: what tests script and read back through its hook.
#include "Prompt.h"

#include <gtest/gtest.h>

namespace {

class PromptStandInTest : public ::testing::Test {
protected:
    // The scripted answers and the list of shown prompts are static, so they outlive each CPrompt;
    // clearing them on both sides of a test keeps Shown() indexes starting at 0 and leaves no
    // unused answer for a later test.
    void SetUp() override { CPrompt::ResetTestHook(); }
    void TearDown() override { CPrompt::ResetTestHook(); }
};

TEST_F(PromptStandInTest, AnswersAsScriptedElseWithTheFirstOfferedButton)
{
    {
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.AskTwoChoices(L"Go on?", 1, L""), 1);
    }
    {
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.ShowOk(L"Done.", L"", nullptr, 594, 628), 0);   // its only button is the second
    }
    // Queued only now, because the two prompts above must find no script. Each later prompt takes
    // one answer, in the order queued: 0 for "Delete?", then 2624 for the third button.
    CPrompt::ScriptAnswer(0);
    CPrompt::ScriptAnswer(2624);
    {
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        // An unscripted prompt of this kind answers 1, so 0 shows that the script was used.
        EXPECT_EQ(prompt.AskTwoChoices(L"Delete?", 0, L"", L"Delete"), 0);
    }
    {
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        prompt.SetThirdButton(L"Skip");
        EXPECT_EQ(prompt.ShowThreeButtons(L"Overwrite?", 1, L""), 2624);
    }
    // Unscripted prompts are recorded too; the assertion stops the test before the indexing below
    // could run past the end.
    ASSERT_EQ(CPrompt::Shown().size(), 4u);
    EXPECT_EQ(CPrompt::Shown()[2].message, CString(L"Delete?"));
    EXPECT_EQ(CPrompt::Shown()[2].labels[0], CString(L"Delete"));
    EXPECT_EQ(CPrompt::Shown()[2].icons[1], 595);
    EXPECT_EQ(CPrompt::Shown()[3].buttonMode, 4);
    EXPECT_EQ(CPrompt::Shown()[3].labels[2], CString(L"Skip"));
}

TEST_F(PromptStandInTest, TextEntryAndCheckBox)
{
    CPrompt::ScriptAnswer(1, L"Job12345678", 0);
    CPrompt::ScriptAnswer(0, L"ignored", 0);
    CPrompt::ScriptAnswer(0, nullptr, 1);
    {
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.AskText(L"Name:", L"Job", 5), 1);
        EXPECT_EQ(prompt.GetInputText(), CString(L"Job12"));   // held to the maximum length
    }
    {
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.AskText(L"Name:", L"Job", 0), 0);
        EXPECT_EQ(prompt.GetInputText(), CString(L"Job"));     // cancel keeps the text
    }
    {
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.Show(L"Sure?", 1, L"Do not ask again"), 0);
        EXPECT_EQ(prompt.GetCheckState(), 1);                  // readable after any ending
    }
    // The record keeps the text the prompt opened with, not the "Job12" it ended with.
    EXPECT_EQ(CPrompt::Shown()[0].input, CString(L"Job"));
    EXPECT_EQ(CPrompt::Shown()[2].checkLabel, CString(L"Do not ask again"));
}

} // namespace
