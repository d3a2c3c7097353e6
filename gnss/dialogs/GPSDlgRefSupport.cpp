/*
 * Converts and formats base station values and carries out the closing steps of a reference setup,
 * keeping no state of its own. Without a survey utility the length conversions return their
 * argument unchanged and the angle formats return an empty text. CGPSDlgRefKnown calls
 * StoreBasePoint, WriteBaseRecords and HandOverToLink in that order, so the records can carry the
 * stored point's id and are written before the link editor runs.
 */
#include "GPSDlgRefSupport.h"

#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSProfilePages.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

namespace gnss_ref {

namespace {
enum : int { kMetre = 1, kProjectUnit = 0, kLatitudeForm = 9, kLongitudeForm = 10, kSecondsDecimals = 5 };
} // namespace

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

double MetresToProject(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(metres, kMetre, kProjectUnit) : metres;
}

double ProjectToMetres(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(value, kProjectUnit, kMetre) : value;
}

CString FormatLatitude(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, 0, 0, kLatitudeForm, kSecondsDecimals) : CString();
}

CString FormatLongitude(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, 0, 0, kLongitudeForm, kSecondsDecimals) : CString();
}

CString FormatMetres(double metres)
{
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.3f", metres);
        return text;
    }
    DistanceFormat format;
    format.from = kMetre;
    format.to = kProjectUnit;
    return util->FormatDistance(metres, format);
}

int StoreBasePoint(CWnd* parent, Pnt& point, LPCTSTR description, double latitude, double longitude,
                   double heightMetres, int* found)
{
    if (found)
        *found = 0;
    point.SetDesc(description);
    CDlgEditPnts dialog(parent);
    if (dialog.StorePoint(&point, CDlgEditPnts::FLAG_MEASURED, nullptr, nullptr, description) != 1)
        return 0;
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    // The geodetic position goes to the project's own point, not to the caller's object, so that
    // point has to be looked up after storing.
    if (CgPoint* stored = store ? store->FindPoint(point.GetIdTxt()) : nullptr) {
        stored->SetGeodetic(latitude, longitude, heightMetres, 0.0, 0.0, 0.0);
        if (found)
            *found = 1;
    }
    return 1;
}

void WriteBaseRecords(G2* manager, Pnt* point, double latitude, double longitude, double heightMetres)
{
    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    // Without a raw file the setup goes on and simply leaves no record.
    if (!raw)
        return;
    CGPSConfig* config = manager ? manager->GetConfig() : nullptr;
    // Without a configuration both antenna heights are written as 0.
    const double phaseCentre = config ? MetresToProject(config->GetAntennaHeight(1)) : 0.0;
    const double entered = config ? MetresToProject(config->GetAntennaHeight(0)) : 0.0;
    // The height is converted here, but the point must already be in project units;
    // CGPSDlgRefKnown::OnOK converts it beforehand.
    raw->WriteBaseSetup(point, phaseCentre, entered, latitude, longitude, MetresToProject(heightMetres));
}

void HandOverToLink(G2* manager, CWnd* parent)
{
    if (!manager)
        return;
    // The flag is set before the editor opens, since the base can be started from there. Without a
    // driver the editor still opens.
    if (G2Base* driver = manager->GetDriver())
        driver->SetReferencePositionSet(1);
    CGPSProfilePages(*manager->GetConfig()).EditCorrectionLink(1, parent);
}

} // namespace gnss_ref
