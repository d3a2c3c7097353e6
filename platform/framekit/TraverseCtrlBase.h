// Base of the program's traverse controller, through which framekit code
// reaches it (CVLBaseApp::GetTraverseCtrlBase) and asks it for the map
// symbol of a project point and the next point id.
#pragma once

#include "WinString.h"

class CgPoint;

class TraverseCtrlBase {
public:
    TraverseCtrlBase() = default;
    virtual ~TraverseCtrlBase() = default;
    // The map symbol of a project point; -1 leaves the point's own symbol.
    virtual int GetPointSymbol(CgPoint* point) { (void)point; return -1; }
    // The next point id of a measurement; empty without one.
    virtual CString GetPointId() const { return CString(); }
};
