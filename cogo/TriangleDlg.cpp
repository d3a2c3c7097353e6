/*
 * Solves a triangle from three given parts and shows the result as a text report. The chosen case,
 * m_nMode, picks through kModeParts which sides or angles the three fields hold; leaving a field
 * parses it into m_Tri, and OK runs TriangleSolution::Solve, which fills in the missing parts, and
 * then BuildReport. m_Tri is the shared state: RefreshFields rewrites the field texts from it, so
 * a refused entry comes back blank. Angles are kept in radians. The painted schematic has a fixed
 * shape and marks in red the parts the case asks for.
 */
#include "TriangleDlg.h"

#include "Controls.h"
#include "Dc.h"
#include "EditEx.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TextDlg.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnset = TriangleSolution::kUnset;
constexpr double kPi = TriangleSolution::kPi;
constexpr const wchar_t* kHelpPage = L"Triangle.htm";
// Entry kinds of the fields: a side takes a distance, an angle an angle.
constexpr UINT kKindSide = 260;
constexpr UINT kKindAngle = 256;
constexpr int kUnitRadians = 11;

// The order is relied on: values 0 to 2 index side[] directly and 3 to 5 index angle[] after
// subtracting 3. kPartLabel and the given flags used in painting follow the same numbers.
enum Part : int { SIDE_A = 0, SIDE_B, SIDE_C, ANGLE_A, ANGLE_B, ANGLE_C };

// The given parts of each case, in field order.
constexpr int kModeParts[5][3] = {
    {SIDE_A, SIDE_B, SIDE_C},     // three sides
    {ANGLE_A, SIDE_C, ANGLE_B},   // two angles and the side between them
    {SIDE_A, ANGLE_A, ANGLE_B},   // a side, its opposite angle and another angle
    {SIDE_A, ANGLE_C, SIDE_B},    // two sides and the angle between them
    {SIDE_A, SIDE_B, ANGLE_A},    // two sides and the angle opposite the first
};

constexpr UINT kPartLabel[6] = {CTriangleDlg::IDS_LABEL_SIDE_A,  CTriangleDlg::IDS_LABEL_SIDE_B,
                                CTriangleDlg::IDS_LABEL_SIDE_C,  CTriangleDlg::IDS_LABEL_ANGLE_A,
                                CTriangleDlg::IDS_LABEL_ANGLE_B, CTriangleDlg::IDS_LABEL_ANGLE_C};

bool IsSet(double v) { return v != kUnset; }

// The angle opposite side r of the sides p, q, r (law of cosines).
double AngleFromSides(double p, double q, double r) { return std::acos((p * p + q * q - r * r) / (2.0 * p * q)); }
// The side opposite the angle c between the sides p and q.
double SideFromAngle(double p, double q, double c) { return std::sqrt(p * p + q * q - 2.0 * p * q * std::cos(c)); }
// The side opposite the angle y, from the side s opposite the angle x.
double SideBySines(double s, double x, double y) { return s * std::sin(y) / std::sin(x); }

CSurveyUtility* TriangleUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Where the schematic's vertices lie (standard pixels, before scaling).
struct Schematic {
    POINT a, b, c;
};
Schematic SchematicFor(bool landscape)
{
    if (landscape)
        return {{180, 180}, {240, 90}, {300, 180}};
    return {{60, 215}, {110, 140}, {160, 215}};
}

} // namespace

// ---- The solution --------------------------------------------------------------

bool TriangleSolution::IsValidTriangle(const double angles[3])
{
    // A NaN comes from an arc cosine or arc sine out of range, as for sides 3, 4, 8, where the
    // cosine would be (9 + 16 - 64) / 24 = -1.625.
    for (int i = 0; i < 3; ++i)
        if (std::isnan(angles[i]))
            return false;
    // The tolerance is in radians, about a tenth of an arc second. Only the sum is tested, so a
    // negative angle can pass here; Solve catches that through the side lengths.
    return std::fabs(angles[0] + angles[1] + angles[2] - kPi) <= 4.85e-7;
}

double TriangleSolution::Heron(const double sides[3])
{
    const double s = (sides[0] + sides[1] + sides[2]) / 2.0;
    const double p = s * (s - sides[0]) * (s - sides[1]) * (s - sides[2]);
    // Rounding may leave a degenerate triangle a hair below zero.
    return p > 0 ? std::sqrt(p) : 0.0;
}

int TriangleSolution::Solve(int mode)
{
    if (mode < 0 || mode > 4)
        return 0;
    // All three given parts must be set; a refusal here leaves the whole solution untouched,
    // including hasSecond.
    for (int part : kModeParts[mode]) {
        const double v = part < 3 ? side[part] : angle[part - 3];
        if (!IsSet(v))
            return 0;
    }
    hasSecond = false;
    double& a = side[0];
    double& b = side[1];
    double& c = side[2];
    double& A = angle[0];
    double& B = angle[1];
    double& C = angle[2];
    // The names a to C refer to the members themselves, so results are gathered in s and t and
    // copied back after the checks. A refused triangle thus keeps the entered sides and angles.
    double s[3] = {a, b, c};
    double t[3] = {A, B, C};
    switch (mode) {
    case 0:
        t[0] = AngleFromSides(b, c, a);
        t[1] = AngleFromSides(a, c, b);
        t[2] = AngleFromSides(a, b, c);
        break;
    case 1:
    case 2:
        // Two given angles that reach half a turn leave no third angle: the
        // sides would come out infinite, zero or negative.
        if (A + B >= kPi)
            return 0;
        t[2] = kPi - A - B;
        // With c = 10, A = 30 and B = 60 degrees, C is 90 degrees and the sides come out as a = 5
        // and b = 8.66.
        if (mode == 1) {
            s[0] = SideBySines(c, t[2], A);
            s[1] = SideBySines(c, t[2], B);
        } else {
            s[1] = SideBySines(a, A, B);
            s[2] = SideBySines(a, A, t[2]);
        }
        break;
    case 3:
        // The third side comes first, since both angle formulas need it: a = 3, b = 4 and C = 90
        // degrees give c = 5.
        s[2] = SideFromAngle(a, b, C);
        t[0] = AngleFromSides(b, s[2], a);
        t[1] = AngleFromSides(a, s[2], b);
        break;
    case 4: {
        // Example: a = 5, b = 8, A = 30 degrees gives sinB = 0.8, B = 53.13, C = 96.87 degrees and
        // c = 9.93. If a is too short to reach the third side, sinB exceeds 1 and B becomes NaN,
        // which the check after the switch refuses.
        double sinB = b * std::sin(A) / a;
        // b sin A equal to a is the right triangle; rounding must not push
        // the arc sine's argument past 1 and refuse it.
        if (sinB > 1.0 && sinB <= 1.0 + 1e-12)
            sinB = 1.0;
        t[1] = std::asin(sinB);
        t[2] = kPi - A - t[1];
        s[2] = a * std::sin(t[2]) / std::sin(A);
        // The other triangle has the angle B2 = pi - B. Where its third angle
        // (and so its third side) is zero or less there is no such triangle,
        // and the report shows the first solution alone.
        const double B2 = kPi - t[1];
        // C2 equals B - A, so a second triangle needs B larger than A. In the example B2 = 126.87,
        // C2 = 23.13 degrees and c2 = 3.93.
        const double C2 = kPi - A - B2;
        const double c2 = a * std::sin(C2) / std::sin(A);
        if (!std::isnan(C2) && C2 > 0 && c2 > 0) {
            hasSecond = true;
            side2[0] = a;
            side2[1] = b;
            side2[2] = c2;
            angle2[0] = A;
            angle2[1] = B2;
            angle2[2] = C2;
        }
        break;
    }
    }
    if (!IsValidTriangle(t))
        return 0;
    // Catches angles that add up to pi with one of them negative. With a = 5, b = 5.5 and A = 120
    // degrees, B is about 72.3 and C about -12.3 degrees, so c is negative.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(s[i]) || s[i] < 0)
            return 0;
    if (hasSecond && !IsValidTriangle(angle2)) {
        hasSecond = false;
        return 0;
    }
    std::copy(s, s + 3, side);
    std::copy(t, t + 3, angle);
    area = Heron(side);
    area2 = hasSecond ? Heron(side2) : kUnset;
    return 1;
}

// ---- The dialog ------------------------------------------------------------------

CTriangleDlg::CTriangleDlg(CWnd* parent) : CKWDialog(IDD, parent), m_Mode(std::make_unique<CComboBox>())
{
    for (auto& field : m_Field)
        field = std::make_unique<CEditEx>();
}

CTriangleDlg::~CTriangleDlg() = default;

void CTriangleDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LABEL1, m_strLabel[0]);
    DDX_Text(pDX, IDC_LABEL2, m_strLabel[1]);
    DDX_Text(pDX, IDC_LABEL3, m_strLabel[2]);
    DDX_Text(pDX, IDC_FIELD1, m_strField[0]);
    DDX_Text(pDX, IDC_FIELD2, m_strField[1]);
    DDX_Text(pDX, IDC_FIELD3, m_strField[2]);
}

BOOL CTriangleDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(3);
    SetOkButton(CLoadStr(IDS_SOLVE));
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    const int ids[3] = {IDC_FIELD1, IDC_FIELD2, IDC_FIELD3};
    for (int i = 0; i < 3; ++i)
        if (m_Field[i]->SubclassDlgItem(ids[i], this))
            m_Field[i]->Init(kKindAngle);
    if (m_Mode->SubclassDlgItem(IDC_MODE, this)) {
        m_Mode->ResetContent();
        for (int i = 0; i < 5; ++i) {
            const int at = m_Mode->AddString(CLoadStr(IDS_MODE0 + i));
            // The case number travels as item data, so OnModeChange does not depend on the
            // position of an entry in the list.
            m_Mode->SetItemData(at, static_cast<DWORD_PTR>(i));
        }
        m_Mode->SetCurSel(0);
    }
    // SetCurSel sends no CBN_SELCHANGE, so the mode and the fields are set by hand.
    m_nMode = 0;
    LayoutControls();
    RefreshFields();
    return TRUE;
}

// The template is laid out for the standard screen; the controls are placed
// again at the screen's scale so that they sit beside the schematic.
void CTriangleDlg::LayoutControls()
{
    CVLBaseApp* app = GetVLBaseApp();
    const bool landscape = app && app->IsLandscape();
    const CHiDpi dpi = AppScaling();
    CRect client;
    GetClientRect(&client);
    const int width = client.Width() > 0 ? client.Width() : dpi.ScaleX(landscape ? 640 : 480);
    auto place = [&](int id, int x, int y, int w, int h) {
        if (CWnd* w2 = GetDlgItem(id))
            w2->MoveWindow(dpi.ScaleX(x), dpi.ScaleY(y), std::max(dpi.ScaleX(w), 1), std::max(dpi.ScaleY(h), 1));
    };
    // Undoes the scaling that place applies again. A width of 960 at 192 dpi is 480 standard
    // pixels; in portrait the edits then start at 304 and get 480 - 304 - 4 = 172.
    const int stdWidth = width * 96 / std::max(dpi.GetDpiX(), 1);   // in standard pixels
    place(IDC_MODE, 4, 26, stdWidth - 8, 200);
    const int labelX = landscape ? 360 : 200;
    const int top = landscape ? 90 : 130;
    const int editX = labelX + 104;
    const int editW = std::max(stdWidth - editX - 4, 60);
    const int labels[3] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3};
    const int fields[3] = {IDC_FIELD1, IDC_FIELD2, IDC_FIELD3};
    for (int i = 0; i < 3; ++i) {
        place(labels[i], labelX, top + 32 * i + 2, 100, 24);
        place(fields[i], editX, top + 32 * i, editW, 26);
    }
}

int CTriangleDlg::PartOfField(int field) const { return kModeParts[m_nMode][field]; }

CString CTriangleDlg::FormatPart(int part) const
{
    const double v = part < 3 ? m_Tri.side[part] : m_Tri.angle[part - 3];
    if (!IsSet(v))
        return CString();
    CSurveyUtility* util = TriangleUtil();
    CString text;
    if (part < 3)
        text = util ? util->FormatDistance(v, DistanceFormat {}) : CString();
    else
        text = util ? util->FormatAngle(v, 0, kUnitRadians, 0, -1) : CString();
    // Without the utility or its text the plain number is shown; for an angle that is radians.
    if (text.IsEmpty())
        text.Format(L"%.6f", v);
    return text;
}

void CTriangleDlg::RefreshFields()
{
    for (int i = 0; i < 3; ++i) {
        const int part = PartOfField(i);
        m_strLabel[i] = CLoadStr(kPartLabel[part]);
        m_strField[i] = FormatPart(part);
        // The same edit holds a side in one case and an angle in another, so its entry kind is set
        // on each refresh.
        if (m_Field[i]->GetSafeHwnd())
            m_Field[i]->Init(part < 3 ? kKindSide : kKindAngle);
    }
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CTriangleDlg::OnModeChange()
{
    const int sel = m_Mode->GetSafeHwnd() ? m_Mode->GetCurSel() : -1;
    if (sel >= 0) {
        const int mode = static_cast<int>(m_Mode->GetItemData(sel));
        if (mode >= 0 && mode <= 4)
            m_nMode = mode;
    }
    // m_Tri is not cleared, so known parts carry over: after solving 3, 4, 5 from three sides, the
    // case with ANGLE_C between two sides shows 3, 90 degrees and 4.
    RefreshFields();
    Invalidate();
}

void CTriangleDlg::OnFieldEntered(int field)
{
    UpdateData(TRUE);
    const int part = PartOfField(field);
    CEditEx& edit = *m_Field[field];
    double value = 0.0;
    // Return modes 0 and 1 take the number held by the edit; otherwise the text is parsed, with
    // angles asked for in radians. With no utility the value stays 0 and is refused below.
    const int returned = edit.GetReturnMode();
    if (returned == 0 || returned == 1) {
        value = edit.GetReturnValue();
        // A returned angle comes in degrees.
        if (part >= 3)
            value = value * kPi / 180.0;
    } else if (CSurveyUtility* util = TriangleUtil()) {
        CString error;
        value = part < 3 ? util->ParseDistanceEntry(m_strField[field], 0, 0, 1, &error, 1, 1)
                         : util->ParseDirectionEntry(m_strField[field], 0, kUnitRadians, 1, &error, 1, 1, 1);
    }
    // Sides must be above 0 and angles strictly between 0 and pi. A returned 200 degrees becomes
    // 3.49, above pi, so the part is set to kUnset and its field goes blank.
    const bool ok = std::isfinite(value) && (part < 3 ? value > 0 : value > 0 && value < kPi);
    if (part < 3)
        m_Tri.side[part] = ok ? value : kUnset;
    else
        m_Tri.angle[part - 3] = ok ? value : kUnset;
    RefreshFields();
}

int CTriangleDlg::Solve()
{
    // On failure the previous report and the fields stay as they are.
    if (!m_Tri.Solve(m_nMode))
        return 0;
    m_strReport = BuildReport();
    RefreshFields();
    return 1;
}

CString CTriangleDlg::BuildReport() const
{
    CSurveyUtility* util = TriangleUtil();
    auto lines = [&](const double s[3], const double t[3], double area) {
        CString out;
        for (int i = 0; i < 3; ++i) {
            // The captions are stepped by two: offsets 0, 2, 4 for the sides and 6, 8, 10 for the
            // angles, so the string ids have to keep that spacing.
            out += CString(CLoadStr(IDS_REPORT_A + 2 * i));
            out += util ? util->FormatDistance(s[i], DistanceFormat {}) : CString();
            out += i < 2 ? L"\r\n" : L"\r\n\r\n";
        }
        for (int i = 0; i < 3; ++i) {
            out += CString(CLoadStr(IDS_REPORT_A + 6 + 2 * i));
            out += util ? util->FormatAngle(t[i], 0, kUnitRadians, 0, -1) : CString();
            out += i < 2 ? L"\r\n" : L"\r\n\r\n";
        }
        out += CString(CLoadStr(IDS_REPORT_AREA));
        out += util ? util->FormatArea(area, 13, 0) : CString();
        return out;
    };
    CString report;
    if (m_nMode == 4 && m_Tri.hasSecond)
        report += CString(CLoadStr(IDS_FIRST_SOLUTION));
    report += lines(m_Tri.side, m_Tri.angle, m_Tri.area);
    if (m_nMode == 4 && m_Tri.hasSecond) {
        report += CString(CLoadStr(IDS_SECOND_SOLUTION));
        report += lines(m_Tri.side2, m_Tri.angle2, m_Tri.area2);
    }
    return report;
}

void CTriangleDlg::OnOK()
{
    // The field that has the focus has not been left yet: take it first.
    CWnd* focus = CWnd::GetFocus();
    // Focus is compared by pointer, which works because GetFocus returns the attached MFC object
    // for a subclassed control.
    for (int i = 0; i < 3; ++i)
        if (focus && m_Field[i]->GetSafeHwnd() && focus == m_Field[i].get())
            OnFieldEntered(i);
    if (Solve()) {
        CTextDlg report(nullptr);
        report.ShowText(GetTitle(), m_strReport, 0, L"");
    } else {
        CPrompt prompt(GetTitle(), nullptr, CSurveyUtility::kPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_NO_TRIANGLE)), CString(), nullptr,
                                CSurveyUtility::IDI_PROMPT_OK, CSurveyUtility::IDI_PROMPT_OK_DISABLED);
    }
}

void CTriangleDlg::OnCancel()
{
    HideModeless();
    if (CWnd* frame = AfxGetMainWnd())
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}

BOOL CTriangleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_MODE && code == CBN_SELCHANGE) {
        OnModeChange();
        return TRUE;
    }
    // The refresh rewrites the text of the edits, but that raises no EN_KILLFOCUS, so the handler
    // does not trigger itself.
    if (code == EN_KILLFOCUS) {
        const int ids[3] = {IDC_FIELD1, IDC_FIELD2, IDC_FIELD3};
        for (int i = 0; i < 3; ++i)
            if (id == ids[i] && m_Field[i]->GetSafeHwnd()) {
                OnFieldEntered(i);
                return TRUE;
            }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CTriangleDlg::OnPaintContent(CDC* pDC)
{
    CVLBaseApp* app = GetVLBaseApp();
    const Schematic sch = SchematicFor(app && app->IsLandscape());
    const CHiDpi dpi = AppScaling();
    auto sp = [&](POINT p) { return CPoint(dpi.ScaleX(p.x), dpi.ScaleY(p.y)); };
    const CPoint A = sp(sch.a), B = sp(sch.b), C = sp(sch.c);
    bool given[6] = {};
    for (int part : kModeParts[m_nMode])
        given[part] = true;
    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    CFont* oldFont = GetFont() ? pDC->SelectObject(GetFont()) : nullptr;
    auto text = [&](CPoint at, UINT id, bool isGiven) {
        const CString label = CString(CLoadStr(id));
        const CSize size = pDC->GetTextExtent(label);
        pDC->SetTextColor(isGiven ? RGB(255, 0, 0) : RGB(0, 0, 0));
        pDC->TextOut(at.x - size.cx / 2, at.y - size.cy / 2, label, label.GetLength());
    };
    // Sides: a between B and C, b the base A-C, c between A and B; each
    // labelled at its midpoint, pushed outwards from the triangle.
    const CPoint centre((A.x + B.x + C.x) / 3, (A.y + B.y + C.y) / 3);
    // ends[i] joins the two vertices other than vertex i, which keeps side i opposite angle i, as
    // in the formulas.
    const CPoint ends[3][2] = {{B, C}, {A, C}, {A, B}};
    for (int i = 0; i < 3; ++i) {
        CPen* old = pDC->SelectObject(given[i] ? &red : &black);
        pDC->MoveTo(ends[i][0]);
        pDC->LineTo(ends[i][1]);
        // The old pen goes back at once, so neither local pen is still selected when it is
        // destroyed on return.
        pDC->SelectObject(old);
        CPoint mid((ends[i][0].x + ends[i][1].x) / 2, (ends[i][0].y + ends[i][1].y) / 2);
        const double dx = mid.x - centre.x, dy = mid.y - centre.y;
        // The lower limit of 1 avoids a division by zero if the midpoint falls on the centre.
        const double len = std::max(std::hypot(dx, dy), 1.0);
        mid.Offset(static_cast<int>(dx / len * dpi.ScaleX(12)), static_cast<int>(dy / len * dpi.ScaleY(12)));
        text(mid, IDS_SIDE_A + i, given[i]);
    }
    // Vertices: an arc of radius 15 inside each angle, in 5-degree steps,
    // and the vertex's letter outside.
    const CPoint vertex[3] = {A, B, C};
    const int radius = dpi.ScaleX(15);
    for (int i = 0; i < 3; ++i) {
        const CPoint& v = vertex[i];
        const CPoint& p = vertex[(i + 1) % 3];
        const CPoint& q = vertex[(i + 2) % 3];
        // Screen y grows downwards, so it is negated here and subtracted again below; angles then
        // run counter-clockwise. At A in portrait, a1 is about 56.3 and a2 is 0 degrees.
        double a1 = std::atan2(-(p.y - v.y), p.x - v.x) * 180.0 / kPi;
        double a2 = std::atan2(-(q.y - v.y), q.x - v.x) * 180.0 / kPi;
        double sweep = a2 - a1;
        // Brings the sweep into -180 to 180 so that the arc takes the short way, inside the
        // triangle. Directions of 170 and -170 degrees differ by -340, which becomes 20.
        while (sweep > 180)
            sweep -= 360;
        while (sweep < -180)
            sweep += 360;
        POINT pts[40];
        int n = 0;
        // A sweep of 180 degrees needs 36 steps; the cap of 38 gives at most 39 points, within
        // pts. The 56.3 degrees at A take 11 steps and so 12 points.
        const int steps = std::min(static_cast<int>(std::fabs(sweep) / 5.0), 38);
        for (int k = 0; k <= steps; ++k) {
            const double ang = (a1 + sweep * k / std::max(steps, 1)) * kPi / 180.0;
            pts[n++] = {v.x + static_cast<int>(std::lround(radius * std::cos(ang))),
                        v.y - static_cast<int>(std::lround(radius * std::sin(ang)))};
        }
        CPen* old = pDC->SelectObject(given[3 + i] ? &red : &black);
        pDC->Polyline(pts, n);
        pDC->SelectObject(old);
        const double dx = v.x - centre.x, dy = v.y - centre.y;
        const double len = std::max(std::hypot(dx, dy), 1.0);
        const CPoint at(v.x + static_cast<int>(dx / len * dpi.ScaleX(14)),
                        v.y + static_cast<int>(dy / len * dpi.ScaleY(14)));
        text(at, IDS_VERTEX_A + i, given[3 + i]);
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
}
