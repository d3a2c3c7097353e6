// Test support for the runs over the project's raw file: the raw file tests'
// application and points (RawReplayTest) with the project's raw file, as the
// program makes it, in place of the plain raw file object.
#pragma once

#include "../../../points/tests/RawReplayTestSupport.h"

#include "ProjectRawFile.h"

#include <memory>

class ProjectRawTest : public RawReplayTest {
public:
    void SetUp() override
    {
        RawReplayTest::SetUp();
        if (HasFatalFailure())
            return;
        auto project = std::make_unique<CProjectRawFile>();
        m_project = project.get();
        m_app.SetRaw(std::move(project));
        m_raw = m_project;
    }

    CProjectRawFile* m_project = nullptr;
};
