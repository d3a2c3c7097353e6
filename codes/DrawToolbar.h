// Drawing bar (frame mode 18): draws linework from a start point, optionally
// continuing a figure. Start holds the point and figure it was given.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CDrawToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CDrawToolbar)
public:
    enum : UINT { IDD = 2902 };

    CDrawToolbar();
    ~CDrawToolbar() override;
    // Opens the tool at point (or none) continuing figure (or none).
    void Start(CgPoint* point, Object* figure);
    // Ends the tool; the frame hides the bar afterwards.
    void Close(int hide);
    CgPoint* GetStartPoint() const { return m_pPoint; }
    Object* GetFigure() const { return m_pFigure; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    CgPoint* m_pPoint = nullptr;
    Object* m_pFigure = nullptr;
};
