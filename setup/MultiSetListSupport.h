// What the conventional and the robotic multi-set lists share: the grid's
// tolerance images, Enter in the id field, and the next free point id.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <functional>
#include <memory>

class CGridCtrl;
class CImageList;
class CWnd;
struct MSG;

namespace multiset {

// The list's image strip (the legacy high-density one when the program
// uses those), 16 pixels scaled, given to the grid.
void MakeGridIcons(CGridCtrl& grid, std::unique_ptr<CImageList>& icons);
// 1 when the message is Enter pressed in the dialog's id field.
int IsEnterInField(CWnd* dialog, const MSG* msg, int fieldId);
// From the traverse controller's next id, stepping by the interval while
// the project or the list (listed) holds the id.
CString NextFreeId(int interval, const std::function<bool(const CString&)>& listed);

} // namespace multiset
