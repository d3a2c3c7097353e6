// The coordinate-system details: the field model (display, entry, the
// flattening that follows the radii) and the dialog in its three uses.
#include "DictionaryTestSupport.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "GeocsCollection.h"
#include "GeocsDetailsDlg.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Gives each test a full environment on a test screen: an application object with the survey
// utility, freshly installed dictionaries and a reloaded user dictionary. The helpers below it
// store a sample user system and drive the option tree of an open dialog, so the tests can enter
// values as a user would and then look at the fields behind the items or at the stored definition.
class GeocsDetailsTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<CFoundationTestApp>::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the application object is used.
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        // The dictionaries go in before the reload, which then picks up the state just installed
        // and not that of an earlier test.
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano", true);
        CGeoCoordSys::ReloadUserDictionary();
    }

    // A stored Transverse Mercator user system on WGS84 with a 3-parameter datum.
    static void StoreDetailsSystem(LPCTSTR key, double falseEasting)
    {
        // The parameters go in as parallel arrays, ids[i] naming the field that values[i] belongs
        // to. Both are emptied between the three groups; otherwise the datum call would also
        // receive the projection's ids.
        CGeoCoordSys system;
        ASSERT_TRUE(system.CreateUserDefined(key, L"Details test"));
        CArray<int, int> ids;
        CArray<double, double> values;
        // Only the first element spells out std::pair: it fixes the list's type and the rest
        // convert to it. The comma expression keeps both Add calls in the unbraced loop body.
        for (auto [id, value] : {std::pair{20, -117.0}, {21, 0.0}, {22, 0.9996}, {29, falseEasting}, {30, 0.0}})
            ids.Add(id), values.Add(value);
        system.SetProjectionParameters(3, ids, values);
        ids.RemoveAll(), values.RemoveAll();
        for (auto [id, value] : {std::pair{106, 1.5}, {107, -2.0}, {108, 3.25}})
            ids.Add(id), values.Add(value);
        system.SetDatumParameters(1, ids, values);
        ids.RemoveAll(), values.RemoveAll();
        // The flattening is held as the fraction 1/298.257..., not as the reciprocal that the
        // field displays.
        for (auto [id, value] : {std::pair{204, 6378137.0}, {205, 6356752.314245}, {206, 1.0 / 298.257223563}})
            ids.Add(id), values.Add(value);
        system.SetEllipsoidParameters(ids, values);
        CString message;
        // The ASSERT macros leave only this helper, not the test that called it. The message
        // filled in by the failed write is shown with the failure.
        ASSERT_TRUE(system.WriteDefinitions(&message)) << CStringA(message).GetString();
    }

    // Creates the folder on the way, which does no harm if it already exists, so a render never
    // depends on another test having run first.
    static std::string ShotPath(const char* name)
    {
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }

    // Types a text into a field's edit item and commits it, as leaving the row does.
    static void EnterDetailsText(CGeocsField* field, LPCTSTR text)
    {
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->m_Item, nullptr);
        // The cast is unchecked: use this only for fields whose item is a text edit, not a choice.
        auto* edit = static_cast<COptionTreeItemEdit*>(field->m_Item);
        field->m_Item->Activate();
        edit->SetWindowText(text);
        field->m_Item->CommitChanges();
    }

    // Picks an entry by its item data, such as projection number 37, not by its position in the
    // list. Pending messages are processed before returning, so callers look at the dialog after
    // it has reacted.
    static void ChooseDetailsEntry(COptionTreeItemComboBox* combo, long data)
    {
        ASSERT_NE(combo, nullptr);
        static_cast<COptionTreeItem*>(combo)->Activate();
        // A negative index means no entry carries this data; stopping here avoids committing the
        // old selection as if it were the new one.
        ASSERT_GE(combo->SelectByData(data, TRUE), 0);
        static_cast<COptionTreeItem*>(combo)->CommitChanges();
        vl::ui::test::ProcessEvents();
    }
};

TEST_F(GeocsDetailsTest, FieldDisplayAndEntry)
{
    CGeocsField length;
    length.Define(29, L"False easting", 1);
    // A defined length without a value shows as empty text, not as zero.
    EXPECT_EQ(length.FormatValue(), L"");
    length.SetValue(500000.123456789);
    // Lengths show six decimals, so 500000.123456789 becomes 500000.123457.
    EXPECT_EQ(length.FormatValue(), L"500000.123457");
    // The shown text typed back keeps the unrounded value.
    EXPECT_EQ(length.SetValueFromText(L"500000.123457"), 1);
    // Compared exactly on purpose: parsing the shown text would give 500000.123457 and lose the
    // last digits each time a row is left unchanged.
    EXPECT_EQ(length.m_Value, 500000.123456789);
    EXPECT_EQ(length.SetValueFromText(L"12.5"), 1);
    EXPECT_EQ(length.m_Value, 12.5);
    // Empty text is accepted as entry, hence the 1, and clears the field.
    EXPECT_EQ(length.SetValueFromText(L""), 1);
    EXPECT_FALSE(length.IsSet());

    // One row per display rule. Zone 11.9 is cut to 11, not rounded to 12. In a text with bars the
    // value indexes the choices after the label: 1 gives South, and 2 is past the end and gives
    // empty text. A flattening of 1/298.257223563 shows its reciprocal.
    const struct {
        int kind;
        const wchar_t* text;
        double value;
        // A null here stands for the loaded text 15473, which the flattening 0.0005 shows in place
        // of its reciprocal 2000.
        const wchar_t* shown;
    } rows[] = {
        {2, L"Scale", 0.99960000012, L"0.999600000"},
        {5, L"UTM zone", 11.9, L"11"},
        {5, L"Hemisphere|North|South", 1.0, L"South"},
        {5, L"Hemisphere|North|South", 2.0, L""},
        {7, L"X rotation", 1.5, L"1.500000\""},
        {6, L"Flattening", 1.0 / 298.257223563, L"298.257224"},
        {6, L"Flattening", 0.0005, nullptr},
        {99, L"Unknown", 1.0, L""},
    };
    for (const auto& row : rows) {
        CGeocsField field;
        field.Define(1, row.text, row.kind);
        field.SetValue(row.value);
        const CString expected = row.shown ? CString(row.shown) : CString(CLoadStr(15473));
        EXPECT_EQ(field.FormatValue(), expected) << row.kind << " " << row.value;
    }
    CGeocsField choice;
    choice.Define(54, L"Hemisphere|North|South", 5);
    // The label is the part before the first bar; the rest are choices.
    EXPECT_EQ(choice.GetLabel(), L"Hemisphere");
    CGeocsField unknown;
    unknown.Define(1, L"x", 42);
    // A kind the field does not know refuses entry with 0, even for a plain number.
    EXPECT_EQ(unknown.SetValueFromText(L"3"), 0);

    // Angles shown through the survey utility read back to the same value.
    for (int kind : {8, 9, 10}) {
        CGeocsField angle;
        angle.Define(20, L"Angle", kind);
        angle.SetValue(-117.25);
        const CString shown = angle.FormatValue();
        EXPECT_FALSE(shown.IsEmpty());
        // Value and flag are wiped first, so the result has to come from parsing the text and not
        // from the rule that keeps the old value when the shown text comes back.
        angle.m_Value = 0.0;
        angle.m_Set = 0;
        EXPECT_EQ(angle.SetValueFromText(shown), 1);
        EXPECT_NEAR(angle.m_Value, -117.25, 1e-6) << kind << " " << CStringA(shown).GetString();
    }
}

TEST_F(GeocsDetailsTest, FlatteningFollowsTheRadii)
{
    CGeocsField f;
    f.Define(206, L"Flattening", 6);
    f.m_AKnown = f.m_BKnown = 1; // as a new system's fields start: both radii 0 and known
    // An unset flattening shows text 15473, unlike an unset length, which shows nothing.
    EXPECT_EQ(f.FormatValue(), CString(CLoadStr(15473)));
    // The first argument selects the radius: 1 equatorial, 2 polar. With the polar radius still 0,
    // (a - b) / a is 1, and so is its reciprocal.
    EXPECT_EQ(f.UpdateFlattening(1, 6378137.0), 1);
    EXPECT_EQ(f.FormatValue(), L"1.000000");
    // (6378137 - 6356752.314245) / 6378137 is about 0.0033528, whose reciprocal shows as
    // 298.257224.
    EXPECT_EQ(f.UpdateFlattening(2, 6356752.314245), 1);
    EXPECT_EQ(f.FormatValue(), L"298.257224");
    // A radius this small counts as zero; taken literally it would give a flattening of almost
    // exactly 1. The return value 1 says the radius was taken, not that a flattening came out.
    EXPECT_EQ(f.UpdateFlattening(2, 0.0000001), 1);
    EXPECT_FALSE(f.IsSet()) << "a zero polar radius leaves no flattening";
    EXPECT_EQ(f.UpdateFlattening(1, 0.0), 1);
    EXPECT_FALSE(f.IsSet());
    // Neither radius is numbered 3, so nothing is taken and 0 comes back.
    EXPECT_EQ(f.UpdateFlattening(3, 1.0), 0);
    CGeocsField other;
    other.Define(205, L"Polar", 1);
    // Only a flattening field follows the radii; a length field answers 0.
    EXPECT_EQ(other.UpdateFlattening(1, 1.0), 0);
}

// New: the first projection entry asks for a choice; OK without one says so
// and goes to the projection choice. The radii drive the read-only flattening.
TEST_F(GeocsDetailsTest, NewSystemAsksForTheProjection)
{
    CGeocsDetailsDlg dialog;
    // A null source opens the dialog for a new system.
    dialog.SetCoordSys(nullptr, 0, 0);
    // The script is set up before DoModal, which does not return until the dialog closes; the
    // steps run while it is open.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* dlg = static_cast<CGeocsDetailsDlg*>(w);
                            COptionTreeItemComboBox* projection = dlg->GetProjectionChoice();
                            ASSERT_NE(projection, nullptr);
                            CString first;
                            projection->GetLBText(0, first);
                            EXPECT_EQ(first, CString(CLoadStr(15467)));
                            EXPECT_EQ(projection->GetCurSel(), 0);
                            CGeocsField* flattening = dlg->FindFieldById(206);
                            ASSERT_NE(flattening, nullptr);
                            EXPECT_TRUE(flattening->m_Item->IsReadOnly());
                            EnterDetailsText(dlg->FindFieldById(204), L"6378137");
                            EXPECT_EQ(flattening->FormatValue(), L"1.000000");
                            EnterDetailsText(dlg->FindFieldById(205), L"6356752.314245");
                            // Reads the text in the tree item as well, since a correct field value
                            // alone would not show that the row was refreshed.
                            EXPECT_EQ(static_cast<COptionTreeItemEdit*>(flattening->m_Item)->GetEditText(),
                                      L"298.257224");
                            EXPECT_TRUE(vl::ui::RenderToPng(w, ShotPath("geocs_details_new_480x640.png")));
                            // Name and description are filled in so that neither can be what OK
                            // complains about.
                            dlg->SetDlgItemText(CGeocsDetailsDlg::IDC_NAME, L"NEWONE");
                            dlg->SetDlgItemText(CGeocsDetailsDlg::IDC_DESCRIPTION, L"A new one");
                        })
                        .Press(IDOK)
                        .Run([&](CWnd* w) {
                            auto* dlg = static_cast<CGeocsDetailsDlg*>(w);
                            ASSERT_FALSE(CPrompt::Shown().empty());
                            EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(15468)));
                            // The cast gives both sides the same base pointer type to compare.
                            EXPECT_EQ(dlg->GetTree()->GetFocusedItem(),
                                      static_cast<COptionTreeItem*>(dlg->GetProjectionChoice()));
                            // The refused OK must leave no system behind, and the dialog stays
                            // open until the cancel that follows.
                            EXPECT_EQ(dlg->GetNewCoordSys(), nullptr);
                        })
                        .Press(IDCANCEL));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.IsSaved(), 0);
}

// Edit: another projection keeps the values the system holds at the fields
// the new one uses (the false easting); a cleared field is reported missing;
// a change is stored under the key.
TEST_F(GeocsDetailsTest, EditChangesProjectionAndStores)
{
    StoreDetailsSystem(L"EDITME", 400000.0);
    CGeoCoordSys source;
    // The system was stored as EDITME; user systems are looked up with a trailing colon.
    source.SetKeyName(L"EDITME:");
    CGeocsDetailsDlg dialog;
    dialog.SetCoordSys(&source, 0, 0);
    EXPECT_EQ(dialog.CanEdit(), 1);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* dlg = static_cast<CGeocsDetailsDlg*>(w);
                            // The name is the key the change is stored under, so it is locked
                            // while editing.
                            EXPECT_FALSE(dlg->GetDlgItem(CGeocsDetailsDlg::IDC_NAME)->IsWindowEnabled());
                            EXPECT_EQ(dlg->GetProjection(), 3);
                            EXPECT_EQ(dlg->ProjectionFields().GetSize(), 5);
                            EXPECT_TRUE(vl::ui::RenderToPng(w, ShotPath("geocs_details_edit_480x640.png")));
                            ChooseDetailsEntry(dlg->GetProjectionChoice(), 37);
                            EXPECT_EQ(dlg->GetProjection(), 37);
                            ASSERT_EQ(dlg->ProjectionFields().GetSize(), 6);
                            // Fields are looked up again after each change of projection rather
                            // than kept from before it.
                            CGeocsField* easting = dlg->FindFieldById(29);
                            ASSERT_NE(easting, nullptr);
                            EXPECT_EQ(easting->m_Value, 400000.0);
                            EnterDetailsText(easting, L"");
                            EXPECT_FALSE(easting->IsSet());
                        })
                        .Press(IDOK)
                        .Run([&](CWnd* w) {
                            auto* dlg = static_cast<CGeocsDetailsDlg*>(w);
                            ASSERT_FALSE(CPrompt::Shown().empty());
                            // Position 0 means the message starts with text 15469; what follows it
                            // is not checked.
                            EXPECT_EQ(CPrompt::Shown().back().message.Find(CString(CLoadStr(15469))), 0);
                            EXPECT_EQ(dlg->GetTree()->GetFocusedItem(), dlg->FindFieldById(29)->m_Item);
                            // Goes back to projection 3 with the false easting still cleared, so a
                            // new one has to be typed before OK can succeed.
                            ChooseDetailsEntry(dlg->GetProjectionChoice(), 3);
                            EnterDetailsText(dlg->FindFieldById(29), L"450000");
                            EnterDetailsText(dlg->FindFieldById(107), L"-4.5");
                        })
                        .Press(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.IsSaved(), 1);
    // Taking the new system hands its ownership to the caller, which must delete it.
    delete dialog.TakeNewCoordSys();
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(28958)));
    // Without the flush the lookup could answer from the cache and prove nothing about what was
    // written.
    CGeoCoordSys::FlushSystemCache();
    const cs_Csprm_* stored = CGeoCoordSys::GetParameters(L"EDITME:");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(geoframe::GetDouble(stored->csdef.bytes, geoframe::CS_FALSE_EASTING), 450000.0);
    // Field 20 was never edited, so -117 here shows that it survived the switch from projection 3
    // to 37 and back. The Z shift of 3.25 likewise stays beside the edited Y shift.
    EXPECT_EQ(geoframe::GetDouble(stored->csdef.bytes, geoframe::CS_PARAMETER1), -117.0);
    EXPECT_EQ(geoframe::GetDouble(stored->dtdef.bytes, geoframe::DT_DELTA_Y), -4.5);
    EXPECT_EQ(geoframe::GetDouble(stored->dtdef.bytes, geoframe::DT_DELTA_Z), 3.25);
}

// View: read-only items and boxes, OK closes without storing; at both sizes.
TEST_F(GeocsDetailsTest, ViewWritesNothing)
{
    StoreDetailsSystem(L"VIEWED", 500000.0);
    for (auto [cx, cy, shotName] : {std::tuple{480, 640, "geocs_details_view_480x640.png"},
                                    std::tuple{640, 480, "geocs_details_view_640x480.png"}}) {
        // The screen size is set before the dialog is created, so the layout is made for it.
        Screen(cx, cy);
        const char* shot = shotName;   // a lambda cannot capture a structured binding everywhere
        CGeoCoordSys source;
        source.SetKeyName(L"VIEWED:");
        CGeocsDetailsDlg dialog;
        dialog.SetCoordSys(&source, 1, 1);
        EXPECT_EQ(dialog.CanEdit(), 0);
        // Prompts from earlier dialogs may still be listed, so the check is that the count does
        // not grow.
        const size_t prompts = CPrompt::Shown().size();
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                auto* dlg = static_cast<CGeocsDetailsDlg*>(w);
                                // A view has no projection combo at all, so the accessor returns
                                // null.
                                EXPECT_EQ(dlg->GetProjectionChoice(), nullptr);
                                CGeocsField* easting = dlg->FindFieldById(29);
                                ASSERT_NE(easting, nullptr);
                                EXPECT_TRUE(easting->m_Item->IsReadOnly());
                                EXPECT_TRUE(dlg->FindFieldById(204)->m_Item->IsReadOnly());
                                EXPECT_TRUE(dlg->GetDlgItem(CGeocsDetailsDlg::IDC_DESCRIPTION)->GetStyle() &
                                            ES_READONLY);
                                EXPECT_TRUE(vl::ui::RenderToPng(w, ShotPath(shot)));
                            })
                            .Press(IDOK));
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.IsSaved(), 0);
        EXPECT_EQ(dialog.GetNewCoordSys(), nullptr);
        EXPECT_EQ(CPrompt::Shown().size(), prompts);
    }
    // Landscape renders of the other two uses.
    Screen(640, 480);
    // Without a SetCoordSys call the dialog opens as for a new system.
    CGeocsDetailsDlg fresh;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            EXPECT_TRUE(vl::ui::RenderToPng(w, ShotPath("geocs_details_new_640x480.png")));
                        })
                        .Press(IDCANCEL));
    fresh.DoModal();
    CGeoCoordSys source;
    source.SetKeyName(L"VIEWED:");
    CGeocsDetailsDlg edit;
    edit.SetCoordSys(&source, 0, 0);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            EXPECT_TRUE(vl::ui::RenderToPng(w, ShotPath("geocs_details_edit_640x480.png")));
                        })
                        .Press(IDCANCEL));
    edit.DoModal();
}

// Editing a predefined system stores a user copy under the key with a colon,
// which converts as the original does. The copy has no datum transformation
// (its system names no datum), and still goes into the backup file and comes
// back from it whole.
TEST_F(GeocsDetailsTest, EditingAPredefinedSystemStoresAUserCopy)
{
    CGeoCoordSys source;
    source.SetKeyName(L"UTM83-11");
    ASSERT_FALSE(source.IsUserDefined());
    CGeocsDetailsDlg dialog;
    dialog.SetCoordSys(&source, 0, 0);
    // OK is pressed with nothing changed; that alone must store the copy.
    AnswerNextModal(ModalScript().Run([](CWnd*) { vl::ui::test::ProcessEvents(); }).Press(IDOK));
    // On failure the last prompt is printed as the reason; back() must not be called on an empty
    // list.
    ASSERT_EQ(dialog.DoModal(), IDOK) << (CPrompt::Shown().empty() ? std::string()
                                                                     : std::string(CStringA(CPrompt::Shown().back().message)));
    delete dialog.TakeNewCoordSys();
    CGeoCoordSys copy;
    copy.SetKeyName(L"UTM83-11:");
    ASSERT_TRUE(copy.IsDefined());
    EXPECT_TRUE(copy.IsUserDefined());
    for (const auto& ll : {std::pair{33.07, -117.1}, std::pair{36.5, -114.2}}) {
        // The pairs hold latitude first, while the conversion takes longitude, latitude, height,
        // hence the swap.
        double original[3] = {ll.second, ll.first, 100.0};
        double copied[3] = {ll.second, ll.first, 100.0};
        // The conversion overwrites its array and returns 0 on success, so each system needs its
        // own copy of the point.
        ASSERT_EQ(CS_cnvrt("LL84", "UTM83-11", original), 0);
        ASSERT_EQ(CS_cnvrt("LL84", "UTM83-11:", copied), 0);
        EXPECT_NEAR(copied[0], original[0], 0.001);
        EXPECT_NEAR(copied[1], original[1], 0.001);
        EXPECT_NEAR(copied[2], original[2], 0.001);
    }

    // The folder has to exist before the backup file is written into it.
    std::filesystem::create_directories(vl::test::HostPath(L"\\data"));
    CStringArray keys;
    CGeocsCollection backup;
    ASSERT_TRUE(CGeocsCollection::ListUserSystems(keys));
    backup.AddSystemsFromList(keys, nullptr);
    ASSERT_EQ(backup.WriteFile(L"\\data\\backup.csmap"), 1);
    CGeoCoordSys::ClearUserDictionary();
    // The same object now reports itself undefined, so the later conversion can succeed only
    // through what the import brings back.
    ASSERT_FALSE(copy.IsDefined());
    // Starts at -1 so that the 0 checked below must have been written by the import.
    int skipped = -1;
    ASSERT_EQ(CGeocsCollection().ImportFile(L"\\data\\backup.csmap", 0, &skipped), 1);
    EXPECT_EQ(skipped, 0);
    double original[3] = {-117.1, 33.07, 100.0};
    double restored[3] = {-117.1, 33.07, 100.0};
    ASSERT_EQ(CS_cnvrt("LL84", "UTM83-11", original), 0);
    ASSERT_EQ(CS_cnvrt("LL84", "UTM83-11:", restored), 0);
    EXPECT_NEAR(restored[0], original[0], 0.001);
    EXPECT_NEAR(restored[1], original[1], 0.001);
}

} // namespace
