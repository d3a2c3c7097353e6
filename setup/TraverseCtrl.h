// Minimal traverse controller until the instrument setup and traverse
// subsystem is built: the settings that the program settings file keeps.
#pragma once

#include "TraverseCtrlBase.h"

class TraverseCtrl : public TraverseCtrlBase {
public:
    TraverseCtrl() = default;
    ~TraverseCtrl() override = default;

    int GetUseAssistantOnOpen() const { return m_UseAssistantOnOpen; }
    void SetUseAssistantOnOpen(int value) { m_UseAssistantOnOpen = value; }

    // Settings kept in "Tessar.ini".
    int m_DefaultMeasureMode = 2;       // only 1 and 2 are taken from the file
    int m_QuickMeasureMode = 0;
    int m_TraverseReciprocate = 0;
    int m_ShowUseLastSetup = 1;         // ask again whether to use the last setup

private:
    int m_UseAssistantOnOpen = 0;       // run the start assistant when a project opens
};
