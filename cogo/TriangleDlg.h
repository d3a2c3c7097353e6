// The triangle solution dialog, kept by the application for the run. Until
// the COGO subsystem's dialog is built it shows the three sides and three
// angles of the triangle, all unknown.
#pragma once

#include "ListPageDlg.h"

class CTriangleDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 61861, IDS_TITLE = 61802 };
    explicit CTriangleDlg(CWnd* parent = nullptr);
};
