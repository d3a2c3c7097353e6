// Pieces of the KVX58 field-book conversion that depend on nothing but their
// input: the note split of long comments, the precision class of a GNSS epoch
// and the field book's solution-mode codes.
#pragma once

#include <string>
#include <vector>

namespace vl::raw {

// Width of one note record's text.
inline constexpr std::size_t kKvx58NoteWidth = 60;

// The note texts of a comment, each padded with spaces to 60 characters.
// Longer texts are cut at word boundaries (just after the space that follows
// a word); a piece holds every whole word that ends before 60 characters
// from its start. A single word of 60 or more characters is cut at 60, so
// every piece holds text and the split ends. An empty text gives no note; a
// text of at most 60 characters gives one.
std::vector<std::wstring> SplitKvx58Note(const std::wstring& text);

// Precision class 1 to 5 of a position error in metres.
int Kvx58PrecisionClass(double metres);
// The class of an epoch whose precision the receiver did not give.
constexpr int kKvx58UnknownPrecisionClass = 5;

// The field book's solution mode of a raw GNSS mode code.
int Kvx58SolutionMode(int rawMode);

} // namespace vl::raw
