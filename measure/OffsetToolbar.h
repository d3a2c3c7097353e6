// Offset bar (frame mode 14): points at station and offset from a line.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class FigureRecord;
class Object;

class COffsetToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(COffsetToolbar)
public:
    enum : UINT { IDD = 2889 };

    COffsetToolbar();
    ~COffsetToolbar() override;
    // Opens on a figure or an alignment (either may be none) and a point
    // (none unless the frame's choose flag was 1).
    void Start(FigureRecord* figure, Object* alignment, CgPoint* point);
    void Close(int hide);
    FigureRecord* GetFigure() const { return m_pFigure; }
    Object* GetAlignment() const { return m_pAlignment; }
    CgPoint* GetPoint() const { return m_pPoint; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    FigureRecord* m_pFigure = nullptr;
    Object* m_pAlignment = nullptr;
    CgPoint* m_pPoint = nullptr;
};
