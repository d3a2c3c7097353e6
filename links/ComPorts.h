// The COM port numbers a link page offers. Each "COM<n>" is the device the
// registry maps it to (the port opens that device), so the list is the
// same on every controller.
#pragma once

#include <vector>

// Empties ports and fills it with the COM port numbers 1 to 10.
void ListComPorts(std::vector<int>& ports);
