/*
 * Keeps a survey point's texts, name and position, measures between points and reads and writes
 * the point as XML. Descriptions and codes come from Share as counted copies out of one
 * process-wide pool and go back through Unshare, so equal texts have equal pointers, and setDesc
 * and SetCodeText compare pointers on that ground. m_CodeIs says where the code is found and has
 * to change together with the side record's code pointer. setName works with HoldKeyName and
 * ReleaseKeyName so that a map can still look up a renamed point under its old key. The geometry
 * methods test for kUnset before they calculate, as it is an ordinary number that arithmetic would
 * accept.
 */
#include "CgPoint.h"

#include "Encoding.h"

#include "FStream.h"
#include "ModelBase.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Elevation is left out on purpose: a point without a height still has a usable plan position.
bool HasPlan(double e, double n) { return e != CgPoint::kUnset && n != CgPoint::kUnset; }

// "yyyy-MM-ddTHH:mm:ss" of digits as one number, fields of 14 and 7 bits
// under a marker bit; 0 for text of any other form (kept as text).
constexpr std::uint64_t kStampMark = std::uint64_t(1) << 63;

// The text is accepted by form only, not as a calendar date: a month of 99 still fits its 7 bits
// and comes back unchanged from UnpackStamp.
std::uint64_t PackStamp(const wchar_t* text)
{
    static constexpr char kForm[] = "dddd-dd-ddTdd:dd:dd";
    // A text shorter than 19 characters ends the loop at its terminating zero, which matches
    // neither a digit nor a separator, so nothing past its end is read.
    for (int i = 0; i < 19; ++i) {
        const wchar_t c = text[i];
        if (kForm[i] == 'd' ? (c < L'0' || c > L'9') : c != static_cast<wchar_t>(kForm[i]))
            return 0;
    }
    if (text[19] != 0)
        return 0;
    auto two = [&](int at) { return static_cast<std::uint64_t>((text[at] - L'0') * 10 + (text[at + 1] - L'0')); };
    const std::uint64_t year = two(0) * 100 + two(2);
    // The marker bit keeps a packed stamp of all zero digits different from 0, which means "not
    // packed". The seconds take bits 0 to 6, the minutes 7 to 13, and so on up to the year at bit
    // 35.
    return kStampMark | year << 35 | two(5) << 28 | two(8) << 21 | two(11) << 14 | two(14) << 7 | two(17);
}

CString UnpackStamp(std::uint64_t v)
{
    char text[24];
    // The mask on the year also removes the marker bit, which the shift has moved down to bit 28.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned(v >> 35 & 0x3fff),
                  unsigned(v >> 28 & 0x7f), unsigned(v >> 21 & 0x7f), unsigned(v >> 14 & 0x7f), unsigned(v >> 7 & 0x7f),
                  unsigned(v & 0x7f));
    return CString(text);
}

} // namespace

// A text shared by the points that hold it. The pool keeps one copy of
// each distinct text while any point holds it; points on any thread take
// and give back copies under the pool's lock. The pool itself is never
// destroyed, so that points destroyed at exit still find it.
struct CgPoint::SharedText {
    CString text;
    // Read and changed only under the pool's lock. The text does not change once made, so a point
    // that holds it reads it without the lock.
    std::size_t holders = 0;
};

struct CgPoint::TextPool {
    std::mutex lock;
    // Each key is a view into the text of its own entry, so an entry must leave the map before its
    // text is deleted.
    std::unordered_map<std::wstring_view, SharedText*> texts;
};

CgPoint::TextPool& CgPoint::Pool()
{
    static TextPool* pool = new TextPool;
    return *pool;
}

// Empty text gives null, so a null pointer stands for "no text" throughout and the pool has no
// entry for it. The caller owes one Unshare for each non-null result.
const CgPoint::SharedText* CgPoint::Share(const wchar_t* text)
{
    if (!text || *text == 0)
        return nullptr;
    const std::wstring_view key(text);
    TextPool& pool = Pool();
    std::lock_guard<std::mutex> hold(pool.lock);
    const auto at = pool.texts.find(key);
    SharedText* shared = at != pool.texts.end() ? at->second : nullptr;
    if (!shared) {
        // The unique_ptr owns the new copy until the map has its entry; if emplace throws, the
        // copy is freed and the pool is unchanged.
        auto made = std::make_unique<SharedText>(SharedText{CString(key), 0});
        // Keyed by the pooled copy, which lives as long as its entry.
        pool.texts.emplace(std::wstring_view(made->text.GetString(), key.size()), made.get());
        shared = made.release();
    }
    ++shared->holders;
    return shared;
}

void CgPoint::Unshare(const SharedText* text)
{
    if (!text)
        return;
    TextPool& pool = Pool();
    std::lock_guard<std::mutex> hold(pool.lock);
    auto* shared = const_cast<SharedText*>(text);
    if (--shared->holders != 0)
        return;
    pool.texts.erase(std::wstring_view(shared->text.GetString(), static_cast<std::size_t>(shared->text.GetLength())));
    delete shared;
}

// A code that is the description has no holding of its own, so giving back the description and the
// side record's code covers both cases.
CgPoint::~CgPoint()
{
    Unshare(m_pDesc);
    if (m_pExtra)
        Unshare(m_pExtra->code);
}

namespace {
// The getters return references, so the empty text has to outlive the call.
const CString& NoText()
{
    static const CString empty;
    return empty;
}
} // namespace

CString CgPoint::getDesc() const { return getDescRef(); }

CString CgPoint::getCode() const { return getCodeRef(); }

const CString& CgPoint::getDescRef() const { return m_pDesc ? m_pDesc->text : NoText(); }

const CString& CgPoint::getCodeRef() const
{
    switch (m_CodeIs) {
    case CODE_IS_DESC:
        // CODE_IS_DESC is set only while m_pDesc is not null, which is why there is no test here.
        return m_pDesc->text;
    case CODE_OWN:
        return m_pExtra->code->text;
    default:
        return NoText();
    }
}

void CgPoint::SetCodeText(const SharedText* code)
{
    if (m_pExtra) {
        Unshare(m_pExtra->code);
        m_pExtra->code = nullptr;
    }
    if (!code)
        m_CodeIs = CODE_NONE;
    else if (code == m_pDesc) {
        // The description's own holding already keeps the text alive; the second one would never
        // be given back.
        Unshare(code);
        m_CodeIs = CODE_IS_DESC;
    } else {
        try {
            TakeExtra().code = code;
        } catch (...) {
            // Making the side record can fail. The holding was handed to this method, so it is
            // given back before the exception goes on.
            Unshare(code);
            m_CodeIs = CODE_NONE;
            throw;
        }
        m_CodeIs = CODE_OWN;
    }
}

namespace {
constexpr unsigned kKeyHoldsTop = 63;
} // namespace

// While a map holds the point, the first rename saves the old name as the key and later renames
// leave it alone. Held as "P1" and renamed "P2", then "P3", the point keeps the key "P1"; renamed
// back to "P1", it drops the saved copy.
void CgPoint::setName(LPCTSTR name)
{
    const wchar_t* text = name ? name : _T("");
    if (m_KeyHolds != 0) {
        if (!(m_pExtra && m_pExtra->hasKeyName)) {
            if (m_Name != text) {
                Extra& e = TakeExtra();
                e.keyName = std::move(m_Name);
                e.hasKeyName = true;
            }
        } else if (m_pExtra->keyName == text) {
            // Named again as the maps hold it.
            m_pExtra->hasKeyName = false;
            m_pExtra->keyName = CString();
        }
    }
    m_Name = text;
}

void CgPoint::HoldKeyName()
{
    // The count has six bits. Stopping at 63 prevents a wrap to 0, which would look like "held by
    // no map" and lose the key name.
    if (m_KeyHolds < kKeyHoldsTop)
        ++m_KeyHolds;
}

void CgPoint::ReleaseKeyName()
{
    if (m_KeyHolds == 0 || m_KeyHolds == kKeyHoldsTop)
        return;   // past the top the count is no longer known: the key name stays
    if (--m_KeyHolds == 0 && m_pExtra && m_pExtra->hasKeyName) {
        m_pExtra->hasKeyName = false;
        m_pExtra->keyName = CString();
    }
}

CgPoint::Extra& CgPoint::TakeExtra()
{
    if (!m_pExtra)
        m_pExtra = std::make_unique<Extra>();
    return *m_pExtra;
}

void CgPoint::setDesc(LPCTSTR desc)
{
    // The new text is taken before the old one is given back, so passing the point's present
    // description is harmless.
    const SharedText* text = Share(desc);
    const SharedText* old = m_pDesc;
    m_pDesc = text;
    // With "TREE" as both description and code, setting the description to "OAK" moves "TREE" to
    // the side record as the code.
    if (m_CodeIs == CODE_IS_DESC && old != text) {
        // The code stays what it was: the point's holding of the old
        // description passes to it.
        m_CodeIs = CODE_NONE;
        SetCodeText(old);
        return;
    }
    // Equal texts share one copy: a code equal to the new description
    // becomes it.
    if (m_CodeIs == CODE_OWN && m_pExtra->code == text) {
        Unshare(m_pExtra->code);
        m_pExtra->code = nullptr;
        m_CodeIs = CODE_IS_DESC;
    }
    Unshare(old);
}

void CgPoint::setCode(LPCTSTR code)
{
    // The description's own text (a code made the description, as loading
    // does for every point without a code) needs no look-up in the pool.
    if (m_pDesc && code == m_pDesc->text.GetString()) {
        SetCodeText(nullptr);
        m_CodeIs = CODE_IS_DESC;
        return;
    }
    SetCodeText(Share(code));
}

void CgPoint::setNote(LPCTSTR note)
{
    // An empty note makes no side record, but where one exists it is still stored, to clear the
    // earlier note.
    if ((note && *note) || m_pExtra)
        TakeExtra().note = note ? note : _T("");
}

void CgPoint::setEventID(LPCTSTR id)
{
    if ((id && *id) || m_pExtra)
        TakeExtra().eventId = id ? id : _T("");
}

CString CgPoint::getTimeStamp() const
{
    if (m_Stamp != 0)
        return UnpackStamp(m_Stamp);
    return m_pExtra ? m_pExtra->stamp : CString();
}

void CgPoint::setTimeStamp(LPCTSTR stamp)
{
    const wchar_t* text = stamp ? stamp : _T("");
    m_Stamp = PackStamp(text);
    // "2024-05-01" lacks the time part, so it goes to the side record as text. A packed or empty
    // stamp clears that text instead, or getTimeStamp could return an outdated one.
    if (m_Stamp == 0 && *text != 0)
        TakeExtra().stamp = text;
    else if (m_pExtra)
        m_pExtra->stamp.Empty();
}

void CgPoint::SetGeodetic(double lat, double lon, double hgt, double latSd, double lonSd, double hgtSd)
{
    Extra& e = TakeExtra();
    e.hasGeodetic = 1;
    e.lat = lat;
    e.lon = lon;
    e.hgt = hgt;
    e.latSd = latSd;
    e.lonSd = lonSd;
    e.hgtSd = hgtSd;
}

CgPoint::CgPoint(LPCTSTR name, double easting, double northing, double elevation, LPCTSTR desc)
    : m_Name(name ? name : _T("")), m_pDesc(Share(desc)), m_x(easting), m_y(northing), m_z(elevation)
{
}

void CgPoint::Init(const Pnt& value, int /*flag*/)
{
    setName(value.GetIdTxt());
    setDesc(value.GetDesc());
    // The code is set explicitly because setDesc alone would preserve the point's earlier code.
    // Both calls find the same pooled text, so it is held once.
    setCode(value.GetDesc());
    setNote(value.GetNote());
    m_x = value.x;
    m_y = value.y;
    m_z = value.z;
}

void CgPoint::getPnt(Pnt& out)
{
    out.m_pPoint = this;
    out.m_Stored = 1;
    out.SetIdTxt(m_Name);
    out.SetDesc(getDesc());
    out.SetNote(getNote());
    out.x = m_x;
    out.y = m_y;
    out.z = m_z;
}

// The feature code is not copied to the value; Init from such a value makes the description the
// code.
Pnt CgPoint::getPnt()
{
    Pnt p;
    getPnt(p);
    return p;
}

double CgPoint::Direction(const CgPoint& other) const
{
    if (!HasPlan(m_x, m_y) || !HasPlan(other.m_x, other.m_y))
        return kUnset;
    const double de = other.m_x - m_x;
    const double dn = other.m_y - m_y;
    if (de == 0.0 && dn == 0.0)
        return 0.0;
    // East comes first in atan2, which makes north 0 and turns the angle clockwise. A point due
    // west gives -90, which becomes 270 below.
    double az = std::atan2(de, dn) * 180.0 / kPi;
    if (az < 0.0)
        az += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which lies outside the promised
    // range.
    if (az >= 360.0)
        az -= 360.0;
    return az;
}

double CgPoint::Direction(const CgPoint* other) const
{
    return other ? Direction(*other) : kUnset;
}

double CgPoint::Distance(const CgPoint& other, int mode) const
{
    if (!HasPlan(m_x, m_y) || !HasPlan(other.m_x, other.m_y))
        return kUnset;
    const double de = other.m_x - m_x;
    const double dn = other.m_y - m_y;
    // Offsets of 3, 4 and 12 give 13 here. If either elevation is missing, the result is the plan
    // distance, 5, with no sign to the caller.
    if (mode == 1 && m_z != kUnset && other.m_z != kUnset) {
        const double dz = other.m_z - m_z;
        return std::sqrt(de * de + dn * dn + dz * dz);
    }
    return std::hypot(de, dn);
}

double CgPoint::Distance(const CgPoint* other, int mode) const
{
    return other ? Distance(*other, mode) : kUnset;
}

void CgPoint::CalcTraverse(CgPoint& out, double distance, double azimuth, double zenith) const
{
    if (!HasPlan(m_x, m_y))
        return;
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    // The zenith angle is measured from straight up: a slope distance of 100 at 60 degrees gives
    // about 86.6 in plan and a rise of 50.
    const double horizontal = distance * std::sin(zenith * kRad);
    out.m_x = m_x + horizontal * std::sin(azimuth * kRad);
    out.m_y = m_y + horizontal * std::cos(azimuth * kRad);
    out.m_z = m_z == kUnset ? kUnset : m_z + distance * std::cos(zenith * kRad);
}

void CgPoint::CalcTraverse(CgPoint& out, double distance, double azimuth) const
{
    CalcTraverse(out, distance, azimuth, 90.0);
    // The cosine of 90 degrees is not exactly 0 in floating point, so the elevation is copied over
    // the calculated one. The test is repeated to leave out untouched when this point has no plan
    // position.
    if (HasPlan(m_x, m_y))
        out.m_z = m_z;
}

void CgPoint::DrawCoord()
{
    // The cast gives null for a point without an owner and for an owner of another class.
    if (auto* set = dynamic_cast<CgPoints*>(GetOwner()))
        set->DrawPoint(this);
}

void CgPoint::toXml(FStream& s)
{
    toXmlAs(s, "CgPoint");
}

void CgPoint::ReadAttributes(const char** attributes)
{
    // One walk over the attributes (a file holds a million points); of two
    // spellings of a name (case aside) the first counts, as xmlGetAttr
    // reads them.
    static constexpr const char* kNames[] = {"name", "desc", "code", "timeStamp"};
    const char* values[4] = {};
    // Names and values alternate in the array, and a null ends it. An attribute that is absent
    // leaves its field as it was.
    for (int i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2)
        for (int k = 0; k < 4; ++k)
            if (!values[k] && vl::str::EqualNoCaseAscii(attributes[i], kNames[k])) {
                values[k] = attributes[i + 1];
                break;
            }
    const auto text = [](const char* utf8) { return CString(vl::enc::FromUtf8(utf8)); };
    if (values[0])
        setName(text(values[0]));
    if (values[1])
        setDesc(text(values[1]));
    if (values[2])
        setCode(text(values[2]));
    if (values[3])
        setTimeStamp(text(values[3]));
}

bool CgPoint::ReadText(const char* text)
{
    double v[3] = {0.0, 0.0, 0.0};
    const int n = vl::xml::ReadDoubles(text, v, 3);
    if (n < 2)
        return false;
    // The text has northing first: "5000.5 1200.25" sets m_y to 5000.5 and m_x to 1200.25.
    m_y = v[0];
    m_x = v[1];
    m_z = n >= 3 ? v[2] : kUnset;
    return true;
}

void CgPoint::toXmlAs(FStream& s, const char* element)
{
    auto attribute = [&](const char* name, const CString& value) {
        if (value.IsEmpty())
            return;
        s.write(" ");
        s.write(name);
        s.write("=\"");
        StringObject::streamOut(s, value);
        s.write("\"");
    };
    s.write("<");
    s.write(element);
    attribute("name", m_Name);
    attribute("desc", getDesc());
    attribute("code", getCode());
    attribute("timeStamp", getTimeStamp());
    s.write(">");
    // Without a plan position the element is written with no numbers at all, even if an elevation
    // is known, since ReadText would take a lone number for a failed read.
    if (HasPlan(m_x, m_y)) {
        DoubleObject::streamOut(s, m_y);
        s.write(" ");
        DoubleObject::streamOut(s, m_x);
        if (m_z != kUnset) {
            s.write(" ");
            DoubleObject::streamOut(s, m_z);
        }
    }
    s.write("</");
    s.write(element);
    s.write(">");
}
