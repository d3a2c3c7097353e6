// The control window classes and the creation of dialog-template controls.
#include "detail/ControlFactory.h"

#include "ControlsButton.h"
#include "ControlsEdit.h"
#include "ControlsList.h"
#include "ControlsListCtrl.h"
#include "ControlsRange.h"
#include "ControlsTab.h"
#include "ControlsTree.h"
#include "ResourceLibrary.h"
#include "ResourceTypes.h"
#include "detail/ControlsImpl.h"
#include "detail/GdiImpl.h"

#include <QImage>

#include <cwctype>
#include <memory>
#include <mutex>

namespace vl::ui::detail {
namespace {

using vl::res::ControlKind;

// The window class and the default style bits of a template kind (the bits
// a resource compiler adds to controls of that kind).
struct KindInfo {
    // Null for Custom, whose class name comes from the template instead.
    const wchar_t* className;
    DWORD defaults;
};

// A kind the switch does not handle also ends at the null class name, which makes
// CreateControlFromTemplate give up and return nullptr.
KindInfo InfoOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
        return {L"Button", WS_TABSTOP};
    case ControlKind::Radio:
    case ControlKind::GroupBox:
        return {L"Button", 0};
    case ControlKind::Edit:
        return {L"Edit", WS_TABSTOP | WS_BORDER};
    case ControlKind::Static:
    case ControlKind::Image:
        return {L"Static", 0};
    case ControlKind::Combo:
        return {L"ComboBox", WS_TABSTOP | WS_VSCROLL};
    case ControlKind::List:
        return {L"ListBox", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY};
    case ControlKind::ListView:
        return {L"SysListView32", WS_TABSTOP | WS_BORDER};
    case ControlKind::Tree:
        return {L"SysTreeView32", WS_TABSTOP | WS_BORDER};
    case ControlKind::Progress:
        return {L"msctls_progress32", 0};
    case ControlKind::Slider:
        return {L"msctls_trackbar32", WS_TABSTOP};
    case ControlKind::Spin:
        return {L"msctls_updown32", 0};
    case ControlKind::Tab:
        return {L"SysTabControl32", WS_TABSTOP};
    case ControlKind::ScrollBar:
        return {L"ScrollBar", 0};
    case ControlKind::Custom:
        break;
    }
    return {nullptr, 0};
}

// The style of a template control: the kind's defaults, and the button
// type (or static type, combo type) the kind implies when the style leaves
// it open.
DWORD StyleFor(const vl::res::DialogControl& c)
{
    // The defaults are only ORed in, so a template cannot switch one off: an Edit has WS_BORDER
    // even when its own style lacks it.
    DWORD style = c.style | WS_CHILD | WS_VISIBLE | InfoOf(c.kind).defaults;
    const DWORD buttonType = style & BS_TYPEMASK;
    switch (c.kind) {
    case ControlKind::CheckBox:
        // The type is a number in the low bits, not a set of flags, so it is compared whole and
        // cleared before a new one goes in. Type 0 (BS_PUSHBUTTON) becomes BS_AUTOCHECKBOX, while
        // an explicit BS_3STATE stays.
        if (buttonType != BS_CHECKBOX && buttonType != BS_AUTOCHECKBOX && buttonType != BS_3STATE &&
            buttonType != BS_AUTO3STATE)
            style = (style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
        break;
    case ControlKind::Radio:
        if (buttonType != BS_RADIOBUTTON && buttonType != BS_AUTORADIOBUTTON)
            style = (style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
        break;
    case ControlKind::GroupBox:
        // Replaced without a test, since no other button type makes a group box.
        style = (style & ~BS_TYPEMASK) | BS_GROUPBOX;
        break;
    case ControlKind::Image:
        // An image static keeps SS_ICON or SS_BITMAP; any other static type, such as the zero of
        // SS_LEFT, becomes SS_BITMAP.
        if ((style & SS_TYPEMASK) != SS_BITMAP && (style & SS_TYPEMASK) != SS_ICON)
            style = (style & ~SS_TYPEMASK) | SS_BITMAP;
        break;
    case ControlKind::Combo:
        // The low two bits hold the combo type. Zero names none and becomes CBS_DROPDOWNLIST (3);
        // CBS_SIMPLE (1) and CBS_DROPDOWN (2) are kept.
        if ((style & 3) == 0)
            style |= CBS_DROPDOWNLIST;
        break;
    default:
        break;
    }
    return style;
}

// The object for a window class: the control class of this layer, or a
// plain window (a custom class that a program class subclasses later).
std::unique_ptr<CWnd> ObjectFor(std::wstring_view className)
{
    // Names match whatever their letter case, so a template's "BUTTON" still gets a CButton.
    auto is = [&](const wchar_t* name) { return EqualsNoCase(className, name); };
    if (is(L"Button"))
        return std::make_unique<CButton>();
    if (is(L"Edit") || is(L"WCE_EDIT"))
        return std::make_unique<CEdit>();
    if (is(L"Static"))
        return std::make_unique<CStatic>();
    if (is(L"ComboBox"))
        return std::make_unique<CComboBox>();
    if (is(L"ListBox"))
        return std::make_unique<CListBox>();
    if (is(L"SysListView32"))
        return std::make_unique<CListCtrl>();
    if (is(L"SysTreeView32"))
        return std::make_unique<CTreeCtrl>();
    if (is(L"msctls_progress32"))
        return std::make_unique<CProgressCtrl>();
    if (is(L"msctls_trackbar32"))
        return std::make_unique<CSliderCtrl>();
    if (is(L"msctls_updown32"))
        return std::make_unique<CSpinButtonCtrl>();
    if (is(L"SysTabControl32"))
        return std::make_unique<CTabCtrl>();
    if (is(L"ScrollBar"))
        return std::make_unique<CScrollBar>();
    return std::make_unique<CWnd>();
}

// The picture an image control names by number ("594" or "#594"): from the
// current library, else the base library.
QImage TemplateImage(const std::wstring& text)
{
    std::wstring digits = text;
    // Only one mark is dropped: "#594" becomes "594", but "##594" keeps a '#' and fails the digit
    // test below.
    if (!digits.empty() && digits.front() == L'#')
        digits.erase(digits.begin());
    // Nine digits give at most 999999999, which fits 32 bits, so std::stoul below cannot throw for
    // range; the empty test keeps it from throwing for lack of digits.
    if (digits.empty() || digits.size() > 9)
        return QImage();
    for (wchar_t ch : digits)
        if (!std::iswdigit(static_cast<wint_t>(ch)))
            return QImage();
    const UINT id = static_cast<UINT>(std::stoul(digits));
    // The order lets the current library override the base one. A picture that is absent or does
    // not decode in the first falls through to the second.
    for (const vl::res::ResourceLibrary* lib : {vl::res::Current(), vl::res::Base()}) {
        if (!lib)
            continue;
        if (const std::string* bytes = lib->Image(id)) {
            QImage image;
            if (DecodeBytes(image, bytes->data(), bytes->size()))
                return image;
        }
    }
    return QImage();
}

} // namespace

void RegisterControlClasses()
{
    // Threads that arrive during the first registration wait until it has finished, so no caller
    // goes on with half the classes registered.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterButtonClasses();
        RegisterEditClasses();
        RegisterListClasses();
        RegisterListCtrlClasses();
        RegisterTreeClasses();
        RegisterRangeClasses();
        RegisterTabClasses();
    });
}

CWnd* CreateControlFromTemplate(CWnd* parent, const vl::res::DialogControl& control)
{
    // Has to come before CreateEx below, which names one of these window classes.
    RegisterControlClasses();
    if (!parent || !parent->m_hWnd)
        return nullptr;
    const wchar_t* kindClass = InfoOf(control.kind).className;
    const std::wstring className =
        control.kind == ControlKind::Custom ? control.className : std::wstring(kindClass ? kindClass : L"");
    if (className.empty())
        return nullptr;
    std::unique_ptr<CWnd> wnd = ObjectFor(className);
    const DWORD style = StyleFor(control);
    const bool image = control.kind == ControlKind::Image;
    // An image control's text is its picture number, not a caption, so the window starts with
    // empty text and TemplateImage reads the number later.
    const std::wstring text = image ? std::wstring() : control.text;
    // CRect takes edges, not sizes: x = 10 with w = 50 gives a right edge of 60.
    const CRect rect(control.x, control.y, control.x + control.w, control.y + control.h);
    // On failure wnd still owns the object and deletes it on return.
    if (!wnd->CreateEx(control.exStyle, className.c_str(), text.c_str(), style, rect, parent,
                       static_cast<UINT>(control.id)))
        return nullptr;
    // Ownership passes from the unique_ptr to the window record here, so the pointer returned to
    // the caller is only borrowed.
    CWnd* made = wnd.release();
    if (WindowRecord* rec = RecordOf(made))
        rec->layerOwned.push_back(made);
    if (image)
        SetStaticTemplateImage(made, TemplateImage(control.text));
    // These last steps need an existing window, hence their place after CreateEx. They test the
    // object's class rather than control.kind, so a Custom control whose class name is "Edit" or
    // "ComboBox" gets the same treatment as the built-in kind.
    if (dynamic_cast<CEdit*>(made))
        SyncEditColourRequest(made);
    // An up-down control with UDS_AUTOBUDDY looks for its previous sibling at this point, so its
    // buddy must have been created before it.
    if (dynamic_cast<CSpinButtonCtrl*>(made))
        SpinCreated(made);
    if (dynamic_cast<CComboBox*>(made))
        ComboCreated(made);
    return made;
}

} // namespace vl::ui::detail
