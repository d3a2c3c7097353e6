// Writing LandXML: the output stream and the value writers of the model
// base, and reading it: the XML push parser (Expat) with the model's reader
// as user data.
//
// Texts are written as UTF-8 with the five XML specials escaped (& < > " ')
// and line breaks and tabs as character references, so that any text a user
// typed or a file brought in reads back unchanged; characters XML cannot
// hold at all (other control characters) are left out. Numbers are written
// in the C locale, whatever the user's locale, in the shortest form that
// reads back to the same double.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <expat.h>

#include <cstdio>
#include <memory>
#include <string>

class AtomicFile;

class FStream {
public:
    // A stream into memory (str() gives what was written).
    FStream();
    // A stream into the file at the device path. The file is written whole
    // when the stream is closed (a temporary file renamed over the old one),
    // so a failed write leaves the old file as it was.
    explicit FStream(LPCTSTR path);
    ~FStream();
    FStream(const FStream&) = delete;
    FStream& operator=(const FStream&) = delete;

    bool IsOpen() const { return m_Open; }
    void write(const char* text);
    void write(const std::string& text) { m_Buffer += text; }
    // Wide text as UTF-8, as it is (not escaped).
    void write(const CString& text);
    const std::string& str() const { return m_Buffer; }
    // Writes the file (file streams); true when it is complete on disk.
    bool Close();

private:
    std::wstring m_Path;
    std::string m_Buffer;
    bool m_File = false;
    bool m_Open = true;
};

struct StringObject {
    // The text escaped for XML (attribute values and element text).
    static std::string Escape(const CString& text);
    static void streamOut(FStream& stream, const CString& text) { stream.write(Escape(text)); }
};

struct DoubleObject {
    // Shortest C-locale form that reads back to the same double.
    static std::string Format(double value);
    static void streamOut(FStream& stream, double value) { stream.write(Format(value)); }
    // Reads a number written so (or any C-locale number); false when the
    // text is not a number.
    static bool Parse(const CString& text, double* value);
};

// Angles are written in decimal degrees, as numbers.
struct AngleObject {
    static void streamOut(FStream& stream, double degrees) { DoubleObject::streamOut(stream, degrees); }
};

struct IntegerObject {
    static void streamOut(FStream& stream, long long value) { stream.write(std::to_string(value)); }
};

struct BooleanObject {
    static void streamOut(FStream& stream, bool value) { stream.write(value ? "true" : "false"); }
};

// LandXML's state of a feature: "abandoned", "destroyed", "existing",
// "proposed" (0 to 3).
struct EnumStateType {
    static int parseString(const CString& text);   // negative when unknown
    static const char* toString(int value);        // null when out of range
};

// LandXML's surface attribute of a point: "null", "ignore", "breakline",
// "contour", "random" (0 to 4).
// Figures (chains) carry a surface attribute of their own: 11 keeps the
// chain out of surfaces ("donotinclude"), 12 makes it a break line
// ("spotandbreak"), the names LandXML 1.0 gives a chain's DTMAttribute.
struct EnumDTMAttributeType {
    enum : int { kChainExcluded = 11, kChainBreakLine = 12 };
    static int parseString(const CString& text);
    static const char* toString(int value);
    // Writes the name of a point's (0 to 4) or a chain's (11, 12) value;
    // nothing for any other.
    static void streamOut(FStream& stream, int value);
};

namespace vl::xml {
// A push parser whose handlers get the reader as their user data; freed by
// XML_ParserFree. Null when Expat cannot make one.
// Reads up to max numbers separated by white space from the text of an
// element (C locale, whatever the user's); stops at the first word that is
// not a number. The count read.
// The index of the name (trimmed, compared without regard to case) in the
// list, or -1.
int ParseEnumName(const CString& text, const char* const* names, int count);
int ReadDoubles(const char* text, double* out, int max);
int ReadIntegers(const char* text, long long* out, int max);

XML_Parser CreatePushParser(void* reader, XML_StartElementHandler start, XML_EndElementHandler end,
                            XML_CharacterDataHandler text);
} // namespace vl::xml
