// Line chooser bar (frame mode 12): asks for a line in the map; after it
// closes the frame reads the chosen figure, alignment and object.
#pragma once

#include "KWToolbar.h"
#include "Subject.h"

class CgPoint;
class Object;

class CSelectLineToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CSelectLineToolbar)
public:
    enum : UINT { IDD = 2905 };

    CSelectLineToolbar();
    ~CSelectLineToolbar() override;
    void Start(int option);
    int GetOption() const { return m_Option; }
    Object* GetFigure() const { return m_pFigure; }
    Object* GetAlignment() const { return m_pAlignment; }
    Object* GetObject() const { return m_pObject; }
    // Hands the choice over (figure, alignment and object, each may be none).
    void SetChoice(Object* figure, Object* alignment, Object* object);
    // Map picks: (2382, figure, extra, 3) or (2382, object, extra, 10).
    int Notify(int code, void* thing, void* extra, int kind) override;

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    int m_Option = 0;
    Object* m_pFigure = nullptr;
    Object* m_pAlignment = nullptr;
    Object* m_pObject = nullptr;
};
