// What the coordinate-system dialogs share: the GNSS converter whose list
// operations fill their boxes, the notice about the dictionary's GNSS
// groups, and the details dialog of one system.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <memory>

class CComboBox;
class CGeoCoordSys;
class CGPSPosition;
class CWnd;

namespace coordsys {

enum : UINT {
    IDS_GNSS_NOTICE_TITLE = 28465,
    IDS_CANADA_GNSS = 16223,
    IDS_GNSS_ADVICE = 16224,
    IDS_NAD83_GNSS = 16225,
    IDS_DONT_SHOW_AGAIN = 15455,
};

// The running GNSS manager's converter, or one of the dialogs' own when no
// manager runs.
CGPSPosition* Converter();

// The dictionary name of the group of the box's current entry (item data =
// group index), empty when none is current.
CString CurrentGroupName(CComboBox* groupBox);

// Shows the notice about the GNSS groups when one of the named groups is
// given and the notice is still wanted; its check box turns it off for good.
// 1 when shown.
int CheckGnssGroupNotice(const CString& groupName, const CString& otherGroupName = CString());

// Runs the details dialog of a system. mode 0 edits (system null: a new
// user-defined system), viewOnly 1 only shows it. On OK *result (when given)
// receives the edited definition, owned by the caller, and *saved is 1 when
// the dialog wrote a definition to the dictionary. IDOK or IDCANCEL.
INT_PTR RunDetails(CGeoCoordSys* system, int mode, int viewOnly, std::unique_ptr<CGeoCoordSys>* result,
                   int* saved);

} // namespace coordsys
