/*
 * Turns LandXML attribute lists into parcels, parcel groups and plan features, and writes parcels,
 * groups and the project's figures back as XML text. For a parcel, OnStartElement passes the
 * attributes through set, which checks and normalises them, the setters take over the child
 * objects, and OnEndElement then places the name label, for which the centre must already be
 * attached. Flags kept beside the values decide which attributes toXml writes.
 */
#include "ParcelsVL.h"

#include "AlignmentBase.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "ModelBase.h"
#include "ModelServices.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "VLBaseApp.h"

#include <cwchar>

namespace {

// The position in the table is the numeric value that parseString returns and toString takes, so
// reordering the names changes what a number means.
const char* const kParcelStates[] = {"affected", "created", "encroached", "extinguished",
                                     "referenced", "proposed", "existing"};
const char* const kParcelClasses[] = {"accessory building", "accretion", "allotment", "building", "covenant",
                                      "cross parcel easement", "cross parcel easement centerline", "easement",
                                      "easement centerline", "erosion", "hydrography", "lease", "legalisation",
                                      "other", "railway", "reclamation", "reserve", "road", "strata"};
constexpr int kStateCount = static_cast<int>(std::size(kParcelStates));
constexpr int kClassCount = static_cast<int>(std::size(kParcelClasses));

// Runs parallel to ParcelVL::Attr: reading and writing both use the index as the attribute. A name
// out of step would file values under the wrong attribute, and a missing one would leave a null
// pointer at the end without a compile error.
const char* const kParcelAttrNames[ParcelVL::ATTR_COUNT] = {
    "name",  "oID",          "area",         "desc",        "dirClosure", "distClosure", "owner",
    "parcelType", "setbackFront", "setbackRear", "setbackSide", "state",      "taxId",       "class"};

// oID and taxId are not among these, so they stay plain text and an id such as 007 keeps its
// zeros.
bool IsNumberAttr(int a)
{
    return a == ParcelVL::AREA || a == ParcelVL::DIR_CLOSURE || a == ParcelVL::DIST_CLOSURE ||
           a == ParcelVL::SETBACK_FRONT || a == ParcelVL::SETBACK_REAR || a == ParcelVL::SETBACK_SIDE;
}

// name, desc and state of a group element.
void ReadGroupAttributes(const char** attributes, CString& name, bool& hasName, CString& desc, bool& hasDesc,
                         int& state, bool& hasState)
{
    CString value;
    if (Object::xmlGetAttr(attributes, "name", &value)) {
        name = value;
        hasName = true;
    }
    if (Object::xmlGetAttr(attributes, "desc", &value)) {
        desc = value;
        hasDesc = true;
    }
    // Group states come from EnumStateType, not from the parcel state table. An unknown word
    // leaves both the state and its flag alone, so it is not taken for state 0.
    if (Object::xmlGetAttr(attributes, "state", &value)) {
        const int s = EnumStateType::parseString(value);
        if (s >= 0) {
            state = s;
            hasState = true;
        }
    }
}

} // namespace

int EnumParcelStateType::parseString(const CString& text) { return vl::xml::ParseEnumName(text, kParcelStates, kStateCount); }
const char* EnumParcelStateType::toString(int value)
{
    return value >= 0 && value < kStateCount ? kParcelStates[value] : nullptr;
}
int EnumParcelClass::parseString(const CString& text) { return vl::xml::ParseEnumName(text, kParcelClasses, kClassCount); }
const char* EnumParcelClass::toString(int value)
{
    return value >= 0 && value < kClassCount ? kParcelClasses[value] : nullptr;
}

// ---- ParcelVL ---------------------------------------------------------------------

ParcelVL::ParcelVL(Object* parent) : Object(parent) {}

ParcelVL::~ParcelVL()
{
    delete m_pCenter;
    delete m_pCoordGeom;
    delete m_pSecond;
}

bool ParcelVL::set(Attr a, const CString& value)
{
    // All checks work on a copy; m_Attr and m_Has change only after the value has passed, which is
    // what keeps the old value on failure.
    CString v = value;
    if (IsNumberAttr(a)) {
        double d = 0.0;
        if (!DoubleObject::Parse(v, &d))
            return false;
        // Storing the formatted number rather than the given text makes 1.50 and 1.5 end up as the
        // same string.
        v = CString(DoubleObject::Format(d).c_str());
    } else if (a == STATE) {
        const int s = EnumParcelStateType::parseString(v);
        if (s < 0)
            return false;
        // Stores the table's own spelling, so the written file carries exactly a name from the
        // list.
        v = CString(EnumParcelStateType::toString(s));
    } else if (a == CLASS) {
        const int c = EnumParcelClass::parseString(v);
        if (c < 0)
            return false;
        v = CString(EnumParcelClass::toString(c));
    }
    m_Attr[a] = v;
    m_Has[a] = true;
    return true;
}

// The result of set is ignored on purpose of reading on: a malformed value is dropped, its flag
// stays unset on a new parcel, and the other attributes are still read.
void ParcelVL::OnStartElement(const char** attributes)
{
    CString value;
    for (int a = 0; a < ATTR_COUNT; ++a)
        if (xmlGetAttr(attributes, kParcelAttrNames[a], &value))
            set(static_cast<Attr>(a), value);
}

void ParcelVL::SetCenter(CgPoint* center)
{
    // Setting the same object again must return here; otherwise it would be deleted and the member
    // left pointing at freed memory. The two setters below need the same check.
    if (center == m_pCenter)
        return;
    delete m_pCenter;
    m_pCenter = center;
}

void ParcelVL::SetCoordGeom(CoordGeomVL* geometry)
{
    if (geometry == m_pCoordGeom)
        return;
    delete m_pCoordGeom;
    m_pCoordGeom = geometry;
}

void ParcelVL::SetSecondChild(Object* child)
{
    if (child == m_pSecond)
        return;
    delete m_pSecond;
    m_pSecond = child;
}

void ParcelVL::OnEndElement()
{
    if (loadCache())
        setCache();
    // A label needs an existing segment and both horizontal coordinates; a missing elevation does
    // not prevent it.
    if (GetSegmentKey() != 0 && m_pCenter && m_pCenter->getEasting() != CgPoint::kUnset &&
        m_pCenter->getNorthing() != CgPoint::kUnset) {
        HPoint origin{};
        // Scene coordinates are relative to the model's origin: easting 500100 with origin 500000
        // is inserted at 100. Without an application or scene the origin stays zero and the full
        // coordinates are used.
        if (CVLBaseApp* app = GetVLBaseApp())
            if (NDCModel* scene = app->GetNDCModel())
                origin = scene->GetOrigin();
        // An unset elevation counts as height 0 before the origin is subtracted, so the sentinel
        // never becomes a position.
        const double z = m_pCenter->getElevation() == CgPoint::kUnset ? 0.0 : m_pCenter->getElevation();
        if (rh::OpenSegmentByKey(GetSegmentKey())) {
            m_Label = rh::InsertText(m_pCenter->getEasting() - origin.x, m_pCenter->getNorthing() - origin.y,
                                     z - origin.z, m_Attr[NAME].GetString());
            rh::CloseSegment();
        }
    }
    // The bit is set whether or not a label was inserted.
    OrState(STATE_DRAWN);
}

void ParcelVL::getHUDInfo(CString& text)
{
    text = CLoadStr(IDS_HUD);
    text += m_Attr[NAME];
    text += L"  ";
    text += m_Attr[DESC];
    text += L"\n";
}

void ParcelVL::toXml(FStream& s)
{
    s.write("<Parcel");
    // Goes by the flag and not by the text, so an attribute that was set to an empty string is
    // still written, while one cleared by reset is left out.
    for (int a = 0; a < ATTR_COUNT; ++a)
        if (m_Has[a])
            WriteAttr(s, kParcelAttrNames[a], m_Attr[a]);
    s.write(">");
    // The reader gives every parcel a centre; one that got neither
    // coordinates nor a name from the file is not written.
    if (m_pCenter && (m_pCenter->getEasting() != CgPoint::kUnset || !m_pCenter->getName().IsEmpty()))
        m_pCenter->toXmlAs(s, "Center");
    if (m_pCoordGeom)
        m_pCoordGeom->toXml(s);
    if (m_pSecond)
        m_pSecond->toXml(s);
    s.write("</Parcel>");
}

// ---- ParcelsVL --------------------------------------------------------------------

ParcelsVL::ParcelsVL(Object* parent) : Object(parent), m_pParcels(new ParcelCollectionVL(this)) {}

ParcelsVL::~ParcelsVL() { delete m_pParcels; }

void ParcelsVL::OnStartElement(const char** attributes)
{
    ReadGroupAttributes(attributes, m_Name, m_HasName, m_Desc, m_HasDesc, m_State, m_HasState);
}

void ParcelsVL::OnEndElement()
{
    if (loadCache())
        setCache();
    // Unlike a parcel, a group gets the drawn bit only if it is already marked as shown.
    if (HasState(STATE_SHOWN) && !HasState(STATE_DRAWN))
        OrState(STATE_DRAWN);
}

void ParcelsVL::toXml(FStream& s)
{
    s.write("<Parcels");
    if (m_HasDesc)
        WriteAttr(s, "desc", m_Desc);
    if (m_HasName)
        WriteAttr(s, "name", m_Name);
    // Without the flag the default state 0 would appear in the file as if it had been given.
    if (m_HasState)
        WriteAttr(s, "state", CString(EnumStateType::toString(m_State)));
    s.write(">");
    m_pParcels->toXml(s);
    s.write("</Parcels>");
}

// ---- Plan features ----------------------------------------------------------------

PlanFeatureVL::PlanFeatureVL(Object* parent) : Object(parent), m_pCoordGeoms(new CoordGeomCollectionVL(this)) {}

PlanFeatureVL::~PlanFeatureVL() { delete m_pCoordGeoms; }

void PlanFeatureVL::OnStartElement(const char** attributes)
{
    CString value;
    if (xmlGetAttr(attributes, "name", &value))
        m_Name = value;
    if (xmlGetAttr(attributes, "desc", &value))
        m_Desc = value;
}

// The map holds plain pointers; the features are deleted together with their group.
PlanFeaturesVL::~PlanFeaturesVL() { m_Features.DeleteAll(); }

void PlanFeaturesVL::OnStartElement(const char** attributes)
{
    CString value;
    if (xmlGetAttr(attributes, "name", &value))
        m_Name = value;
    if (xmlGetAttr(attributes, "desc", &value))
        m_Desc = value;
}

// ---- The figures ------------------------------------------------------------------

FiguresCollectionVL::~FiguresCollectionVL() { m_Map.DeleteAll(); }

void FiguresCollectionVL::toXml(FStream& s)
{
    CString pointSet;
    // With an owner that is not a LandXML document, or one without project points, the name stays
    // empty; the attribute and the enclosing elements are written all the same.
    if (auto* doc = dynamic_cast<LXDocVL*>(GetOwner()))
        if (CgPointsVL* points = doc->GetProjectPoints())
            pointSet = points->GetName();
    s.write("<Surfaces><Surface");
    WriteAttr(s, "name", pointSet);
    WriteAttr(s, "desc", CString(CLoadStr(IDS_FIGURES_DESC)));
    s.write("><SourceData>");
    // Each figure of the project as a chain of its point names, oldest
    // first.
    ModelServices::Get().WriteFiguresXml(s);
    s.write("</SourceData></Surface></Surfaces>");
}
