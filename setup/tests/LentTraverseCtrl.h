// The program's traverse controller lent to the point tests' application for
// the life of a fixture, in place of the application's stand-in: the tests
// of the folders that may build it run the setup, the shots and the point
// ids through the real controller. A fixture that needs it holds one after
// its application; the project's points going lets go of the controller's
// setup as the program does.
#pragma once

#include "../../points/tests/PointsTestApp.h"

#include "TraverseCtrl.h"

class CLentTraverseCtrl {
public:
    explicit CLentTraverseCtrl(CPointsTestApp& app) : m_App(app)
    {
        m_App.LendTraverseCtrl(&m_Ctrl, &m_Ctrl, [this] { m_Ctrl.ForgetProjectPoints(); });
    }
    ~CLentTraverseCtrl() { m_App.LendTraverseCtrl(nullptr, nullptr, nullptr); }
    CLentTraverseCtrl(const CLentTraverseCtrl&) = delete;
    CLentTraverseCtrl& operator=(const CLentTraverseCtrl&) = delete;

    TraverseCtrl* Get() { return &m_Ctrl; }

private:
    CPointsTestApp& m_App;
    TraverseCtrl m_Ctrl;
};
