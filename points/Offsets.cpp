/*
 * Turns typed offsets into stored numbers and those numbers into a moved point, display lines and
 * XML. Typed texts go through one parsing step into temporary values, and a setter changes the
 * record only when all of its texts have parsed. Forward/back and right/left are turned into the
 * instrument's frame on entry and turned back for display, so the frame flag has to be set before
 * distances are entered. Moving a point and building the summary ignore the running state; a
 * caller that must respect it has to ask HasOffset itself.
 */
#include "Offsets.h"

#include "LoadStr.h"
#include "Pnt.h"
#include "SettingsXML.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>
#include <numbers>

namespace {

// Labels of the stored point's information lines, by part: when the flag
// holds / otherwise (from instrument, forward, right, up).
constexpr UINT kLineLabels[4][2] = {{16459, 16460}, {16461, 16462}, {15107, 15108}, {16463, 16464}};
// Words of the summary.
constexpr UINT kSummaryHorizontal = 16471;
constexpr UINT kSummaryVertical = 16472;
constexpr UINT kSummaryForward = 16473;
constexpr UINT kSummaryBack = 16474;
constexpr UINT kSummaryRight = 16475;
constexpr UINT kSummaryLeft = 16476;
constexpr UINT kSummaryUp = 16477;
constexpr UINT kSummaryDown = 16478;
// Unit codes of the survey utility: the project's own.
constexpr int kCurrentUnit = 0;
constexpr int kDecimalDegrees = 0;
constexpr double kRadians = std::numbers::pi / 180.0;

bool IsZero(double value)
{
    return std::fabs(value) < COffsets::kZero;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// A shown value: non-zero, its magnitude and its sign.
bool Display(double shown, double* magnitude, bool* positive)
{
    if (magnitude)
        *magnitude = std::fabs(shown);
    // A value within the tolerance counts as positive, so a zero offset reads as forward, right or
    // up. For example, -0.0000005 gives true here while the function returns false, and -2.0 gives
    // false with magnitude 2.0 and a true result.
    if (positive)
        *positive = shown > -COffsets::kZero;
    return std::fabs(shown) >= COffsets::kZero;
}

// Parses typed texts in order (empty is 0); false at the first that does not
// parse, with its position and the parser's message.
template <typename ParseOne>
bool ParseAll(const CString* texts, double* values, int count, ParseOne parseOne, int* failedField,
              CString* errorText)
{
    // Entries before a failing one are already in values when this returns false, so callers pass
    // a local array and copy it to the record only on success.
    for (int i = 0; i < count; ++i) {
        CString text = texts[i];
        text.Trim();
        if (text.IsEmpty()) {
            values[i] = 0.0;
            continue;
        }
        CString error;
        CSurveyUtility* util = Util();
        // Without a utility a non-empty text cannot be parsed: it fails with its position and an
        // empty message. A result that is infinite or not a number fails as well, even when the
        // parser gave no message, so such a value never reaches the record.
        const double value = util ? parseOne(util, i, text, &error) : 0.0;
        if (!util || !error.IsEmpty() || !std::isfinite(value)) {
            if (failedField)
                *failedField = i;
            if (errorText)
                *errorText = error;
            return false;
        }
        values[i] = value;
    }
    return true;
}

CString FormatDistance(double value)
{
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    return util->FormatDistance(value, DistanceFormat {});
}

} // namespace

COffsets::COffsets() = default;
COffsets::~COffsets() = default;

void COffsets::Copy(const COffsets& other)
{
    if (&other == this)
        return;
    m_RunningState = other.m_RunningState;
    m_FromInst = other.m_FromInst;
    m_FwdBack = other.m_FwdBack;
    m_RightLeft = other.m_RightLeft;
    m_UpDown = other.m_UpDown;
    m_Direction = other.m_Direction;
    m_HzDist = other.m_HzDist;
    m_VtDist = other.m_VtDist;
}

bool COffsets::HasOffset(int kind) const
{
    // Off wins over the values, which stay stored and count again when the state changes.
    if (m_RunningState == kRunOff)
        return false;
    if (kind == kKindDirection)
        return !IsZero(m_HzDist) || !IsZero(m_VtDist);
    return !IsZero(m_FwdBack) || !IsZero(m_RightLeft) || !IsZero(m_UpDown);
}

bool COffsets::GetFwdBackForDisplay(double* magnitude, bool* forward) const
{
    // With FromInst 0 a stored 2.0 is negated to -2.0: magnitude 2.0, forward false, because seen
    // from the target the same place lies backwards.
    return Display(m_FromInst == 1 ? m_FwdBack : -m_FwdBack, magnitude, forward);
}

bool COffsets::GetRightLeftForDisplay(double* magnitude, bool* right) const
{
    return Display(m_FromInst == 1 ? m_RightLeft : -m_RightLeft, magnitude, right);
}

bool COffsets::GetUpDownForDisplay(double* magnitude, bool* up) const
{
    return Display(m_UpDown, magnitude, up);
}

bool COffsets::SetDistanceOffsets(const CString& fwdText, bool forward, const CString& rightText, bool right,
                                  const CString& upText, bool up, int* failedField, CString* errorText)
{
    const CString texts[3] = {fwdText, rightText, upText};
    double values[3] = {0.0, 0.0, 0.0};
    auto parse = [](CSurveyUtility* util, int, const CString& text, CString* error) {
        return util->ParseDistanceEntry(text, kCurrentUnit, kCurrentUnit, 0, error, 0, 0);
    };
    if (!ParseAll(texts, values, 3, parse, failedField, errorText))
        return false;
    const bool positive[3] = {forward, right, up};
    for (int i = 0; i < 3; ++i)
        if (!positive[i])
            values[i] = -values[i];
    // Mirrors the sign change made for display. With FromInst 0, 1.5 forward is stored as -1.5,
    // and GetFwdBackForDisplay negates it again to show 1.5 forward. Changing FromInst later
    // leaves the stored values alone and flips only the shown signs.
    const double frame = m_FromInst == 1 ? 1.0 : -1.0;
    m_FwdBack = frame * values[0];
    m_RightLeft = frame * values[1];
    m_UpDown = values[2];
    return true;
}

bool COffsets::SetDirectionOffset(const CString& directionText, const CString& hzText, const CString& vtText,
                                  int* failedField, CString* errorText)
{
    const CString texts[3] = {directionText, hzText, vtText};
    double values[3] = {0.0, 0.0, 0.0};
    // The first text is the direction, the other two distances.
    auto parse = [](CSurveyUtility* util, int position, const CString& text, CString* error) {
        return position == 0 ? util->ParseDirectionEntry(text, kCurrentUnit, kDecimalDegrees, 0, error, 0, 0, 0)
                             : util->ParseDistanceEntry(text, kCurrentUnit, kCurrentUnit, 0, error, 0, 0);
    };
    if (!ParseAll(texts, values, 3, parse, failedField, errorText))
        return false;
    m_Direction = values[0];
    m_HzDist = values[1];
    m_VtDist = values[2];
    return true;
}

void COffsets::GetDirectionVASD(double* direction, double* zenith, double* slope) const
{
    if (direction)
        *direction = m_Direction;
    if (IsZero(m_HzDist) && IsZero(m_VtDist))
        return;
    // Horizontal 3 and vertical 4 give a zenith of about 36.87 degrees and a slope of 5;
    // horizontal 2 and vertical 0 give 90 and 2. A negative horizontal distance gives a negative
    // zenith, whose sine later restores the sign.
    if (zenith)
        *zenith = std::atan2(m_HzDist, m_VtDist) / kRadians;
    if (slope)
        *slope = std::hypot(m_HzDist, m_VtDist);
}

void COffsets::ApplyDirectionOffset(Pnt& point) const
{
    if (!point.IsDefined())
        return;
    // GetDirectionVASD leaves zenith and slope untouched when there are no distances, so they must
    // start as a level sight of length 0, which moves the point nowhere.
    double direction = m_Direction, zenith = 90.0, slope = 0.0;
    GetDirectionVASD(&direction, &zenith, &slope);
    const double horizontal = slope * std::sin(zenith * kRadians);
    const double vertical = slope * std::cos(zenith * kRadians);
    // The direction counts clockwise from north, so easting takes the sine: 90 degrees with a
    // horizontal distance of 3 adds 3 to the easting and practically nothing to the northing.
    point.setEasting(point.getEasting() + horizontal * std::sin(direction * kRadians));
    point.setNorthing(point.getNorthing() + horizontal * std::cos(direction * kRadians));
    // Adding to the unset marker would turn it into a number that looks like a real height.
    if (point.getElevation() != Pnt::kUnset)
        point.setElevation(point.getElevation() + vertical);
}

CString COffsets::GetOffsetLine(int kind, int part, bool withColon, int padWidth) const
{
    if (!HasOffset(kind) || kind == kKindDirection || part < 0 || part > 3)
        return CString();
    double magnitude = 0.0;
    bool flag = true;
    switch (part) {
    case 0:
        flag = m_FromInst == 1;
        break;
    case 1:
        GetFwdBackForDisplay(&magnitude, &flag);
        break;
    case 2:
        GetRightLeftForDisplay(&magnitude, &flag);
        break;
    default:
        GetUpDownForDisplay(&magnitude, &flag);
        break;
    }
    // Column 0 holds the wording for a true flag: a back offset has flag false and takes
    // kLineLabels[1][1]. An empty label drops the whole line, so a magnitude is never returned
    // without its label.
    CString text = CString(CLoadStr(kLineLabels[part][flag ? 0 : 1]));
    if (text.IsEmpty())
        return text;
    if (withColon)
        text += L":";
    // Padding goes between label and magnitude, so magnitudes start at the same character
    // position. A label of 5 characters with its colon, padded to 10, gets 4 blanks; a longer one
    // is not cut.
    if (padWidth != -1)
        while (text.GetLength() < padWidth)
            text += L" ";
    if (part > 0)
        text += FormatDistance(magnitude);
    return text;
}

CString COffsets::GetOffsetSummary(int kind) const
{
    auto word = [](bool nonZero, UINT id) { return nonZero ? CString(CLoadStr(id)) : CString(L"-"); };
    if (kind == kKindDirection)
        return word(!IsZero(m_HzDist), kSummaryHorizontal) + L" " + word(!IsZero(m_VtDist), kSummaryVertical);
    bool forward = true, right = true, up = true;
    const bool hasFwd = GetFwdBackForDisplay(nullptr, &forward);
    const bool hasRight = GetRightLeftForDisplay(nullptr, &right);
    const bool hasUp = GetUpDownForDisplay(nullptr, &up);
    return word(hasFwd, forward ? kSummaryForward : kSummaryBack) + L" " +
           word(hasRight, right ? kSummaryRight : kSummaryLeft) + L" " + word(hasUp, up ? kSummaryUp : kSummaryDown);
}

bool COffsets::WriteXml(TiXmlElement* parent)
{
    TiXmlElement* element = CSettingsXML::AddElement(L"Offsets", parent);
    if (!element)
        return true;
    CSettingsXML::WriteInt(element, L"RunningState", m_RunningState);
    CSettingsXML::WriteBool(element, L"FromInst", m_FromInst);
    CSettingsXML::WriteDouble(element, L"FwdBack", m_FwdBack);
    CSettingsXML::WriteDouble(element, L"RightLeft", m_RightLeft);
    CSettingsXML::WriteDouble(element, L"UpDown", m_UpDown);
    CSettingsXML::WriteDouble(element, L"Direction", m_Direction);
    CSettingsXML::WriteDouble(element, L"HzDist", m_HzDist);
    CSettingsXML::WriteDouble(element, L"VtDist", m_VtDist);
    return true;
}

bool COffsets::ReadXml(TiXmlElement* element)
{
    if (!element)
        return false;
    // Each field is replaced on its own, so an element with only some of the values leaves a mix
    // of read values and those already held.
    CSettingsXML::ReadInt(element, L"RunningState", &m_RunningState);
    CSettingsXML::ReadBool(element, L"FromInst", &m_FromInst);
    // A value that is not a finite number keeps the one in place.
    auto readReal = [element](LPCTSTR name, double* value) {
        double read = *value;
        if (CSettingsXML::ReadDouble(element, name, &read) && std::isfinite(read))
            *value = read;
    };
    readReal(L"FwdBack", &m_FwdBack);
    readReal(L"RightLeft", &m_RightLeft);
    readReal(L"UpDown", &m_UpDown);
    readReal(L"Direction", &m_Direction);
    readReal(L"HzDist", &m_HzDist);
    readReal(L"VtDist", &m_VtDist);
    return true;
}
