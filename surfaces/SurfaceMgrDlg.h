// The surface manager, kept by the application for the run: the surface
// files of the project. Until the surfaces subsystem's dialog is built it
// lists the files with their configuration texts; the project document adds
// them when it loads and reads them back when it writes the project file.
#pragma once

#include "ListPageDlg.h"

class CSurfaceMgrDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 61862, IDS_TITLE = 61804 };
    explicit CSurfaceMgrDlg(CWnd* parent = nullptr);

    // Empties the list.
    void Clear();
    // Adds a surface file (full path, file name, lower-case extension,
    // configuration text).
    void AddLayer(LPCTSTR path, LPCTSTR name, LPCTSTR extension, LPCTSTR config);
    // File and configuration text of an entry (from 0); empty past the last.
    // The file is given relative to the open project's folder when it lies
    // there, else as its full path.
    CString GetLayerFile(int index) const;
    CString GetLayerConf(int index) const { return GetRowText(index, 2); }
    int m_nCurSel = -1;
};
