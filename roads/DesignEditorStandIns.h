// Stand-ins for the vertical profile editor and the template tool, which are
// not built yet: the profiles-and-templates work replaces this file with the
// real editors. Each tells the surveyor that it is not available and hands
// the road back to the road settings unchanged.
#pragma once

class AlignmentVL;
class CAlignSettings;
class GradeSurfaceVL;
class ProfAlignVL;

// The vertical profile editor of a road's profile.
class CProfileEditor {
public:
    enum : unsigned { IDS_NOT_AVAILABLE = 71851 };
    // Says the editor is not available; the road settings are shown again
    // and refilled. The profile is left as it is.
    void EditProfile(AlignmentVL* road, ProfAlignVL* profile, CAlignSettings* owner);
    int GetRequests() const { return m_Requests; }

private:
    int m_Requests = 0;
};

// The template tool of a road's template set.
class CTemplateTool {
public:
    enum : unsigned { IDS_NOT_AVAILABLE = 71852 };
    // Says the tool is not available; the road settings are shown again and
    // refilled. The template set is left as it is.
    void EditTemplate(AlignmentVL* road, GradeSurfaceVL* templateSet, CAlignSettings* owner);
    int GetRequests() const { return m_Requests; }

private:
    int m_Requests = 0;
};
