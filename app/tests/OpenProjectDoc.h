// A project document that reports the project "Job1" in "\VL Projects\" as
// open without loading it, for tests of commands that work in the open
// project's folder.
#pragma once

#include "ProjectFiles.h"
#include "VeltranoDoc.h"

class OpenProjectDoc : public CVeltranoDoc {
public:
    OpenProjectDoc()
    {
        CProjectFiles files;
        files.SetProjectFile(L"\\VL Projects\\Job1");
        SetProjectFiles(&files);
    }
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};
