// Who a key belongs to: typed text in a text box, or the program's key
// commands (shortcut keys, a dialog's OK and Cancel keys); and whether a
// modal window holds the input.
#pragma once

#include "Wnd.h"

namespace vl::ui {
// Whether a window takes typed text: an enabled edit box that is not read
// only, a combo box with an edit field, a spin box, or any other control
// that accepts text input. When the keyboard focus is inside the window (the
// edit field of a combo box), the focused part answers.
bool TakesTypedText(HWND hWnd);
// Whether a text box uses the key itself: the keys that type characters
// (letters, digits, space, punctuation, the number pad), the editing keys
// (Backspace, Delete, the arrows, Home, End) and any key pressed with Ctrl.
bool IsTextEditingKey(UINT vk);
// A key-down that belongs to typed text: the key is one a text box uses
// and the window it is for takes typed text. Program-wide key commands
// leave such keys to the text.
bool KeyBelongsToText(const MSG& msg);
// Whether a modal window (a dialog's or a message box's modal run) is open:
// the windows beneath it take no input until it closes.
bool ModalWindowOpen();
} // namespace vl::ui
