// The background layer manager, kept by the application for the run: the
// drawings, images and LandXML files shown behind the project. Until the map
// subsystem's dialog is built it lists the layer files with their
// configuration texts; the project document adds them when it loads and reads
// them back when it writes the project file.
#pragma once

#include "ListPageDlg.h"

class CBackGndMgrDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 61864, IDS_TITLE = 61806 };
    explicit CBackGndMgrDlg(CWnd* parent = nullptr);

    // Empties the layer list.
    void Clear() { ClearRows(); }
    // Adds a layer (full path, file name, lower-case extension, configuration text).
    void AddLayer(LPCTSTR path, LPCTSTR name, LPCTSTR extension, LPCTSTR config);
    // File and configuration text of the layer with that index (from 0);
    // empty file text when there is no such layer.
    // The file is given relative to the open project's folder when it lies
    // there, else as its full path.
    CString GetLayerFile(int index) const;
    CString GetLayerConf(int index) const { return GetRowText(index, 2); }
};
