/*
 * Reads LandXML into the program's document objects by streaming a file, or bytes held in memory,
 * through an Expat push parser. Feed hands over the input in chunks; Expat calls back into Start,
 * Text and End, which drive one large switch on the element's table index. A set of "current
 * object" pointers records what the read is inside of: a start tag finds or creates an object and
 * makes it current, the end tag gives it the collected text and clears the pointer. A child
 * element whose parent pointer is null is therefore ignored. Failures found by the reader are kept
 * in one error text, which stops the parser and reaches the caller through Load or LoadFromMemory.
 */
#include "LandXMLReader.h"

#include "App.h"
#include "AlignmentVL.h"
#include "CgPointsVL.h"
#include "ChainVL.h"
#include "CrossSectsVL.h"
#include "GradeModelVL.h"
#include "ProfileVL.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "ModelBase.h"
#include "ParcelsVL.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "SurfaceDefinition.h"
#include "SurfacesVL.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Element indices of the reader's table.
enum Element : int {
    // The order must match kNames entry for entry, since the value is used as the index into it. A
    // new element is added to both lists at the same position, before E_COUNT.
    E_ALIGNMENTS, E_ALIGNMENT, E_DEFINITION, E_F, E_P, E_FACES, E_CGPOINT, E_CGPOINTS, E_SURFACES, E_SURFACE,
    E_PNTS, E_SOURCEDATA, E_CHAIN, E_START, E_END, E_CENTER, E_PI, E_SPIRAL, E_CURVE, E_LINE, E_IRREGULARLINE,
    E_COORDGEOM, E_GRADEMODEL, E_GRADESURFACE, E_ZONES, E_ZONE, E_ZONEWIDTH, E_ZONEHINGE, E_ZONESLOPE,
    E_ZONEMATERIAL, E_ZONECUTFILL, E_ZONECROSSSECTSTRUCTURE, E_PNTLIST2D, E_PLANFEATURES, E_PLANFEATURE,
    E_ROADWAYS, E_ROADWAY, E_PROFILE, E_PROFALIGN, E_PROFSURF, E_PVI, E_PARACURVE, E_UNSYMPARACURVE,
    E_CIRCCURVE, E_CROSSSECTS, E_CROSSSECT, E_CROSSSECTSURF, E_PARCELS, E_PARCEL, E_LANDXML, E_PROJECT, E_UNITS,
    E_IMPERIAL, E_METRIC, E_APPLICATION, E_AUTHOR, E_CONTOURS, E_BOUNDARIES, E_BREAKLINES, E_DATAPOINTS,
    E_POINTFILES, E_DXFOBJECT, E_FIGURES, E_FIGURE, E_AUTOMAP, E_MAPVIEW, E_COORDGEOMCOLLECTION,
    E_OCTAVELLANDXML, E_POINT, E_GRID, E_POINTCODE, E_STAEQUATION, E_STAEQUATIONCOLLECTION,
    E_ALIGNMENTSCOLLECTION, E_UNITSCOLLECTION, E_CHAINCOLLECTION, E_FIGURESCOLLECTION, E_COUNT
};
// An unknown name has the index just past the table. The header's constant must therefore change
// whenever an element is added or removed here.
static_assert(E_COUNT == LandXML::kUnknownElement);

// These spellings are also handed on as canonical names: Start passes kNames[element] to a zone,
// so the zone sees "ZoneWidth" however the file wrote its case or prefix. If an entry were
// missing, the array would end in a null pointer that building the table would read through.
const char* const kNames[E_COUNT] = {
    "Alignments", "Alignment", "Definition", "F", "P", "Faces", "CgPoint", "CgPoints", "Surfaces", "Surface",
    "Pnts", "SourceData", "Chain", "Start", "End", "Center", "PI", "Spiral", "Curve", "Line", "IrregularLine",
    "CoordGeom", "GradeModel", "GradeSurface", "Zones", "Zone", "ZoneWidth", "ZoneHinge", "ZoneSlope",
    "ZoneMaterial", "ZoneCutFill", "ZoneCrossSectStructure", "PntList2D", "PlanFeatures", "PlanFeature",
    "Roadways", "Roadway", "Profile", "ProfAlign", "ProfSurf", "PVI", "ParaCurve", "UnsymParaCurve",
    "CircCurve", "CrossSects", "CrossSect", "CrossSectSurf", "Parcels", "Parcel", "LandXML", "Project", "Units",
    "Imperial", "Metric", "Application", "Author", "Contours", "Boundaries", "Breaklines", "DataPoints",
    "PointFiles", "DXFObject", "Figures", "Figure", "Automap", "MapView", "CoordgeomCollection",
    "OctavelLandXML", "Point", "Grid", "PointCode", "StaEquation", "StaEquationCollection",
    "AlignmentsCollection", "UnitsCollection", "ChainCollection", "FiguresCollection"};

// Texts of the default names, the progress lines and the warnings.
enum : UINT {
    IDS_PROFILE_DEFAULT = 27849,
    IDS_PROFALIGN_DEFAULT = 27850,
    IDS_PROFSURF_DEFAULT = 27851,
    IDS_PLANFEATURES_DEFAULT = 27852,
    IDS_PLANFEATURE_DEFAULT = 27853,
    IDS_PROGRESS_GRADEMODEL = 27854,
    IDS_GRADESURFACE_FORMAT = 27855,
    IDS_PROGRESS_PARCELS = 27856,
    IDS_PARCELS_DEFAULT = 27857,
    IDS_PARCEL_DEFAULT = 27858,
    IDS_PROGRESS_ALIGNMENTS = 27859,
    IDS_PROGRESS_CGPOINTS = 27865,
    IDS_CGPOINTS_DEFAULT = 27866,
    IDS_FACES_DEFAULT = 27868,
    IDS_PROGRESS_SURFACES = 27869,
    IDS_PROGRESS_SURFACE = 27871,
    IDS_SURFACE_DEFAULT = 27872,
};
// Text 27855 when the language texts lack it or it does not number keys.
constexpr const wchar_t* kGradeSurfaceFormat = L"Grade Surface %d";
constexpr const wchar_t* kSurfacesKey = L"LandXML Surfaces";
constexpr const wchar_t* kNoTinWarning =
    L"The surface '%s' has not been loaded because it did not contain a TIN.\r\n\r\n";
constexpr const wchar_t* kOcXmlProgress = L"OcXML Point Data";
// The shortest F and P elements ("<F>1 2 3</F>", "<P id="1">1 2</P>").
constexpr std::size_t kMinFaceBytes = 12;
constexpr std::size_t kMinPointBytes = 17;
constexpr UINT kPromptIcon = 594, kPromptIconDisabled = 628;

// The element table: an open-addressed table keyed by a hash of the
// lower-cased name (FNV-1a), checked against the name without regard to
// case.
constexpr std::size_t kTableSize = 256;   // a power of two, over three times the names

// Folds ASCII letters only and does not depend on the locale, so the hash agrees with the ASCII
// comparison used in Lookup. The unsigned result keeps bytes above 127 from being sign-extended
// before they enter the hash.
inline unsigned char Lower(char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

// Names that differ only in ASCII case must hash alike, or the probe in Lookup would start at a
// different slot and could miss the entry.
inline std::uint32_t HashLower(const char* name)
{
    std::uint32_t h = 2166136261u;
    for (; *name; ++name)
        h = (h ^ Lower(*name)) * 16777619u;
    return h;
}

// Built once, on first use; the initialisation of a function-local static is thread-safe in C++.
// Callers share the same read-only array.
const std::array<signed char, kTableSize>& Table()
{
    static const std::array<signed char, kTableSize> table = [] {
        // The braces fill the array with 0, which is the valid index of "Alignments"; the fill
        // with -1 that follows is what marks the slots as empty.
        std::array<signed char, kTableSize> t{};
        t.fill(-1);
        for (int i = 0; i < E_COUNT; ++i) {
            // Masking with size minus one equals the remainder only because the size is a power of
            // two. On a collision the entry moves to the next slot and wraps from 255 to 0, and
            // Lookup must probe in the same way.
            std::size_t slot = HashLower(kNames[i]) & (kTableSize - 1);
            while (t[slot] >= 0)
                slot = (slot + 1) & (kTableSize - 1);
            // A signed char holds indices up to 127, so the element list must stay within that for
            // this cast to keep the value.
            t[slot] = static_cast<signed char>(i);
        }
        return t;
    }();
    return table;
}

// Gives the table index of an element name, or kUnknownElement for null and for names not in the
// table. For example "lx:surface" is cut to "surface", hashed, and matches "Surface" without
// regard to case.
int Lookup(const char* name)
{
    if (!name)
        return LandXML::kUnknownElement;
    // A prefixed name (a file that binds LandXML's namespace to a prefix)
    // is looked up by its local part.
    for (const char* c = name; *c; ++c)
        if (*c == ':')
            name = c + 1;
    const auto& table = Table();
    // The loop has no other end than a match or an empty slot. It finishes because the table is
    // far from full, so some slot still holds -1.
    for (std::size_t slot = HashLower(name) & (kTableSize - 1);; slot = (slot + 1) & (kTableSize - 1)) {
        const int index = table[slot];
        if (index < 0)
            return LandXML::kUnknownElement;
        // Different names can share a slot or a run of slots, so the hash alone proves nothing;
        // the text decides.
        if (vl::str::EqualNoCaseAscii(kNames[index], name))
            return index;
    }
}

// An attribute's value text (name compared without regard to case), or null.
const char* RawAttr(const char** attributes, const char* name)
{
    // Expat passes name and value pointers in turn and ends the list with a null, hence the step
    // of two. The result points into Expat's memory and is valid only during the start callback.
    for (const char** a = attributes; a && a[0] && a[1]; a += 2)
        if (vl::str::EqualNoCaseAscii(a[0], name))
            return a[1];
    return nullptr;
}

// Loading rule of the table: the object is to be loaded and not loaded yet.
bool OpenForLoading(const Object* o) { return o && o->loadCache() && !o->isLoadedCache(); }

// Used for map keys above all: an element without the attribute gets the fallback as its key, so
// unnamed elements of one kind under one parent share a single entry.
CString AttrOr(const char** attributes, const char* name, const CString& fallback)
{
    CString value;
    return Object::xmlGetAttr(attributes, name, &value) ? value : fallback;
}

// The first key that a numbering format (a language text with "%d") gives
// for *next, *next + 1, ... and that `taken` does not know; *next moves past
// it. Keys are only added during a read, so the numbers before *next stay
// taken. A missing or damaged text (no "%d") must not keep the read
// looping: a text that does not give two different keys for 1 and 2 is not
// used, and a text that repeats keys later gives up after as many tries as
// there are keys, plus one, when the built-in format takes over, which finds
// a free key within as many tries.
template <class Taken>
CString NextFreeNumberedKey(const CString& text, const wchar_t* builtIn, std::size_t keys, long long* next,
                            Taken taken)
{
    // The text is tried with 1 and 2 first. A text such as "Surface" without a number gives the
    // same key twice and is rejected here, before the search starts.
    CString one, two;
    one.Format(text, 1);
    two.Format(text, 2);
    const bool usable = !one.IsEmpty() && !two.IsEmpty() && one != two;
    // Both rounds draw from the same counter, so the built-in format goes on from the number where
    // the text gave up. With two keys present, up to three numbers are tried per round: three
    // different keys cannot all be taken by two entries.
    for (const CString& format : {usable ? text : CString(builtIn), CString(builtIn)})
        for (std::size_t tries = 0; tries <= keys; ++tries) {
            CString key;
            key.Format(format, (*next)++);
            if (!key.IsEmpty() && !taken(key))
                return key;
        }
    // An empty key means that neither format gave a free one.
    return CString();
}

} // namespace

namespace {
// The objects the reader is inside of. The point objects (`cgPoint`,
// `point`, `surveyPoint`) are owned until their element ends and they join
// their collection; the others belong to the document already.
struct ReaderCurrentObjects {
    // Being in a struct of its own lets DropUnfinished reset all of these with one assignment. A
    // pointer added here is reset with the rest, but one that is owned must also be deleted there
    // first.
    CgPointsVL* cgPoints = nullptr;
    CgPoint* cgPoint = nullptr;   // owned until its element ends and it joins its collection
    SurfacesVL* surfaces = nullptr;
    SurfaceVL* surface = nullptr;
    Definition* definition = nullptr;
    LXPnts* pnts = nullptr;
    // An index and not a pointer, because the list can move its items when it grows. It is -1
    // while no P is being filled, which makes the end tag skip the text.
    long long p = -1;        // index of the open P in pnts
    Faces* faces = nullptr;
    long long f = -1;        // index of the open F in faces
    SourceDataVL* sourceData = nullptr;
    ParcelsVL* parcels = nullptr;
    ParcelVL* parcel = nullptr;
    // The open parcel's own centre point, set while a Center element outside a line, curve, spiral
    // or chain is open. It belongs to the parcel, unlike `point`, and is not freed by the reader.
    CgPoint* center = nullptr;
    CoordGeomVL* coordGeom = nullptr;
    PlanFeaturesVL* planFeatures = nullptr;
    PlanFeatureVL* planFeature = nullptr;
    Units* units = nullptr;
    UnitSystem* unitSystem = nullptr;
    Alignments* alignments = nullptr;
    AlignmentVL* alignment = nullptr;
    CoordGeomType* geomElement = nullptr;   // the open Line, Curve, Spiral or Chain
    PointType* point = nullptr;             // the open Start, End, Center or PI
    Profile* profile = nullptr;
    ProfAlignVL* profAlign = nullptr;
    ProfSurf* profSurf = nullptr;
    PVI* pvi = nullptr;
    CrossSectsVL* crossSects = nullptr;
    CrossSectVL* crossSect = nullptr;
    CrossSectSurfVL* crossSectSurf = nullptr;
    GradeModelVL* gradeModel = nullptr;
    GradeSurfaceVL* gradeSurface = nullptr;
    ZonesVL* zones = nullptr;
    Zone* zone = nullptr;
    COcPoint* surveyPoint = nullptr;
};
} // namespace

// Holds the state of one read, plus the Expat callbacks, which are static functions that get this
// object back through the user pointer. Reset clears what a former read left; fileSize, doc,
// baseDoc and unitsSink are set by the two load methods and by Parse.
struct LandXML::Impl : ReaderCurrentObjects {
    // ---- The read
    std::FILE* file = nullptr;
    // Besides the progress steps, this bounds the room reserved for faces and points, so it must
    // be set before parsing starts.
    long long fileSize = 0;
    long long consumed = 0;   // bytes handed to the parser
    CProgressWnd* progress = nullptr;
    int progressSteps = 0;
    long long progressStep = 0;
    // Number of bytes still to read below which the next progress step is due; it sinks by
    // progressStep with each step.
    long long threshold = 0;
    XML_Parser parser = nullptr;
    int element = kUnknownElement;
    int depth = 0;
    LXDocVL* doc = nullptr;
    LXDoc* baseDoc = nullptr;
    // The caller's units object, which receives the file's units whether or not the document keeps
    // them. It may be null.
    Units* unitsSink = nullptr;
    CString warnings;
    CString error;   // a failure found by the reader itself
    // Character data since the last start tag or handled end tag. Text in front of a child element
    // is dropped when the child starts, so in "<P>1 2<X/>3</P>" the end of P sees "3".
    std::string text;
    // Start pushes one entry for an element it accepts, unknown and kept design elements included,
    // and End pops one. That pairing is what lets End trust the top entry.
    std::vector<int> open;   // indices of the open elements
    bool textTooLong = false;
    std::string elementName;   // the element the text belongs to (for the error)
    // Byte just past the last item Expat reported. The bytes after it up to
    // `consumed` are a markup item Expat has not finished yet.
    long long reportedEnd = 0;
    bool pumped = false;   // the progress window handled messages during this chunk
    const std::string* memory = nullptr;   // the bytes of LoadFromMemory
    int cgPointCount = 0;
    // A DesignCrossSectSurf element being kept whole (see CrossSectSurfVL):
    // its depth (0: none), the surface it goes to, and whether its points
    // fill the surface's point list (read from a 1.2 file) or the list came
    // from the CrossSectSurf that carries it (a file this program wrote).
    int designDepth = 0;
    CrossSectSurfVL* designSurface = nullptr;
    bool designFillsPoints = false;
    // Set at the start tag of a CrossSectPnt directly below the design surface and read at its end
    // tag. It tells whether the point's text is an offset and an elevation.
    bool designPointInOffsetForm = true;
    std::string designXml;
    bool StartDesign(const char* name, const char** attributes);
    void EndDesign(const char* name);
    long long gradeSurfaceNumber = 1;   // the next number for a grade surface's key


    bool Parse(LPCTSTR path);
    template <class Read>
    bool Feed(Read read);
    bool ParserFailed();
    void Reported()
    {
        // Expat gives the start and length of the item it is reporting, so this works only inside
        // a callback. Each handler has to call it first: an item left out would be counted as
        // unfinished markup in Feed.
        reportedEnd = static_cast<long long>(XML_GetCurrentByteIndex(parser)) + XML_GetCurrentByteCount(parser);
    }
    bool MarkupTooLong(std::size_t bytes, const char* elementName);
    void UnfinishedMarkupTooLong();
    void Start(const char* name, const char** attributes);
    void End(const char* name);
    void Text(const char* s, int len);
    void Progress();
    void SetProgressText(LPCTSTR text)
    {
        if (progress)
            progress->SetText(text);
    }
    void Reset();

    static void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<Impl*>(user)->Start(name, attributes);
    }
    // Points whose element never ended (the read stopped on an error) are
    // not added to their collections: they are freed here, and nothing of a
    // former read is left current for the next one.
    void DropUnfinished()
    {
        // These three are still owned by the reader at this point. After their end tags the
        // pointers are null, because the object has joined its parent or been freed, and deleting
        // null does nothing.
        delete cgPoint;
        delete point;
        delete surveyPoint;
        static_cast<ReaderCurrentObjects&>(*this) = ReaderCurrentObjects();
    }
    static void XMLCALL OnEnd(void* user, const XML_Char* name) { static_cast<Impl*>(user)->End(name); }
    static void XMLCALL OnText(void* user, const XML_Char* s, int len) { static_cast<Impl*>(user)->Text(s, len); }
    // Comments, and every other item that has no handler of its own (the
    // declarations, processing instructions, white space outside the root):
    // recorded as reported; one longer than the limit stops the read.
    static void XMLCALL OnComment(void* user, const XML_Char* data)
    {
        auto* self = static_cast<Impl*>(user);
        self->Reported();
        // Called without an element name, so the message speaks of markup and does not name an
        // element.
        self->MarkupTooLong(std::strlen(data), nullptr);
    }
    static void XMLCALL OnOther(void* user, const XML_Char*, int len)
    {
        auto* self = static_cast<Impl*>(user);
        self->Reported();
        self->MarkupTooLong(static_cast<std::size_t>(len), nullptr);
    }
    XML_Parser MakeParser()
    {
        XML_Parser made = vl::xml::CreatePushParser(this, &OnStart, &OnEnd, &OnText);
        if (made) {
            XML_SetCommentHandler(made, &OnComment);
            // The "Expand" form of the default handler leaves the expansion of internal entities
            // in text switched on; the plain form would turn it off and pass the references to the
            // handler.
            XML_SetDefaultHandlerExpand(made, &OnOther);
        }
        return made;
    }
};

LandXML::LandXML() : m(std::make_unique<Impl>()) {}

LandXML::~LandXML()
{
    // Load and LoadFromMemory clean up after themselves, so these pointers are normally null here.
    // They are still set if an exception left a read half way.
    if (m->parser)
        XML_ParserFree(m->parser);
    if (m->file)
        std::fclose(m->file);
    m->DropUnfinished();
    delete m->progress;
}

int LandXML::ElementIndex(const char* name) { return Lookup(name); }

const char* LandXML::ElementName(int index) { return index >= 0 && index < E_COUNT ? kNames[index] : nullptr; }

// The count of the last read remains available after Load returns; the next Reset sets it back to
// 0.
int LandXML::GetProgressSteps() const { return m->progressSteps; }

void LandXML::Impl::Reset()
{
    warnings.Empty();
    error.Empty();
    text.clear();
    textTooLong = false;
    elementName.clear();
    reportedEnd = 0;
    memory = nullptr;
    open.clear();
    depth = 0;
    element = kUnknownElement;
    cgPointCount = 0;
    designDepth = 0;
    designSurface = nullptr;
    designXml.clear();
    progressSteps = 0;
    consumed = 0;
    DropUnfinished();
}

// Reads a file into the document. `document` is needed twice: as the base class for units and the
// error text, and as an LXDocVL for everything else. If the cast gives null, the elements that
// need the document are passed over, but the units still reach `units`.
bool LandXML::Load(LPCTSTR path, LXDoc* document, Units* units, CString* error, CString* warnings)
{
    m->baseDoc = document;
    m->doc = dynamic_cast<LXDocVL*>(document);
    m->unitsSink = units;
    // Must be set before Parse, since the start handler looks at it for each top-level collection.
    m->Reset();
    bool ok = m->Parse(path);
    delete m->progress;
    m->progress = nullptr;
    // The error goes through the document, and the check that follows reads it from there. An
    // error text set on the document by anything else therefore also makes the load fail.
    if (!m->error.IsEmpty() && document)
        document->SetLoadErrorStr(m->error);
    if (document && !document->GetLoadErrorStr().IsEmpty()) {
        if (error)
            *error = document->GetLoadErrorStr();
        return false;
    }
    if (warnings)
        *warnings = m->warnings;
    // False with no error text is possible: when the file cannot be opened, Parse has already told
    // the user, and the warnings are simply empty.
    return ok;
}

// Same read as Load, but the bytes come from a string and no progress window is created. The
// string must stay unchanged until the call returns, since the parser's input and the error
// message for an overlong item are both taken from it.
bool LandXML::LoadFromMemory(const std::string& bytes, LXDoc* document, Units* units, CString* error,
                             CString* warnings)
{
    m->baseDoc = document;
    m->doc = dynamic_cast<LXDocVL*>(document);
    m->unitsSink = units;
    m->Reset();
    // Reset does not touch fileSize, and a value from an earlier file would give the wrong amount
    // of reserved room.
    m->fileSize = static_cast<long long>(bytes.size());
    m->memory = &bytes;
    m->parser = m->MakeParser();
    std::size_t at = 0;
    // Copies at most what is left. A request for more than that returns fewer bytes than asked,
    // which is the sign for Feed that the input has ended; 0 bytes is a valid last answer.
    const bool ok = m->parser && m->Feed([&](void* buffer, std::size_t size) {
        const std::size_t n = std::min(size, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return n;
    });
    // The pointer refers to the caller's string and must not outlive this call.
    m->memory = nullptr;
    if (m->parser) {
        XML_ParserFree(m->parser);
        m->parser = nullptr;
    }
    // After a complete read nothing is left to free; after an error this drops the points whose
    // end tag was not reached.
    m->DropUnfinished();
    if (!m->error.IsEmpty() && document)
        document->SetLoadErrorStr(m->error);
    if (document && !document->GetLoadErrorStr().IsEmpty()) {
        if (error)
            *error = document->GetLoadErrorStr();
        return false;
    }
    if (warnings)
        *warnings = m->warnings;
    return ok;
}

// Opens the file, sets up the progress window and the parser, feeds the whole file and closes it
// again. The window is left to Load, which deletes it. Reset must have run before, as Parse does
// not clear the state of a former read.
bool LandXML::Impl::Parse(LPCTSTR path)
{
    file = nullptr;
    const std::string host = vl::path::ToHost(path ? path : L"");
    struct stat st {};
    // The check for a regular file matters because fopen can succeed on a directory for reading,
    // and the failure would then show up later as a read or syntax error. A null or empty path
    // also ends in the message below.
    if (!host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        fileSize = static_cast<long long>(st.st_size);
        file = std::fopen(host.c_str(), "rb");
    }
    if (!file) {
        CString message;
        message.Format(CLoadStr(IDS_OPEN_FAILED), path ? path : L"");
        CPrompt prompt(IDS_OPEN_TITLE, nullptr, 4, 0);
        prompt.ShowSingleButton(message, CString(), _T(""), kPromptIcon, kPromptIconDisabled);
        return false;
    }
    // The window needs a parent, so a run without a main window reads silently. The handlers test
    // `progress` before using it.
    if (AfxGetMainWnd()) {
        progress = new CProgressWnd;
        if (progress->Create(AfxGetMainWnd(), CLoadStr(IDS_PROGRESS), TRUE, TRUE))
            progress->SetRange(0, 100, 1);
    }
    // One step stands for a hundredth of the file. For 1000 bytes, progressStep is 10 and
    // threshold starts at 990, so the first step comes once fewer than 990 bytes remain.
    progressStep = fileSize / 100;
    threshold = fileSize - progressStep;
    parser = MakeParser();
    const bool ok = parser && Feed([&](void* buffer, std::size_t size) { return std::fread(buffer, 1, size, file); });
    // Closed only after Feed is done, because the message for an unfinished item reads its first
    // bytes from this file again.
    std::fclose(file);
    file = nullptr;
    if (parser) {
        XML_ParserFree(parser);
        parser = nullptr;
    }
    DropUnfinished();
    return ok;
}

// Hands the input to the parser chunk by chunk; read(buffer, n) fills up to
// n bytes and returns how many it gave (fewer at the end). False on a syntax
// error or a stop, with the error text set.
//
// Expat (2.5) scans an unfinished markup item again from its start on every
// chunk, so a long item would cost time in the square of its length. The
// next chunk is therefore at least as large as the unfinished item: each
// scan then doubles what is there, and the whole read stays linear. An
// unfinished item already longer than kMaxMarkupBytes stops the read.
template <class Read>
bool LandXML::Impl::Feed(Read read)
{
    std::size_t chunk = kChunkBytes;
    for (;;) {
        // The buffer belongs to the parser, which saves a copy. It is null when Expat cannot
        // provide the room.
        void* buffer = XML_GetBuffer(parser, static_cast<int>(chunk));
        if (!buffer)
            return ParserFailed();
        const std::size_t n = read(buffer, chunk);
        // A short read means the end. When the input is an exact multiple of the chunk, the last
        // full chunk is not final; the next read gives 0 bytes, and that empty chunk closes the
        // document. Expat reports a missing end tag only when told that a chunk is final.
        const bool final = n < chunk;
        consumed += static_cast<long long>(n);
        pumped = false;
        // A handler that called XML_StopParser also ends here, as Expat then returns an error
        // status.
        if (XML_ParseBuffer(parser, static_cast<int>(n), final) == XML_STATUS_ERROR)
            return ParserFailed();
        if (final)
            return true;
        // A long item reports no element for a while: the window still
        // answers (it only steps at elements).
        if (progress && !pumped)
            progress->PeekAndPump();
        // Bytes given to Expat that no handler has reported. For example, 100000 bytes consumed
        // and a last item ending at 70000 leave 30000 bytes of a tag whose end has not arrived
        // yet.
        const long long unfinished = consumed - reportedEnd;
        if (unfinished > static_cast<long long>(kMaxMarkupBytes)) {
            UnfinishedMarkupTooLong();
            // This runs between chunks and not inside a callback, so the parser needs no stop
            // call: leaving the loop ends the read and the caller frees the parser.
            return false;
        }
        // The limit check above has to come first. It keeps the value, and with it the cast to int
        // for XML_GetBuffer, within the larger of the chunk size and the markup limit.
        chunk = std::max(kChunkBytes, static_cast<std::size_t>(unfinished));
    }
}

// Reports the parser's error (unless the reader stopped it with its own).
bool LandXML::Impl::ParserFailed()
{
    // When the reader stopped the parser itself, Expat's code says just that parsing was aborted.
    // The text already set names the real cause and must not be overwritten.
    if (error.IsEmpty()) {
        const XML_Error code = XML_GetErrorCode(parser);
        CString message;
        message.Format(CLoadStr(IDS_SYNTAX_ERROR), vl::enc::FromUtf8(XML_ErrorString(code)).c_str(),
                       static_cast<int>(XML_GetCurrentLineNumber(parser)));
        error = message;
    }
    return false;
}

// Called once per start tag and moves at most one step per call. After a large chunk that covers
// several steps, the following elements catch up one by one. Since `consumed` grows by whole
// chunks, the steps follow the bytes handed over and not the exact place of the element.
void LandXML::Impl::Progress()
{
    if (fileSize - consumed >= threshold)
        return;
    ++progressSteps;
    threshold -= progressStep;
    if (progress) {
        progress->StepIt();
        progress->PeekAndPump();
        // Tells Feed that messages were handled during this chunk, so it need not do so again.
        pumped = true;
    }
}

namespace {
// Returns a pointer into the given name, just after its last colon, or the name itself if it has
// none: "lx:CrossSectPnt" gives "CrossSectPnt". The result lives as long as the name does.
const char* LocalName(const char* name)
{
    for (const char* c = name; *c; ++c)
        if (*c == ':')
            name = c + 1;
    return name;
}

// Expat delivers text and attribute values with their references already replaced, so "A &amp; B"
// arrives as "A & B". Copying that unchanged into the kept element would give broken XML, hence
// the escaping on the way out.
void AppendEscaped(std::string& out, const char* s, std::size_t n, bool attribute)
{
    for (std::size_t i = 0; i < n; ++i) {
        switch (s[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        // A parser turns a literal tab or line break in an attribute value into a space, so these
        // are written as character references to survive the next read. In element text they are
        // kept as they are.
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        // Escaped in text as well, since an XML parser turns a literal carriage return into a line
        // feed when it reads the file.
        case '\r': out += "&#13;"; break;
        default: out += s[i];
        }
    }
}
} // namespace
// A markup item (a start tag with its attributes: elementName given; else a
// comment) of `bytes` bytes: beyond kMaxMarkupBytes it stops the read with
// an error naming the line. True when it is too long.
bool LandXML::Impl::MarkupTooLong(std::size_t bytes, const char* name)
{
    // A length equal to the limit still passes.
    if (bytes <= kMaxMarkupBytes)
        return false;
    CString message;
    const int line = static_cast<int>(XML_GetCurrentLineNumber(parser));
    // Shifting by 20 bits divides by 1048576, which gives whole megabytes for the message.
    const int megabytes = static_cast<int>(kMaxMarkupBytes >> 20);
    if (name)
        message.Format(CLoadStr(IDS_ATTRIBUTES_TOO_LONG), vl::enc::FromUtf8(name).c_str(), line, megabytes);
    else
        message.Format(CLoadStr(IDS_MARKUP_TOO_LONG), line, megabytes);
    // The first error wins; a later one is often just a result of it.
    if (error.IsEmpty())
        error = message;
    // XML_FALSE makes the stop final, so the parser cannot be resumed. The handler still has to
    // return to Expat, and the failure then comes out of XML_ParseBuffer in Feed.
    XML_StopParser(parser, XML_FALSE);
    return true;
}

// The read stops on a markup item that Expat has not finished and that is
// already longer than the limit. Its first bytes tell a start tag (the
// message names the element) from anything else; the parser's position is
// the item's start.
void LandXML::Impl::UnfinishedMarkupTooLong()
{
    char head[128] = {};
    std::size_t got = 0;
    if (memory) {
        // Guards the subtraction below, which is unsigned and would wrap if the reported end lay
        // at or past the end of the string.
        if (reportedEnd < static_cast<long long>(memory->size())) {
            got = std::min(sizeof head, memory->size() - static_cast<std::size_t>(reportedEnd));
            std::memcpy(head, memory->data() + reportedEnd, got);
        }
    } else if (file) {
        // pread takes its own offset and leaves the file position alone. A failed read gives -1,
        // which becomes an empty head and so the general message without an element name.
        const ssize_t n = ::pread(fileno(file), head, sizeof head, static_cast<off_t>(reportedEnd));
        got = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    std::string_view item(head, got);
    // White space that has not been reported yet can stand in front of the item.
    while (!item.empty() && std::strchr(" \t\r\n", item.front()))
        item.remove_prefix(1);
    std::string name;
    // A second character of "!", "?" or "/" means a comment or declaration, a processing
    // instruction or an end tag. What remains is a start tag, and its name can go into the
    // message.
    if (item.size() > 1 && item[0] == '<' && !std::strchr("!?/", item[1])) {
        // For a head of "<Surface name=" the first separator is at 8, so seven characters from
        // position 1 give "Surface". If no separator lies within the bytes read, the name is what
        // the head holds of it.
        const std::size_t end = item.find_first_of(" \t\r\n/>", 1);
        name.assign(item.substr(1, end == std::string_view::npos ? item.size() - 1 : end - 1));
    }
    CString message;
    const int line = static_cast<int>(XML_GetCurrentLineNumber(parser));
    const int megabytes = static_cast<int>(kMaxMarkupBytes >> 20);
    if (!name.empty())
        message.Format(CLoadStr(IDS_ATTRIBUTES_TOO_LONG), vl::enc::FromNarrow(name).c_str(), line, megabytes);
    else
        message.Format(CLoadStr(IDS_MARKUP_TOO_LONG), line, megabytes);
    error = message;
}

// Expat may deliver one run of text in several calls, split at line ends, references or chunk
// borders, so the pieces are appended and read as a whole at the end tag. Numbers must not be
// parsed here, as a piece can end in the middle of one.
void LandXML::Impl::Text(const char* s, int len)
{
    Reported();
    // Expat can still deliver pieces after a stop; they are ignored so that the first message
    // stays.
    if (textTooLong || len <= 0)
        return;
    // The test comes before the append, so the buffer does not grow past the limit.
    if (text.size() + static_cast<std::size_t>(len) > kMaxTextBytes) {
        textTooLong = true;
        CString message;
        message.Format(CLoadStr(IDS_TEXT_TOO_LONG), vl::enc::FromUtf8(elementName).c_str(),
                       static_cast<int>(XML_GetCurrentLineNumber(parser)), static_cast<int>(kMaxTextBytes >> 20));
        error = message;
        XML_StopParser(parser, XML_FALSE);
        return;
    }
    text.append(s, static_cast<std::size_t>(len));
    // Inside a kept design element the text is needed twice: decoded in `text` for the point
    // values, and escaped again in the kept XML.
    if (designDepth > 0)
        AppendEscaped(designXml, s, static_cast<std::size_t>(len), false);
}

// A design cross-section surface (LandXML 1.2) is kept as the element it is:
// the program reads its offset/elevation points and writes the element back
// whole, since the 1.0 files it writes cannot hold it as such. True when the
// element is taken here (then the element switch is not run).
bool LandXML::Impl::StartDesign(const char* name, const char** a)
{
    const char* local = LocalName(name);
    if (designDepth == 0) {
        // Outside a kept element, only a DesignCrossSectSurf within an open cross section starts
        // one. Once designDepth is above 0, descendants of any name are taken without this test.
        if (!crossSect || strcasecmp(local, "DesignCrossSectSurf") != 0)
            return false;
        if (crossSectSurf) {
            // Carried by the CrossSectSurf written for it: that is the surface.
            designSurface = crossSectSurf;
            designFillsPoints = false;
        } else {
            designSurface = new CrossSectSurfVL(crossSect);
            designSurface->ReadAttributes(a);
            // EndDesign adds the points to the last list, so a new surface needs one list before
            // its first point arrives.
            designSurface->PointLists().push_back(new PntList2D);
            // From here on the cross section holds the surface. It stays in the document even if
            // the read stops before the design element ends.
            crossSect->Surfaces().push_back(designSurface);
            designFillsPoints = true;
        }
        designXml.clear();
    }
    // Element names in the 1.2 namespace, declared on the kept element
    // itself; prefixes and namespace declarations of the file are dropped.
    designXml += '<';
    designXml += local;
    if (designDepth == 0) {
        designXml += " xmlns=\"";
        designXml += LXDocVL::kLandXml12Namespace;
        designXml += '"';
    }
    for (int i = 0; a && a[i] && a[i + 1]; i += 2) {
        // Dropping a prefixed attribute avoids a prefix that the kept element would not declare.
        // The file's own xmlns goes because a second one beside the one written above would be an
        // error. So name="D" is kept, while xsi:type="T" is not.
        if (std::strchr(a[i], ':') || std::strcmp(a[i], "xmlns") == 0)
            continue;
        designXml += ' ';
        designXml += a[i];
        designXml += "=\"";
        AppendEscaped(designXml, a[i + 1], std::strlen(a[i + 1]), true);
        designXml += '"';
    }
    // An empty element is also written as a start and an end tag, since Expat reports both for it.
    designXml += '>';
    // The surface itself is at depth 1 and its direct children at depth 2; EndDesign and the check
    // in Start both rely on this count.
    ++designDepth;
    return true;
}

// Closes one kept element. It looks at designDepth before lowering it, so the closing element's
// own depth is compared. When the count returns to 0 the XML is complete and goes to the surface.
void LandXML::Impl::EndDesign(const char* name)
{
    const char* local = LocalName(name);
    // A point of the surface: "offset elevation" unless given another way.
    if (designDepth == 2 && designFillsPoints && strcasecmp(local, "CrossSectPnt") == 0 && designPointInOffsetForm) {
        // A text of "-3.5 101.2" adds offset -3.5 and elevation 101.2. With fewer than two numbers
        // no point is added, and further numbers are ignored; the kept XML has the text in either
        // case.
        const std::vector<double> v = ReadElementNumbers(text.c_str(), static_cast<int>(text.size()));
        if (v.size() >= 2)
            designSurface->PointLists().back()->Add(v[0], v[1]);
    }
    designXml += "</";
    designXml += local;
    designXml += '>';
    if (--designDepth == 0) {
        designSurface->DesignXml() = designXml;
        designXml.clear();
        designSurface = nullptr;
    }
}

// Handles a start tag: checks its size, begins a new text, lets StartDesign take it if it belongs
// to a design surface, and otherwise runs the element switch. An object is made or found when its
// parent is current, linked into the document at once in most cases, and then made current. The
// owned point objects are linked at their end tag, after their text is read.
void LandXML::Impl::Start(const char* name, const char** a)
{
    Reported();
    // After a stop Expat may still report an element it had in hand.
    if (!error.IsEmpty())
        return;
    std::size_t attributeBytes = 0;
    // Names and values stand in one list, so both count, plus one byte each for the terminator.
    // The check runs before anything is copied from the attributes.
    for (const char** at = a; at && *at; ++at)
        attributeBytes += std::strlen(*at) + 1;
    if (MarkupTooLong(attributeBytes, name))
        return;
    text.clear();
    // Copied because Expat's name is valid only during this call, while the text callbacks need it
    // later for their message.
    elementName = name;
    if (designDepth > 0 || crossSect) {
        const bool inside = designDepth > 0;
        if (StartDesign(name, a)) {
            if (inside && designDepth == 2 && strcasecmp(LocalName(name), "CrossSectPnt") == 0) {
                // A point without the attribute counts as offset and elevation. Any other format
                // leaves the point in the kept XML but out of the point list.
                const CString format = AttrOr(a, "dataFormat", CString(L"Offset Elevation"));
                designPointInOffsetForm = format.CompareNoCase(L"Offset Elevation") == 0;
            }
            // Keeps the stack in step with the nesting. This way returns without raising `depth`,
            // and End likewise returns from a design element without lowering it.
            open.push_back(kUnknownElement);
            Progress();
            return;
        }
    }
    element = Lookup(name);
    // Pushed for unknown elements and for elements the switch ignores as well, because their end
    // tags will come too.
    open.push_back(element);
    Progress();
    switch (element) {
    case E_ALIGNMENTS:
        if (doc) {
            SetProgressText(CLoadStr(IDS_PROGRESS_ALIGNMENTS));
            const CString key = AttrOr(a, "name", CString());
            // Slot returns a reference to the map's entry, null when the key is new, so assigning
            // to it stores the object. A second element with the same name continues the object
            // that is already there. The other maps used through Slot below follow the same
            // pattern.
            Alignments*& slot = doc->GetAlignments()->GetMap().Slot(key);
            if (!slot)
                slot = new Alignments(doc->GetAlignments());
            doc->GetAlignments()->setCache();
            alignments = slot;
            alignments->ReadAttributes(a);
        }
        break;
    case E_ALIGNMENT:
        if (alignments) {
            const CString key = AttrOr(a, "name", CString());
            AlignmentVL*& slot = alignments->GetAlignments().Slot(key);
            if (!slot)
                slot = new AlignmentVL(alignments->GetAlignmentCollection());
            alignments->GetAlignmentCollection()->setCache();
            alignment = slot;
            alignment->ReadAttributes(a);
        }
        break;
    case E_COORDGEOM:
        // The order decides who gets the geometry: an open alignment, then a plan feature, then a
        // parcel. An alignment and a plan feature get a new CoordGeom appended per element, while
        // a parcel has a single one that is reused. If none applies, coordGeom stays null and the
        // lines and curves inside are skipped.
        if (alignment && OpenForLoading(alignment)) {
            coordGeom = new CoordGeomVL(alignment->GetCoordGeoms());
            alignment->GetCoordGeoms()->AddTail(coordGeom);
            alignment->GetCoordGeoms()->setCache();
            alignment->GetCoordGeoms()->OrState(Object::STATE_DRAWN);
        } else if (planFeature) {
            coordGeom = new CoordGeomVL(planFeature->GetCoordGeoms());
            planFeature->GetCoordGeoms()->AddTail(coordGeom);
        } else if (parcel && OpenForLoading(parcel)) {
            coordGeom = parcel->GetCoordGeom();
            if (!coordGeom) {
                coordGeom = new CoordGeomVL(parcel);
                parcel->SetCoordGeom(coordGeom);
            }
        }
        if (coordGeom)
            coordGeom->ReadAttributes(a);
        break;
    case E_LINE:
    case E_CURVE:
    case E_SPIRAL:
        if (coordGeom) {
            // The pointer is the common base type, so the attributes are read through the concrete
            // type before it is stored. Start, End, Center and PI follow as child elements and are
            // set on the object later, when it is already in the list.
            if (element == E_LINE) {
                auto* e = new LineVL(coordGeom);
                e->ReadAttributes(a);
                geomElement = e;
            } else if (element == E_CURVE) {
                auto* e = new CurveVL(coordGeom);
                e->ReadAttributes(a);
                geomElement = e;
            } else {
                auto* e = new SpiralVL(coordGeom);
                e->ReadAttributes(a);
                geomElement = e;
            }
            coordGeom->GeomList().push_back(geomElement);
        }
        break;
    case E_CHAIN:
        if (coordGeom) {
            auto* e = new ChainVL(coordGeom);
            e->ReadAttributes(a);
            geomElement = e;
            coordGeom->GeomList().push_back(geomElement);
        } else if (sourceData && OpenForLoading(sourceData)) {
            // Chains without a name in one source data share the key "Chain". Attributes are read
            // only when the entry is new.
            const CString key = AttrOr(a, "name", CString(L"Chain"));
            Object*& slot = sourceData->GetChains().Slot(key);
            if (!slot) {
                auto* e = new ChainVL(sourceData);
                e->ReadAttributes(a);
                slot = e;
            }
            // The map stores plain Object pointers, so this cast counts on chain entries being
            // ChainVL objects, which is what the branch above puts in.
            geomElement = static_cast<ChainVL*>(slot);
        }
        break;
    case E_START:
    case E_END:
    case E_PI:
        // End and PI need an open geometry element; Start may also stand directly in an alignment
        // or a grade surface. Without a matching parent no point is made, and the end tag finds
        // null.
        if (geomElement || (element == E_START && (alignment || gradeSurface))) {
            delete point;   // a point element inside another one
            point = new PointType;
            point->ReadAttributes(a);
        }
        break;
    case E_STAEQUATION:
        // A null target only asks whether the attribute exists. An equation lacking either station
        // is left out altogether.
        if (alignment && Object::xmlGetAttr(a, "staInternal", nullptr) && Object::xmlGetAttr(a, "staAhead", nullptr)) {
            auto* eq = new StaEquation(alignment->staequation());
            eq->ReadAttributes(a);
            alignment->staequation()->Add(eq);
        }
        break;
    case E_PROFILE:
        if (alignment && OpenForLoading(alignment)) {
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_PROFILE_DEFAULT)));
            Profile*& slot = alignment->GetProfiles()->GetMap().Slot(key);
            if (!slot)
                slot = new Profile(alignment->GetProfiles());
            alignment->GetProfiles()->setCache();
            profile = slot;
            // The profile stays current until its alignment ends, because the end of a Profile
            // element has no case of its own in End.
            profile->OnStartElement(a);
        }
        break;
    case E_PROFALIGN:
        if (profile) {
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_PROFALIGN_DEFAULT)));
            // An alignment profile already present is made current without reading its attributes
            // again. Whether it then takes more PVIs is decided by OpenForLoading at those
            // elements. The break leaves the switch, so `depth` is still raised below.
            if (ProfAlignVL* found = profile->ProfAlign()->GetMap().Find(key)) {
                profAlign = found;
                break;
            }
            profAlign = new ProfAlignVL(profile->ProfAlign());
            profAlign->ReadAttributes(a);
            // Set after the attributes, so that an element without a name carries the same default
            // name as its key in the map.
            profAlign->setName(key);
            profile->ProfAlign()->GetMap().SetAt(key, profAlign);
        }
        break;
    case E_PROFSURF:
        if (profile) {
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_PROFSURF_DEFAULT)));
            if (ProfSurf* found = profile->ProfSurf()->GetMap().Find(key)) {
                profSurf = found;
                break;
            }
            profSurf = new ProfSurf(profile->ProfSurf());
            profSurf->ReadAttributes(a);
            profSurf->setName(key);
            profile->ProfSurf()->GetMap().SetAt(key, profSurf);
        }
        break;
    case E_PVI:
    case E_PARACURVE:
    case E_UNSYMPARACURVE:
    case E_CIRCCURVE:
        if (profAlign && OpenForLoading(profAlign)) {
            // The casts to PVI* give the branches of the conditional one common type, which it
            // needs to compile. The elements go into the list in file order, and their text is
            // read at the end tag.
            pvi = element == E_PVI         ? new PVI(profAlign)
                  : element == E_PARACURVE ? static_cast<PVI*>(new ParaCurve(profAlign))
                  : element == E_UNSYMPARACURVE ? static_cast<PVI*>(new UnsymParaCurve(profAlign))
                                                : static_cast<PVI*>(new CircCurve(profAlign));
            pvi->ReadAttributes(a);
            profAlign->PVIElements().push_back(pvi);
        }
        break;
    case E_CROSSSECTS:
        if (alignment && OpenForLoading(alignment)) {
            // An alignment has one CrossSects object, created elsewhere, so it is fetched here and
            // several elements would add to the same one.
            crossSects = alignment->GetCrossSects();
            crossSects->ReadAttributes(a);
        }
        break;
    case E_CROSSSECT:
        if (crossSects) {
            crossSect = new CrossSectVL(crossSects);
            crossSect->ReadAttributes(a);
            crossSects->Sections().push_back(crossSect);
        }
        break;
    case E_CROSSSECTSURF:
        if (crossSect) {
            crossSectSurf = new CrossSectSurfVL(crossSect);
            crossSectSurf->ReadAttributes(a);
            crossSect->Surfaces().push_back(crossSectSurf);
        }
        break;
    case E_GRADEMODEL:
        if (doc) {
            SetProgressText(CLoadStr(IDS_PROGRESS_GRADEMODEL));
            gradeModel = new GradeModelVL(doc->GetGradeModels());
            // Keys need to be unique only within one grade model, so the numbering starts again
            // with each.
            gradeSurfaceNumber = 1;
            doc->GetGradeModels()->AddTail(gradeModel);
            gradeModel->ReadAttributes(a);
        }
        break;
    case E_GRADESURFACE:
        if (gradeModel) {
            gradeSurface = new GradeSurfaceVL(gradeModel->GetGradeSurfaces());
            gradeSurface->ReadAttributes(a);
            auto& surfaces = gradeModel->GetGradeSurfaces()->GetMap();
            CString key = gradeSurface->getName();
            // A name that is missing or already used would lose or replace an entry. With the
            // built-in format, two unnamed surfaces get "Grade Surface 1" and "Grade Surface 2".
            if (key.IsEmpty() || surfaces.Find(key))
                key = NextFreeNumberedKey(CLoadStr(IDS_GRADESURFACE_FORMAT), kGradeSurfaceFormat,
                                          static_cast<std::size_t>(surfaces.GetCount()), &gradeSurfaceNumber,
                                          [&](const CString& k) { return surfaces.Find(k) != nullptr; });
            surfaces.SetAt(key, gradeSurface);
        }
        break;
    case E_ZONES:
        if (gradeSurface) {
            zones = new ZonesVL(gradeSurface->GetZones());
            zones->ReadAttributes(a);
            gradeSurface->GetZones()->AddTail(zones);
        }
        break;
    case E_ZONE:
        if (zones) {
            zone = new Zone(zones);
            zone->ReadAttributes(a);
            zones->ZoneList().push_back(zone);
        }
        break;
    case E_ZONEWIDTH:
    case E_ZONESLOPE:
    case E_ZONECUTFILL:
        if (zone)
            zone->ReadChild(kNames[element], a);
        break;
    case E_DEFINITION:
        // Checks only that loading is wanted. An existing definition is made current again, and
        // the points and faces inside it are guarded by OpenForLoading.
        if (surface && surface->loadCache()) {
            definition = surface->getDefinition();
            if (!definition) {
                definition = new Definition(surface);
                surface->setDefinition(definition);
                definition->ReadAttributes(a);
            }
        }
        break;
    case E_F:
        if (faces && OpenForLoading(faces)) {
            // The reference is used only within this case; a later face may move the list, so just
            // the index is kept. The face has no vertices until its end tag.
            LXF& face = faces->GetList().emplace_back();
            if (const char* i = RawAttr(a, "i")) {
                face.hasInvisible = true;
                long long v = 0;
                vl::xml::ReadIntegers(i, &v, 1);
                face.invisible = static_cast<int>(v);
            }
            f = static_cast<long long>(faces->GetList().size()) - 1;
        }
        break;
    case E_P:
        if (pnts && OpenForLoading(pnts)) {
            // Faces refer to points by id, so a P without one is not stored. `p` then stays -1 and
            // its coordinates are ignored.
            if (const char* id = RawAttr(a, "id")) {
                LXP& point = pnts->GetList().emplace_back();
                vl::xml::ReadIntegers(id, &point.id, 1);
                p = static_cast<long long>(pnts->GetList().size()) - 1;
            }
        }
        break;
    case E_FACES:
        if (definition && OpenForLoading(definition)) {
            CString key;
            const bool named = Object::xmlGetAttr(a, "name", &key) != 0;
            if (!named)
                key = CLoadStr(IDS_FACES_DEFAULT);
            Faces*& slot = definition->GetFacesMap().Slot(key);
            // A second Faces element of the same name replaces the first, unlike the named objects
            // elsewhere that are continued. Deleting null is harmless for a new entry.
            delete slot;
            slot = new Faces(definition);
            slot->SetName(key);
            // Keeps apart a name from the file and the default key set above.
            slot->SetHasName(named);
            faces = slot;
            // Room for as many faces as the rest of the file can hold, so
            // that a long list is never moved while it grows (the room is
            // only address space until faces fill it).
            faces->GetList().reserve(static_cast<std::size_t>(std::max(0LL, fileSize - consumed)) / kMinFaceBytes + 16);
        }
        break;
    case E_CGPOINT:
        if (cgPoints && OpenForLoading(cgPoints)) {
            // A point without a name is not read, but it is still counted below.
            if (Object::xmlGetAttr(a, "name", nullptr)) {
                delete cgPoint;   // a point element inside another one
                cgPoint = new CgPoint(cgPoints);
                cgPoint->ReadAttributes(a);
                // The name map's slot for the point is fetched while its
                // text is read: the point joins the map at the element's end.
                const CString& name = cgPoint->getNameRef();
                cgPoints->GetMap().Prefetch(std::wstring_view(name.GetString(), static_cast<std::size_t>(name.GetLength())), 0);
            }
        }
        // Counts the CgPoint elements of the group, stored or not. A group that is not being
        // loaded thus still learns how many points the file has, when setCount is called at its
        // end.
        ++cgPointCount;
        break;
    case E_CGPOINTS:
        if (doc) {
            SetProgressText(CLoadStr(IDS_PROGRESS_CGPOINTS));
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_CGPOINTS_DEFAULT)));
            CgPointsVL*& slot = doc->GetCgPointsCollection()->GetMap().Slot(key);
            if (!slot) {
                slot = new CgPointsVL(doc->GetCgPointsCollection());
                slot->SetName(key);
            }
            cgPoints = slot;
            cgPoints->ReadAttributes(a);
            cgPointCount = 0;
        }
        break;
    case E_SURFACES:
        if (doc) {
            SetProgressText(CLoadStr(IDS_PROGRESS_SURFACES));
            // The key is fixed and does not come from the file, so several Surfaces elements end
            // up in one group.
            SurfacesVL*& slot = doc->GetSurfaces()->GetMap().Slot(kSurfacesKey);
            if (!slot)
                slot = new SurfacesVL(doc->GetSurfaces());
            surfaces = slot;
            surfaces->OnStartElement(a);
        }
        break;
    case E_SURFACE:
        if (surfaces) {
            SetProgressText(CLoadStr(IDS_PROGRESS_SURFACE));
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_SURFACE_DEFAULT)));
            SurfaceVL*& slot = surfaces->GetMap().Slot(key);
            if (!slot) {
                slot = new SurfaceVL(surfaces);
                slot->SetName(key);
            }
            surface = slot;
            surface->OnStartElement(a);
        }
        break;
    case E_PNTS:
        if (definition && OpenForLoading(definition)) {
            pnts = definition->GetPnts();
            if (!pnts) {
                pnts = new LXPnts(definition);
                definition->SetPnts(pnts);
                // The same estimate as for faces: with 1,700,000 bytes left and 17 bytes for the
                // shortest P, there is room for 100016 points. The max with 0 guards the cast to
                // an unsigned type.
                pnts->GetList().reserve(static_cast<std::size_t>(std::max(0LL, fileSize - consumed)) / kMinPointBytes +
                                        16);
            }
        }
        break;
    case E_SOURCEDATA:
        if (surface) {
            // Source data of a surface already in use is continued. Otherwise new data replaces
            // the entry stored under the surface's name among the figures; that shared name is how
            // the end of Surface finds it again.
            if (surface->GetState() != 0 && surface->GetSourceData()) {
                sourceData = surface->GetSourceData();
            } else if (doc) {
                auto* data = new SourceDataVL(doc->GetFigures());
                Object*& slot = doc->GetFigures()->GetMap().Slot(surface->GetName());
                delete slot;
                slot = data;
                sourceData = data;
                sourceData->OnStartElement(a);
            }
        }
        break;
    case E_CENTER:
        // Inside a geometry element this is a new point owned by the reader; otherwise it fills
        // the centre that the open parcel already has.
        if (geomElement) {
            delete point;   // a point element inside another one
            point = new PointType;
            point->ReadAttributes(a);
        } else if (parcel) {
            center = parcel->GetCenter();
            if (center)
                center->ReadAttributes(a);
        }
        break;
    case E_PLANFEATURES:
        if (doc) {
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_PLANFEATURES_DEFAULT)));
            PlanFeaturesVL*& slot = doc->GetPlanFeatures()->GetMap().Slot(key);
            if (!slot) {
                slot = new PlanFeaturesVL(doc);
                slot->SetName(key);
            }
            planFeatures = slot;
            planFeatures->OnStartElement(a);
        }
        break;
    case E_PLANFEATURE:
        if (planFeatures) {
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_PLANFEATURE_DEFAULT)));
            PlanFeatureVL*& slot = planFeatures->GetPlanFeatures().Slot(key);
            if (!slot) {
                slot = new PlanFeatureVL(planFeatures);
                slot->SetName(key);
            }
            planFeature = slot;
            planFeature->OnStartElement(a);
        }
        break;
    case E_PARCELS:
        if (doc) {
            SetProgressText(CLoadStr(IDS_PROGRESS_PARCELS));
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_PARCELS_DEFAULT)));
            ParcelsVL*& slot = doc->GetParcels()->GetMap().Slot(key);
            if (!slot) {
                slot = new ParcelsVL(doc->GetParcels());
                slot->SetName(key);
                // A new group is drawn as its collection is: it starts
                // visible when the collection is, so that the parcels list
                // shows the state the map has.
                if (doc->GetParcels()->HasState(Object::STATE_SHOWN))
                    slot->OrState(Object::STATE_SHOWN);
            }
            doc->GetParcels()->setCache();
            parcels = slot;
            parcels->OnStartElement(a);
        }
        break;
    case E_PARCEL:
        if (parcels) {
            const CString key = AttrOr(a, "name", CString(CLoadStr(IDS_PARCEL_DEFAULT)));
            ParcelVL*& slot = parcels->GetParcelCollection()->GetMap().Slot(key);
            if (!slot) {
                slot = new ParcelVL(parcels);
                slot->SetName(key);
            }
            parcel = slot;
            // Each Parcel element gives the parcel a new, empty centre, even when the parcel
            // existed before. A Center element then reads into it, and `center` stays null until
            // that element starts.
            parcel->SetCenter(new CgPoint(parcel));
            center = nullptr;
            parcels->GetParcelCollection()->setCache();
            parcel->OnStartElement(a);
        }
        break;
    case E_UNITS:
        // A document that is already loaded keeps its units. `units` is null then, and only the
        // caller's copy below receives the system.
        if (baseDoc && !baseDoc->isLoadedCache()) {
            units = new Units(baseDoc);
            baseDoc->AddUnits(units);
        }
        break;
    case E_IMPERIAL:
    case E_METRIC:
        {
            const bool metric = element == E_METRIC;
            if (units) {
                unitSystem = metric ? static_cast<UnitSystem*>(new Metric) : new Imperial;
                unitSystem->ReadAttributes(a);
                units->setSelectedUnits(unitSystem);
            }
            // The caller learns the file's units also when the document
            // keeps none (a background document), to compare them with the
            // project's.
            if (unitsSink) {
                // A second object is made from the same attributes, so that the document and the
                // caller do not share one.
                UnitSystem* copy = metric ? static_cast<UnitSystem*>(new Metric) : new Imperial;
                copy->ReadAttributes(a);
                unitsSink->setSelectedUnits(copy);
            }
        }
        break;
    case E_APPLICATION:
        if (Application* app = doc ? doc->GetApplication() : nullptr) {
            static const struct {
                Application::Field field;
                const char* name;
            } kFields[] = {{Application::NAME, "name"},
                           {Application::VERSION, "version"},
                           {Application::DESC, "desc"},
                           {Application::MANUFACTURER, "manufacturer"},
                           {Application::MANUFACTURER_URL, "ManufacturerURL"},
                           {Application::TIME_STAMP, "timeStamp"}};
            // All fields are reset first, so a value of a former file does not remain when this
            // one leaves the attribute out, such as a missing "desc".
            for (const auto& entry : kFields)
                app->reset(entry.field);
            CString value;
            for (const auto& entry : kFields)
                if (Object::xmlGetAttr(a, entry.name, &value))
                    app->set(entry.field, value);
        }
        break;
    case E_OCTAVELLANDXML:
        SetProgressText(kOcXmlProgress);
        if (doc)
            doc->GetCgPointsCollection()->UnloadFileCollections();
        [[fallthrough]];
    case E_POINT:
        // The root element already makes a point, and the first Point element takes it over. When
        // that Point ends it is added and the pointer cleared, so the second Point makes a new
        // one. A point not taken over, with its Grid directly under the root, is added when the
        // root ends.
        if (!surveyPoint)
            surveyPoint = new COcPoint;
        surveyPoint->SetUniqueId(AttrOr(a, "uniqueID", CString()));
        break;
    case E_GRID:
        if (surveyPoint) {
            surveyPoint->SetOrthometricHeight(AttrOr(a, "hghthO", CString()));
            surveyPoint->SetEllipsoidalHeight(AttrOr(a, "hghtE", CString()));
            surveyPoint->SetNorthing(AttrOr(a, "n", CString()));
            surveyPoint->SetEasting(AttrOr(a, "e", CString()));
        }
        break;
    case E_POINTCODE:
        if (surveyPoint)
            surveyPoint->SetCode(AttrOr(a, "code", CString()));
        break;
    default:
        break;
    }
    ++depth;
}

// Handles an end tag: takes the element from the stack, gives the collected text to the current
// object, runs its closing step and clears the pointer, so that later siblings are not attached to
// it. The name is needed only for kept design elements.
void LandXML::Impl::End(const char* name)
{
    Reported();
    if (!error.IsEmpty())
        return;
    if (designDepth > 0) {
        EndDesign(name);
        if (!open.empty())
            open.pop_back();
        return;
    }
    // The index found at the start tag is reused, so the name is not looked up again.
    element = open.empty() ? kUnknownElement : open.back();
    if (!open.empty())
        open.pop_back();
    // Points into the buffer and is valid until the clear at the end of this method.
    const char* t = text.c_str();
    switch (element) {
    case E_ALIGNMENTS:
        if (alignments)
            alignments->OnLoaded();
        alignments = nullptr;
        break;
    case E_ALIGNMENT:
        if (alignment)
            alignment->OnLoaded();
        alignment = nullptr;
        profile = nullptr;
        break;
    case E_LINE:
    case E_CURVE:
    case E_SPIRAL:
        // By now the child points are set, so the element can finish with complete data. The casts
        // find the concrete type and give null, without harm, when no element is open.
        if (auto* line = dynamic_cast<LineVL*>(geomElement))
            line->OnLoaded();
        else if (auto* curve = dynamic_cast<CurveVL*>(geomElement))
            curve->OnLoaded();
        else if (auto* spiral = dynamic_cast<SpiralVL*>(geomElement))
            spiral->OnLoaded();
        geomElement = nullptr;
        break;
    case E_CHAIN:
        if (auto* chain = dynamic_cast<ChainVL*>(geomElement))
            chain->InputCallback(t, static_cast<int>(text.size()));
        geomElement = nullptr;
        break;
    case E_START:
    case E_END:
    case E_PI:
        if (point) {
            point->ReadText(t, static_cast<int>(text.size()));
            // The geometry element is tested first because it is the innermost: the Start of a
            // line inside an alignment belongs to the line. Setting the point hands it over; in
            // the branches that have no taker it is deleted.
            if (geomElement) {
                if (element == E_START)
                    geomElement->setStart(point);
                else if (element == E_END)
                    geomElement->setEnd(point);
                else if (auto* c = dynamic_cast<Curve*>(geomElement))
                    c->setPI(point);
                else if (auto* sp = dynamic_cast<Spiral*>(geomElement))
                    sp->setPI(point);
                else
                    delete point;
            } else if (alignment) {
                alignment->setStart(point);
            } else if (gradeSurface) {
                gradeSurface->setStart(point);
            } else {
                delete point;
            }
        }
        point = nullptr;
        break;
    case E_PROFALIGN:
        profAlign = nullptr;
        break;
    case E_PROFSURF:
        profSurf = nullptr;
        break;
    case E_PVI:
    case E_PARACURVE:
    case E_UNSYMPARACURVE:
    case E_CIRCCURVE:
        if (pvi)
            pvi->InputCallback(t, static_cast<int>(text.size()));
        pvi = nullptr;
        break;
    case E_PNTLIST2D:
        // A point list can belong to a cross-section surface or a profile surface. The first gets
        // one list per element, the second adds the text to what it holds.
        if (crossSectSurf) {
            auto* list = new PntList2D;
            list->ReadText(t, static_cast<int>(text.size()));
            crossSectSurf->PointLists().push_back(list);
        } else if (profSurf) {
            profSurf->AddPointListText(t, static_cast<int>(text.size()));
        }
        break;
    case E_CROSSSECTS:
        crossSects = nullptr;
        break;
    case E_CROSSSECT:
        if (crossSect)
            crossSect->OnEndElement();
        crossSect = nullptr;
        break;
    case E_CROSSSECTSURF:
        crossSectSurf = nullptr;
        break;
    case E_GRADEMODEL:
        gradeModel = nullptr;
        break;
    case E_GRADESURFACE:
        gradeSurface = nullptr;
        break;
    case E_ZONES:
        zones = nullptr;
        break;
    case E_ZONE:
        zone = nullptr;
        break;
    case E_DEFINITION:
        if (definition) {
            // OnEndElement runs while points and faces are in place, and before setCache.
            definition->OnEndElement();
            definition->setCache();
        }
        definition = nullptr;
        break;
    case E_F:
        if (faces && f >= 0 && f < static_cast<long long>(faces->GetList().size())) {
            long long v[4];
            const int n = vl::xml::ReadIntegers(t, v, 4);
            // Fewer than three numbers give no face, and the entry stays without vertices. "12 15
            // 9" adds three point ids, and a fourth number is accepted as well.
            if (n >= 3)
                for (int i = 0; i < n; ++i)
                    faces->GetList()[static_cast<std::size_t>(f)].Add(v[i]);
        }
        f = -1;
        break;
    case E_P:
        if (pnts && p >= 0 && p < static_cast<long long>(pnts->GetList().size())) {
            double v[3];
            const int n = vl::xml::ReadDoubles(t, v, 3);
            LXP& point = pnts->GetList()[static_cast<std::size_t>(p)];
            // The order is northing, easting, elevation. "5000 2000 101.5" sets all three, "5000
            // 2000" leaves the elevation at kUnset, and a single number leaves the point without
            // coordinates.
            if (n >= 2) {
                point.northing = v[0];
                point.easting = v[1];
                point.elevation = n >= 3 ? v[2] : LXP::kUnset;
                point.hasCoords = true;
            }
        }
        p = -1;
        break;
    case E_FACES:
        faces = nullptr;
        break;
    case E_CGPOINT:
        if (cgPoint) {
            cgPoint->ReadText(t);
            if (cgPoints && OpenForLoading(cgPoints))
                cgPoints->AddPoint(std::unique_ptr<CgPoint>(cgPoint));
            else
                delete cgPoint;
        }
        cgPoint = nullptr;
        break;
    case E_CGPOINTS:
        if (cgPoints) {
            // Comes after the last AddPoint of the group and before the count is set.
            cgPoints->CloseSegment();
            cgPoints->setCount(cgPointCount);
        }
        cgPoints = nullptr;
        break;
    case E_SURFACES:
        if (surfaces)
            surfaces->OnEndElement();
        surfaces = nullptr;
        break;
    case E_SURFACE:
        if (surface) {
            Definition* d = surface->getDefinition();
            // Only a surface whose definition is a TIN is kept. The type is tested at the end tag
            // because the definition is a child and is known only now.
            if (d && d->GetSurfType() == Definition::SURF_TIN) {
                surface->OnEndElement();
                surface->setCache();
            } else if (surfaces) {
                CString warning;
                warning.Format(kNoTinWarning, surface->GetName().GetString());
                warnings += warning;
                if (doc) {
                    // Its source data goes with it.
                    if (Object* data = doc->GetFigures()->GetMap().Find(surface->GetName())) {
                        doc->GetFigures()->GetMap().RemoveKey(surface->GetName());
                        delete data;
                    }
                }
                surfaces->GetMap().RemoveKey(surface->GetName());
                delete surface;
            }
        }
        surface = nullptr;
        sourceData = nullptr;
        break;
    case E_PNTS:
        if (pnts)
            pnts->setCache();
        pnts = nullptr;
        break;
    case E_SOURCEDATA:
        if (sourceData)
            sourceData->OnEndElement();
        sourceData = nullptr;
        break;
    case E_CENTER:
        // Mirrors the start tag: `point` was made for a geometry element, of which only a curve
        // has a centre, and `center` is the parcel's own point.
        if (point) {
            point->ReadText(t, static_cast<int>(text.size()));
            if (auto* c = dynamic_cast<Curve*>(geomElement))
                c->setCenter(point);
            else
                delete point;
            point = nullptr;
        } else if (center) {
            center->ReadText(t);
        }
        center = nullptr;
        break;
    case E_COORDGEOM:
        coordGeom = nullptr;
        break;
    case E_PLANFEATURES:
        if (planFeatures)
            planFeatures->OnEndElement();
        planFeatures = nullptr;
        break;
    case E_PLANFEATURE:
        if (planFeature)
            planFeature->OnEndElement();
        planFeature = nullptr;
        break;
    case E_PARCELS:
        if (parcels)
            parcels->OnEndElement();
        parcels = nullptr;
        break;
    case E_PARCEL:
        if (parcel)
            parcel->OnEndElement();
        parcel = nullptr;
        center = nullptr;
        break;
    case E_UNITS:
        units = nullptr;
        break;
    case E_IMPERIAL:
    case E_METRIC:
        unitSystem = nullptr;
        break;
    case E_OCTAVELLANDXML:
    case E_POINT:
        if (surveyPoint) {
            // The document takes over the finished survey point. Without a document nobody would
            // own it, so it is freed.
            if (doc)
                doc->GetSurveyPoints()->Add(surveyPoint);
            else
                delete surveyPoint;
        }
        surveyPoint = nullptr;
        break;
    default:
        break;
    }
    // Text after this end tag belongs to the parent again and must not be mixed with the child's.
    text.clear();
    --depth;
}
