// The project's automap file (feature-code library): a comma-separated text
// file whose first line is a header and whose every further line defines one
// feature code. CEdFcfDoc reads it into feature-code entries (FeatureControl)
// and fills the project's automap collection with one entry per code, which
// keeps the line and writes the file back.
//
// FeatureControl and the library base are the maker's library's classes; this
// is the least of them that the file needs (the reader's members and the
// look-ups), kept beside the reader until the feature-codes subsystem brings
// them in full.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class AutomapCollectionVL;

// One feature code as read from the automap file.
class FeatureControl {
public:
    CString m_strSequence;        // 1-based number among the entry lines, "%d"
    CString m_strCode;            // KEY, at most 50 characters
    CString m_strDescription;     // DESC_TEXT
    CString m_strUnit;            // UNIT
    int m_nUnitGeometry = 0;      // UNIT_GEOMETRY
    double m_dUnitScale = 1.0;    // UNIT_SCALE
    float m_fDefaultReal1 = 0.0f; // set to 1.0 only by the default entry
    float m_fMarkerSize = 0.5f;   // MARKER_SIZE
    short m_nMarkerColour = 0;    // MARKER_COLOUR
    short m_nMarkerSymbol = 2;    // MARKER_SYMBOL
    wchar_t m_cConnect = L'n';    // 'y'/'Y': points of the code are joined
    CString m_strLineLayer;       // LINE_LAYER
    short m_nLineColour = 0;      // COLOR
    short m_nSmooth = 0;          // 1: joined by a smooth curve (LINES other than 1)
    float m_fDefaultReal2 = 0.0f; // set to 1.0 only by the default entry
    void* m_pPointGroup = nullptr;
    void* m_pStyle = nullptr;
    int m_nReserved = 0;
    int m_nDtmExclude = 0;        // DTM_EXCLUDE: non-zero keeps points out of surfaces
    int m_nPointGroupMade = 0;
    int m_nDefaultWord1 = 0;      // set to 1 only by the default entry
    int m_nDefaultWord2 = 0;
    int m_nColumn31 = 0;          // the unnamed column 31
    long m_lStyleKey = 0;         // the code's style segment in the map's style library (0: none)
    int m_nStyleNumber = 0;       // its number: "csvrec<n>" (0: none)

    bool IsConnected() const { return m_cConnect == L'y' || m_cConnect == L'Y'; }
};

// The feature-code library of the open project.
class CEdFcfDoc {
public:
    // The header line that a new automap file holds: 254 characters with its
    // line feed.
    static constexpr std::string_view kHeader =
        "KEY,DESC_TEXT,DESC_LAYER,SYMBOL,SYM_SCALE,SYM_LAYER,SYM_TRIM,MOVE_DESC,MOVE_NUM,MOVE_ELEV,MOVE_NODE,"
        "CONNECT,LINE_LAYER,LINE_TYPE,COLOR,2D,LINES,PLINE_WIDTH,LEGAL_DESC,DATA,MARKER_SYMBOL,MARKER_SIZE,"
        "MARKER_COLOUR,DTM_EXCLUDE,UNIT,UNIT_GEOMETRY,UNIT_SCALE\n";
    // Most characters read of a line at a time; the rest of a longer line is
    // read as the next line.
    static constexpr int kMaxLineChars = 1023;
    static constexpr int kMaxCodeChars = 50;

    CEdFcfDoc();
    CEdFcfDoc(const CEdFcfDoc&) = delete;
    CEdFcfDoc& operator=(const CEdFcfDoc&) = delete;
    virtual ~CEdFcfDoc();

    // Creates the automap file holding only the header line, as 8-bit text
    // without a byte-order mark, when no file exists at the path. 1 when it
    // was created, 0 when a file is already there (left as it is), -1 when it
    // could not be created.
    static int CreateHeaderFile(LPCTSTR path);

    // Where the loader finds the automap collection to fill: the document
    // hands a function that gives its current collection (made on first use,
    // deleted at every close), which is asked at each load, so that no
    // collection of an earlier project is kept here. Without one, or when it
    // gives null, the codes are read into the library only.
    void SetAutomapSource(std::function<AutomapCollectionVL*()> source) { m_automapSource = std::move(source); }

    // Reads the file into the library and the automap collection. 1 when
    // read; 0 when the path does not name a ".csv" file (any letter case;
    // nothing changes); -1 when the file cannot be opened (the user is told;
    // nothing changes).
    int LoadFile(LPCTSTR path);
    // Reads the header and every entry line of an open file and closes it;
    // gives the number of entry lines read.
    int ReadEntries(FILE* file);

    // ---- The library ----
    // Empties the library (entries and list texts).
    void ResetContents();
    // Unlinks the automap collection from this library's entries.
    void DetachAutomap();
    // Takes the entry over and appends it to the feature list.
    void InsertFeature(FeatureControl* entry);
    // The entry of a code; the later of two lines with the same code wins.
    // FindFeat falls back to the default entry; FindFeatNotDefault and
    // FindFeat2 give null.
    FeatureControl* FindFeat(const CString& code) const;
    FeatureControl* FindFeatNotDefault(const CString& code) const;
    FeatureControl* FindFeat2(const CString& code) const { return FindFeatNotDefault(code); }
    // Adds an entry with default attributes for a new code.
    FeatureControl* AddFeature(const CString& code);

    // Entries counted with the default entry; the default entry (first in
    // the feature list; null before the first load).
    int GetCount() const { return m_nCount; }
    FeatureControl* GetDefaultFeature() const { return m_features.empty() ? nullptr : m_features.front().get(); }
    const std::vector<std::unique_ptr<FeatureControl>>& GetFeatures() const { return m_features; }
    // One text per entry for code pickers, sorted alphabetically.
    const std::vector<CString>& GetListStrings() const { return m_listStrings; }
    static CString CreateListStr(const CString& code, const CString& description);
    // Alphabetical order of list texts (letter case ignored, then exact).
    static bool CompareAlpha(const CString& a, const CString& b);

    // Column c (0-based) of a line whose quoted commas are already replaced
    // by kQuotedComma, at most maxChars characters of it; empty when the
    // line has fewer columns. A column written between double quotes is
    // given without them (a doubled quote inside stands for one).
    static CString get_string_segment(const CString& line, int maxChars, int column);

    // Marker size of codes that give none: 0.5, or 0.2 on device type 1947,
    // times the screen's horizontal density factor.
    static float DefaultMarkerSize();

    // Stands for a comma inside a quoted text while a line is split.
    static constexpr wchar_t kQuotedComma = L'\x80';

private:
    FeatureControl* MakeDefaultEntry() const;
    void ReadEntry(const CString& line, int number);

    std::vector<std::unique_ptr<FeatureControl>> m_features;
    std::vector<CString> m_listStrings;
    int m_nCount = 0;
    std::function<AutomapCollectionVL*()> m_automapSource;
    AutomapCollectionVL* m_pAutomap = nullptr;   // the collection of the load in progress
};
