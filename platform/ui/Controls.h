// The controls of the window layer, all addressed by id and all telling
// their parent what happens through WM_COMMAND, WM_NOTIFY and the scroll
// messages with the Windows codes:
//   ControlsButton.h   CButton, CStatic
//   ControlsEdit.h     CEdit
//   ControlsList.h     CComboBox, CListBox
//   ControlsListCtrl.h CListCtrl
//   ControlsTree.h     CTreeCtrl
//   ControlsRange.h    CProgressCtrl, CSliderCtrl, CSpinButtonCtrl, CScrollBar
//   ControlsTab.h      CTabCtrl, CToolTipCtrl
//
// A control keeps everything it knows with its window, not in the C++
// object: a dialog may subclass a template control with its own class
// (SubclassDlgItem, DDX_Control) at any time and finds the same items,
// texts and states.
#pragma once

#include "ControlsButton.h"
#include "ControlsEdit.h"
#include "ControlsList.h"
#include "ControlsListCtrl.h"
#include "ControlsRange.h"
#include "ControlsTab.h"
#include "ControlsTree.h"
