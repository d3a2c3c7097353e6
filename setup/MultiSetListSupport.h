// What the conventional and the robotic multi-set lists share: the grid's
// tolerance images, row selection and taps, the typed id and the turning
// box, Enter in the id field, and the next free point id.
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
// The id a multi-set point is stored under: its own id while no project
// point has it. An observed control point is stored as a new point under
// the next free id, so that its known coordinates are not overwritten.
CString StoreIdFor(const CString& name, int interval, const std::function<bool(const CString&)>& listed);
// Selects grid row (1 = the first point) across columns 0..lastColumn and
// brings it into view; rows outside the grid are left alone.
void SelectGridRow(CGridCtrl& grid, int row, int lastColumn);
// For a click or double click on the grid: the tapped point's index (0 for
// the first row under the header), or -1 for a tap beside the rows; -2 for
// any other notification. doubleTap tells a double click.
int TappedGridPoint(LPARAM lParam, int gridId, int count, bool* doubleTap);
// The id typed in the dialog's id field (trimmed) and its turning box.
void ReadIdAndTurning(CWnd* dialog, int idField, int turningBox, CString& id, int& turning);

} // namespace multiset
