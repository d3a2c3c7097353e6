/*
 * Edits one tolerance set of the active profile, addressed by index and looked up again through
 * Set() at every use. LoadSet shows the name and has BuildTree turn the set's fields into tree
 * items, whose pointers are kept in m_Items. Values return through ReadItems, while OnItemChanged,
 * driven by the tree's commit notification, handles the items that act at once. OnOK reads the
 * items first and then checks the set itself. An item that does not apply to the receiver model is
 * not created and its pointer stays null, so code using m_Items tests the pointers first.
 */
#include "PageGPSCfgTol.h"

#include "App.h"
#include "EditEx.h"
#include "G2.h"
#include "GPSConfig.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

// Two ids head consecutive runs that BuildTree indexes by adding n: IDS_USE_ALWAYS covers 15227 to
// 15229 and IDS_TIME_4 covers 15230 to 15234. Renumbering the strings must keep both runs
// unbroken.
enum : UINT {
    IDS_REAL_TIME = 15217,
    IDS_EPOCHS = 15218,
    IDS_SOLUTION = 15178,
    IDS_ELEVATION = 15219,
    IDS_PDOP = 15220,
    IDS_SATELLITES = 15221,
    IDS_HORIZONTAL = 15223,
    IDS_VERTICAL = 15224,
    IDS_AGE = 28922,
    IDS_POST_PROCESS = 15225,
    IDS_USE = 15226,
    IDS_USE_ALWAYS = 15227,
    IDS_TIME_4 = 15230,
    IDS_TIME_FORMAT = 15235,
    IDS_STORE = 26525,
    IDS_OVERRIDE = 26527,
    IDS_STATISTICS = 28920,
    IDS_AUTO_STORE = 28921,
};
enum : int { kOkIcon = 594, kOkDisabledIcon = 628, kButtonsFirstOnly = 1 };
constexpr DWORD kTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL;
constexpr DWORD kCheckOptions = 0x400;
// Unit code given both when formatting and when parsing a distance, so the two deviations stay in
// metres in the set whatever unit the user sees.
constexpr int kMetres = 1;
constexpr int kPromptSound = 4;
// The solution bits in the order the list offers them.
constexpr unsigned kSolutionOrder[] = {4, 8, 0x40, 0x20, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000,
                                       0x4000, 0x8000, 0x10000, 0x20000, 0x40000};

// A free function because the constructor needs the template before the base dialog exists. The
// orientation is therefore fixed at construction; without an application object the portrait
// template is used.
UINT TemplateId()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CPageGPSCfgTol::IDD_LANDSCAPE : CPageGPSCfgTol::IDD;
}

CSurveyUtility* TolUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Gives -1 for a null combo or no selection. That cannot be confused with an entry, since the
// lists here carry solution bits (4 and up) or the usage numbers 0 to 2.
long SelectedData(COptionTreeItemComboBox* combo)
{
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<long>(combo->GetItemData(index));
}

// The value is attached at the index AddString returns, so it stays with its text wherever the
// list places the entry.
void AddEntry(COptionTreeItemComboBox* combo, LPCTSTR text, long value)
{
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(value));
}

// The whole number at the start of an edit's text (the format's unit after
// it is ignored).
int WholeNumber(COptionTreeItemEdit* edit)
{
    return static_cast<int>(edit->GetEditLong());
}

} // namespace

CPageGPSCfgTol::CPageGPSCfgTol(CWnd* parent)
    : CKWDialog(TemplateId(), parent), m_pTree(std::make_unique<COptionTree>()), m_pName(std::make_unique<CEditEx>())
{
}

// Defined here, where COptionTree and CEditEx are complete types; the header only declares them,
// and unique_ptr cannot delete an incomplete type.
CPageGPSCfgTol::~CPageGPSCfgTol() = default;

INT_PTR CPageGPSCfgTol::Run(int set)
{
    m_Index = set;
    return DoModal();
}

// Null without a configuration or with an index outside 0 to kToleranceSets - 1. Callers treat
// null as nothing to edit. The pointer is not cached, so it follows a change of active profile.
ProfileTolerance* CPageGPSCfgTol::Set()
{
    if (!m_pConfig || m_Index < 0 || m_Index >= structProfileG2::kToleranceSets)
        return nullptr;
    return &m_pConfig->GetActiveProfile()->Tolerances[m_Index];
}

BOOL CPageGPSCfgTol::OnInitDialog()
{
    CString title;
    // The index counts from 0 but the title from 1: set 0 is shown as 1.
    title.Format(CString(CLoadStr(IDS_TITLE)), m_Index + 1);
    SetTitle(title);
    SetButtonMode(kButtonsFirstOnly);
    SetOkButton(CLoadStr(IDS_OK_CAPTION), kOkIcon, kOkDisabledIcon);
    SetHelpTopic(L"Tolerance_Modes.htm");
    CKWDialog::OnInitDialog();
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(20, 20);
    // This rectangle is only a starting size; OnPaint places the tree properly once a layout is
    // pending. If the tree cannot be created the page ends at once, as there would be nothing to
    // edit in.
    if (!m_pTree->Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions | OTS_NOTIFY, IDC_TREE)) {
        EndDialog(1);
        return TRUE;
    }
    m_pTree->SetNotify(TRUE, this);
    if (m_pName->SubclassDlgItem(IDC_NAME, this))
        m_pName->Init(EDK_TEXT);
    // A configuration passed to SetConfig wins. Otherwise the application's G2 supplies it, or the
    // active G2 when the application has none. This must come before LoadSet, which does nothing
    // while Set() is null.
    if (!m_pConfig) {
        CVLBaseApp* app = GetVLBaseApp();
        G2* g2 = app ? app->GetG2() : nullptr;
        m_pConfig = g2 ? g2->GetConfig() : G2::GetActive() ? G2::GetActive()->GetConfig() : nullptr;
    }
    LoadSet();
    return TRUE;
}

void CPageGPSCfgTol::LoadSet()
{
    ProfileTolerance* set = Set();
    if (!set)
        return;
    m_Name = set->Description;
    SetDlgItemText(IDC_NAME, m_Name);
    BuildTree();
}

CString CPageGPSCfgTol::DistanceText(double metres) const
{
    // Without the survey utility the value is shown in plain metres with three decimals, so 0.015
    // reads "0.015"; ReadDistance has the matching fallback.
    if (CSurveyUtility* util = TolUtil()) {
        DistanceFormat format;
        format.from = kMetres;
        return util->FormatDistance(metres, format);
    }
    CString text;
    text.Format(L"%.3f", metres);
    return text;
}

double CPageGPSCfgTol::ReadDistance(COptionTreeItemEdit* edit) const
{
    CString text = edit->GetEditText();
    text.Trim();
    double value = 0.0;
    if (CSurveyUtility* util = TolUtil()) {
        // A text that does not read gives 0, which the checks then refuse.
        CString error;
        value = text.IsEmpty() ? 0.0 : util->ParseDistanceEntry(text, util->GetUnitLen(0), kMetres, 0, &error, 0, 0);
    } else {
        value = edit->GetEditDouble();
    }
    // A NaN compares false with everything, so it would slip past the "<= 0.0" checks in OnOK;
    // turned into 0 it is refused there.
    return std::isfinite(value) ? value : 0.0;
}

void CPageGPSCfgTol::BuildTree()
{
    ProfileTolerance* set = Set();
    if (!set || !m_pTree->GetSafeHwnd())
        return;
    CWaitCursor wait;
    m_pTree->ShowWindow(SW_HIDE);
    m_pTree->DeleteAllItems();
    // DeleteAllItems has just removed the items these pointers referred to. Clearing them also
    // leaves null for items the rebuild does not create.
    m_Items = Items();
    const GNSSModelRecord& model = *m_pConfig->GetActiveModel();
    COptionTree& tree = *m_pTree;

    // The three builders share one pattern: insert a new item, set it up, and on failure delete it
    // from the tree and return null, so a half-made item never reaches m_Items.
    auto check = [&](COptionTreeItem* parent, UINT label, int value) {
        auto* item = static_cast<COptionTreeItemCheckBox*>(tree.InsertItem(new COptionTreeItemCheckBox, parent, Text(label)));
        if (!item || !item->CreateCheckBoxItem(value != 0, kCheckOptions)) {
            if (item)
                tree.DeleteItem(item);
            return static_cast<COptionTreeItemCheckBox*>(nullptr);
        }
        return item;
    };
    auto edit = [&](COptionTreeItem* parent, UINT label, const CString& text) {
        auto* item = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, parent, Text(label)));
        if (!item || !item->CreateEditItem(0, 0, 0)) {
            if (item)
                tree.DeleteItem(item);
            return static_cast<COptionTreeItemEdit*>(nullptr);
        }
        item->SetWindowText(text);
        return item;
    };
    auto combo = [&](COptionTreeItem* parent, UINT label) {
        auto* item = static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, parent, Text(label)));
        if (!item || !item->CreateComboItem(0)) {
            if (item)
                tree.DeleteItem(item);
            return static_cast<COptionTreeItemComboBox*>(nullptr);
        }
        return item;
    };
    auto formatted = [](LPCTSTR format, auto value) {
        CString text;
        text.Format(format, value);
        return text;
    };

    // Real time.
    m_Items.realTime = check(nullptr, IDS_REAL_TIME, set->RealTime);
    if (COptionTreeItem* rt = m_Items.realTime) {
        rt->SetValueOnTopLevel(TRUE);
        m_Items.epochs = edit(rt, IDS_EPOCHS, formatted(L"%d", set->Observations));
        if ((m_Items.solution = combo(rt, IDS_SOLUTION))) {
            G2* g2 = G2::GetActive();
            for (unsigned bit : kSolutionOrder) {
                // Only solutions the model's mask contains are offered, in kSolutionOrder rather
                // than numeric order: a mask of 0x68 lists 8, then 0x40, then 0x20. Each entry
                // carries its bit as data, and that bit is what the set stores.
                if ((static_cast<unsigned>(model.SolutionTypes) & bit) == 0)
                    continue;
                CString name;
                if (g2)
                    g2->GetSolutionTypeText(name, bit, 1);
                else
                    name.Format(L"0x%X", bit);
                AddEntry(m_Items.solution, name, static_cast<long>(bit));
            }
            m_Items.solution->SelectByData(set->Solution);
        }
        // For other models the elevation edit is absent; ReadItems then leaves the stored
        // SVElevation alone and OnOK skips its range check.
        if (model.ElevationMaskOption == 1)
            m_Items.elevation = edit(rt, IDS_ELEVATION, formatted(L"%d\u00B0", set->SVElevation));
        m_Items.pdop = edit(rt, IDS_PDOP, formatted(L"%.2lf", set->PDOP));
        m_Items.satellites = edit(rt, IDS_SATELLITES, formatted(L"%d", set->SVComputed));
        // Both deviations start empty because FormatDeviations fills them below, the same routine
        // that rewrites them after an edit.
        m_Items.horizontal = edit(rt, IDS_HORIZONTAL, CString());
        m_Items.vertical = edit(rt, IDS_VERTICAL, CString());
        m_Items.age = edit(rt, IDS_AGE, formatted(L"%.0fs", set->CorrectionAge));
    }

    // Post-processing, for models that log raw data for it.
    if (model.LogFormats != 0 && model.PostProcessOption == 1) {
        m_Items.postProcess = check(nullptr, IDS_POST_PROCESS, set->PostProcess);
        if (COptionTreeItem* pp = m_Items.postProcess) {
            pp->SetValueOnTopLevel(TRUE);
            if ((m_Items.use = combo(pp, IDS_USE))) {
                // The data is the usage number itself, 0 to 2, matching PPUsage. OnOK relies on 0
                // being the one choice that works without real time.
                for (int n = 0; n < 3; ++n)
                    AddEntry(m_Items.use, Text(IDS_USE_ALWAYS + n), n);
                m_Items.use->SelectByData(set->PPUsage);
            }
            // Index n stands for 4 + n satellites: times[0] is PPTime4SV and times[4] is
            // PPTime8SV. ReadItems lists the fields in the same order.
            const int times[5] = {set->PPTime4SV, set->PPTime5SV, set->PPTime6SV, set->PPTime7SV, set->PPTime8SV};
            const CString format = Text(IDS_TIME_FORMAT);
            for (int n = 0; n < 5; ++n)
                m_Items.times[n] = edit(pp, IDS_TIME_4 + n, formatted(format, times[n]));
        }
    }

    // Store options.
    m_Items.store = tree.InsertItem(new COptionTreeItem, nullptr, Text(IDS_STORE));
    if (m_Items.store) {
        m_Items.override_ = check(m_Items.store, IDS_OVERRIDE, set->Override);
        m_Items.statistics = check(m_Items.store, IDS_STATISTICS, set->AutoStatistics);
        m_Items.autoStore = check(m_Items.store, IDS_AUTO_STORE, set->AutoStore);
    }

    tree.ExpandAllItems();
    FormatDeviations();
    UpdateCollapse();
    PostOptionTreeUpdate(m_pTree.get());
}

void CPageGPSCfgTol::FormatDeviations()
{
    const ProfileTolerance* set = Set();
    if (!set)
        return;
    if (m_Items.horizontal)
        m_Items.horizontal->SetWindowText(DistanceText(set->StdDevHorz));
    if (m_Items.vertical)
        m_Items.vertical->SetWindowText(DistanceText(set->StdDevVert));
}

// Shows the limits below each mode only while that mode is on. It reads the set, not the check
// boxes, so a changed box must be stored before this is called.
void CPageGPSCfgTol::UpdateCollapse()
{
    const ProfileTolerance* set = Set();
    if (!set)
        return;
    if (m_Items.realTime)
        m_Items.realTime->SetNoChildren(set->RealTime == 0);
    if (m_Items.postProcess)
        m_Items.postProcess->SetNoChildren(set->PostProcess == 0);
    if (m_pTree->GetSafeHwnd())
        m_pTree->UpdateScrollBars();
}

// Absent items leave their fields as they were. Nothing is range-checked here; that is left to
// OnOK.
void CPageGPSCfgTol::ReadItems()
{
    ProfileTolerance* set = Set();
    if (!set)
        return;
    const Items& it = m_Items;
    // Without a selection SelectedData would give -1, so the stored value is kept instead.
    if (it.solution && it.solution->GetCurSel() >= 0)
        set->Solution = static_cast<int>(SelectedData(it.solution));
    if (it.use && it.use->GetCurSel() >= 0)
        set->PPUsage = static_cast<int>(SelectedData(it.use));
    if (it.epochs)
        set->Observations = WholeNumber(it.epochs);
    if (it.elevation)
        set->SVElevation = WholeNumber(it.elevation);
    if (it.satellites)
        set->SVComputed = WholeNumber(it.satellites);
    if (it.age)
        set->CorrectionAge = WholeNumber(it.age);
    int* times[5] = {&set->PPTime4SV, &set->PPTime5SV, &set->PPTime6SV, &set->PPTime7SV, &set->PPTime8SV};
    for (int n = 0; n < 5; ++n)
        if (it.times[n])
            *times[n] = WholeNumber(it.times[n]);
    if (it.pdop) {
        // "nan" or "inf" would pass every check and reach the settings file.
        const double pdop = it.pdop->GetEditDouble();
        set->PDOP = std::isfinite(pdop) ? pdop : 0.0;
    }
    if (it.horizontal)
        set->StdDevHorz = ReadDistance(it.horizontal);
    if (it.vertical)
        set->StdDevVert = ReadDistance(it.vertical);
    if (it.realTime)
        set->RealTime = it.realTime->GetCheck() ? 1 : 0;
    if (it.postProcess)
        set->PostProcess = it.postProcess->GetCheck() ? 1 : 0;
    if (it.override_)
        set->Override = it.override_->GetCheck() ? 1 : 0;
    if (it.statistics)
        set->AutoStatistics = it.statistics->GetCheck() ? 1 : 0;
    if (it.autoStore)
        set->AutoStore = it.autoStore->GetCheck() ? 1 : 0;
}

// Called for each item the tree reports as committed. Items not named here need no reaction, since
// OnOK reads them later.
void CPageGPSCfgTol::OnItemChanged(COptionTreeItem* item)
{
    ProfileTolerance* set = Set();
    if (!set || !item)
        return;
    if (item == m_Items.realTime || item == m_Items.postProcess) {
        auto* box = static_cast<COptionTreeItemCheckBox*>(item);
        int& field = item == m_Items.realTime ? set->RealTime : set->PostProcess;
        const int state = box->GetCheck() ? 1 : 0;
        // Comparing with the stored value avoids a needless collapse and tree update when a commit
        // changes nothing.
        if (state != field) {
            field = state;
            UpdateCollapse();
            PostOptionTreeUpdate(m_pTree.get());
        }
    } else if (item == m_Items.solution) {
        const int data = static_cast<int>(SelectedData(m_Items.solution));
        if (m_Items.solution->GetCurSel() >= 0 && data != set->Solution) {
            set->Solution = data;
            UpdateCollapse();
            PostOptionTreeUpdate(m_pTree.get());
        }
    } else if (item == m_Items.horizontal || item == m_Items.vertical) {
        // Reads the typed text into the set and writes it back formatted, so an entry appears in
        // the standard form. ReadItems covers the whole tree, so the other edits are stored at
        // this moment too.
        ReadItems();
        FormatDeviations();
    }
}

void CPageGPSCfgTol::OnOK()
{
    ReadItems();
    const ProfileTolerance* set = Set();
    if (!set) {
        CKWDialog::OnOK();
        return;
    }
    const Items& it = m_Items;
    UINT message = 0;
    COptionTreeItem* shown = nullptr;
    // Each failure overwrites the one before, so the order of the calls sets the priority. With an
    // elevation of 95 and a PDOP of 0.5, the PDOP message is shown and the PDOP item selected.
    auto fail = [&](bool failed, UINT text, COptionTreeItem* item) {
        if (failed) {
            message = text;
            shown = item;
        }
    };
    fail(set->RealTime == 0 && set->PostProcess == 0, IDS_NEED_A_MODE, nullptr);
    // Accepts 0 to 89 degrees inclusive.
    fail(it.elevation && (set->SVElevation < 0 || set->SVElevation > 89), IDS_BAD_ELEVATION, it.elevation);
    fail(it.pdop && set->PDOP < 1.0, IDS_BAD_PDOP, it.pdop);
    fail(it.satellites && set->SVComputed < 3, IDS_BAD_SATELLITES, it.satellites);
    fail(it.horizontal && set->StdDevHorz <= 0.0, IDS_BAD_HORIZONTAL, it.horizontal);
    fail(it.vertical && set->StdDevVert <= 0.0, IDS_BAD_VERTICAL, it.vertical);
    fail(it.epochs && set->Observations < 1, IDS_BAD_EPOCHS, it.epochs);
    // Usage 1 or 2 with real time off is refused; usage 0 passes, and so does the -1 of an empty
    // selection.
    fail(it.use && SelectedData(it.use) > 0 && set->RealTime == 0, IDS_USE_NEEDS_REAL_TIME, it.use);
    m_LastMessage = message;
    if (message == 0) {
        CKWDialog::OnOK();
        return;
    }
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    prompt.ShowOk(Text(message), CString(), nullptr, kOkIcon, kOkDisabledIcon);
    // The check for a missing mode has no single item to point at, so it leaves the tree's
    // selection unchanged.
    if (shown) {
        m_pTree->EnsureVisible(shown);
        m_pTree->SetItemsSelected(nullptr, FALSE);
        shown->Select(TRUE);
        m_pTree->SetFocusedItem(shown);
        m_pTree->Invalidate();
    }
}

BOOL CPageGPSCfgTol::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The name reaches the set here, when its edit loses focus; ReadItems deals with tree items
    // alone.
    if (LOWORD(wParam) == IDC_NAME && HIWORD(wParam) == EN_KILLFOCUS) {
        if (ProfileTolerance* set = Set()) {
            GetDlgItemText(IDC_NAME, m_Name);
            set->Description = m_Name;
        }
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CPageGPSCfgTol::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    if (note && static_cast<int>(wParam) == IDC_TREE) {
        if (note->hdr.code == OTN_ITEMCOMMITTED) {
            OnItemChanged(note->otiItem);
            return TRUE;
        }
        // A tap on the tree outside any item is consumed here and not passed to the base dialog.
        if (note->hdr.code == OTN_ITEMTAPPED && !note->otiItem) {
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CPageGPSCfgTol::OnPaint()
{
    if (m_nLayoutPending && m_pTree->GetSafeHwnd()) {
        const CHiDpi dpi = AppScaling();
        CRect rc;
        GetClientRect(&rc);
        // The name row and the tree are placed within the rectangle as it stands after this call.
        LayoutFrame(rc);
        CWnd* label = GetDlgItem(IDC_NAME_LABEL);
        CWnd* name = GetDlgItem(IDC_NAME);
        int below = rc.top;
        if (label && name) {
            CRect l, e;
            label->GetWindowRect(&l);
            name->GetWindowRect(&e);
            const int top = rc.top + dpi.ScaleY(4);
            const int left = rc.left + dpi.ScaleX(5);
            // Centres the label on the edit's height: a 20 pixel label beside a 30 pixel edit sits
            // 5 pixels lower. Only sizes are taken from the window rectangles, so their screen
            // coordinates need no conversion.
            label->MoveWindow(left, top + (e.Height() - l.Height()) / 2, l.Width(), l.Height());
            const int editLeft = left + l.Width() + 1;
            name->MoveWindow(editLeft, top, rc.right - 2 - editLeft, e.Height());
            below = top + e.Height() + 5;
        }
        // The tree takes the height left under the name row, or starts at the top of the frame
        // when the label or edit is missing.
        m_pTree->MoveWindow(rc.left + dpi.ScaleX(1), below, rc.Width() - 2, rc.bottom - dpi.ScaleY(4) - below);
    }
    CKWDialog::OnPaint();
}
