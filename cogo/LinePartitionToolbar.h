// Line partition bar (frame mode 29): divides a line into equal parts.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CLinePartitionToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CLinePartitionToolbar)
public:
    enum : UINT { IDD = 2979 };

    CLinePartitionToolbar();
    ~CLinePartitionToolbar() override;
    // Opens on the line object (may be none).
    void Start(Object* object);
    // Closes; the frame hands the object it opened with.
    void Close(int hide, Object* object);
    Object* GetObject() const { return m_pObject; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    Object* m_pObject = nullptr;
};
