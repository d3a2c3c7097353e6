#include "EditEx.h"

IMPLEMENT_DYNAMIC(CEditEx, CEdit)

namespace {
// The value of a field that holds none.
constexpr double kUnset = -99999999.0;
} // namespace

CEditEx::CEditEx() = default;

CEditEx::~CEditEx()
{
    // The window must not keep drawing with the font this object owns.
    if (m_pFont && GetSafeHwnd() && GetFont() == m_pFont.get())
        SetFont(nullptr, FALSE);
}

void CEditEx::Init(UINT kind, CWnd* pCompanion)
{
    m_nKind = kind;
    m_pCompanion = pCompanion;
    ClearReturn();
}

void CEditEx::ClearReturn()
{
    m_nReturnMode = EDX_RETURN_NONE;
    m_dReturnValue = kUnset;
}

void CEditEx::ModeReturn(LPCTSTR text, double value, int mode)
{
    // The text change this causes must not count as typing.
    ++m_nSettingReturn;
    if (GetSafeHwnd())
        SetWindowText(text ? text : L"");
    --m_nSettingReturn;
    m_dReturnValue = value;
    m_nReturnMode = mode;
}

BOOL CEditEx::SetFontName(LPCTSTR face, BOOL bold)
{
    if (!face || !GetSafeHwnd())
        return FALSE;
    LOGFONT lf{};
    CFont* current = GetFont();
    if (!current || !current->GetLogFont(&lf))
        return FALSE;
    std::size_t n = 0;
    for (; face[n] && n + 1 < static_cast<std::size_t>(LF_FACESIZE); ++n)
        lf.lfFaceName[n] = face[n];
    lf.lfFaceName[n] = L'\0';
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&lf))
        return FALSE;
    // The new font is in place before the old one goes.
    SetFont(font.get(), TRUE);
    m_pFont = std::move(font);
    return TRUE;
}

BOOL CEditEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && m_nSettingReturn == 0)
        ClearReturn();
    // The parent still hears about the change.
    return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}
