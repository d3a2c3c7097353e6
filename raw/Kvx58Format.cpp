/*
 * Cuts a comment into fixed-width note texts and maps a GNSS epoch's position error and mode code
 * to field-book numbers. The public functions share no state; the split relies on the two local
 * helpers for padding and cut positions.
 */
#include "Kvx58Format.h"

namespace vl::raw {

namespace {

std::wstring Padded(std::wstring piece)
{
    if (piece.size() < kKvx58NoteWidth)
        piece.append(kKvx58NoteWidth - piece.size(), L' ');
    return piece;
}

// The word boundaries at or after start: the position just after the space
// that follows each word, and for the last word one past the end of the text.
std::vector<std::size_t> Boundaries(const std::wstring& text, std::size_t start)
{
    std::vector<std::size_t> result;
    std::size_t i = start;
    while (i < text.size()) {
        std::size_t space = text.find(L' ', i);
        if (space == std::wstring::npos) {
            result.push_back(text.size() + 1);
            break;
        }
        result.push_back(space + 1);
        i = space + 1;
    }
    return result;
}

} // namespace

std::vector<std::wstring> SplitKvx58Note(const std::wstring& text)
{
    std::vector<std::wstring> notes;
    if (text.empty())
        return notes;
    if (text.size() <= kKvx58NoteWidth) {
        notes.push_back(Padded(text));
        return notes;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        if (text.size() - start < kKvx58NoteWidth) {
            notes.push_back(Padded(text.substr(start)));
            break;
        }
        // Words of 30, 25 and 20 letters give the boundaries 31, 57 and 78; 57 is the last one
        // below 60, so the first piece is 57 characters long with its closing space.
        std::size_t end = start;
        for (std::size_t b : Boundaries(text, start)) {
            if (b >= start + kKvx58NoteWidth)
                break;
            end = b;
        }
        if (end == start)   // one word of 60 or more characters
            end = start + kKvx58NoteWidth;
        end = std::min(end, text.size());
        notes.push_back(Padded(text.substr(start, end - start)));
        start = end;
    }
    return notes;
}

// A limit belongs to the better class: 0.05 gives 2, 0.051 gives 3. Zero gives 1, so an unknown
// precision must be caught before the call.
int Kvx58PrecisionClass(double metres)
{
    if (metres <= 0.025)
        return 1;
    if (metres <= 0.05)
        return 2;
    if (metres <= 0.1)
        return 3;
    if (metres <= 0.25)
        return 4;
    return 5;
}

// Codes not listed pass unchanged, so raw 3 and raw 5 both give 5.
int Kvx58SolutionMode(int rawMode)
{
    switch (rawMode) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 5;
    case 4: return 6;
    case 6:
    case 7: return 4;
    default: return rawMode;
    }
}

} // namespace vl::raw
