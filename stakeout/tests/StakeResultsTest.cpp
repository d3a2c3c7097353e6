// The staked point's id by the id methods, and the stake results text by
// record set, including design values that are unset.
#include "StakeResults.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kResultUnset = stakeguide::kUnset;

// Texts in by number, so the layout of each record set shows.
class ResultFormats : public stakeguide::Formats {
public:
    CString Text(UINT id) override
    {
        CString s;
        s.Format(L"<%u>", id);
        if (id == 24781 || id == 24782 || id == 15776 || id == 24784 || id == 24785 || id == 24786 || id == 24787 ||
            id == 24789 || id == 24790 || id == 16846 || id == 16847)
            s += id == 24781 ? L"%s/%s;" : L"%s;";
        return s;
    }
};

std::string Narrow(const CString& s)
{
    std::string out;
    for (const wchar_t* p = s.GetString(); *p; ++p)
        out += *p == L'\r' ? '~' : *p == L'\n' ? '|' : static_cast<char>(*p);
    return out;
}

Pnt At(LPCTSTR id, double e, double n, double z)
{
    Pnt p;
    p.SetIdTxt(id);
    p.x = e, p.y = n, p.z = z;
    return p;
}

TEST(StakeResults, StoredPointIdByMethod)
{
    struct Case {
        int method;
        const wchar_t* design;
        const wchar_t* want;
    } cases[] = {
        {0, L"12", L"12"},
        {0, L"A7", L"0"},
        // Too many digits for a long: the next shot id, never a wrapped number.
        {0, L"9223372036854775808", L"N1"},
        {1, L"12", L"N1"},
        {2, L"12", L"1012"},
        {2, L"A7", L"1000"},
        {2, L"9223372036854775808", L"N1"},
        // The sum would overflow.
        {2, L"9223372036854775000", L"N1"},
        {3, L"12", L"S-12"},
        {3, L"A7", L"S-A7"},
        {4, L"12", L"12-s"},
        {4, L"9223372036854775808", L"9223372036854775808-s"},
        {7, L"12", L"N1"},
        {0, L"", L"N1"},
    };
    stakeres::IdRule rule;
    rule.additive = 1000;
    rule.prefix = L"S-";
    rule.suffix = L"-s";
    for (const Case& c : cases) {
        rule.method = c.method;
        EXPECT_EQ(Narrow(stakeres::StakePointId(rule, c.design, [] { return CString(L"N1"); })), Narrow(c.want))
            << "method " << c.method << " design " << Narrow(c.design);
    }
}

TEST(StakeResults, TextByRecordSet)
{
    TscStat job;
    job.m_DesignPnt = At(L"12", 1000.0, 2000.0, 50.0);
    job.m_DesignPnt.SetDesc(L"PEG");
    job.m_StakedPnt = At(L"13", 1000.01, 1999.98, 50.25);
    job.m_Station = 120.0;
    job.m_AsValue = -0.4;
    job.m_Offset = 3.2;
    job.m_OeValue = 0.2;
    job.m_OffsetDirection = 2;
    ResultFormats fmt;
    stakeres::ResultsInput in;
    struct Case {
        int mode;
        int close;
        const char* want;
    } cases[] = {
        {2011, 1,
         "<24781>12/PEG;<24783><24782><24637> 0.250;<24784>50.000;<24785>50.250;<70800><24786>0.020;<24787>-0.010;~|"},
        {2011, 0,
         "<16845><16846>0.500;<16847>0.030;<24781>12/PEG;<24783><24782><24637> 0.250;<24784>50.000;<24785>50.250;<70800>"
         "<24786>0.020;<24787>-0.010;~|"},
        {2013, 1,
         "<24684><24680>120.000~|<24682>119.600~|<24701><24680>3.000~|<24682>3.200~|<24709><24593>~|<24711>0.250~|"},
        {2012, 1, "<24789>1.500;<24790>0.700;<24782><24652> 0.100;"},
        {2099, 0, "<16845><16846>0.500;<16847>0.030;"},
    };
    for (const Case& c : cases) {
        in.mode = c.mode;
        in.close = c.close;
        in.distance = 0.5;
        in.tolerance = 0.03;
        in.targetElevation = 50.0;
        in.delta1 = 1.5, in.delta2 = -0.7, in.cutFill = -0.1;
        EXPECT_EQ(Narrow(stakeres::ResultsText(job, in, fmt)), c.want) << c.mode;
    }
}

// A design point without elevation: the elevation lines stay empty instead
// of showing a difference against the unset value.
TEST(StakeResults, UnsetDesignElevationGivesEmptyFields)
{
    TscStat job;
    job.m_DesignPnt = At(L"12", 1000.0, 2000.0, kResultUnset);
    job.m_StakedPnt = At(L"13", 1000.0, 2000.0, 50.25);
    job.m_Station = 10.0;
    job.m_AsValue = kResultUnset;
    job.m_HH = 1.0;
    job.m_VH = stakeres::Diff(50.25, kResultUnset);
    job.m_VC = stakeres::Diff(kResultUnset, 3.0);
    EXPECT_EQ(job.m_VH, kResultUnset);
    EXPECT_EQ(job.m_VC, kResultUnset);
    ResultFormats fmt;
    stakeres::ResultsInput in;
    in.mode = 2011;
    const std::string point = Narrow(stakeres::ResultsText(job, in, fmt));
    EXPECT_NE(point.find("<24783><24784>;<24785>50.250;"), std::string::npos) << point;
    in.mode = 2012;
    in.cutFill = kResultUnset;
    const std::string line = Narrow(stakeres::ResultsText(job, in, fmt));
    EXPECT_EQ(line.find("<24782>"), std::string::npos) << line;
    in.mode = 2014;
    const std::string road = Narrow(stakeres::ResultsText(job, in, fmt));
    EXPECT_EQ(road.find("99999"), std::string::npos) << road;
    EXPECT_NE(road.find("<24682>~|"), std::string::npos) << road;
}

} // namespace
