// Helpers shared by the control implementations.
#include "detail/ControlsImpl.h"

#include "Dc.h"
#include "detail/PaintBridge.h"

namespace vl::ui::detail {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    // Cutting text to the prefix's length lets "Apple" match "app"; an empty prefix matches every
    // text.
    return text.size() >= prefix.size() && vl::str::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && vl::str::CompareNoCase(a, b) == 0;
}

CtlColorAnswer RequestCtlColor(QWidget* control, CDC* dc, UINT message, const QColor& defaultText)
{
    CtlColorAnswer answer;
    answer.text = defaultText;
    const HWND self = HandleOf(control);
    const HWND parent = self ? ::GetParent(self) : nullptr;
    if (!dc || !parent)
        return answer;
    const COLORREF start = RGB(static_cast<BYTE>(defaultText.red()), static_cast<BYTE>(defaultText.green()),
                               static_cast<BYTE>(defaultText.blue()));
    // Puts a known colour on dc before asking, so that a change made by the parent's handler can
    // be told from no answer.
    dc->SetTextColor(start);
    // SendMessage returns only after the parent has handled the message, so dc already holds the
    // handler's colour when it is read below.
    const LRESULT brush = ::SendMessage(parent, message, reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                        reinterpret_cast<LPARAM>(self));
    answer.brush = reinterpret_cast<HBRUSH>(brush);
    const COLORREF text = dc->GetTextColor();
    // An unchanged colour keeps defaultText itself, including its alpha, which a COLORREF cannot
    // carry.
    if (text != start)
        answer.text = QColorOf(text);
    return answer;
}

} // namespace vl::ui::detail
