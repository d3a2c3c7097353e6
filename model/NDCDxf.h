// DXF drawings on the map: NDCDxf reads an ASCII DXF file into the map scene
// as a background drawing (one background layer object per DXF layer, block
// definitions in the block library "?Include Library/Block"), records the
// block inserts it draws (CDxfInsert) so that a tap on a symbol can use its
// insertion point, and writes the project's points, linework and contours as
// a DXF file.
//
// One NDCDxf exists per open project; the background drawing collection
// (DXFCollectionVL) creates it and deletes it.
//
// Reading notes:
// - The file is read in whole lines of any length, as UTF-8 when it is valid
//   UTF-8 and otherwise as Windows-1252 (older drawings).
// - The section state starts at 1, so a file that holds only an ENTITIES
//   section is drawn.
// - A read that fails removes the layers and blocks that this read made and
//   nothing else.
// - A block that inserts itself (directly or through other blocks) is refused:
//   such inserts are counted in the unsupported tally under "INSERT".
// - Block inserts are drawn as copies of the block's geometry, scaled,
//   rotated and moved to the insertion point (the scene has no modelling
//   transforms).
#pragma once

#include "HScene.h"
#include "Pnt.h"
#include "WinString.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DXFCollectionVL;
class DXFObjectVL;
class NDCModel;
class Object;
class CProgressWnd;

// One block insert drawn from the ENTITIES section of the last file read.
class CDxfInsert {
public:
    CDxfInsert();
    virtual ~CDxfInsert();
    CDxfInsert(const CDxfInsert&) = delete;
    CDxfInsert& operator=(const CDxfInsert&) = delete;

    // Segment name ("Ins" and a number), its key and the insertion point in
    // project coordinates.
    void Set(LPCTSTR segmentName, HC_KEY key, double x, double y, double z);
    // The inserted block's name as the file gives it.
    void SetBlockName(const CString& name) { m_BlockName = name; }
    const CString& GetBlockName() const { return m_BlockName; }
    // Keeps (owns) a project point object made from a pick of this insert.
    void AddPickedPoint(Object* object);

    const CString& GetSegmentName() const { return m_SegmentName; }
    HC_KEY GetSegmentKey() const { return m_SegmentKey; }
    double GetX() const { return m_X; }
    double GetY() const { return m_Y; }
    double GetZ() const { return m_Z; }
    int GetPickedPointCount() const { return static_cast<int>(m_PickedPoints.size()); }

private:
    CString m_SegmentName;
    CString m_BlockName;
    HC_KEY m_SegmentKey = 0;
    double m_X = Pnt::kUnset;
    double m_Y = Pnt::kUnset;
    double m_Z = Pnt::kUnset;
    std::vector<std::unique_ptr<Object>> m_PickedPoints;
};

// Shows (show 1) a highlighted copy of the insert's segment in the map
// view's "workarea/blockInsert" segment, or removes it (show 0).
void ShowBlockInsertHighlight(CDxfInsert* insert, int show);

// What the DXF writer takes from the open project. The export dialog hands
// over the project's own; tests give their own.
class NDCDxfExportSource {
public:
    virtual ~NDCDxfExportSource() = default;

    struct Point {
        CString id;
        CString description;
        CString note;
        double easting = Pnt::kUnset;
        double northing = Pnt::kUnset;
        double elevation = Pnt::kUnset;
    };
    // A figure's segment point: kind 0 straight, 1 and 2 arc, 3 point on an
    // arc, 6 spline.
    struct FigurePoint {
        Pnt point;
        int kind = 0;
    };
    struct Figure {
        CString code;
        std::vector<FigurePoint> points;
    };
    // A feature code: its layer name, point colour and line colour.
    struct Feature {
        CString layer;
        int pointColour = 0;
        int lineColour = 0;
    };
    // An entry of the automap collection whose code admits its layer.
    struct AutomapLayer {
        CString layer;
        int lineColour = 0;
    };

    virtual int GetPointCount() = 0;
    virtual bool GetPoint(int index, Point& out) = 0;
    virtual int GetFigureCount() = 0;
    virtual bool GetFigure(int index, Figure& out) = 0;
    // The feature code of a description (none for the default code).
    virtual bool FindFeature(const CString& description, Feature& out) = 0;
    virtual std::vector<AutomapLayer> GetAutomapLayers() = 0;
    // Writes the contours of every contoured surface with the three formats
    // (polyline header with the elevation, sequence end, vertex); 0 when
    // nothing was written.
    virtual int WriteContours(FILE* file, const char* headerFormat, const char* endFormat, const char* vertexFormat)
    {
        (void)file, (void)headerFormat, (void)endFormat, (void)vertexFormat;
        return 0;
    }
    // Spline pieces between two figure points (the program's setting).
    virtual int GetSplineSegments() { return 8; }
    // The spacing of the contours WriteContours writes (positive), as the
    // export chose it.
    virtual void SetContourInterval(double interval) { (void)interval; }
};

class NDCDxf {
public:
    // Text numbers.
    enum : UINT {
        IDS_READ_FAILED = 15238,
        IDS_OPEN_STREAM = 15239,
        IDS_NO_FILE_NAME = 16171,
        IDS_STATUS = 16172,
        IDS_ALREADY_OPEN = 16173,
        IDS_NO_FILE = 16174,
        IDS_UNSUPPORTED = 16297,
        IDS_UNSUPPORTED_LINE = 16298,
        IDS_WRITE_TITLE = 28191,
        IDS_WRITE_POINTS = 28192,
        IDS_READ_TITLE = 28193,
        IDS_WRITE_FIGURES = 28195,
        IDS_WRITE_CONTOURS = 28196,
        IDS_TOO_MANY_PLACED = 28197,
        IDS_BLOCKS_TOO_DEEP = 28198,
        IDS_LINE_TOO_LONG = 28199,
    };

    // Name of the layer of a file without a layer table.
    static constexpr const wchar_t* kDefaultLayer = L"0";
    // The block library segment.
    static constexpr const char* kBlockLibrary = "?include library/block";

    // A LAYER table entry.
    struct LayerRecord {
        CString name;
        CString lineType;
        int lineTypeIndex = -1;
        int flags = 0;     // bit 0: frozen
        int colour = 7;    // negative: layer off
    };
    // An LTYPE table entry.
    struct LineTypeRecord {
        CString name;
        CString description;
        int flags = 0;
    };

    explicit NDCDxf(DXFCollectionVL* owner);
    ~NDCDxf();
    NDCDxf(const NDCDxf&) = delete;
    NDCDxf& operator=(const NDCDxf&) = delete;

    // ---- Reading
    // Reads the file into the scene: 1 when read to its "EOF" (or to the end
    // after a complete section), 2 when the last section ended at "ENDBLK",
    // 0 on failure (error text: 15238 or the open failure's text; emptied
    // on success).
    int ReadDxf(NDCModel* model, LPCTSTR fileName, CString* errorText = nullptr);
    // Reads DXF text held in memory as the file of that name (the fuzz target
    // and tests); results as ReadDxf.
    int ReadDxfText(NDCModel* model, LPCTSTR fileName, std::string_view text, CString* errorText = nullptr);
    // Opens the file named by the last ReadDxf; 1 when open, else 0 with the
    // text of the failure (16171-16174, 15239).
    int OpenFile(CString* errorText);
    // Reads entities from the current pair: 1 at "ENDSEC", 2 at "ENDBLK", 0
    // when a pair cannot be read.
    int ReadEntities(int blockMode);
    // 1 with text 16297 and one line 16298 per unsupported entity name (in
    // order of first appearance); 0 when there was none or no output.
    int GetUnsupportedReport(CString* text) const;
    // The insert of the last file read with that segment name, or null.
    CDxfInsert* FindInsert(LPCTSTR segmentName) const;
    const std::vector<std::unique_ptr<CDxfInsert>>& GetInserts() const { return m_Inserts; }
    const std::vector<LayerRecord>& GetLayers() const { return m_Layers; }
    const std::vector<LineTypeRecord>& GetLineTypes() const { return m_LineTypes; }
    int GetSectionState() const { return m_SectionState; }

    // "\U+XXXX" and "\u+XXXX" escapes decoded (layer names).
    static CString DecodeUnicodeEscapes(const CString& text);
    // A DXF colour index as the map shows it: white (7, 255) on the white
    // map, and the map's background colour, become its foreground colour.
    static int MapColour(int colour);

    // ---- Writing
    // Writes the project's points, figures and contours; 1 when the file was
    // written and closed, 0 when it could not be opened, written or closed.
    // Null layer names keep "PNT_ID", "PNT_ELEV", "PNT_DESC", "PNT_NOTE".
    int WriteDxf(LPCTSTR path, int writeLines, int writePoints, int writeId, LPCTSTR idLayer, int writeElevation,
                 LPCTSTR elevationLayer, int writeDescription, LPCTSTR descriptionLayer, int writeNote,
                 LPCTSTR noteLayer, LPCTSTR textHeight, int writeContours, int colourByLayer,
                 NDCDxfExportSource& source);
    // One VERTEX record of a figure point, on the layer of the description
    // (the file being written, the source of the write in progress).
    void WriteVertex(const Pnt& point, LPCTSTR description, int flags, int colourByLayer);
    // A text as written: control characters become blanks, other characters
    // outside ASCII "\U+XXXX".
    static std::string EscapeText(const CString& text);
    // Forbidden characters of a layer name replaced by "_".
    static CString ReplaceForbidden(const CString& name);

    // The counter of insert segment names ("Ins" and a number), for the run.
    static int NextInsertNumber();

private:
    struct Reader;
    struct Writer;

    int Read(NDCModel* model, LPCTSTR fileName, std::string_view text, bool fromMemory, CString* errorText);
    // Counts an unsupported entity name.
    void Tally(const CString& name);

    DXFCollectionVL* m_pOwner;
    CString m_FileName;
    FILE* m_pFile = nullptr;
    long long m_FileSize = 0;
    int m_SectionState = 1;
    std::vector<LayerRecord> m_Layers;
    std::vector<LineTypeRecord> m_LineTypes;
    std::vector<std::pair<CString, int>> m_Unsupported;
    std::vector<std::unique_ptr<CDxfInsert>> m_Inserts;
    Reader* m_pReader = nullptr;     // while a read runs
    Writer* m_pWriter = nullptr;     // while a write runs
};
