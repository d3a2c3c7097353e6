// Point-pattern bar (frame mode 19): lays out a pattern of points; Start
// takes the pattern name (may be empty).
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CPatternToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CPatternToolbar)
public:
    enum : UINT { IDD = 2906 };

    CPatternToolbar();
    ~CPatternToolbar() override;
    void Start(LPCTSTR patternName);
    CString GetPatternName() const { return m_PatternName; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    CString m_PatternName;
};
