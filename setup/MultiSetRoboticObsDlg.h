// The review of one point of the robotic multi-set: the review of a
// conventional point with the set of each reading in its own column, and
// the multi-set tolerances deciding whether the foresight may be stored (a
// point outside them stays unstored and the list shows its tolerance image).
#pragma once

#include "MultiSetObsDlg.h"

class CMultiSetRoboticObsDlg : public CMultiSetObsDlg {
public:
    enum : UINT { IDD = 3796 };

    explicit CMultiSetRoboticObsDlg(CWnd* parent = nullptr) : CMultiSetObsDlg(IDD, 1, parent) {}

protected:
    int PassesTolerances() override;
};
