// The GNSS task menu of a connected receiver: one page of the tasks the
// receiver model and the active profile allow, from receiver information
// and correction-link set-up to L-band services, RTK options, resets and
// outside tools, and the action each item runs. The manager opens it
// through CGnssServices.
#pragma once

#include "WinString.h"

#include <vector>

class G2;

class CG2TaskMenu {
public:
    explicit CG2TaskMenu(G2& manager) : m_Manager(manager) {}

    // One item of the task menu: text, icon, action.
    struct TaskItem {
        CString text;
        int icon = 0;
        int action = 0;
    };
    // The items for the connected receiver and the active profile (none
    // without a driver).
    std::vector<TaskItem> BuildTaskItems();
    // The position-rate page's items: "1 Hz" (1) .. "10 Hz" (8) the model
    // offers, the profile's rate marked.
    std::vector<TaskItem> BuildRateItems();
    // Shows the page and runs the picked action. Always 1.
    int Show();
    // Carries out one action of the menu.
    void RunTaskAction(int action);

private:
    G2& m_Manager;
};
