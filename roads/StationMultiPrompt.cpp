#include "StationMultiPrompt.h"

#include "Cogo.h"
#include "LoadStr.h"
#include "Prompt.h"

namespace {
enum : UINT { IDS_STATION_CHOICE_TITLE = 61520, IDS_STATION_CHOICE_TEXT = 61521 };
}

void CStationMultiPrompt::Setup(double displayStation, const std::vector<double>& candidates, AlignmentVL* alignment)
{
    m_Display = displayStation;
    m_Candidates = candidates;
    m_pAlignment = alignment;
    m_Selected = -1;
}

int CStationMultiPrompt::DoModal()
{
    m_Selected = -1;
    if (m_Candidates.empty())
        return 0;
    CString message;
    message.Format(CLoadStr(IDS_STATION_CHOICE_TEXT).GetString(), d2sta(m_Display).GetString(),
                   static_cast<int>(m_Candidates.size()), d2sta(m_Candidates.front()).GetString());
    CPrompt prompt(CLoadStr(IDS_STATION_CHOICE_TITLE), nullptr, 4, 0);
    if (prompt.ShowOkCancel(message, 1, CString()) != 1)
        return 0;
    m_Selected = 0;
    return 1;
}

double CStationMultiPrompt::GetChosenStation() const
{
    return m_Selected >= 0 && m_Selected < static_cast<int>(m_Candidates.size()) ? m_Candidates[m_Selected] : 0.0;
}
