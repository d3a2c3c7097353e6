// The editable numbers of a coordinate system's three definitions as
// parameter lists (field id, label, value, value kind), the projections and
// datum transformation types offered for user systems, the setters that
// write edited lists back into the held records, and the definition check.
#include "GeoCoordSys.h"

#include "GeoFrame.h"
#include "LoadStr.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using geoframe::GetDouble;
using geoframe::GetShort;
using geoframe::SetDouble;

// Value kinds (how the details dialog shows and reads a value).
enum : int { kLength = 1, kScale = 2, kWhole = 5, kFlattening = 6, kSeconds = 7, kLat = 8, kLon = 9, kAngle = 10 };

// One parameter as shown to the user: its field id, the string-table id of its label and one of
// the value kinds above. Where the value lies in a record is kept apart, in ProjectionOffset and
// kDatumFields, because for projections it depends on the code.
struct Param {
    int id;
    UINT label;
    int kind;
};

// An id that a list uses needs an entry here: without one Append still adds the parameter, but
// with an empty label and kind 0. The ids are shared by the projection, datum and ellipsoid lists,
// so each must be unique.
const Param kParams[] = {
    {20, 15412, kLon},   {21, 15413, kLat},   {22, 15428, kScale},  {23, 15410, kLat},  {24, 15411, kLat},
    {25, 15485, kAngle}, {26, 15429, kLat},   {27, 15430, kLon},    {28, 15431, kLat},  {29, 15414, kLength},
    {30, 15415, kLength}, {39, 15483, kWhole}, {54, 16513, kWhole}, {106, 15440, kLength}, {107, 15441, kLength},
    {108, 15442, kLength}, {109, 15443, kSeconds}, {110, 15444, kSeconds}, {111, 15445, kSeconds},
    {112, 16725, kScale}, {115, 15537, kLength}, {116, 15538, kLength}, {117, 15539, kLength},
    {204, 15446, kLength}, {205, 15447, kLength}, {206, 15448, kFlattening},
};

const Param* FindParam(int id)
{
    for (const Param& p : kParams)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The field ids of one projection code, in the order in which they are appended for display. An id
// added to a list also needs a case in ProjectionOffset, because GetProjectionParameters uses the
// offset without testing it for -1.
struct ProjectionList {
    int code;
    std::initializer_list<int> ids;
};

// Code 5 shares the list and the fields of code 1285, so that what it lists
// is what it saves.
const ProjectionList kProjectionLists[] = {
    {3, {20, 21, 22, 29, 30}},          {4, {23, 24, 20, 21, 29, 30}},    {5, {20, 21, 25, 22, 29, 30}},
    {6, {20, 23, 21, 29, 30}},          {7, {25, 20, 21, 29, 30}},        {11, {25, 20, 21, 29, 30}},
    {13, {20, 21, 29, 30}},             {17, {20, 29, 30}},               {20, {20, 21, 23}},
    {22, {20, 21, 29, 30}},             {23, {20, 29, 30}},               {24, {20, 21, 29, 30}},
    {33, {20, 21, 29, 30, 22}},         {34, {20, 21, 29, 30, 22}},       {36, {20, 21, 29, 30, 22}},
    {37, {23, 24, 20, 21, 29, 30}},     {44, {39, 54}},                   {47, {26, 27, 28, 20, 21, 22, 29, 30}},
    {49, {20, 22, 29, 30}},             {1285, {20, 21, 25, 22, 29, 30}},
};

const ProjectionList* FindProjection(int code)
{
    for (const ProjectionList& p : kProjectionLists)
        if (p.code == code)
            return &p;
    return nullptr;
}

// Parameter numbers start at 1 and each takes one 8-byte double, so Parameter(1) is the base
// offset and Parameter(3) lies 16 bytes after it.
int Parameter(int n)
{
    return geoframe::CS_PARAMETER1 + 8 * (n - 1);
}

// The system-record field that a projection code uses for a field id; -1
// when the code does not take the id.
int ProjectionOffset(int code, int id)
{
    using namespace geoframe;
    // Ids 31 to 38 are answered before the projection list is looked at, so they have an offset
    // for every code. No list contains them; they reach a record only when a caller passes them to
    // SetProjectionParameters. The "+ 8" picks the second double of a pair.
    switch (id) {
    case 31: return CS_RANGE_MAX + 8;
    case 32: return CS_RANGE_MAX;
    case 33: return CS_RANGE_MIN + 8;
    case 34: return CS_RANGE_MIN;
    case 35: return CS_XY_MAX;
    case 36: return CS_XY_MAX + 8;
    case 37: return CS_XY_MIN;
    case 38: return CS_XY_MIN + 8;
    default: break;
    }
    const ProjectionList* list = FindProjection(code);
    if (!list)
        return -1;
    bool listed = false;
    for (int i : list->ids)
        listed = listed || i == id;
    // Refusing an unlisted id keeps it from overwriting a slot that means something else for this
    // code. Example: id 23 with code 3 gives -1, whereas the switch below would have named
    // Parameter(1), which holds id 20 for that code.
    if (!listed)
        return -1;
    // These two codes keep longitude, latitude and azimuth together in Parameters 1, 2 and 3,
    // where codes 7 and 11 use the origin fields for ids 20 and 21 and Parameter(1) for the
    // azimuth.
    const bool centralPoint = code == 1285 || code == 5;
    switch (id) {
    case 20:
        return code == 3 || code == 6 || code == 22 || code == 49 || centralPoint ? Parameter(1) : CS_ORIGIN_LONGITUDE;
    case 21: return centralPoint ? Parameter(2) : CS_ORIGIN_LATITUDE;
    case 22: return CS_SCALE_REDUCTION;
    // Code 6 already stores id 20 in Parameter(1), so its parallel moves to Parameter(2). For code
    // 4 the longitude is in the origin field, which leaves Parameters 1 and 2 to the two
    // parallels.
    case 23: return code == 6 ? Parameter(2) : Parameter(1);
    case 24: return Parameter(2);
    case 25: return centralPoint ? Parameter(3) : Parameter(1);
    case 26: return Parameter(1);
    case 27: return Parameter(2);
    case 28: return Parameter(3);
    case 29: return CS_FALSE_EASTING;
    case 30: return CS_FALSE_NORTHING;
    case 39: return Parameter(1);
    case 54: return Parameter(2);
    default: return -1;
    }
}

struct DatumField {
    int id;
    int offset;
};
// The offsets serve reading and writing alike. SetDatumParameters also walks the whole table to
// zero the fields for type 0, so a field added here is cleared then too.
const DatumField kDatumFields[] = {
    {106, geoframe::DT_DELTA_X}, {107, geoframe::DT_DELTA_Y}, {108, geoframe::DT_DELTA_Z},
    {109, geoframe::DT_ROT_X},   {110, geoframe::DT_ROT_Y},   {111, geoframe::DT_ROT_Z},
    {112, geoframe::DT_SCALE},   {115, geoframe::DT_POINT_X}, {116, geoframe::DT_POINT_Y},
    {117, geoframe::DT_POINT_Z},
};

int DatumOffset(int id)
{
    for (const DatumField& f : kDatumFields)
        if (f.id == id)
            return f.offset;
    return -1;
}

// The ids a datum transformation type lists, in order; false for a type
// without a list (types 0, 19 and 24 have an empty one).
bool DatumList(int type, std::initializer_list<int>* ids)
{
    // An initializer_list only refers to its elements, and assigning one to *ids doesn't copy
    // them. Being static, these lists keep their elements alive after the function returns.
    static const std::initializer_list<int> none = {};
    static const std::initializer_list<int> three = {106, 107, 108};
    static const std::initializer_list<int> seven = {106, 107, 108, 112, 109, 110, 111};
    static const std::initializer_list<int> six = {106, 107, 108, 109, 110, 111};
    static const std::initializer_list<int> four = {106, 107, 108, 112};
    static const std::initializer_list<int> ten = {106, 107, 108, 112, 109, 110, 111, 115, 116, 117};
    switch (type) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 11: case 17: case 18: case 20:
        *ids = three;
        return true;
    case 3: case 9: case 10: case 14: case 15: case 22:
        *ids = seven;
        return true;
    case 12: *ids = six; return true;
    case 13: *ids = four; return true;
    case 29: *ids = ten; return true;
    case 0: case 19: case 24: *ids = none; return true;
    default: return false;
    }
}

// The ids the datum setter writes for a type; false for a type it does not
// handle.
bool DatumAccepts(int type, int id, bool* handled)
{
    // Both ends are included: in(106, 108) takes the three shifts, in(106, 111) adds the rotations
    // and in(106, 112) the scale as well.
    auto in = [id](int first, int last) { return id >= first && id <= last; };
    *handled = true;
    // The types handled here are the eight that GetDatumMethodChoices offers. DatumList knows
    // more, so a type such as 2 can be listed for display while its values are not accepted for
    // writing. A type newly offered has to be added here as well.
    switch (type) {
    case 1: case 11: return in(106, 108);
    case 3: case 9: return in(106, 112);
    case 12: return in(106, 111);
    case 13: return in(106, 108) || id == 112;
    case 29: return in(106, 112) || in(115, 117);
    // Type 0 is handled but accepts no id, so values passed with it are ignored rather than
    // refused.
    case 0: return false;
    default: *handled = false; return false;
    }
}

// The full parameter set the library resolves for the named system.
const cs_Csprm_* Resolve(const CGeoCoordSys* system)
{
    if (!system)
        return nullptr;
    CString key = system->GetKeyName();
    // A key in the held system record takes precedence over the object's key name. Only the key is
    // taken from that record: the numbers come from the library's definition, so edits that exist
    // only in the held records don't show up in the lists.
    if (const unsigned char* record = system->GetSystemRecord()) {
        char buffer[geoframe::KEY_SIZE + 1];
        const char* text = geoframe::GetText(record, geoframe::CS_KEY, geoframe::KEY_SIZE, buffer);
        if (*text)
            key = CString(text);
    }
    return CGeoCoordSys::GetParameters(key);
}

// Ids, labels and kinds grow by one on each call, but values only when a value is given. The
// builders pass a value for all parameters of a list or for none, so the values they append either
// match the ids one to one or are absent.
void Append(int id, const double* value, CArray<int, int>& ids, CStringArray& labels, CArray<double, double>& values,
            CArray<int, int>& kinds)
{
    const Param* p = FindParam(id);
    labels.Add(p ? CString(CLoadStr(p->label)) : CString());
    if (value)
        values.Add(*value);
    ids.Add(id);
    kinds.Add(p ? p->kind : 0);
}

CString LibraryMessage()
{
    // Zero-filled, so the result is an empty text if the library writes nothing.
    char buffer[260] = {0};
    CS_errmsg(buffer, sizeof buffer);
    return CString(buffer);
}

} // namespace

int CGeoCoordSys::GetProjectionParameters(const CGeoCoordSys* system, int code, CArray<int, int>& ids,
                                          CStringArray& labels, CArray<double, double>& values,
                                          CArray<int, int>& kinds) const
{
    // Done before Resolve, since the lookup there goes through the static GetParameters, which has
    // no object to take a folder from.
    EnsureFolder();
    const ProjectionList* list = FindProjection(code);
    // A code without a list still returns 1 with nothing appended, unlike GetDatumParameters,
    // which returns 0 for an unknown type.
    if (!list)
        return 1;
    const cs_Csprm_* p = Resolve(system);
    for (int id : list->ids) {
        double value = 0.0;
        if (p) {
            value = GetDouble(p->csdef.bytes, ProjectionOffset(code, id));
            // The record holds 1.0 or -1.0 for the hemisphere, while the list shows 0 or 1: a
            // stored 1.0 becomes 0, and anything else, including an unset 0.0, becomes 1.
            // SetProjectionParameters does the reverse.
            if (id == FIELD_UTM_HEMISPHERE)
                value = value == 1.0 ? 0.0 : 1.0;
        }
        Append(id, p ? &value : nullptr, ids, labels, values, kinds);
    }
    return 1;
}

int CGeoCoordSys::GetDatumParameters(const CGeoCoordSys* system, int type, CArray<int, int>& ids,
                                     CStringArray& labels, CArray<double, double>& values,
                                     CArray<int, int>& kinds) const
{
    std::initializer_list<int> list;
    if (!DatumList(type, &list))
        return 0;
    EnsureFolder();
    // Types 0, 19 and 24 have an empty list, so the library isn't asked for a system whose values
    // would go unused.
    const cs_Csprm_* p = list.size() ? Resolve(system) : nullptr;
    for (int id : list) {
        const double value = p ? GetDouble(p->dtdef.bytes, DatumOffset(id)) : 0.0;
        Append(id, p ? &value : nullptr, ids, labels, values, kinds);
    }
    return 1;
}

int CGeoCoordSys::GetEllipsoidParameters(const CGeoCoordSys* system, CArray<int, int>& ids, CStringArray& labels,
                                         CArray<double, double>& values, CArray<int, int>& kinds) const
{
    EnsureFolder();
    const cs_Csprm_* p = Resolve(system);
    const std::pair<int, int> fields[] = {{204, geoframe::EL_EQUATORIAL},
                                          {205, geoframe::EL_POLAR},
                                          {206, geoframe::EL_FLATTENING}};
    for (const auto& [id, offset] : fields) {
        const double value = p ? GetDouble(p->eldef.bytes, offset) : 0.0;
        Append(id, p ? &value : nullptr, ids, labels, values, kinds);
    }
    return 1;
}

int CGeoCoordSys::GetProjectionChoices(CArray<int, int>& codes, CStringArray& descriptions)
{
    // The order here is the order offered. Code 5 is left out, though it has a parameter list, so
    // existing systems with it can still be displayed.
    for (int code : {36, 37, 3, 44, 4, 1285, 6, 49, 11, 7, 13, 34, 33, 17, 20, 22, 23, 24, 47}) {
        CString text;
        // Skipping a code without a description before either Add keeps the two arrays parallel.
        if (!GetProjectionDescription(code, &text))
            continue;
        codes.Add(code);
        descriptions.Add(text);
    }
    return 1;
}

int CGeoCoordSys::GetDatumMethodChoices(CArray<int, int>& types, CStringArray& names)
{
    for (int type : {0, 1, 29, 3, 9, 12, 13, 11}) {
        // Type 0 keeps this literal text; the other types start with it too and pass it to
        // GetDatumTypeName to be replaced.
        CString name = L"None";
        if (type != 0)
            GetDatumTypeName(type, &name);
        types.Add(type);
        names.Add(name);
    }
    return 1;
}

int CGeoCoordSys::SetProjectionParameters(int code, const CArray<int, int>& ids, const CArray<double, double>& values)
{
    if (!m_System)
        return 0;
    // Unequal arrays are cut to the shorter one, so surplus ids or values are ignored.
    const INT_PTR count = std::min(ids.GetSize(), values.GetSize());
    // An unknown code is refused only when values come with it. Without values the call goes on
    // and may still set the projection key name.
    if (!FindProjection(code) && count > 0)
        return 0;
    unsigned char* r = m_System.get();
    for (INT_PTR i = 0; i < count; ++i) {
        const int id = ids.GetAt(i);
        const int offset = ProjectionOffset(code, id);
        if (offset < 0)
            continue;
        double value = values.GetAt(i);
        // The value is cut to a whole number first, so 0 and 0.5 both store 1.0, while 1 stores
        // -1.0.
        if (id == FIELD_UTM_HEMISPHERE)
            value = static_cast<long long>(value) == 0 ? 1.0 : -1.0;
        SetDouble(r, offset, value);
    }
    CString key;
    // Without a key name for the code, the record keeps its former projection key, and the call
    // still returns 1.
    if (GetProjectionKeyName(code, &key)) {
        // At most 23 characters and the end, as the library's key fields take.
        std::string narrow;
        for (int i = 0; i < key.GetLength() && narrow.size() < KEY_MAX - 1; ++i)
            narrow += static_cast<char>(key[i] & 0xFF);
        geoframe::SetText(r, geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, narrow.c_str());
    }
    return 1;
}

int CGeoCoordSys::SetDatumParameters(int type, const CArray<int, int>& ids, const CArray<double, double>& values)
{
    if (!m_Datum)
        return 0;
    const INT_PTR count = std::min(ids.GetSize(), values.GetSize());
    bool handled = false;
    // Called only to learn whether the type is handled; id 0 belongs to no type, so the result
    // itself is of no use.
    DatumAccepts(type, 0, &handled);
    if (!handled && count > 0)
        return 0;
    unsigned char* d = m_Datum.get();
    for (INT_PTR i = 0; i < count; ++i)
        if (DatumAccepts(type, ids.GetAt(i), &handled))
            SetDouble(d, DatumOffset(ids.GetAt(i)), values.GetAt(i));
    // Type 0 means no transformation: all ten datum numbers are zeroed, so none remain from an
    // earlier type, and the system record loses its reference to a datum.
    if (type == 0) {
        for (const DatumField& f : kDatumFields)
            SetDouble(d, f.offset, 0.0);
        if (m_System)
            geoframe::SetText(m_System.get(), geoframe::CS_DATUM_KEY, geoframe::KEY_SIZE, "");
    }
    geoframe::SetShort(d, geoframe::DT_TYPE, type);
    return 1;
}

int CGeoCoordSys::CheckDefinition(CArray<int, int>& ids, CStringArray& messages) const
{
    // A missing record gives 0 without adding any message, so a caller can't take an empty message
    // list as proof that the definition passed.
    if (!m_System || !m_Datum || !m_Ellipsoid)
        return 0;
    const INT_PTR before = ids.GetSize();
    auto add = [&](const CString& message, int id) {
        messages.Add(message);
        ids.Add(id);
    };
    const unsigned char* r = m_System.get();
    char key[geoframe::KEY_SIZE + 1];
    geoframe::GetText(r, geoframe::CS_KEY, geoframe::KEY_SIZE, key);
    // The library gets the local copy of the key, not the held record. Its message is fetched at
    // once, before another library call can replace it.
    if (CS_nampp(key) != 0)
        add(LibraryMessage(), FIELD_KEY);

    char projection[geoframe::KEY_SIZE + 1];
    geoframe::GetText(r, geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, projection);
    const double hemisphere = GetDouble(r, Parameter(2));
    // Exact comparison works because SetProjectionParameters stores exactly 1.0 or -1.0. A
    // hemisphere never set, such as 0.0, is reported here.
    if (std::strcmp(projection, "UTM") == 0 && hemisphere != 1.0 && hemisphere != -1.0)
        add(CString(CLoadStr(IDS_CHECK_HEMISPHERE)), FIELD_UTM_HEMISPHERE);

    cs_Csdef_ definition;
    // The copy takes its length from the library's structure, so the held record must be at least
    // that long.
    std::memcpy(definition.bytes, r, sizeof definition.bytes);
    int codes[12] = {0};
    const int count = CS_cschk(&definition, 4, codes, 12);
    // The count is checked against 12 as well, so the loop stays inside the array should the
    // library report more errors than it has room to list.
    for (int i = 0; i < count && i < 12; ++i) {
        if (codes[i] >= 201 && codes[i] <= 255) {
            // Makes this code the library's current error, so that LibraryMessage below returns
            // its text. The field starts as the whole projection and stays so if the lookup
            // doesn't set another.
            CS_erpt(codes[i]);
            int field = FIELD_PROJECTION_WHOLE;
            GetFieldOfCheckError(codes[i], &field);
            add(LibraryMessage(), field);
        } else {
            add(CString(CLoadStr(IDS_CHECK_PROJECTION)), FIELD_PROJECTION_WHOLE);
        }
    }

    CArray<int, int> datumIds;
    CheckDatumParameters(GetShort(m_Datum.get(), geoframe::DT_TYPE), datumIds);
    // One message is added per id, with the same text each time, so that ids and messages stay
    // parallel.
    for (INT_PTR i = 0; i < datumIds.GetSize(); ++i)
        add(CString(CLoadStr(IDS_CHECK_DATUM_LIMIT)), datumIds.GetAt(i));

    int ellipsoidId = 0;
    if (CheckEllipsoidParameters(&ellipsoidId))
        add(CString(CLoadStr(IDS_CHECK_ELLIPSOID_LIMIT)), ellipsoidId);
    // Compared with the size on entry, so ids the caller had already collected don't count as
    // problems of this definition.
    return ids.GetSize() == before ? 1 : 0;
}
