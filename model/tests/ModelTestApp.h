// An application for model tests: the program's point-name settings, a map
// scene and a survey utility, as the tests set them.
#pragma once

#include "NDCModel.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

class ModelTestApp : public CVLBaseApp {
public:
    ModelTestApp() { m_Scene.Init(); }
    int GetAlphaNumericIds() const override { return m_AlphaNumericIds; }
    int GetAlphaNumericCaseSensitive() const override { return m_CaseSensitive; }
    NDCModel* GetNDCModel() override { return &m_Scene; }
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    ~ModelTestApp() override { delete m_pUtil; m_pUtil = nullptr; }

    int m_AlphaNumericIds = 1;
    int m_CaseSensitive = 1;
    NDCModel m_Scene;
};
