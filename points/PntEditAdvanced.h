// The advanced attributes of a point being stored: survey role, DTM
// attribute, point type, point geometry and zone number, and the stored
// point's time stamp. The store point dialog copies its five values in
// before the run and takes them back after OK:
//
//     CPntEditAdvanced advanced(this);
//     advanced.SetTimeStamp(stored ? stored->getTimeStamp() : CString());
//     advanced.m_nRole = role;            // ... and the other four
//     if (advanced.DoModal() == IDOK)
//         role = advanced.m_nRole;
#pragma once

#include "ControlsList.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

class CPntEditAdvanced : public CKWDialog {
public:
    enum : UINT { IDD = 2193 };
    enum : int {
        IDC_ZONE = 1976,
        IDC_DTM = 1973,
        IDC_ROLE = 1980,
        IDC_TYPE = 1983,
        IDC_GEOMETRY = 1986,
        IDC_TIME_STAMP = 2020,
        IDC_ZONE_LABEL = 3234,
        IDC_ROLE_LABEL = 825,
        IDC_DTM_LABEL = 821,
        IDC_TYPE_LABEL = 823,
    };
    enum : UINT {
        IDS_TITLE = 23769,
        IDS_ZONE = 27586,
        IDS_ROLE = 15858,
        IDS_DTM = 15856,
        IDS_TYPE = 15857,
    };

    explicit CPntEditAdvanced(CWnd* parent = nullptr);
    ~CPntEditAdvanced() override;

    void SetTimeStamp(LPCTSTR stamp) { m_strTimeStamp = stamp ? stamp : _T(""); }

    // The codes in the order each list offers them.
    static const int kRoles[9];
    static const int kDtm[4];
    static const int kTypes[4];
    static const int kGeometries[3];

    // Set by the caller before the run, read after OK (unchanged after Cancel).
    int m_nRole = 0;
    int m_nDTM = 0;
    int m_nPointType = 0;
    int m_nGeometry = 0;
    int m_nZone = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CEditEx m_editZone;
    CComboBox m_listDtm;
    CComboBox m_listRole;
    CComboBox m_listType;
    CComboBox m_listGeometry;
    CString m_strTimeStamp;
    CString m_strZone;
};
