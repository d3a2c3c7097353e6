/*
 * A reverse Polish calculator: a fixed-depth stack of tagged numbers does the arithmetic, and a
 * modal dialog feeds it from an on-screen keypad, the keyboard and one entry line. A key reaches
 * RunCode, which handles entry editing itself; for a stack operation it first pushes the open
 * entry, then lets Apply change the stack and shows the message id that comes back if it fails.
 * Level 0 is the top of the stack and is drawn on the last list row. The stack can be loaded from
 * a file when the dialog opens and written back when it closes.
 */
#include "CalculatorDlg.h"

#include "Controls.h"
#include "ControlsListCtrl.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "KeypadControl.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr double kPiCalc = 3.14159265358979323846;
constexpr const wchar_t* kHelpPage = L"Calculator_Overview.htm";
constexpr const wchar_t* kStackFile = L"CalcStack.bin";
// One level in the file takes twelve bytes: the eight of the double, then four for its tag, both
// low byte first.
constexpr int kRecordBytes = 12;
constexpr int kEntryLimit = 20;
constexpr COLORREF kKeyColour = 0x505050;

// The calculator open on the screen (it is modal: one at a time).
CCalculatorDlg* g_openCalculator = nullptr;

// These range tests work only while the length tags, and likewise the angle tags, stay consecutive
// in the enum. A new unit has to go inside its own range.
bool IsLength(int t) { return t >= CalcStack::METRES && t <= CalcStack::US_FEET; }
bool IsAngle(int t) { return t >= CalcStack::RADIANS && t <= CalcStack::GRADS; }

} // namespace

// ---- The stack ---------------------------------------------------------------------

void CalcStack::Clear()
{
    for (int i = 0; i < kLevels; ++i) {
        value[i] = 0;
        tag[i] = EMPTY;
    }
}

// Moves every level down by one and puts the new number on top. The deepest level falls off
// without notice when the stack is full. The loop runs from the deep end so that no level is
// overwritten before it has been copied.
void CalcStack::Push(double v, int t)
{
    for (int i = kLevels - 1; i > 0; --i) {
        value[i] = value[i - 1];
        tag[i] = tag[i - 1];
    }
    value[0] = v;
    tag[0] = t;
}

// The levels move up and the deepest becomes empty; its old content is not repeated.
void CalcStack::Drop()
{
    for (int i = 0; i < kLevels - 1; ++i) {
        value[i] = value[i + 1];
        tag[i] = tag[i + 1];
    }
    value[kLevels - 1] = 0;
    tag[kLevels - 1] = EMPTY;
}

// Tests each of the top n levels, not just the last, because Read can leave an empty level between
// filled ones. n must not exceed kLevels.
bool CalcStack::Holds(int n) const
{
    for (int i = 0; i < n; ++i)
        if (tag[i] == EMPTY)
            return false;
    return true;
}

// Lifts one level to the top and moves those above it down by one: with a, b, c on levels 0 to 2,
// Roll(2) gives c, a, b. Level 0, a level out of range and an empty level change nothing.
void CalcStack::Roll(int level)
{
    if (level <= 0 || level >= kLevels || tag[level] == EMPTY)
        return;
    const double v = value[level];
    const int t = tag[level];
    for (int i = level; i > 0; --i) {
        value[i] = value[i - 1];
        tag[i] = tag[i - 1];
    }
    value[0] = v;
    tag[0] = t;
}

// Converts in two steps through a base unit, metres for lengths and degrees for angles. 100 feet
// become 30.48 and then 99.9998 US survey feet; 90 degrees become 100 grads. A length against an
// angle returns false and leaves out untouched. A PLAIN number passes through as if it were
// already in the base unit.
bool CalcStack::ConvertUnit(double v, int from, int to, double* out)
{
    if ((IsLength(from) && IsAngle(to)) || (IsAngle(from) && IsLength(to)))
        return false;
    double base = v;
    switch (from) {
    case FEET: base = v * 0.3048; break;
    case US_FEET: base = v * 0.3048006096012192; break;
    case RADIANS: base = v * 180.0 / (4 * std::atan(1.0)); break;
    case GRADS: base = v * 0.9; break;
    default: break;
    }
    double r = base;
    switch (to) {
    case FEET: r = base * 3.280839895013123; break;
    case US_FEET: r = base * 3.2808333333333337; break;
    case RADIANS: r = base / (180.0 / (4 * std::atan(1.0))); break;
    case GRADS: r = base * 1.1111111111111112; break;
    default: break;
    }
    *out = r;
    return true;
}

// Floor that lifts a value lying less than 1e-10 below a whole number. Binary fractions need it:
// 1.15 - 1 times 100 comes out just under 15, and a bare floor would read 14 minutes.
double CalcStack::FloorTolerant(double v)
{
    const double f = std::floor(v);
    return v - f > 0.9999999999 ? std::ceil(v) : f;
}

// Reads packed degrees, DD.MMSS. 12.3045 splits into 12, 30 and 45 and gives 12 + 0.5 + 0.0125 =
// 12.5125. The sign is taken off first and put back at the end, since floor would round a negative
// number away from zero.
double CalcStack::DmsToDecimal(double x)
{
    const double a = std::fabs(x);
    const double d = FloorTolerant(a);
    const double m = FloorTolerant((a - d) * 100);
    const double s = (a - d - m * 0.01) * 10000;
    const double r = d + m / 60 + s / 3600;
    return x < 0 ? -r : r;
}

// The reverse of DmsToDecimal: 12.5125 gives 12, 30 and 45, packed as 12.3045.
double CalcStack::DecimalToDms(double x)
{
    const double a = std::fabs(x);
    double d = FloorTolerant(a);
    double m = FloorTolerant((a - d) * 60);
    double s = (a - d - m / 60) * 3600;
    // Seconds this close to 60 are rounded up so that the result doesn't read as 59.9999. The
    // carry then runs seconds to minutes to degrees, in that order: 1.99999999 gives 1, 59 and
    // 59.99996, which becomes 1, 60 and 0 and then 2, 0 and 0.
    if (s > 59.999)
        s = 60;
    if (s >= 60) {
        m += 1;
        s -= 60;
    }
    if (m >= 60) {
        d += 1;
        m -= 60;
    }
    const double r = d + m * 0.01 + s * 0.0001;
    return x < 0 ? -r : r;
}

// Ten significant digits, so text taken from here and entered again, as the Edit key does, can
// lose the digits beyond them: 1/3 comes back as 0.3333333333.
CString CalcStack::FormatNumber(double v)
{
    CString text;
    text.Format(L"%.*G", 10, v);
    // Zeros are stripped only after a decimal point and without an exponent; otherwise 100 would
    // shrink to 1 and 1.5E+10 to 1.5E+1.
    if (text.Find(L'.') >= 0 && text.Find(L'E') < 0) {
        while (!text.IsEmpty() && text[text.GetLength() - 1] == L'0')
            text = text.Left(text.GetLength() - 1);
        if (!text.IsEmpty() && text[text.GetLength() - 1] == L'.')
            text = text.Left(text.GetLength() - 1);
    }
    return text;
}

const wchar_t* CalcStack::UnitSuffix(int t)
{
    switch (t) {
    case METRES: return L"_m";
    case FEET: return L"_ft";
    case US_FEET: return L"_ftUS";
    case RADIANS: return L"_r";
    case DEGREES: return L"_\u00B0";
    case GRADS: return L"_grad";
    default: return L"";
    }
}

// Lines the number up on the right by padding between the level number and the value to 22
// characters. Level 0 holding 12.5 feet has "1:" and "12.5_ft", nine characters, so 13 no-break
// spaces go between. A longer text is not cut.
CString CalcStack::RowText(int level) const
{
    CString head;
    head.Format(L"%d:", level + 1);
    CString body;
    if (tag[level] != EMPTY)
        body = FormatNumber(value[level]) + UnitSuffix(tag[level]);
    CString text = head;
    for (int n = head.GetLength() + body.GetLength(); n < 22; ++n)
        text += L'\u00A0';
    return text + body;
}

// Returns 0 for a finite result, otherwise the id of the message to show: 0/0 is not a number, 1/0
// is infinite.
int CalcStack::CheckResult(double v)
{
    if (std::isnan(v))
        return MSG_NAN;
    if (std::isinf(v))
        return MSG_INFINITE;
    return 0;
}

// A PLAIN number counts as degrees, so the sine of an untagged 30 is 0.5. A length returns the
// units message and leaves out unset.
int CalcStack::ToRadians(int level, double* out) const
{
    const int t = tag[level] == PLAIN ? DEGREES : tag[level];
    if (!IsAngle(t))
        return MSG_UNITS;
    ConvertUnit(value[level], t, RADIANS, out);
    return 0;
}

// Runs one operation and returns 0 or a message id. Operand counts, units and results are tested
// before the first write to the stack, so a failed operation leaves it as it was; a new case
// should keep that order. A code not listed here does nothing and returns 0.
int CalcStack::Apply(int code)
{
    auto need = [&](int n) { return Holds(n) ? 0 : static_cast<int>(MSG_TOO_FEW); };
    double r = 0;
    int msg = 0;
    switch (code) {
    case KEY_ADD:
    case KEY_SUB:
    case KEY_MUL:
    case KEY_DIV:
        if ((msg = need(2)))
            return msg;
        // The deeper level is the left operand: 10, Enter, 4, minus gives 6.
        r = code == KEY_ADD ? value[1] + value[0]
            : code == KEY_SUB ? value[1] - value[0]
            : code == KEY_MUL ? value[1] * value[0]
                              : value[1] / value[0];
        // Floating-point division by zero doesn't stop the program; it yields an infinity or NaN,
        // which has to be caught here before it reaches the stack.
        if (code == KEY_DIV && (msg = CheckResult(r)))
            return msg;
        // The result goes into level 1 and Drop then brings it to the top, which uses up both
        // operands in one move.
        value[1] = r;
        tag[1] = PLAIN;
        Drop();
        return 0;
    case KEY_POW:
    case KEY_ROOT:
        if ((msg = need(2)))
            return msg;
        // For the root, the top number is the degree: 27, Enter, 3 gives 3. A degree of 0 makes
        // the exponent infinite, which for 27 ends in the infinity message. A negative base with a
        // fractional exponent gives NaN.
        r = code == KEY_POW ? std::pow(value[1], value[0]) : std::pow(value[1], 1.0 / value[0]);
        if ((msg = CheckResult(r)))
            return msg;
        value[1] = r;
        tag[1] = PLAIN;
        Drop();
        return 0;
    case KEY_INV:
    case KEY_SQUARE:
    case KEY_SQRT:
    case KEY_LOG:
    case KEY_TEN_POW:
    case KEY_LN:
    case KEY_EXP:
        if ((msg = need(1)))
            return msg;
        r = code == KEY_INV ? 1.0 / value[0]
            : code == KEY_SQUARE ? value[0] * value[0]
            : code == KEY_SQRT ? std::sqrt(value[0])
            : code == KEY_LOG ? std::log10(value[0])
            : code == KEY_TEN_POW ? std::pow(10.0, value[0])
            : code == KEY_LN ? std::log(value[0])
                             : std::exp(value[0]);
        // One check covers the whole group: 1/0 and log 0 are infinite, the square root of -1 is
        // not a number, and a large enough power of ten overflows.
        if ((msg = CheckResult(r)))
            return msg;
        value[0] = r;
        tag[0] = PLAIN;
        return 0;
    case KEY_PI: Push(4 * std::atan(1.0), PLAIN); return 0;
    case KEY_NEG:
        if ((msg = need(1)))
            return msg;
        // The tag stays, so a length or an angle keeps its unit when its sign changes.
        value[0] = -value[0];
        return 0;
    case KEY_DROP:
        if ((msg = need(1)))
            return msg;
        Drop();
        return 0;
    case KEY_SWAP:
        if ((msg = need(2)))
            return msg;
        std::swap(value[0], value[1]);
        std::swap(tag[0], tag[1]);
        return 0;
    case KEY_CLEAR: Clear(); return 0;
    case KEY_METER:
    case KEY_FEET:
    case KEY_FTUS:
    case KEY_DEG:
    case KEY_RAD:
    case KEY_GRAD: {
        if ((msg = need(1)))
            return msg;
        const int to = code == KEY_METER ? METRES
                       : code == KEY_FEET ? FEET
                       : code == KEY_FTUS ? US_FEET
                       : code == KEY_DEG ? DEGREES
                       : code == KEY_RAD ? RADIANS
                                         : GRADS;
        // A plain number is only given the unit; a tagged one is converted. 10, Feet gives 10 ft,
        // and Meter after that gives 3.048 m. Asking for an angle from a length returns before the
        // tag is touched.
        if (tag[0] != PLAIN) {
            if (!ConvertUnit(value[0], tag[0], to, &r))
                return MSG_UNITS;
            value[0] = r;
        }
        tag[0] = to;
        return 0;
    }
    case KEY_SIN:
    case KEY_COS:
    case KEY_TAN:
        if ((msg = need(1)) || (msg = ToRadians(0, &r)))
            return msg;
        if (code == KEY_TAN) {
            r = std::tan(r);
            // The tangent of 90 degrees comes out as a huge finite number, because pi/2 has no
            // exact double. CheckResult would let it through, so a limit stands in for infinity.
            if (std::fabs(r) > 1e15)
                return MSG_INFINITE;
        } else {
            r = code == KEY_SIN ? std::sin(r) : std::cos(r);
            // For the same reason the cosine of 90 degrees comes out near 6e-17; remainders this
            // small are set to zero.
            if (std::fabs(r) < 1e-15)
                r = 0;
        }
        value[0] = r;
        tag[0] = PLAIN;
        return 0;
    case KEY_ASIN:
    case KEY_ACOS:
    case KEY_ATAN:
        if ((msg = need(1)))
            return msg;
        // An argument outside -1 to 1 makes asin and acos return NaN, which is reported. A good
        // result is always in degrees.
        r = code == KEY_ASIN ? std::asin(value[0]) : code == KEY_ACOS ? std::acos(value[0]) : std::atan(value[0]);
        if ((msg = CheckResult(r)))
            return msg;
        value[0] = r * 180.0 / (4 * std::atan(1.0));
        tag[0] = DEGREES;
        return 0;
    // Takes a distance on level 1 and a direction on level 0. The component along the zero
    // direction goes to level 1 and the one across it to level 0: 100, Enter, 30 gives 86.60 below
    // 50. R2P expects the same order.
    case KEY_P2R: {
        if ((msg = need(2)) || (msg = ToRadians(0, &r)))
            return msg;
        const double d = value[1];
        value[1] = d * std::cos(r);
        value[0] = d * std::sin(r);
        tag[0] = tag[1] = PLAIN;
        return 0;
    }
    case KEY_R2P: {
        if ((msg = need(2)))
            return msg;
        const double x = value[0], y = value[1];
        value[1] = std::sqrt(x * x + y * y);
        // The arguments are in this order because the angle is measured from the level 1 axis
        // towards the level 0 axis, as P2R does: 86.60 below 50 returns 100 and 30. The range is
        // -180 to 180, so -50 on top gives -30.
        value[0] = std::atan2(x, y) * 180.0 / (4 * std::atan(1.0));
        tag[1] = PLAIN;
        tag[0] = DEGREES;
        return 0;
    }
    case KEY_TO_DMS: {
        if ((msg = need(1)))
            return msg;
        const int t = tag[0] == PLAIN ? DEGREES : tag[0];
        if (!IsAngle(t))
            return MSG_UNITS;
        ConvertUnit(value[0], t, DEGREES, &r);
        value[0] = DecimalToDms(r);
        // Packed DMS is stored as PLAIN: a degree tag would let later conversions read 12.3045 as
        // decimal degrees. KEY_FROM_DMS accepts PLAIN only, for the same reason.
        tag[0] = PLAIN;
        return 0;
    }
    case KEY_FROM_DMS:
        if ((msg = need(1)))
            return msg;
        if (tag[0] != PLAIN)
            return MSG_UNITS;
        value[0] = DmsToDecimal(value[0]);
        tag[0] = DEGREES;
        return 0;
    case KEY_DMS_ADD:
    case KEY_DMS_SUB:
        if ((msg = need(2)))
            return msg;
        if (tag[0] != PLAIN)
            return MSG_UNITS;
        // Packed values can't be added digit by digit, so the sum is done in decimal degrees and
        // packed again: 1.30 and 0.45 are 1.5 and 0.75, and 2.25 packs to 2.15.
        r = code == KEY_DMS_ADD ? DmsToDecimal(value[1]) + DmsToDecimal(value[0])
                                : DmsToDecimal(value[1]) - DmsToDecimal(value[0]);
        value[1] = DecimalToDms(r);
        tag[1] = PLAIN;
        Drop();
        return 0;
    default: return 0;
    }
}

CString CalcStack::FilePath(const CString& folder)
{
    // Device paths take either separator; the folder's own is kept.
    CString path = folder;
    // Forward slashes are used only when the folder contains one and no backslash. An empty folder
    // gets no separator at all, which leaves the bare file name.
    const bool slash = path.Find(L'/') >= 0 && path.Find(L'\\') < 0;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\' && path[path.GetLength() - 1] != L'/')
        path += slash ? L"/" : L"\\";
    return path + kStackFile;
}

// Loads the levels by position. If the file can't be read it returns false and the stack keeps its
// content; otherwise the stack is cleared first, so levels the file lacks end up empty.
bool CalcStack::Read(const CString& path)
{
    // Saves go through a temporary beside the file: one a killed save left
    // goes now.
    vl::file::RemoveStaleTemporaries(path.GetString());
    std::string bytes;
    if (!vl::file::ReadAllBytes(path.GetString(), bytes))
        return false;
    Clear();
    // Whole records only, and no more than the stack has levels: a file of 30 bytes gives two
    // records and its last six bytes are ignored.
    const std::size_t records = std::min<std::size_t>(bytes.size() / kRecordBytes, kLevels);
    for (std::size_t i = 0; i < records; ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * kRecordBytes;
        std::uint64_t bits = 0;
        // The bytes are put together from the highest down, so the result doesn't depend on the
        // byte order of the machine.
        for (int b = 7; b >= 0; --b)
            bits = (bits << 8) | p[b];
        std::uint32_t t = 0;
        for (int b = 11; b >= 8; --b)
            t = (t << 8) | p[b];
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        const auto st = static_cast<std::int32_t>(t);
        // Outside input: a tag outside 0-7 or a value that is not finite
        // leaves the level empty.
        if (st < EMPTY || st > GRADS || !std::isfinite(v))
            continue;
        // An empty level always holds 0, as Clear and Drop leave it, whatever number the record
        // carried.
        value[i] = st == EMPTY ? 0 : v;
        tag[i] = st;
    }
    return true;
}

// Writes every level, empty ones included, because a record's position in the file is its level
// number. The byte order must match Read.
bool CalcStack::Write(const CString& path) const
{
    std::string bytes(kLevels * kRecordBytes, '\0');
    for (int i = 0; i < kLevels; ++i) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value[i], sizeof bits);
        const auto t = static_cast<std::uint32_t>(tag[i]);
        char* p = bytes.data() + i * kRecordBytes;
        for (int b = 0; b < 8; ++b)
            p[b] = static_cast<char>((bits >> (8 * b)) & 0xff);
        for (int b = 0; b < 4; ++b)
            p[8 + b] = static_cast<char>((t >> (8 * b)) & 0xff);
    }
    return vl::file::WriteFileAtomically(path.GetString(), bytes);
}

// ---- The dialog ---------------------------------------------------------------------

namespace {

// Describes one key. Slot 0 is the normal face; slots 1 and 2 share the shifted one. Without a
// shifted label or code the normal one is repeated, so the key works the same in either state. A
// negative shiftedCode means none.
KeypadKey CalcKey(const wchar_t* normal, int code, int column, int row, const wchar_t* shifted = nullptr,
                  int shiftedCode = -1, int columnSpan = 1, int rowSpan = 1, int font = 80)
{
    KeypadKey k;
    k.labels[0] = normal;
    k.labels[1] = shifted ? shifted : normal;
    k.labels[2] = k.labels[1];
    k.codes[0] = code;
    k.codes[1] = shiftedCode < 0 ? code : shiftedCode;
    k.codes[2] = k.codes[1];
    k.column = column;
    k.row = row;
    k.columnSpan = columnSpan;
    k.rowSpan = rowSpan;
    k.fontSize = font;
    k.fill = kKeyColour;
    k.latchedFill = 0x808080;
    return k;
}

} // namespace

CCalculatorDlg::CCalculatorDlg(CWnd* parent)
    : CKWDialog(IDD, parent), m_pKeypad(std::make_unique<CKeypadControl>()),
      m_pList(std::make_unique<CListCtrl>()), m_pEntry(std::make_unique<CEdit>())
{
}

CCalculatorDlg::~CCalculatorDlg()
{
    // Covers a dialog that ends without passing through OnOK or CancelKey; SaveOpenStack would
    // otherwise follow a pointer to a destroyed object. The comparison keeps it from clearing
    // another calculator's registration.
    if (g_openCalculator == this)
        g_openCalculator = nullptr;
}

// Writes the stack of the calculator on screen, if there is one. Text still in its entry line is
// not part of the stack and is not saved.
void CCalculatorDlg::SaveOpenStack()
{
    if (g_openCalculator)
        g_openCalculator->WriteStackFile();
}

// Has to be called before the dialog opens, since OnInitDialog reads the file. With use at 0 the
// file is neither read nor written.
void CCalculatorDlg::SetStackFile(int use, LPCTSTR folder)
{
    m_nStackFile = use;
    m_strStackFolder = folder ? folder : L"";
}

// Works from the stack, not from the windows, so it can be called after the dialog has closed. The
// text carries the unit suffix, such as 12.5_ft, and is empty after CancelKey or with an empty top
// level.
CString CCalculatorDlg::GetResultText() const
{
    if (m_Stack.tag[0] == CalcStack::EMPTY || m_nResultFlag != 1)
        return CString();
    return CalcStack::FormatNumber(m_Stack.value[0]) + CalcStack::UnitSuffix(m_Stack.tag[0]);
}

// Lays the keys out by column and row on an 8 by 8 grid. The two filler keys reserve the cells
// that OnInitDialog then covers with the list and the entry line, so their position and span must
// match the GetKeyRect calls there.
void CCalculatorDlg::BuildKeys()
{
    using S = CalcStack;
    CKeypadControl& k = *m_pKeypad;
    k.ClearKeys();
    k.SetGrid(8, 8);
    // The cells under the stack list and the entry line.
    k.AddKey(CalcKey(L"INVISIBLE", CKeypadControl::CODE_FILLER, 0, 0, nullptr, -1, 5, 3));
    k.AddKey(CalcKey(L"INVISIBLE", CKeypadControl::CODE_FILLER, 0, 3, nullptr, -1, 4, 1));
    k.AddKey(CalcKey(L"Meter", S::KEY_METER, 5, 0));
    k.AddKey(CalcKey(L"Feet", S::KEY_FEET, 6, 0));
    k.AddKey(CalcKey(L"FTUS", S::KEY_FTUS, 7, 0));
    k.AddKey(CalcKey(L"Deg", S::KEY_DEG, 5, 1));
    k.AddKey(CalcKey(L"Rad", S::KEY_RAD, 6, 1));
    k.AddKey(CalcKey(L"Grad", S::KEY_GRAD, 7, 1));
    k.AddKey(CalcKey(L"P->R", S::KEY_P2R, 5, 2, L"R->P", S::KEY_R2P, 1, 1, 70));
    k.AddKey(CalcKey(L"DMS->", S::KEY_FROM_DMS, 6, 2, L"->DMS", S::KEY_TO_DMS, 1, 1, 70));
    k.AddKey(CalcKey(L"DMS+", S::KEY_DMS_ADD, 7, 2, L"DMS-", S::KEY_DMS_SUB, 1, 1, 70));
    k.AddKey(CalcKey(L"Edit", S::KEY_EDIT, 4, 3));
    k.AddKey(CalcKey(L"Sin", S::KEY_SIN, 5, 3, L"ASin", S::KEY_ASIN));
    k.AddKey(CalcKey(L"Cos", S::KEY_COS, 6, 3, L"ACos", S::KEY_ACOS));
    k.AddKey(CalcKey(L"Tan", S::KEY_TAN, 7, 3, L"ATan", S::KEY_ATAN));
    const wchar_t* digits[4][3] = {{L"7", L"8", L"9"}, {L"4", L"5", L"6"}, {L"1", L"2", L"3"}, {L"0", L".", nullptr}};
    // The digit keys and the point share one code, and RunCode types the label itself, so changing
    // a label changes what is entered. The empty cell at the end of the last row is left for Bksp.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (digits[r][c])
                k.AddKey(CalcKey(digits[r][c], KEY_TYPE, c, 4 + r));
    k.AddKey(CalcKey(L"Bksp", KEY_BKSP, 2, 7));
    k.AddKey(CalcKey(L"\u00F7", S::KEY_DIV, 3, 4));
    k.AddKey(CalcKey(L"\u00D7", S::KEY_MUL, 3, 5));
    k.AddKey(CalcKey(L"-", S::KEY_SUB, 3, 6));
    k.AddKey(CalcKey(L"+", S::KEY_ADD, 3, 7));
    k.AddKey(CalcKey(L"Swap", S::KEY_SWAP, 4, 4));
    k.AddKey(CalcKey(L"Clear", S::KEY_CLEAR, 4, 5));
    k.AddKey(CalcKey(L"Drop", S::KEY_DROP, 4, 6));
    k.AddKey(CalcKey(L"Enter", KEY_ENTER, 4, 7, nullptr, -1, 2, 1));
    k.AddKey(CalcKey(L"1/x", S::KEY_INV, 5, 4, L"pi", S::KEY_PI));
    k.AddKey(CalcKey(L"\u221Ax", S::KEY_SQRT, 6, 4, L"x\u221Ay", S::KEY_ROOT));
    k.AddKey(CalcKey(L"Log", S::KEY_LOG, 7, 4, L"10^x", S::KEY_TEN_POW));
    k.AddKey(CalcKey(L"+/-", S::KEY_NEG, 5, 5));
    k.AddKey(CalcKey(L"x^2", S::KEY_SQUARE, 6, 5, L"y^x", S::KEY_POW));
    k.AddKey(CalcKey(L"Ln", S::KEY_LN, 7, 5, L"e^x", S::KEY_EXP));
    k.AddKey(CalcKey(L"EEX", S::KEY_EEX, 5, 6));
    k.AddKey(CalcKey(L"Shift", CKeypadControl::CODE_SHIFT, 6, 6, nullptr, -1, 2, 1));
    k.AddKey(CalcKey(L"OK", KEY_OK, 6, 7, L"Cancel", KEY_CANCEL, 2, 1));
    k.UpdateLayout();
}

BOOL CCalculatorDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(0);
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    const CHiDpi dpi = AppScaling();
    // If the font can't be created, m_pFont stays empty and the controls keep the font they have.
    if (!m_pFont) {
        auto font = std::make_unique<CFont>();
        if (font->CreatePointFont(dpi.ScaleY2(90), kDisplayFace))
            m_pFont = std::move(font);
    }
    CRect client;
    GetClientRect(&client);
    const CRect grid(0, dpi.ScaleY(20), client.right, client.bottom);
    m_pKeypad->Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, grid, this, 0xffff);
    BuildKeys();
    m_pList->SubclassDlgItem(IDC_STACK, this);
    m_pEntry->SubclassDlgItem(IDC_ENTRY, this);
    CRect rc;
    // Key rectangles are relative to the keypad, so they are shifted by the grid's origin to
    // become dialog coordinates.
    m_pKeypad->GetKeyRect(0, 3, 4, 1, rc);
    rc.OffsetRect(grid.left, grid.top);
    m_pEntry->MoveWindow(&rc);
    m_pKeypad->GetKeyRect(0, 0, 5, 3, rc);
    rc.OffsetRect(grid.left, grid.top);
    m_pList->MoveWindow(&rc);
    // The list and the entry lie over the keypad's filler cells and must be above it in the window
    // order.
    m_pList->BringWindowToTop();
    m_pEntry->BringWindowToTop();
    if (m_pFont) {
        m_pList->SetFont(m_pFont.get());
        m_pEntry->SetFont(m_pFont.get());
    }
    m_pList->DeleteAllItems();
    m_pList->InsertColumn(0, L"", LVCFMT_LEFT, std::max(rc.Width() - 30, 10));
    if (m_nStackFile)
        m_Stack.Read(CalcStack::FilePath(m_strStackFolder));
    // Registered only after the read, so that SaveOpenStack can't replace the file with a stack
    // not yet loaded.
    g_openCalculator = this;
    SetEditing(false);
    for (int row = 0; row < CalcStack::kLevels; ++row) {
        // The cached text has to match the blank row just inserted; RefreshStack writes only rows
        // whose text differs from the cache.
        m_Rows[row].Empty();
        m_pList->InsertItem(row, L"");
    }
    RefreshStack();
    // Comes last because it ends in Enter, which redraws rows that must exist by then.
    if (!m_strInitial.IsEmpty())
        InitialValue();
    // FALSE tells the dialog manager that the focus has already been placed, here by SetEditing.
    return FALSE;
}

// Enters the text the caller supplied, once: m_strInitial is emptied at the start. Degree signs
// mark an angle, foot and inch marks together a distance for the parser, and the rest is read as a
// plain number. A value that fails or isn't finite is dropped without a message.
void CCalculatorDlg::InitialValue()
{
    CString text = m_strInitial;
    m_strInitial.Empty();
    double v = 0;
    bool ok = true;
    if (text.Find(L'\u00B0') >= 0) {
        CString packed;
        for (int i = 0; i < text.GetLength(); ++i) {
            const wchar_t c = text[i];
            // Turns an angle into packed DMS: N45°30'15"E loses its marks and letters and becomes
            // 45.3015. The decimal point of the seconds goes too, because the packed digits simply
            // run on: 15.25 seconds become 1525.
            if (c == L'.' || c == L'\'' || c == L'"')
                continue;
            packed += c == L'\u00B0' ? L'.' : static_cast<wchar_t>(std::towlower(c));
        }
        CString digits;
        for (int i = 0; i < packed.GetLength(); ++i)
            if (packed[i] != L'n' && packed[i] != L's' && packed[i] != L'e' && packed[i] != L'w')
                digits += packed[i];
        digits.Trim();
        v = std::wcstod(digits.GetString(), nullptr);
    } else if (text.Find(L'\'') >= 0 && text.Find(L'"') >= 0) {
        CSurveyUtility* util = GetVLBaseApp() ? GetVLBaseApp()->GetUtil() : nullptr;
        CString error;
        v = util ? util->ParseDistanceEntry(text, 0, 0, 1, &error, 1, 1) : 0;
        ok = error.IsEmpty();
    } else {
        // Plus signs are removed so that a station such as 12+50.5 reads as 1250.5.
        text.Replace(L"+", L"");
        text.Trim();
        v = std::wcstod(text.GetString(), nullptr);
    }
    if (!ok || !std::isfinite(v))
        return;
    SetEditing(true);
    // The value goes through the entry line, like typed input, and so reaches the stack as PLAIN
    // with ten significant digits.
    m_pEntry->SetWindowText(CalcStack::FormatNumber(v));
    m_pEntry->SetSel(0, -1);
    Enter(true, true);
}

// Opens or closes the entry line. Closing throws its text away, so Enter reads the text first.
void CCalculatorDlg::SetEditing(bool on)
{
    m_bEditing = on ? 1 : 0;
    if (!m_pEntry->GetSafeHwnd())
        return;
    if (on) {
        // A disabled window can't take the focus, so enabling comes first. In the other direction
        // the focus moves to the list, or keystrokes would have no enabled control to go to.
        m_pEntry->EnableWindow(TRUE);
        m_pEntry->LimitText(kEntryLimit);
        m_pEntry->SetFocus();
    } else {
        m_pEntry->SetWindowText(L"");
        m_pEntry->EnableWindow(FALSE);
        if (m_pList->GetSafeHwnd())
            m_pList->SetFocus();
    }
}

void CCalculatorDlg::RefreshStack()
{
    if (!m_pList->GetSafeHwnd())
        return;
    for (int row = 0; row < CalcStack::kLevels; ++row) {
        // Rows run opposite to levels: the last row shows level 0.
        const int level = CalcStack::kLevels - 1 - row;
        const CString text = m_Stack.RowText(level);
        if (text != m_Rows[row]) {
            m_Rows[row] = text;
            m_pList->SetItemText(row, 0, text);
        }
        // Clears the row's selection. KEY_SWAP depends on this: a selection left over would make
        // the next Swap roll that level.
        m_pList->SetItemState(row, 0, LVIS_SELECTED);
    }
    m_pList->EnsureVisible(CalcStack::kLevels - 1, FALSE);
}

CString CCalculatorDlg::GetRowText(int row) const
{
    return row >= 0 && row < CalcStack::kLevels ? m_Stack.RowText(CalcStack::kLevels - 1 - row) : CString();
}

void CCalculatorDlg::Message(int id)
{
    CPrompt prompt(CString(CLoadStr(IDS_ERROR_TITLE)), nullptr, CSurveyUtility::kPromptSound, 0);
    prompt.ShowSingleButton(CString(CLoadStr(static_cast<UINT>(id))), CString(), nullptr,
                            CSurveyUtility::IDI_PROMPT_OK, CSurveyUtility::IDI_PROMPT_OK_DISABLED);
}

// Pushes the entry, or with nothing typed repeats the top level with its unit. Returns 0 only when
// a bad entry was reported; the entry then stays open with its text. With showErrors false a bad
// entry is pushed as 0.
int CCalculatorDlg::Enter(bool showErrors, bool redraw)
{
    CString text;
    if (m_bEditing && m_pEntry->GetSafeHwnd())
        m_pEntry->GetWindowText(text);
    text.Trim();
    if (m_bEditing && !text.IsEmpty()) {
        CSurveyUtility* util = GetVLBaseApp() ? GetVLBaseApp()->GetUtil() : nullptr;
        CString error;
        // A plain number (with an exponent typed by EEX) is taken as it
        // is; anything else goes to the distance parser (units, feet and
        // inches, arithmetic).
        wchar_t* end = nullptr;
        double v = std::wcstod(text.GetString(), &end);
        // The number must use up the whole text: 1.5E3 is taken directly as 1500, while 5'6" stops
        // at the foot mark and goes to the parser.
        if (!end || *end || end == text.GetString()) {
            if (util)
                v = util->ParseDistanceEntry(text, 0, 0, 0, &error, 1, 1);
            else
                error = L"?";
        }
        if ((!error.IsEmpty() || !std::isfinite(v)) && showErrors) {
            CPrompt prompt(CString(CLoadStr(IDS_ERROR_TITLE)), nullptr, CSurveyUtility::kPromptSound, 0);
            prompt.ShowSingleButton(error, CString(), nullptr, CSurveyUtility::IDI_PROMPT_OK,
                                    CSurveyUtility::IDI_PROMPT_OK_DISABLED);
            return 0;
        }
        m_Stack.Push(error.IsEmpty() && std::isfinite(v) ? v : 0.0, CalcStack::PLAIN);
        SetEditing(false);
    } else if (!m_bEditing || text.IsEmpty()) {
        if (m_Stack.tag[0] != CalcStack::EMPTY)
            m_Stack.Push(m_Stack.value[0], m_Stack.tag[0]);
        SetEditing(false);
    }
    if (redraw)
        RefreshStack();
    return 1;
}

// The entry has to be open before the text goes in, as opening enables the control. The text
// replaces the selection or goes in at the caret.
void CCalculatorDlg::TypeText(const CString& text)
{
    if (!m_bEditing)
        SetEditing(true);
    m_pEntry->ReplaceSel(text);
}

void CCalculatorDlg::OnKey(int index)
{
    RunCode(m_pKeypad->GetKeyCode(index), m_pKeypad->GetKeyLabel(index));
}

// Cases that return deal with the entry or the dialog. Those that break go on to the common end,
// where an open entry is pushed before the operation: 5, Enter, 3, plus gives 8 without a second
// Enter.
void CCalculatorDlg::RunCode(int code, const CString& label)
{
    using S = CalcStack;
    switch (code) {
    case CKeypadControl::CODE_SHIFT:
    case CKeypadControl::CODE_FILLER: return;
    case KEY_TYPE: TypeText(label); return;
    case S::KEY_EEX: TypeText(L"E"); return;
    case KEY_BKSP:
        if (m_bEditing) {
            int start = 0, end = 0;
            m_pEntry->GetSel(start, end);
            // With nothing selected, the character before the caret is selected, so one ReplaceSel
            // serves both cases. At the start of the text nothing happens.
            if (start == end && start > 0)
                m_pEntry->SetSel(start - 1, start);
            m_pEntry->ReplaceSel(L"");
        }
        return;
    case KEY_ENTER: Enter(true, true); return;
    case KEY_OK: OnOK(); return;
    case KEY_CANCEL: CancelKey(); return;
    case S::KEY_NEG:
        if (m_bEditing) {
            CString text;
            m_pEntry->GetWindowText(text);
            int start = 0, end = 0;
            m_pEntry->GetSel(start, end);
            int at = 0;
            // The sign belongs to the exponent when an E stands before the caret, otherwise to the
            // whole number. With the caret at the end, 1.5E3 becomes 1.5E-3 and the next press
            // makes it 1.5E+3.
            for (int i = start - 1; i >= 0; --i)
                if (text[i] == L'e' || text[i] == L'E') {
                    at = i + 1;
                    break;
                }
            if (at < text.GetLength() && text[at] == L'-')
                text.SetAt(at, L'+');
            else if (at < text.GetLength() && text[at] == L'+')
                text.SetAt(at, L'-');
            else
                text.Insert(at, L'-');
            m_pEntry->SetWindowText(text);
            m_pEntry->SetSel(text.GetLength(), text.GetLength());
            return;
        }
        break;
    case S::KEY_DROP:
        // During entry, Drop only abandons the typed text; the stack keeps its levels.
        if (m_bEditing) {
            SetEditing(false);
            RefreshStack();
            return;
        }
        break;
    case S::KEY_SWAP:
        if (m_bEditing)
            return;
        // One selected row means that level is rolled to the top instead of swapping the top two.
        // Selecting the top level itself changes nothing but the selection.
        if (m_pList->GetSelectedCount() == 1) {
            const int row = m_pList->GetNextItem(-1, LVNI_SELECTED);
            const int level = CalcStack::kLevels - 1 - row;
            if (level > 0 && m_Stack.tag[level] != CalcStack::EMPTY)
                m_Stack.Roll(level);
            RefreshStack();
            return;
        }
        break;
    case S::KEY_CLEAR:
        if (m_bEditing)
            return;
        break;
    case S::KEY_EDIT:
        if (m_bEditing || m_Stack.tag[0] == CalcStack::EMPTY)
            return;
        {
            // The number leaves the stack and becomes entry text, so its unit is lost: Enter
            // pushes it back as PLAIN.
            const CString text = CalcStack::FormatNumber(m_Stack.value[0]);
            m_Stack.Drop();
            SetEditing(true);
            m_pEntry->SetWindowText(text);
            m_pEntry->SetSel(text.GetLength(), text.GetLength());
            RefreshStack();
        }
        return;
    default: break;
    }
    if (m_bEditing && !Enter(true, false)) {
        // The entry stays open; the operation goes on with the stack as it is.
    }
    const int msg = m_Stack.Apply(code);
    if (msg)
        Message(msg);
    // Releases the shift after one operation, also when Apply reported an error. Each shifted
    // stack operation set up in BuildKeys is listed, so a new one must be added here or the shift
    // stays on.
    switch (code) {
    case S::KEY_PI: case S::KEY_TEN_POW: case S::KEY_EXP: case S::KEY_ASIN: case S::KEY_ACOS:
    case S::KEY_ATAN: case S::KEY_POW: case S::KEY_ROOT: case S::KEY_R2P: case S::KEY_TO_DMS:
    case S::KEY_DMS_SUB: case S::KEY_LOG: case S::KEY_LN: case S::KEY_SIN: case S::KEY_COS: case S::KEY_TAN:
        m_pKeypad->SetShift(0);
        break;
    default: break;
    }
    RefreshStack();
}

void CCalculatorDlg::WriteStackFile()
{
    if (m_nStackFile)
        m_Stack.Write(CalcStack::FilePath(m_strStackFolder));   // a failure is silent
}

// An open entry is pushed first, so a number just typed becomes the result; one that can't be read
// counts as 0. The file is written before the dialog closes.
void CCalculatorDlg::OnOK()
{
    if (m_bEditing) {
        if (!Enter(false, false)) {
            m_Stack.Push(0.0, CalcStack::PLAIN);
            SetEditing(false);
        }
    }
    WriteStackFile();
    g_openCalculator = nullptr;
    CKWDialog::OnOK();
}

void CCalculatorDlg::CancelKey()
{
    // The stack file without the open entry, no result.
    SetEditing(false);
    WriteStackFile();
    g_openCalculator = nullptr;
    m_nResultFlag = 0;
    // Calls the base class directly, because this class's own OnOK would push the entry. The
    // cleared m_nResultFlag is what tells this exit from OK: GetResultText then returns nothing.
    CKWDialog::OnOK();
}

BOOL CCalculatorDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(pMsg->wParam);
        // Return is consumed here; the dialog's default handling would otherwise take it as OK and
        // close the calculator.
        if (vk == VK_RETURN) {
            Enter(true, true);
            return TRUE;
        }
        CString typed;
        if (vk >= '0' && vk <= '9')
            typed = CString(static_cast<wchar_t>(vk));
        else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
            typed = CString(static_cast<wchar_t>('0' + vk - VK_NUMPAD0));
        else if (vk == VK_DECIMAL || vk == VK_OEM_PERIOD)
            typed = L".";
        // The numeric pad's operators run at once, even during entry, and so are not typed into
        // the line. The label is empty because these codes don't use it.
        if (vk == VK_MULTIPLY || vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_DIVIDE) {
            RunCode(vk == VK_MULTIPLY ? CalcStack::KEY_MUL
                    : vk == VK_ADD    ? CalcStack::KEY_ADD
                    : vk == VK_SUBTRACT ? CalcStack::KEY_SUB
                                        : CalcStack::KEY_DIV,
                    CString());
            return TRUE;
        }
        // Only the keystroke that opens the entry is handled here. Once it is open the edit
        // control has the focus and receives the digits itself; typing them here as well would
        // double them.
        if (!typed.IsEmpty() && !m_bEditing) {
            TypeText(typed);
            return TRUE;
        }
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

// The keypad reports a press with the key's index in wParam. It is caught before the message map,
// and TRUE marks it as handled.
BOOL CCalculatorDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == CKeypadControl::WM_KEYPAD_KEY) {
        OnKey(static_cast<int>(wParam));
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CKWDialog::OnWndMsg(message, wParam, lParam, pResult);
}
