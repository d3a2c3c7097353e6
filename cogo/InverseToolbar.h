// Inverse bar (frame mode 20): direction and distance between two points.
// The frame reads its two values (text and number) when it returns a value
// to an edit that asked for one.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CInverseToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CInverseToolbar)
public:
    enum : UINT { IDD = 2163 };

    CInverseToolbar();
    ~CInverseToolbar() override;
    void Start();
    // The two results: 1 the direction, 2 the distance.
    CString GetValueText(int which) const { return which == 2 ? m_Text2 : m_Text1; }
    double GetValue(int which) const { return which == 2 ? m_Value2 : m_Value1; }
    // Sets a result (as the inverse computation does).
    void SetValue(int which, double value, LPCTSTR text);

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    CString m_Text1, m_Text2;
    double m_Value1 = -99999999.0;
    double m_Value2 = -99999999.0;
};
