// Whether the instrument of the application's current type is linked.
#pragma once

// By the application's instrument type: 2, 3 and 256 ask the total-station
// driver's link state, 4, 16 and 32 the GNSS manager's receiver state; any
// other type (and no application) gives 0.
int IsInstrumentConnected();
