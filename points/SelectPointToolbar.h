// Point chooser bar (frame mode 11): asks the surveyor for a point in the
// map; the chosen point goes to the callback (2382, point) and stays readable.
#pragma once

#include "KWToolbar.h"
#include "Subject.h"

class CgPoint;
class Object;

class CSelectPointToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CSelectPointToolbar)
public:
    enum : UINT { IDD = 2069 };

    CSelectPointToolbar();
    ~CSelectPointToolbar() override;
    // Title and prompt texts, the object told of the choice (or none), an
    // option and an extra value the caller gets back.
    void Setup(LPCTSTR title, LPCTSTR prompt, Object* callback, int option, int extra);
    // The chosen point's id ("" before a choice).
    CString GetText() const { return m_Text; }
    CgPoint* GetPoint() const { return m_pPoint; }
    Object* GetCallback() const { return m_pCallback; }
    int GetOption() const { return m_Option; }
    int GetExtra() const { return m_Extra; }
    CString GetTitle() const { return m_Title; }
    CString GetPrompt() const { return m_Prompt; }
    // Map picks (2382, point, extra, 2): the point becomes the choice and the
    // callback is told (2382, point).
    int Notify(int code, void* thing, void* extra, int kind) override;

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    CString m_Title, m_Prompt, m_Text;
    Object* m_pCallback = nullptr;
    CgPoint* m_pPoint = nullptr;
    int m_Option = 0;
    int m_Extra = 0;
};
