// The project's automap file (feature-code library): a comma-separated text
// file whose first line is a header and whose every further line defines one
// feature code. CEdFcfDoc reads it into feature-code entries (FeatureControl,
// EdFcfDocBase.h) and fills the project's automap collection with one entry
// per code, which keeps the line and writes the file back.
#pragma once

#include "EdFcfDocBase.h"

#include <cstdio>
#include <functional>
#include <string_view>

class AutomapCollectionVL;

// The feature-code library of the open project.
class CEdFcfDoc : public CEdFcfDocBase {
public:
    // The header line that a new automap file holds: 254 characters with its
    // line feed.
    static constexpr std::string_view kHeader =
        "KEY,DESC_TEXT,DESC_LAYER,SYMBOL,SYM_SCALE,SYM_LAYER,SYM_TRIM,MOVE_DESC,MOVE_NUM,MOVE_ELEV,MOVE_NODE,"
        "CONNECT,LINE_LAYER,LINE_TYPE,COLOR,2D,LINES,PLINE_WIDTH,LEGAL_DESC,DATA,MARKER_SYMBOL,MARKER_SIZE,"
        "MARKER_COLOUR,DTM_EXCLUDE,UNIT,UNIT_GEOMETRY,UNIT_SCALE\n";

    CEdFcfDoc();
    ~CEdFcfDoc() override;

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
    // Reads the header and every entry line of an open file, each line whole
    // whatever its length, and closes it; gives the number of entry lines
    // read.
    int ReadEntries(FILE* file);

    // Empties the library after unlinking the automap collection from its
    // entries.
    void ResetContents();
    // Unlinks the automap collection from this library's entries.
    void DetachAutomap();

private:
    void ReadEntry(const CString& line, int number);

    std::function<AutomapCollectionVL*()> m_automapSource;
    AutomapCollectionVL* m_pAutomap = nullptr;   // the collection of the load in progress
};

// 1 when the open project's feature-code library marks the code to be kept
// out of surfaces (its points and its figures' break lines); 0 for a code it
// does not hold or without a project.
int IsCodeExcludedFromDtm(const CString& code);
// The surface (DTM) attribute a point takes from its code: 2 (excluded)
// when the open project's feature-code library keeps the code out of
// surfaces, else 1 (a surface point), as for a point keyed in.
int DtmAttributeByFeature(const CString& code);
