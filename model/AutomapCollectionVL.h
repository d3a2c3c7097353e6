// Feature-code display styles. The project's automap collection holds one
// entry per feature code, keyed by the code. Each entry keeps the code's line
// of the project's automap file (the comma-separated feature-code file) in
// step with the code's display attributes, so that the file can be written
// back after every change, and owns a style segment in the map's style
// library ("?style library/featurecodes/csvrec<n>") with which the map draws
// everything of that code: marker symbol, marker size, marker colour and line
// colour.
//
// Texts that go into a record field never shift its columns: a
// description's commas are written as U+0080 (the file's mark for a comma
// inside a text, turned back by the reader), and a code or a line layer
// holding a comma, a double quote or a line break, or a description holding
// a double quote or a line break, is refused.
#pragma once

#include "Object.h"
#include "WinString.h"
#include "WinTypes.h"

#include <map>
#include <string>

class CEdFcfDoc;
class FeatureControl;

// One feature code's entry: its code (the name), its feature-code entry in
// the feature-code document (not owned), its record (the code's line of the
// automap file) and its style segment.
class AutomapObjectVL : public Object {
public:
    // Records hold at least this many comma-separated fields.
    static constexpr int kRecordFields = 32;
    // Record fields (1-based) mirrored from the feature entry.
    enum : int {
        FIELD_DESC_TEXT = 2,
        FIELD_CONNECT = 12,
        FIELD_LINE_LAYER = 13,
        FIELD_COLOR = 15,
        FIELD_MARKER_SYMBOL = 21,
        FIELD_MARKER_SIZE = 22,
        FIELD_MARKER_COLOUR = 23,
        FIELD_DTM_EXCLUDE = 24,
    };
    // Marker symbols 0-26 by their glyph names; an index outside them draws
    // as kFallbackSymbol ("[]").
    static constexpr int kSymbolCount = 27;
    static constexpr int kFallbackSymbol = 10;
    static constexpr float kMaxMarkerSize = 9.99f;
    static constexpr int kMaxColourIndex = 255;

    AutomapObjectVL() = default;
    ~AutomapObjectVL() override = default;

    const CString& getName() const { return m_strName; }
    void setName(const CString& name) { m_strName = name; }

    FeatureControl* GetFeature() const { return m_pFeature; }
    void SetFeature(FeatureControl* feature) { m_pFeature = feature; }

    // ---- The record
    // The record becomes the text without its line feeds (and a trailing
    // carriage return); when it then has fewer than 32 fields, commas are
    // appended until it has 32. Commas between double quotes (written by
    // other programs) belong to their field and separate nothing.
    void SetRecord(const CString& text);
    const CString& GetRecord() const { return m_strRecord; }
    // Number of fields of the record (separating commas + 1).
    int CountFields() const;
    // Index of the first character of field n (1-based): after the (n-1)-th
    // separating comma; 0 for field 1; -1 when the record has fewer fields.
    int FieldStart(int n) const;
    // Text of field n (1-based); empty when the record has fewer fields.
    CString GetField(int n) const;
    // Replaces field n (1-based) with the text, keeping every other field.
    // False when the record has fewer fields.
    bool SetField(int n, const CString& text);
    bool SetFieldInt(int n, int value);
    bool SetFieldFloat(int n, double value);
    bool SetFieldText(int n, const CString& text) { return SetField(n, text); }
    // True when the text can stand in a record field as it is: no comma, no
    // double quote, no line break.
    static bool IsPlainFieldText(const CString& text);
    // What a description and a line layer may hold (see EditDescription).
    static bool IsValidDescription(const CString& text);
    static bool IsValidLayer(const CString& text);
    // A description as its record field holds it: commas as U+0080.
    static CString DescriptionField(const CString& text);

    // ---- The style segment
    // Takes a style number from the run's counter (once; an entry that has
    // one keeps it), makes the segment "csvrec<n>" in the style library's
    // "featurecodes", gives its key to the feature entry, sets its text
    // alignment, and applies the entry's four drawing attributes.
    void InitStyle();
    int GetStyleNumber() const { return m_nStyleNumber; }
    // "?style library/featurecodes/csvrec<n>" (empty while there is none).
    std::string GetStylePath() const;
    // The glyph name of a marker symbol index (indices outside 0-26: "[]").
    static const char* SymbolGlyph(int index);
    // The number the next new style takes (the counter starts at 1 in a run).
    static int PeekNextStyleNumber();

    // Drawing attributes: each changes the feature entry and the style
    // segment, and the segments drawn with the style take it again.
    // Marker size: refused (false, nothing changed) when not a finite value
    // from 0 to 9.99.
    bool SetMarkerSize(float size);
    // Any index: outside 0-26 it becomes 10 ("[]"). Always true.
    bool SetMarkerSymbol(int index);
    // Colour indices: refused outside 0-255.
    bool SetMarkerColour(int index);
    bool SetLineColour(int index);

    // Applies the entry's two colours to its style again (after the map's
    // colour scheme changed).
    void Recolour();

    // The default entry's style "?style library/featurecodes/nocode": marker
    // "+", the default marker size, the map's foreground colour for edges,
    // lines and markers and colour 127 for faces. Its key goes to the
    // default entry (when given), whose marker colour becomes the
    // foreground colour.
    static void CreateDefaultStyle(FeatureControl* fallback);
    static std::string DefaultStylePath();
    // Sets the default style's colours in the open segment.
    static void ApplyDefaultStyleColours();

    // Copies the eight attributes from the feature entry into the record.
    void UpdateFromFeature();

    // ---- Edits of the automap attribute dialog: each changes its attribute
    // and then rewrites the project's automap file; false (nothing changed)
    // when the value is refused.
    bool EditMarkerSize(float size);
    bool EditMarkerSymbol(int index);
    bool EditMarkerColour(int index);
    bool EditLineColour(int index);
    // A description holding a double quote or a line break is refused; its
    // commas go into the record as U+0080. A layer holding a comma, a double
    // quote or a line break is refused.
    bool EditDescription(const CString& text);
    bool EditLineLayer(const CString& text);
    // The record only (the caller changes the feature entry).
    bool EditConnect(bool on);
    bool EditDtmExclude(bool on);

    // Deletes the style segment (when there is one) and clears state 0x8.
    void CacheUnload() override;
    // Styles are not part of the LandXML file.
    void toXml(FStream&) override {}

    // The collection whose file the edits rewrite (set when the entry is
    // entered into one).
    void SetCollection(class AutomapCollectionVL* collection) { m_pCollection = collection; }
    class AutomapCollectionVL* GetCollection() const { return m_pCollection; }

private:
    // The colour index drawn for a stored index (the map's substitution of
    // the background colour).
    static int DrawnColour(int index);
    // Opens the style segment (made again when the style library was
    // rebuilt); false without a style.
    bool OpenStyle() const;
    void CloseStyle() const;
    bool RewriteFile();

    CString m_strName;
    FeatureControl* m_pFeature = nullptr;
    CString m_strRecord;
    int m_nStyleNumber = 0;
    AutomapCollectionVL* m_pCollection = nullptr;
    bool m_bMakingStyle = false;   // InitStyle applies the attributes
};

class AutomapCollectionVL : public Object {
public:
    // Codes in the order the collection lists them (and the file is
    // written): by code text.
    using Map = std::map<std::wstring, AutomapObjectVL*>;

    AutomapCollectionVL() = default;
    ~AutomapCollectionVL() override;

    // Deletes every entry (and its style segment) and empties the map. The
    // header and the path stay.
    void CacheUnload() override;
    // Drops every entry's link to its feature-library entry, before the
    // library frees its entries (a reset or its end).
    void ForgetFeatures();
    void RemoveAll() { CacheUnload(); }
    void toXml(FStream&) override {}

    // The automap file's first line as read, line end included; written
    // back unchanged in front of the entries.
    void SetHeader(const CString& header) { m_strHeader = header; }
    void SetHeaderLine(const CString& header) { SetHeader(header); }
    const CString& GetHeader() const { return m_strHeader; }
    // The file written when WriteFile is given no path.
    void SetFilePath(const CString& path) { m_strFilePath = path; }
    const CString& GetFilePath() const { return m_strFilePath; }
    // The feature-code document new codes are added to (null: the open
    // project's).
    void SetFeatureDoc(CEdFcfDoc* doc) { m_pFeatureDoc = doc; }
    CEdFcfDoc* GetFeatureDoc() const { return m_pFeatureDoc; }
    // The library the collection's codes belong to: the one set, else the
    // open project's (null without one).
    CEdFcfDoc* GetLibrary() const;

    // The entry of the code, made when missing: a new entry gets a feature
    // entry in the feature-code document, the code's record and its style,
    // and *created is set (never cleared). Null for an empty code or one
    // holding a comma, a double quote or a line break (then nothing else
    // happens). Otherwise the topo tool bar is told to refresh its code list.
    AutomapObjectVL* GetOrAddCode(const CString& code, BOOL* created = nullptr);

    // Enters the entry under the code (the collection owns it); an entry
    // already held under that code is deleted and replaced.
    void MapSetAt(const CString& code, AutomapObjectVL* entry);
    // The entry of a code, or null.
    AutomapObjectVL* Lookup(const CString& code) const;
    // Takes the code out of the map without deleting its entry; false when
    // the code is not there.
    bool MapRemoveKey(const CString& code);
    int GetCount() const { return static_cast<int>(m_map.size()); }
    const Map& GetMap() const { return m_map; }

    // Writes the automap file: the header as kept, then every entry's record
    // and a line end, in the collection's order, in the program's text
    // encoding (8-bit, or UTF-8 / UTF-16LE with a byte-order mark; text that
    // 8-bit cannot hold is written as UTF-8 instead of being lost). The file
    // is written beside the old one and renamed over it only when complete,
    // so a failed write leaves the old file. Path null or empty: the stored
    // path. False, after telling the user (texts 27445, 27446), when the file
    // cannot be written.
    bool WriteFile(LPCTSTR path = nullptr);
    // Files written since the collection was made.
    int GetWriteCount() const { return m_nWrites; }
    // Changes of entries between BeginChanges and EndChanges write the file
    // once, at EndChanges (when any asked for a write).
    void BeginChanges();
    bool EndChanges();
    // An entry's change asks for the file to be written: at once, or at the
    // end of the changes under way.
    bool RequestWrite();
    // Applies every entry's colours and the default style's to their styles
    // again, after the map's colour scheme changed.
    void RecolourStyles();
    // As WriteFile with the text encoding given (2 UTF-8, 3 UTF-16LE, any
    // other 8-bit) and without telling the user.
    bool WriteFileEncoded(LPCTSTR path, int encoding) const;

    // ---- What the map asks when it draws a point
    // The open project's feature entry for a code (the document's default
    // entry when the code has none); null without a project.
    static FeatureControl* FeatureForCode(const CString& code);
    // The style path of a feature entry ("?style library/featurecodes/
    // csvrec<n>"); empty when it has no style.
    static std::string StylePathOf(const FeatureControl* feature);

private:
    Map m_map;
    CString m_strHeader;
    CString m_strFilePath;
    CEdFcfDoc* m_pFeatureDoc = nullptr;
    int m_nBatch = 0;
    mutable int m_nWrites = 0;
    bool m_bWritePending = false;
};
