#include "MultiSetRecords.h"

#include "Cogo.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

enum : UINT { IDS_OUT_OF_TOLERANCE = 15040, IDS_SPREADS_COMMENT = 15041, IDS_UNNAMED_BACKSIGHT = 23214 };

bool IsSet(double v)
{
    return v != kMultiSetUnset;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CString AngleText(double degrees)
{
    if (CSurveyUtility* util = Util())
        return util->FormatAngle(degrees, 0, 0, 0, -1);
    CString text;
    text.Format(L"%.4f", degrees);
    return text;
}

CString DistanceText(double length)
{
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(length, DistanceFormat {0, 0, 0, -1});
    CString text;
    text.Format(L"%.3f", length);
    return text;
}

} // namespace

int structMultiSetListRec::InUseCount() const
{
    int n = 0;
    for (const auto& o : m_Observations)
        n += o->m_InUse ? 1 : 0;
    return n;
}

void structMultiSetListRec::SetInUse(int index, int inUse)
{
    if (index < 0 || index >= static_cast<int>(m_Observations.size()))
        return;
    structMultiSetObsRec& o = *m_Observations[static_cast<std::size_t>(index)];
    inUse = inUse ? 1 : 0;
    if (o.m_InUse == inUse)
        return;
    o.m_InUse = inUse;
    int& count = o.m_Face ? m_FaceIICount : m_FaceICount;
    count += inUse ? 1 : -1;
}

void MultiSetSwapFace(double& direction, double& zenith)
{
    direction = rvrs_azm(direction);
    zenith = 360.0 - zenith;
}

Shot MultiSetToObservedFace(const Shot& reading, int face)
{
    Shot out = reading;
    out.m_HzAngle = normang(out.m_HzAngle);
    if (face == 1)
        MultiSetSwapFace(out.m_HzAngle, out.m_VAngle);
    return out;
}

structMultiSetObsRec* MultiSetAddReading(structMultiSetListRec& point, const Shot& observation, int set)
{
    auto reading = std::make_unique<structMultiSetObsRec>();
    reading->m_Reading = observation;
    reading->m_Set = set;
    if (observation.m_VAngle < 180.0) {
        reading->m_Face = 0;
        ++point.m_FaceICount;
    } else {
        reading->m_Face = 1;
        ++point.m_FaceIICount;
        MultiSetSwapFace(reading->m_Reading.m_HzAngle, reading->m_Reading.m_VAngle);
    }
    if (!point.m_Observations.empty()) {
        const double first = point.m_Observations.front()->m_Reading.m_HzAngle;
        double& hz = reading->m_Reading.m_HzAngle;
        if (IsSet(first) && IsSet(hz) && std::fabs(hz - first) > 355.0)
            hz += first > 180.0 ? 360.0 : -360.0;
    }
    point.m_Observations.push_back(std::move(reading));
    return point.m_Observations.back().get();
}

void MultiSetReduce(structMultiSetListRec& point)
{
    int n = 0, m = 0;
    double sumHz = 0.0, sumV = 0.0, sumD = 0.0;
    for (const auto& o : point.m_Observations) {
        if (!o->m_InUse)
            continue;
        const Shot& r = o->m_Reading;
        if (IsSet(r.m_HzAngle) && IsSet(r.m_VAngle)) {
            sumHz += r.m_HzAngle;
            sumV += r.m_VAngle;
            ++n;
        }
        if (IsSet(r.m_SlopeDist)) {
            sumD += r.m_SlopeDist;
            ++m;
        }
        point.m_Mean.m_TargetHeight = r.m_TargetHeight;
    }
    Shot& mean = point.m_Mean;
    mean.m_HzAngle = n ? sumHz / n : kMultiSetUnset;
    mean.m_VAngle = n ? sumV / n : kMultiSetUnset;
    mean.m_SlopeDist = m ? sumD / m : kMultiSetUnset;
    double sqHz = 0.0, sqV = 0.0, sqD = 0.0;
    for (const auto& o : point.m_Observations) {
        if (!o->m_InUse)
            continue;
        const Shot& r = o->m_Reading;
        if (n && IsSet(r.m_HzAngle) && IsSet(r.m_VAngle)) {
            sqHz += (mean.m_HzAngle - r.m_HzAngle) * (mean.m_HzAngle - r.m_HzAngle);
            sqV += (mean.m_VAngle - r.m_VAngle) * (mean.m_VAngle - r.m_VAngle);
        }
        if (m && IsSet(r.m_SlopeDist))
            sqD += (mean.m_SlopeDist - r.m_SlopeDist) * (mean.m_SlopeDist - r.m_SlopeDist);
    }
    if (n) {
        point.m_Spread.m_HzAngle = std::sqrt(sqHz / n);
        point.m_Spread.m_VAngle = std::sqrt(sqV / n);
    }
    if (m)
        point.m_Spread.m_SlopeDist = std::sqrt(sqD / m);
    mean.m_HzAngle = normang(mean.m_HzAngle);
    mean.m_VAngle = normang(mean.m_VAngle);
}

void MultiSetWriteRawBlock(CTDSRaw& raw, const structMultiSetListRec& point, const structMultiSetListRec* backsight,
                           const Pnt& stored, const COrientate& inForce, double instrumentHeight,
                           const MultiSetTolerances& tolerances, const MultiSetRawBlock& block)
{
    for (const CString& comment : block.leadingComments)
        raw.WriteCommentString(comment);
    const Shot& spread = point.m_Spread;
    const CString flag = Text(IDS_OUT_OF_TOLERANCE);
    const CString hzFlag = spread.m_HzAngle > tolerances.direction / 3600.0 ? flag : CString();
    const CString vFlag = spread.m_VAngle > tolerances.zenith / 3600.0 ? flag : CString();
    const CString dFlag = spread.m_SlopeDist > tolerances.distance ? flag : CString();
    const CString hzText = AngleText(spread.m_HzAngle), vText = AngleText(spread.m_VAngle);
    const CString dText = DistanceText(spread.m_SlopeDist);
    CString comment;
    if (block.spreadsText)
        comment.Format(Text(block.spreadsText), static_cast<LPCTSTR>(stored.GetIdTxt()),
                       static_cast<LPCTSTR>(hzText), static_cast<LPCTSTR>(hzFlag), static_cast<LPCTSTR>(vText),
                       static_cast<LPCTSTR>(vFlag), static_cast<LPCTSTR>(dText), static_cast<LPCTSTR>(dFlag));
    else
        comment.Format(Text(IDS_SPREADS_COMMENT), static_cast<LPCTSTR>(hzText), static_cast<LPCTSTR>(hzFlag),
                       static_cast<LPCTSTR>(vText), static_cast<LPCTSTR>(vFlag), static_cast<LPCTSTR>(dText),
                       static_cast<LPCTSTR>(dFlag));
    raw.WriteCommentString(comment);
    raw.WriteHeights(instrumentHeight, point.m_Mean.m_TargetHeight, 1);
    const Pnt* station = inForce.GetStationPnt();
    const Pnt stationCopy = station ? *station : Pnt();
    const Pnt* bsPoint = inForce.GetBacksightPnt();
    const Pnt backsightCopy = bsPoint ? *bsPoint : Pnt();
    const Shot& bsObs = inForce.m_BacksightObs;
    raw.WriteSetup(&stationCopy, bsPoint ? &backsightCopy : nullptr, inForce.m_BacksightAzimuth, bsObs.m_HzAngle,
                   bsObs.m_VAngle, bsObs.m_SlopeDist, 0.0, 0);
    auto values = [](const structMultiSetObsRec& o, double out[4]) {
        const Shot s = MultiSetToObservedFace(o.m_Reading, o.m_Face);
        out[0] = s.m_HzAngle;
        out[1] = s.m_VAngle;
        out[2] = s.m_SlopeDist;
        out[3] = s.m_TargetHeight;
    };
    double v[4];
    if (backsight)
        for (const auto& o : backsight->m_Observations)
            if (o->m_InUse) {
                values(*o, v);
                raw.WriteBacksightReading(stationCopy, bsPoint ? &backsightCopy : nullptr, v);
            }
    for (const auto& o : point.m_Observations)
        if (o->m_InUse) {
            values(*o, v);
            raw.WriteForesightReading(stationCopy, stored, v);
        }
}

// ---- The list ----------------------------------------------------------------------------

CString CMultiSetList::UnnamedBacksight()
{
    return Text(IDS_UNNAMED_BACKSIGHT);
}

structMultiSetListRec* CMultiSetList::Find(const CString& id) const
{
    for (const auto& p : m_Points)
        if (p->m_Name == id)
            return p.get();
    return nullptr;
}

int CMultiSetList::IndexOf(const structMultiSetListRec* point) const
{
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        if (m_Points[i].get() == point)
            return static_cast<int>(i);
    return -1;
}

structMultiSetListRec* CMultiSetList::AddPoint(const CString& id)
{
    if (Find(id))
        return nullptr;
    m_Points.push_back(std::make_unique<structMultiSetListRec>());
    m_Points.back()->m_Name = id;
    return m_Points.back().get();
}

void CMultiSetList::Clear()
{
    m_Points.clear();
    m_pBacksight = nullptr;
}

structMultiSetListRec* CMultiSetList::SetBacksightId(const CString& id)
{
    Clear();
    m_pBacksight = AddPoint(id.IsEmpty() ? UnnamedBacksight() : id);
    m_pBacksight->m_Kind = L"BS";
    m_pBacksight->m_Done = 1;
    return m_pBacksight;
}

int CMultiSetList::AddObservation(const CString& id, const Shot& observation)
{
    structMultiSetListRec* point = Find(id.IsEmpty() ? UnnamedBacksight() : id);
    if (!point)
        return 0;
    MultiSetAddReading(*point, observation);
    return 1;
}
