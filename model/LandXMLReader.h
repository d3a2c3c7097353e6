// The LandXML reader: fills a LandXML document (LXDocVL) from a file. It
// drives Expat's push parser over the file in chunks, keeps the model
// objects that are open (one "current" pointer per kind) and maps each
// element it knows, through a table keyed by the lower-cased element name,
// to the object it creates or selects, where that is attached and which of
// the object's operations read the element's attributes and text.
//
// The element text is gathered in a buffer that grows as needed up to
// kMaxTextBytes; an element with more text than that stops the read with a
// clear error instead of losing points. A start tag (its attributes), a
// comment or another markup item longer than kMaxMarkupBytes stops the read
// the same way, before Expat has gathered all of it, and reading stays
// linear in the size of an item however long it is. A progress window keeps
// handling messages while a long item is read. A syntax error stops the read with
// the parser's message and line (text 27848) as the document's load error;
// the document keeps what was read before it. Expat's limits on entity
// expansion stay in force; external entities are never loaded.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class LXDoc;
class Units;

class LandXML {
public:
    // Texts: prompt title and message for a file that cannot be opened, the
    // progress caption, the syntax-error format, and the text-too-long error.
    enum : UINT {
        IDS_OPEN_TITLE = 27845,
        IDS_OPEN_FAILED = 27846,
        IDS_PROGRESS = 27847,
        IDS_SYNTAX_ERROR = 27848,
        IDS_TEXT_TOO_LONG = 27873,
        IDS_ATTRIBUTES_TOO_LONG = 27874,
        IDS_MARKUP_TOO_LONG = 27875,
    };
    // Bytes read per chunk (more while a long markup item is unfinished).
    static constexpr std::size_t kChunkBytes = 8096;
    // Largest text of one element (a long point or face list), in bytes.
    static constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;
    // Largest markup item: a start tag with its attributes, a comment, a
    // declaration. Attribute values of LandXML are names, codes and numbers.
    static constexpr std::size_t kMaxMarkupBytes = std::size_t{1} << 20;
    // Index of an element that is not in the table.
    static constexpr int kUnknownElement = 77;

    LandXML();
    ~LandXML();
    LandXML(const LandXML&) = delete;
    LandXML& operator=(const LandXML&) = delete;

    // Reads the file (device path) into the document. units: the caller's
    // units sink (may be null); error: the document's load-error text;
    // warnings (may be null): what was left out. True on success.
    bool Load(LPCTSTR path, LXDoc* document, Units* units, CString* error, CString* warnings);
    // Reads from memory (the same as a file of these bytes).
    bool LoadFromMemory(const std::string& bytes, LXDoc* document, Units* units, CString* error,
                        CString* warnings);

    // The table index of an element name (any letter case), or 77.
    static int ElementIndex(const char* name);
    // The table's name at an index (null beyond the table).
    static const char* ElementName(int index);

    // Progress steps made by the last read (for tests of the progress rule).
    int GetProgressSteps() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};
