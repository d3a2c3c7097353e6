// Point tool bar (frame mode 5): the tool for a point picked in the map. It is
// also the frame's selection receiver while open: a pick of another point
// switches the tool to that point.
#pragma once

#include "KWToolbar.h"
#include "Subject.h"

class CgPoint;
class Object;

class CPointTool : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CPointTool)
public:
    enum : UINT { IDD = 2031 };

    CPointTool();
    ~CPointTool() override;
    // Opens on point, remembering the object that asked for the tool.
    void Start(CgPoint* point, Object* source);
    CgPoint* GetPoint() const { return m_pPoint; }
    Object* GetSource() const { return m_pSource; }
    // Map picks: (2382, point, extra, 2) switch the tool to that point.
    int Notify(int code, void* thing, void* extra, int kind) override;

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    CgPoint* m_pPoint = nullptr;
    Object* m_pSource = nullptr;
};
