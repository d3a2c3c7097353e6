// The saved correction servers of one kind (1 NTRIP casters, 2 network
// servers, 3 internet RTK servers) as a grid from which the user picks one,
// and an edit phase in which one server is typed in. The list is the GNSS
// manager's; added and deleted servers take effect at once and are written
// to the settings file when the dialog closes.
//
// Edits go into a copy of the server and reach the listed server only when
// their checks pass, so Cancel in the edit phase leaves it as it was.
// Passwords are typed into masked edits and the grid shows "••••" for a set
// one.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "OptionTree.h"
#include "WinString.h"

#include <memory>

class CBtn;
class COptionTreeItemCheckBox;
class COptionTreeItemEdit;
class G2CorrectionServer;
class G2CorrectionServerList;

class CGPSDlgCorrectionServers : public CKWDialog {
public:
    enum : UINT { IDD = 1962, IDD_LANDSCAPE = 64976 };
    enum : int { IDC_GRID = 1150, IDC_TREE = 2578, IDC_NEW = 1190, IDC_EDIT = 1184, IDC_DELETE = 1188 };
    enum : int { PHASE_LIST = 0, PHASE_EDIT = 1, PHASE_NEW = 2 };
    enum : int { KIND_NTRIP = 1, KIND_NETWORK = 2, KIND_RTK = 3 };
    // Messages of the kind-3 checks, and of a port beyond 16 bits.
    enum : UINT {
        IDS_USER_ID_LENGTH = 16547,
        IDS_STATION_ID_LENGTH = 16548,
        IDS_STATION_ID_RANGE = 16549,
        IDS_USER_ID_RANGE = 16550,
        IDS_PORT_RANGE = 72442,
    };
    static constexpr const wchar_t* kHiddenSecret = L"\u2022\u2022\u2022\u2022";

    CGPSDlgCorrectionServers();
    ~CGPSDlgCorrectionServers() override;

    // The list shown (default: the GNSS manager's).
    void SetServerList(G2CorrectionServerList* servers) { m_pServers = servers; }
    // Runs the dialog for the kind; the server selected when it closed, or
    // null. The server stays the list's.
    G2CorrectionServer* Run(int* kind);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

    void SetPhase(int phase);
    void FillGrid();
    void BuildEditTree();
    // Copies the edit items into the edited copy and checks it; 1 when the
    // values pass (then the copy is what ApplyEdits' caller applies).
    int ApplyEdits();
    void UpdateButtons();
    G2CorrectionServer* GetSelectedServer() const { return m_pSelected; }
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnGridClick(int row);
    void OnGridDoubleClick(int row);

    int GetPhase() const { return m_Phase; }
    CGridCtrl& Grid() { return m_Grid; }
    COptionTree& Tree() { return m_Tree; }
    CBtn* ListButton(int id) const;
    // The edit item of a field (0 description, 1 address, 2 port, 3 user or
    // user id, 4 password or station id), or null.
    COptionTreeItemEdit* EditItem(int field) const { return field >= 0 && field < 5 ? m_pEdits[field] : nullptr; }
    COptionTreeItemCheckBox* GgaItem() const { return m_pGga; }

private:
    void Layout();
    void SaveSettings();
    void Report(UINT text);
    int Kind() const { return m_pKind ? *m_pKind : 0; }

    CGridCtrl m_Grid;
    COptionTree m_Tree;
    std::unique_ptr<CBtn> m_Buttons[3];
    int m_Phase = PHASE_LIST;
    int* m_pKind = nullptr;
    G2CorrectionServer* m_pSelected = nullptr;
    // The server being typed in: a copy of the selected one (edit) or a new
    // record (new).
    std::unique_ptr<G2CorrectionServer> m_pEdited;
    G2CorrectionServerList* m_pServers = nullptr;
    COptionTreeItemEdit* m_pEdits[5] = {};
    COptionTreeItemCheckBox* m_pGga = nullptr;
    bool m_Relayout = true;
};
