// The parsing engine: turns what the surveyor types into a distance or
// direction field into one number. An entry may be a plain value, a value
// with a unit word, feet and inches with fractions, degrees-minutes-seconds
// forms, a quadrant bearing, a station, a value computed from stored points
// ("1..2", "1..2..3") or one arithmetic operation between two such parts.
//
// The engine builds alternative readings ("chains") of the entry word by word
// and keeps the first chain that forms a complete pattern. It is used through
// the survey utility's entry parsers, which make one engine per call.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CgPoint;
class CPointLookup;

// One word of a reading.
class CParseWord {
public:
    // What a word has been read as.
    enum Kind : int {
        KindUnread = 0,          // not yet read
        KindUnreadable = 1,      // cannot be read
        KindPointPair = 2,       // the point-pair separator ".."
        KindPlus = 4,
        KindMinus = 5,
        KindTimes = 6,
        KindDivide = 7,
        KindPoint = 8,           // a stored point (its id)
        KindAngle = 9,           // an angle value
        KindQuadrantAngle = 10,  // an angle read from a quadrant-digit bearing
        KindDistance = 11,       // a distance (arithmetic allowed)
        KindStation = 12,        // a distance (no arithmetic; station form allowed)
    };

    CParseWord(const std::wstring& text, int kind);
    CParseWord(const CParseWord& other) = default;
    CParseWord& operator=(const CParseWord& other) = default;
    virtual ~CParseWord() = default;

    bool operator==(const CParseWord& other) const;

    bool IsNumber() const { return m_nKind >= KindAngle && m_nKind <= KindStation; }
    bool IsOperator() const { return m_nKind >= KindPlus && m_nKind <= KindDivide; }

    std::wstring m_strText;          // the word's text, taken from the entry
    int m_nKind = KindUnread;
    CgPoint* m_pPoint = nullptr;     // the stored point for KindPoint; not owned
    double m_dValue;                 // the number for the number kinds, else unset
};

// One reading of the entry: an ordered list of owned words.
class CParseChain {
public:
    CParseChain() = default;
    CParseChain(const CParseChain& other);   // deep copy
    CParseChain& operator=(const CParseChain&) = delete;
    virtual ~CParseChain() = default;

    // Same number of words, equal in order.
    bool operator==(const CParseChain& other) const;

    std::size_t GetCount() const { return m_words.size(); }
    CParseWord* GetAt(std::size_t index) const { return m_words[index].get(); }
    void Add(std::unique_ptr<CParseWord> word) { m_words.push_back(std::move(word)); }

    // Replaces the word at index by another word; the old word is deleted.
    void ReplaceWord(std::size_t index, std::unique_ptr<CParseWord> word);
    // Replaces the word at index by all words of another chain, in order (the
    // later words move back); the old word and the other chain are deleted.
    void ReplaceWord(std::size_t index, std::unique_ptr<CParseChain> chain);

    // Holds no unread or unreadable word and its kinds form a pattern the
    // engine can evaluate (a single word of any read kind counts).
    bool IsComplete() const;
    // Holds a separator word, or an unread word whose text contains "..".
    bool UsesPointPairs() const;
    // Index of the first unread word, or -1.
    int FindUnread() const;

private:
    std::vector<std::unique_ptr<CParseWord>> m_words;
};

// The parser. Make one per parse, on the stack.
class CParseEngine {
public:
    // Evaluation types.
    enum Type : int {
        TypeDirection = 0,
        TypeQuadrantDirection = 1,   // direction with quadrant-digit bearings
        TypeDistance = 2,            // distance with arithmetic
        TypeStation = 3,             // distance without arithmetic, station form
    };

    // Most alternative readings one entry may have at a time. The longest
    // patterns need under a hundred (every point id that also reads as a
    // number doubles them); an entry that would need more (many ".." pasted
    // into a field) fails as an unreadable entry instead of exhausting
    // memory. Each chain holds the whole entry, so for long entries the cap
    // shrinks to keep all chains within kMaxChainText characters.
    static constexpr std::size_t kMaxChains = 1024;
    static constexpr std::size_t kMaxChainText = 1u << 20;

    CParseEngine() = default;
    CParseEngine(const CParseEngine&) = delete;
    CParseEngine& operator=(const CParseEngine&) = delete;
    virtual ~CParseEngine();

    // Reads a direction or angle. Angle words without a unit mark are in the
    // current angle unit (or *unitIn when given and non-zero); the result is
    // in decimal degrees (or *unitOut when given and non-zero). bearingMode 1
    // reads quadrant-digit bearings ("145.3015") unless angleOnly is 1 or the
    // entry holds "..".
    bool ParseDirection(CString text, double* result, CString* message, int* unitIn, int* unitOut,
                        int bearingMode, int allowPointPairs, int allowArithmetic, int angleOnly);
    // Reads a distance. Words without a unit word are in the current length
    // unit (or *unitIn); the result is in the current length unit (or
    // *unitOut). Without arithmetic the station form "12+34.5" is read.
    bool ParseDistance(CString text, double* result, CString* message, int* unitIn, int* unitOut,
                       int allowPointPairs, int allowArithmetic);
    // The evaluation itself, with the units and the point store as set.
    // Returns false (and the failure text in *message when given) when no
    // reading of the entry forms a complete pattern or its value cannot be
    // computed; *result is 0 in the second case and unchanged in the first.
    bool Evaluate(int type, CString text, double* result, CString* message, int allowPointPairs,
                  int allowArithmetic);

    // The first complete chain in list order, or null.
    CParseChain* FindCompleteChain() const;
    // The value of a complete chain; false when it cannot be computed.
    bool EvaluateChain(const CParseChain& chain, double* value) const;

    // Splits of an unread word, each a three-word chain: one per ".." (with
    // text on both sides), and at most one on an arithmetic operator.
    std::vector<std::unique_ptr<CParseChain>> SplitOnPointPairs(const CParseWord& word) const;
    std::unique_ptr<CParseChain> SplitOnOperator(const CParseWord& word) const;

    // Word readers: true with the value in the output unit on success.
    bool ReadAngleWord(const std::wstring& text, double* value) const;
    // Sets *kind to KindQuadrantAngle for a quadrant-digit bearing, else KindAngle.
    bool ReadQuadrantDigitWord(const std::wstring& text, double* value, int* kind) const;
    bool ReadDistanceWord(const std::wstring& text, double* value) const;
    bool ReadDistanceWordPlus(const std::wstring& text, double* value) const;
    bool ReadStationWord(const std::wstring& text, double* value) const;

    // Chains of the current entry (owned), the point store (not owned) and
    // the units of the current parse.
    std::vector<std::unique_ptr<CParseChain>> m_chains;
    CPointLookup* m_pPnts = nullptr;
    int m_nAngUnitIn = 8;
    int m_nAngUnitOut = 6;
    int m_nLenUnitIn = 1;
    int m_nLenUnitOut = 1;

private:
    // Readings of a word for the current type: number reading, then point
    // reading; each a copy of the word with its kind (and value or point).
    std::vector<std::unique_ptr<CParseWord>> ReadWord(const CParseWord& word, const CParseChain& chain) const;
    // Puts the first alternative at index of chain i and appends a copy of
    // the chain for each further alternative. False when that would take the
    // chain count above the cap.
    bool ApplyReadings(std::size_t chain, std::size_t index, std::vector<std::unique_ptr<CParseWord>>& readings);
    bool ApplySplits(std::size_t chain, std::size_t index, std::vector<std::unique_ptr<CParseChain>>& splits);
    bool BuildChains(const std::wstring& text, int allowPointPairs, int allowArithmetic);
    double PairValue(const CgPoint* a, const CgPoint* b, bool* ok) const;
    double TripleValue(const CgPoint* a, const CgPoint* b, const CgPoint* c, bool* ok) const;
    CString FailureMessage(const CString& text) const;

    int m_nType = TypeDirection;
    int m_nAllowPointPairs = 0;
    int m_nAllowArithmetic = 0;
    std::size_t m_nChainCap = kMaxChains;
};
