// CFileXML: one XML file held as a TinyXML document, with typed attribute
// operations on its elements. Other subsystems keep their own XML files
// (localisation, scan results, ...) through it; the settings store uses its
// element look-ups and its save.
//
// Paths are device paths ("\VL Projects\Job1\Job1_Scan.xml"). Element and
// attribute names are given as wide text and stored as UTF-8, as are all
// values. Numbers are written and read in the C locale whatever the user's
// locale is. A save never rewrites the file in place: the document goes to a
// temporary file beside it that then replaces the old one, so a crash or a
// failed write leaves the previous file whole.
#pragma once

#include "InputLimits.h"
#include "WinString.h"
#include "WinTypes.h"

#include <tinyxml.h>

#include <string>
#include <string_view>

class CFileXML {
public:
    CFileXML() = default;
    CFileXML(const CFileXML&) = delete;
    CFileXML& operator=(const CFileXML&) = delete;
    virtual ~CFileXML();

    // Closes, keeps the path and loads the file. When it cannot be loaded the
    // wrapper is closed again (empty path, no document) and null is returned.
    TiXmlDocument* Open(LPCTSTR path);
    // Closes, keeps the path and starts a document holding only the
    // declaration (version "1.0", encoding "UTF-8"); the caller adds the root.
    TiXmlDocument* New(LPCTSTR path);
    // Writes the document to the kept path: 0 when there is no path or no
    // document or the write failed, 1 when the file was replaced.
    int Save();
    // Empties the path and deletes the document.
    void Close();

    // The same operations under the names some callers use for them.
    TiXmlDocument* Load(LPCTSTR path) { return Open(path); }
    TiXmlDocument* CreateDocument(LPCTSTR path) { return New(path); }

    TiXmlDocument* GetDocument() const { return m_document; }
    const CString& GetPath() const { return m_path; }
    // Which input limit the last Open refused the file at (None when it was
    // not refused for its size).
    vl::limits::Refusal GetRefusal() const { return m_refusal; }

    // First child element of that name (null for a null parent or when none
    // matches); next sibling element of that name after the element.
    static TiXmlElement* FindChildElement(LPCTSTR name, TiXmlNode* parent);
    static TiXmlElement* NextSiblingElement(LPCTSTR name, TiXmlElement* element);

    // Attribute writers; each returns 1 when the attribute was set, 0 for a
    // null element (and for a real that is not a finite number).
    static int SetAttribute(TiXmlElement* element, LPCTSTR name, LPCTSTR value);
    static int SetAttributeDouble(TiXmlElement* element, LPCTSTR name, double value, int decimals); // "%.*f"
    static int SetAttributeInt(TiXmlElement* element, LPCTSTR name, int value);                     // "%d"
    static int SetAttributeBool(TiXmlElement* element, LPCTSTR name, int value); // "TRUE" for 1, else "FALSE"

    // Attribute readers; each returns false and leaves the output untouched
    // when the element, the output or the attribute is missing. A real or an
    // integer is the leading number of the text (0 when there is none); a
    // yes/no value is 1 for "true" in any letter case and 0 for anything else.
    static bool GetAttribute(const TiXmlElement* element, LPCTSTR name, CString* value);
    static bool GetAttributeDouble(const TiXmlElement* element, LPCTSTR name, double* value);
    static bool GetAttributeInt(const TiXmlElement* element, LPCTSTR name, int* value);
    static bool GetAttributeBool(const TiXmlElement* element, LPCTSTR name, int* value);

private:
    TiXmlDocument* m_document = nullptr;
    CString m_path;
    vl::limits::Refusal m_refusal = vl::limits::Refusal::None;
};

// Helpers shared by CFileXML and the settings store.
namespace vl::xml {

// Element and attribute names and values as UTF-8.
std::string ToUtf8(LPCTSTR text);

// Text fit for an XML 1.0 document: characters XML cannot carry at all
// (control characters other than tab, line feed and carriage return, and
// U+FFFE/U+FFFF) are dropped, so that the written file stays well-formed.
std::string ToXmlText(LPCTSTR text);

// "%.*f" and "%d" in the C locale.
std::string FormatFixed(double value, int decimals);
std::string FormatInt(int value);

// The leading decimal number of a text in the C locale (leading white space
// and a sign allowed, as atof and atoi read it). False when the text does
// not begin with a number; a value out of range saturates.
bool ParseLeadingDouble(std::string_view text, double* value);
bool ParseLeadingInt(std::string_view text, int* value);

// Compares two texts ignoring the letter case of A-Z only (whatever the locale).
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

// Loads a device-path file into the document (TinyXML detects the encoding).
// The document keeps whatever could be parsed; false when the file could not
// be opened or not parsed to its end.
// A file larger than vl::limits::kXmlFileBytes, or with an attribute value or
// a text between tags longer than vl::limits::kAttributeBytes, is refused
// (false) without being held whole; refusal, when given, says which.
bool LoadDocument(TiXmlDocument& document, std::wstring_view devicePath,
                  vl::limits::Refusal* refusal = nullptr);
// The same, handing back the bytes that were read (empty when the file could
// not be read, or was refused): the caller needs not read the file again.
bool LoadDocument(TiXmlDocument& document, std::wstring_view devicePath, vl::limits::Refusal* refusal,
                  std::string* bytesRead);

// Parses the bytes of a file as LoadDocument does: a document nested too
// deeply is refused, and a damaged last character cannot make the parser
// read past the bytes. Every XML text read from outside goes through here.
bool ParseDocument(TiXmlDocument& document, std::string bytes);

// The document as TinyXML prints it (declaration, four-space indentation).
std::string PrintDocument(const TiXmlDocument& document);

// Writes the printed document to a device path, replacing any file there
// only once the new content is complete on disk. When the file already holds
// exactly those bytes nothing is written (no temporary file, no sync). With ownerOnly the file may
// be read and written by its owner only (it holds passwords).
bool SaveDocument(const TiXmlDocument& document, std::wstring_view devicePath, bool ownerOnly = false);

} // namespace vl::xml
