// How much of a file a person can be handed (a code library, a template, a
// localisation, a settings file) the program reads. Every limit lies far
// beyond what a real file of its kind holds; a file past one is refused
// whole with a message naming the file and the limit, so that a damaged or
// hostile file costs bounded memory and time and never ends the session.
#pragma once

#include <cstddef>

namespace vl::limits {

// One line of a text file, in characters (a code library's line of 32
// columns is at most about 9,000). An ASCII coordinate file's longer line is
// one bad line the import asks about, never read as two.
constexpr std::size_t kLineChars = 64 * 1024;
// One attribute value or text between two tags of an XML file, in bytes.
constexpr std::size_t kAttributeBytes = 1024 * 1024;
// A whole XML settings or localisation file, in bytes.
constexpr std::size_t kXmlFileBytes = 16 * 1024 * 1024;
// Systems of a user coordinate-system file (a surveyor's dictionary holds
// tens; each record is about 1.5 KB).
constexpr std::size_t kUserSystems = 10000;
// Codes of a code library.
constexpr std::size_t kCodes = 20000;
// Points of a template, and the bytes of its file.
constexpr std::size_t kTemplatePoints = 200000;
constexpr std::size_t kTemplateFileBytes = 64 * 1024 * 1024;

// A feature list file, in bytes, and the features it may define.
constexpr std::size_t kFeatureListBytes = 16 * 1024 * 1024;
constexpr std::size_t kFeatures = 10000;

// One record of a shapefile's main file, in bytes (about 2.7 million points
// with elevations; a surveyed line or parcel holds thousands at most).
constexpr std::size_t kShapeRecordBytes = 64 * 1024 * 1024;

// What a refused file went past.
enum class Refusal { None, FileTooLarge, LineTooLong, AttributeTooLong, TooManyRecords };

} // namespace vl::limits
