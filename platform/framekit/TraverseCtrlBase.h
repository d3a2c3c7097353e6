// Base of the program's traverse controller, through which framekit code
// reaches it (CVLBaseApp::GetTraverseCtrlBase).
#pragma once

class TraverseCtrlBase {
public:
    TraverseCtrlBase() = default;
    virtual ~TraverseCtrlBase() = default;
};
