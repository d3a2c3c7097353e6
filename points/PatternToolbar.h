// Point-pattern bar (frame mode 19): the surveyor picks or types a base point,
// types a rotation, opens a ".pattern" file, sees the pattern's points as
// markers on the map and stores them as new project points.
#pragma once

#include "EditEx.h"
#include "KWToolbar.h"
#include "PatternFile.h"
#include "Subject.h"

#include <memory>

class CgPoint;
class CPatternDlg;
class CSvPnts;
class TraverseCtrlBase;

class CPatternToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CPatternToolbar)
public:
    enum : UINT { IDD = 2906 };
    enum : UINT {
        IDC_BASE_LABEL = 2951, IDC_BASE = 2952, IDC_ROTATION_LABEL = 2953, IDC_ROTATION = 2954,
        IDC_OPEN = 1153, IDC_EDIT = 1184, IDC_STORE = 1191
    };
    // Description of the stored pattern points.
    enum : UINT { IDS_PATTERN_DESC = 15048, IDS_PICK_BASE = 15047 };

    CPatternToolbar();
    ~CPatternToolbar() override;

    // Shows the bar: a non-empty path becomes the bar's pattern and is read.
    int ShowPattern(LPCTSTR path);
    void Start(LPCTSTR path) { ShowPattern(path); }
    CString GetPatternName() const { return m_Path; }

    // Base point by name: resolved against the point store (report 1: say so
    // when a non-empty name is not stored). Unresolved names are emptied.
    bool SetBasePointName(const CString& name, int report);
    CgPoint* GetBasePoint() const { return m_pBase; }
    CString GetBasePointName() const { return m_BaseName; }
    void SetRotation(double degrees);
    double GetRotation() const { return m_Rotation; }
    const PatternPoints& GetPoints() const { return m_Points; }
    // Reads the file into the bar's own list.
    void LoadPattern(const CString& path);
    // Where each pattern point lands about the base point (none without one).
    std::vector<Pnt> PlacedPoints() const;
    // Stores the pattern points under the traverse controller's successive
    // next ids; an id that is stored already is skipped, the next id still
    // moves past it. How many were stored.
    int StorePattern(CSvPnts& store, TraverseCtrlBase& traverse);
    int CanStore() const { return m_pBase && !m_Points.empty(); }
    // Opens the pattern editor (made on first use, kept for the bar's life)
    // on the bar's pattern file. The bar's own list stays as it is: a pattern
    // saved in the editor reaches the bar when its file is opened here.
    void EditPattern();
    CPatternDlg* GetEditor() const { return m_pEditor.get(); }

    // Map picks (2382, point): the point becomes the base point.
    int Notify(int code, void* thing, void* extra, int kind) override;

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void Refresh();
    void DrawPattern();
    void ReadRotationBox(int report);
    void UpdateButtons();

    CEditEx m_BaseEdit, m_RotationEdit;
    CBtn m_Store, m_Open, m_Edit, m_Close;
    CString m_BaseName;
    CgPoint* m_pBase = nullptr;
    CString m_Path;
    double m_Rotation = 0.0;
    PatternPoints m_Points;
    std::unique_ptr<CPatternDlg> m_pEditor;
    int m_Created = 0;
};
