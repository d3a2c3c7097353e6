// A frame whose active document is the one a test gives it, so that the
// application finds "its" project document without a whole document template.
#pragma once

#include "DocView.h"
#include "Frame.h"

class DocFrame : public CFrameWnd {
public:
    CDocument* GetActiveDocument() override { return m_pDoc; }
    CDocument* m_pDoc = nullptr;
};
