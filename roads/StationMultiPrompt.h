// Stand-in for the road subsystem's station choice prompt, until that
// subsystem is built: it asks, in a plain prompt, whether the first of the
// places that bear the typed display station is meant (OK confirms the first
// place, Cancel chooses none).
#pragma once

#include "WinString.h"

#include <vector>

class AlignmentVL;

class CStationMultiPrompt {
public:
    CStationMultiPrompt() = default;
    ~CStationMultiPrompt() = default;
    void Setup(double displayStation, const std::vector<double>& candidates, AlignmentVL* alignment);
    // 1 when the user confirms a place.
    int DoModal();
    // The internal station of the chosen place (0 when none was chosen).
    double GetChosenStation() const;

private:
    double m_Display = 0.0;
    std::vector<double> m_Candidates;
    AlignmentVL* m_pAlignment = nullptr;
    int m_Selected = -1;
};
