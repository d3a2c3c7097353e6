/*
 * Builds the text-and-code tables behind the unit drop-down lists and moves them into and out of
 * combo boxes. A caller goes from a family to its units or formats and then to the precisions,
 * each step taking the code chosen before it. The code travels as item data, so a selection is
 * found by code and not by wording. No state is kept between calls.
 */
#include "UnitLists.h"

#include "ControlsList.h"
#include "LoadStr.h"
#include "SurveyUtilityBase.h"
#include "WinCollections.h"

#include <cmath>

namespace {

UnitList FromTexts(std::initializer_list<std::pair<UINT, long>> rows)
{
    UnitList list;
    for (const auto& [text, data] : rows)
        list.push_back({CString(CLoadStr(text)), data});
    return list;
}

} // namespace

UnitList CUnitLists::LengthFamilies()
{
    return FromTexts({{IDS_LEN_METRES, LEN_METERS}, {IDS_LEN_FEET, LEN_FEET}, {IDS_LEN_US_FEET, LEN_US_FEET}});
}

UnitList CUnitLists::LengthUnits(int family)
{
    switch (family) {
    case LEN_FEET:
        return FromTexts({{IDS_LEN_DECIMAL, LEN_FEET}, {IDS_LEN_FEET_INCHES, LEN_FEET_INCHES}});
    case LEN_US_FEET:
        return FromTexts({{IDS_LEN_DECIMAL, LEN_US_FEET}, {IDS_LEN_FEET_INCHES, LEN_US_FEET_INCHES}});
    default:
        return {};
    }
}

bool CUnitLists::IsSixteenths(int unit)
{
    return unit == LEN_FEET_INCHES || unit == LEN_US_FEET_INCHES;
}

UnitList CUnitLists::LengthPrecisions(int unit)
{
    if (IsSixteenths(unit))
        return {{CString(L"1/16"), kSixteenths}};
    UnitList list;
    for (long prec = 0; prec <= 6; ++prec) {
        CString text;
        text.Format(L"%ld", prec);
        list.push_back({text, prec});
    }
    return list;
}

UnitList CUnitLists::AngleFamilies()
{
    return FromTexts({{IDS_ANG_DEGREES, ANG_DMS}, {IDS_ANG_GONS, ANG_GONS}, {IDS_ANG_RADIANS, ANG_RADIANS}});
}

int CUnitLists::AngleFamilyOf(int unit)
{
    return unit == ANG_DEGREES ? ANG_DMS : CSurveyUtilityBase::GetUnitAngBase(unit);
}

UnitList CUnitLists::AngleFormats(int family)
{
    if (family != ANG_DMS)
        return {};
    return {{CString(L"DDD\u00B0MM'SS.s\""), ANG_DMS},
            {CString(L"DDD\u00B0MM.m'"), ANG_DEG_MIN},
            {CString(L"DDD.d\u00B0"), ANG_DEGREES}};
}

UnitList CUnitLists::AnglePrecisions(int unit)
{
    CStringArray texts;
    CDWordArray values;
    CSurveyUtilityBase::GetPrecAngList(unit, &texts, &values);
    UnitList list;
    // The two arrays are filled side by side; stopping at the shorter one keeps a text without a
    // value, or a value without a text, out of the list.
    for (INT_PTR i = 0; i < texts.GetSize() && i < values.GetSize(); ++i)
        list.push_back({texts[i], static_cast<long>(values[i])});
    return list;
}

UnitList CUnitLists::Directions()
{
    return FromTexts({{IDS_DIR_NORTH_AZIMUTH, DIR_NORTH_AZIMUTH},
                      {IDS_DIR_SOUTH_AZIMUTH, DIR_SOUTH_AZIMUTH},
                      {IDS_DIR_BEARINGS, DIR_BEARINGS}});
}

void CUnitLists::Fill(CComboBox& combo, const UnitList& list)
{
    combo.ResetContent();
    for (const UnitListEntry& e : list) {
        const int index = combo.AddString(e.text);
        // The data goes to the index AddString returned, not to a running count, because a sorting
        // combo box may insert the entry elsewhere. A negative index means the entry was not added
        // and has no data to set.
        if (index >= 0)
            combo.SetItemData(index, static_cast<DWORD_PTR>(e.data));
    }
}

int CUnitLists::FindData(const CComboBox& combo, long data)
{
    const int count = combo.GetCount();
    // Item data is pointer-sized and unsigned; narrowing it back to long restores a negative code
    // that Fill widened.
    for (int i = 0; i < count; ++i)
        if (static_cast<long>(combo.GetItemData(i)) == data)
            return i;
    return -1;
}

bool CUnitLists::ReadScale(CSurveyUtilityBase& parser, const CString& text, double* scale)
{
    const double value = parser.ParseNumber(text);
    // NaN compares false with everything, so the test against 0 alone would let it through.
    if (!std::isfinite(value) || value <= 0.0)
        return false;
    if (scale)
        *scale = value;
    return true;
}

CString CUnitLists::FormatScale(double scale, int decimals)
{
    CString text;
    // The star takes its precision from the argument before the number: 0.9996 with four decimals
    // gives 0.9996, with the default ten 0.9996000000.
    text.Format(L"%.*f", decimals, scale);
    return text;
}
