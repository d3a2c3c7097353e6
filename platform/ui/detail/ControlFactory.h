// Internal: the control classes of this layer as window classes, and the
// creation of dialog-template controls. Only .cpp files of platform/ui
// include it.
#pragma once

#include "Wnd.h"

namespace vl::res {
struct DialogControl;
}

namespace vl::ui::detail {

// Registers the window classes of the controls ("Button", "Edit",
// "WCE_EDIT", "ComboBox", "ListBox", "Static", "msctls_progress32",
// "msctls_trackbar32", "msctls_updown32", "ScrollBar", "SysListView32",
// "SysTreeView32", "SysTabControl32", "tooltips_class32") with their widget
// factories and class procedures. Idempotent; every control object's
// constructor and CreateControlFromTemplate call it.
void RegisterControlClasses();

// Creates the control of a dialog template as a child of parent: the object
// of the control's class (CButton, CEdit, CComboBox, ...; a plain CWnd of
// the template's class name for a Custom control whose class is not a
// control class) with the template's id, text, style and rectangle. The
// rectangle is used as given (parent client pixels). WS_CHILD and
// WS_VISIBLE are always added, WS_TABSTOP for controls that take input,
// and the kind fixes the button type of check boxes, radio buttons and
// group boxes when the style leaves it open. The layer owns the object: it
// is put in the window record's layerOwned here (the caller must not add it
// again) and deleted after the window's WM_NCDESTROY. nullptr when the
// window cannot be made.
CWnd* CreateControlFromTemplate(CWnd* parent, const vl::res::DialogControl& control);

} // namespace vl::ui::detail
