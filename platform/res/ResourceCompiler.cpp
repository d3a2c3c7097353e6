/*
 * Turns resource source texts into the contents of a resource library: texts, images, sounds,
 * binaries, menus and dialog templates. One Compiler reads the sources in the given order, pulling
 * tokens one at a time from a Lexer made for each file; tok_ is the single token of lookahead, and
 * a parsing method leaves it on the first token it did not use. A broken grammar throws
 * SyntaxError and ends that file only, while a fault such as a duplicate number or an unreadable
 * image is recorded and reading goes on. A single error in any file leaves the result without
 * contents.
 */
#include "ResourceCompiler.h"

#include "Encoding.h"
#include "ResourceFormat.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace vl::res {
namespace {

enum class Tok { Word, Number, String, LBrace, RBrace, Semi, Bar, End };

// Only the member that belongs to kind is filled; the others keep their defaults. A default token
// is End, which Next() relies on when the source runs out.
struct Token {
    Tok kind = Tok::End;
    int line = 0;
    std::string word;     // Word
    std::int64_t number = 0;   // Number
    std::wstring text;    // String
};

// A fault that ends the reading of the current source file.
struct SyntaxError {
    // The line the fault is reported at; the file name is added in CompileFile, since the lexer
    // does not know it.
    int line;
    std::string text;
};

const char* TokName(Tok t)
{
    switch (t) {
    case Tok::Word: return "a word";
    case Tok::Number: return "a number";
    case Tok::String: return "a quoted text";
    case Tok::LBrace: return "'{'";
    case Tok::RBrace: return "'}'";
    case Tok::Semi: return "';'";
    case Tok::Bar: return "'|'";
    case Tok::End: return "the end of the file";
    }
    return "?";
}

// Gives -1 for a character that is no hexadecimal digit. ReadNumber uses it for decimal numbers
// too and rejects digits not below its base.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }

// Splits one source into tokens on demand. It holds a view and not a copy, so the source string
// must outlive it. Line breaks are passed only in SkipSpaceAndComments, because a quoted text may
// not run over one, so line_ needs counting in that one place.
class Lexer {
public:
    explicit Lexer(std::string_view src) : s_(src) {}

    Token Next()
    {
        SkipSpaceAndComments();
        Token t;
        // Taken after the blanks are skipped, so it is the line the token itself starts on.
        t.line = line_;
        if (pos_ >= s_.size())
            return t;
        const char c = s_[pos_];
        switch (c) {
        case '{': ++pos_; t.kind = Tok::LBrace; return t;
        case '}': ++pos_; t.kind = Tok::RBrace; return t;
        case ';': ++pos_; t.kind = Tok::Semi; return t;
        case '|': ++pos_; t.kind = Tok::Bar; return t;
        case '"': t.kind = Tok::String; t.text = ReadString(); return t;
        default: break;
        }
        // A minus sign is part of the number; there is no operator it could be confused with.
        if (c == '-' || (c >= '0' && c <= '9')) {
            t.kind = Tok::Number;
            t.number = ReadNumber();
            return t;
        }
        if (IsWordStart(c)) {
            t.kind = Tok::Word;
            while (pos_ < s_.size() && IsWordChar(s_[pos_]))
                t.word.push_back(s_[pos_++]);
            return t;
        }
        throw SyntaxError{line_, std::string("unexpected character '") + c + "'"};
    }

private:
    void SkipSpaceAndComments()
    {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '#') {
                // Stops in front of the line break, so that the next round of the outer loop
                // counts it.
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    std::int64_t ReadNumber()
    {
        const bool negative = s_[pos_] == '-';
        if (negative)
            ++pos_;
        int base = 10;
        if (pos_ + 1 < s_.size() && s_[pos_] == '0' && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
            base = 16;
            pos_ += 2;
        }
        std::int64_t v = 0;
        std::size_t digits = 0;
        while (pos_ < s_.size()) {
            const int d = HexValue(s_[pos_]);
            if (d < 0 || d >= base)
                break;
            // Cannot overflow: v is at most 0xFFFFFFFF before the step, and sixteen times that
            // fits easily in 64 bits. The limit applies to the magnitude, so -0xFFFFFFFF still
            // passes here and is left to the range check in Compiler::Number.
            v = v * base + d;
            if (v > 0xFFFFFFFFll)
                throw SyntaxError{line_, "number too large"};
            ++digits;
            ++pos_;
        }
        // Refuses "0x" or "-" without digits, and a number that runs into a word. In "12ab" the
        // loop stops at 'a', whose value 10 is not below base 10, and the 'a' then makes the
        // number malformed instead of starting a new token.
        if (digits == 0 || (pos_ < s_.size() && IsWordChar(s_[pos_])))
            throw SyntaxError{line_, "malformed number"};
        return negative ? -v : v;
    }

    unsigned ReadHex(int count)
    {
        unsigned v = 0;
        for (int i = 0; i < count; ++i) {
            const int d = pos_ < s_.size() ? HexValue(s_[pos_]) : -1;
            if (d < 0)
                throw SyntaxError{line_, "bad escape: \\u needs 4 and \\U 8 hexadecimal digits"};
            v = v * 16 + static_cast<unsigned>(d);
            ++pos_;
        }
        return v;
    }

    std::wstring ReadString()
    {
        ++pos_;   // opening quote
        std::wstring out;
        std::string run;   // raw UTF-8 bytes since the last escape
        // Raw bytes are converted a whole run at a time, so a character of several UTF-8 bytes is
        // never split. Quote and backslash are ASCII and cannot occur inside such a character,
        // which makes the byte-wise scan correct.
        auto flush = [&] {
            out += enc::FromUtf8(run);
            run.clear();
        };
        for (;;) {
            if (pos_ >= s_.size() || s_[pos_] == '\n')
                throw SyntaxError{line_, "unterminated quoted text"};
            const char c = s_[pos_++];
            if (c == '"')
                break;
            if (c != '\\') {
                run.push_back(c);
                continue;
            }
            if (pos_ >= s_.size())
                throw SyntaxError{line_, "unterminated quoted text"};
            const char e = s_[pos_++];
            // The text before the escape must be in out before the escaped character is added, or
            // the order would be lost.
            flush();
            switch (e) {
            case 'n': out.push_back(L'\n'); break;
            case 't': out.push_back(L'\t'); break;
            case 'r': out.push_back(L'\r'); break;
            case '"': out.push_back(L'"'); break;
            case '\\': out.push_back(L'\\'); break;
            case 'u':
            case 'U': {
                unsigned cp = ReadHex(e == 'u' ? 4 : 8);
                if (e == 'u' && cp >= 0xD800 && cp <= 0xDBFF && pos_ + 1 < s_.size() && s_[pos_] == '\\' &&
                    s_[pos_ + 1] == 'u') {
                    pos_ += 2;
                    const unsigned low = ReadHex(4);
                    if (low < 0xDC00 || low > 0xDFFF)
                        throw SyntaxError{line_, "bad escape: high surrogate not followed by a low surrogate"};
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                    throw SyntaxError{line_, "bad escape: unpaired surrogate"};
                }
                // A zero character is refused as well, so no text made here contains one through
                // an escape.
                if (cp == 0 || cp > 0x10FFFF)
                    throw SyntaxError{line_, "bad escape: character out of range"};
                out.push_back(static_cast<wchar_t>(cp));
                break;
            }
            default:
                throw SyntaxError{line_, std::string("bad escape '\\") + e + "'"};
            }
        }
        flush();
        return out;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// Recursive descent over the tokens, one method for each construct. The same object serves the
// sources one after another: defined_ and the result persist between them, while file_, dir_, lex_
// and tok_ belong to the file being read.
class Compiler {
public:
    Compiler(CompileResult& r, const std::vector<std::string>& searchDirs) : r_(r), searchDirs_(searchDirs) {}

    void CompileFile(const std::string& path)
    {
        file_ = path;
        dir_ = fs::path(path).parent_path();
        // Recorded before the file is opened, so a source that cannot be read is listed among the
        // dependencies too.
        r_.dependencies.push_back(path);
        std::string src;
        if (!ReadFile(path, src)) {
            r_.errors.push_back(path + ": cannot read the source file");
            return;
        }
        // Checked for the whole source at once, so the runs that ReadString converts later are
        // known to be valid UTF-8.
        if (!enc::IsValidUtf8(src)) {
            int line = 1;
            // Finds the line to report by checking line by line. A line break byte cannot be part
            // of a longer UTF-8 sequence, so cutting there breaks no valid character, and the
            // first line that fails holds the fault.
            for (std::size_t start = 0; start < src.size(); ++line) {
                std::size_t end = src.find('\n', start);
                if (end == std::string::npos)
                    end = src.size();
                if (!enc::IsValidUtf8(std::string_view(src).substr(start, end - start)))
                    break;
                start = end + 1;
            }
            r_.errors.push_back(Where(line) + "the source is not valid UTF-8");
            return;
        }
        lex_ = std::make_unique<Lexer>(src);
        try {
            // Loads the first token; the parsing methods expect tok_ to be filled already.
            Advance();
            while (tok_.kind != Tok::End)
                Statement();
        } catch (const SyntaxError& e) {
            // The rest of this file is given up, but what was stored from it stays for now, and
            // the following sources are still read so that their errors are reported in the same
            // run.
            r_.errors.push_back(Where(e.line) + e.text);
        }
        // The lexer looks into src, which ends with this function.
        lex_.reset();
    }

private:
    static bool ReadFile(const fs::path& path, std::string& out)
    {
        std::error_code ec;
        // Turns away folders and other things that are not plain files; with ec a failing lookup
        // gives false instead of an exception.
        if (!fs::is_regular_file(path, ec))
            return false;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream ss;
        // An empty file inserts nothing and sets the fail state of ss, which is not looked at
        // here; the result is an empty string and true.
        ss << in.rdbuf();
        out = ss.str();
        return true;
    }

    std::string Where(int line) const { return file_ + ":" + std::to_string(line) + ": "; }
    void Error(int line, const std::string& text) { r_.errors.push_back(Where(line) + text); }

    void Advance() { tok_ = lex_->Next(); }

    [[noreturn]] void Expected(const char* what) const
    {
        // Names a word by its own spelling and other tokens by their kind, as in "expected '{',
        // found 'style'". The token has not been consumed, so its line is the right one.
        throw SyntaxError{tok_.line, std::string("expected ") + what + ", found " +
                                         (tok_.kind == Tok::Word ? "'" + tok_.word + "'" : TokName(tok_.kind))};
    }

    bool IsWord(const char* w) const { return tok_.kind == Tok::Word && tok_.word == w; }

    void Expect(Tok kind)
    {
        if (tok_.kind != kind)
            Expected(TokName(kind));
        Advance();
    }

    // Checks the bounds, both inclusive, before moving on, so that the error carries the line of
    // the number and not of the token after it.
    std::int64_t Number(const char* what, std::int64_t lo, std::int64_t hi)
    {
        if (tok_.kind != Tok::Number)
            Expected(what);
        const std::int64_t v = tok_.number;
        if (v < lo || v > hi)
            throw SyntaxError{tok_.line, std::string(what) + " " + std::to_string(v) + " out of range " +
                                             std::to_string(lo) + ".." + std::to_string(hi)};
        Advance();
        return v;
    }

    UINT Id(const char* what) { return static_cast<UINT>(Number(what, 0, 0xFFFFFFFFll)); }
    int Int(const char* what)
    {
        // Limits are those of a signed 32-bit value: -1 is accepted, while 0xFFFFFFFF is out of
        // range here although Id takes it.
        return static_cast<int>(Number(what, std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max()));
    }

    // number { '|' number }
    DWORD Bits(const char* what)
    {
        DWORD v = static_cast<DWORD>(Number(what, 0, 0xFFFFFFFFll));
        while (tok_.kind == Tok::Bar) {
            Advance();
            v |= static_cast<DWORD>(Number(what, 0, 0xFFFFFFFFll));
        }
        return v;
    }

    std::wstring String(const char* what)
    {
        if (tok_.kind != Tok::String)
            Expected(what);
        std::wstring s = std::move(tok_.text);
        Advance();
        return s;
    }

    // Records the first definition of a numbered resource; false (with an
    // error naming both lines) when it was defined before.
    bool Define(const std::string& key, int line)
    {
        // The key names kind and number, as in "text 5", so a text and an image may share a
        // number. emplace leaves an existing entry alone, so the place reported is that of the
        // first definition, even if it was in an earlier source.
        auto [it, fresh] = defined_.emplace(key, file_ + ":" + std::to_string(line));
        if (!fresh)
            Error(line, key + " is defined twice (first at " + it->second + ")");
        return fresh;
    }

    // Reads a file named by a source, relative to the source's folder, else
    // (for a relative name not found there) to the first search folder that
    // holds it.
    bool ReadReferenced(const std::wstring& name, int line, const char* what, std::string& bytes)
    {
        fs::path p(enc::ToUtf8(name));
        // An absolute name is used as it stands and the search folders are not tried.
        if (p.is_relative()) {
            const fs::path relative = p;
            p = dir_ / relative;
            std::error_code ec;
            if (!fs::is_regular_file(p, ec)) {
                for (const std::string& dir : searchDirs_) {
                    const fs::path candidate = fs::path(dir) / relative;
                    if (fs::is_regular_file(candidate, ec)) {
                        // The first hit wins, so the order of the search folders matters. Without
                        // a hit p keeps the path beside the source, and that is the path the error
                        // names.
                        p = candidate;
                        break;
                    }
                }
            }
        }
        p = p.lexically_normal();
        // Added whether or not the file can be read, so a missing file is still listed as a
        // dependency.
        r_.dependencies.push_back(p.string());
        if (!ReadFile(p, bytes)) {
            Error(line, std::string("cannot read ") + what + " file \"" + enc::ToUtf8(name) + "\" (" + p.string() + ")");
            return false;
        }
        return true;
    }

    void Statement()
    {
        // Kept from the keyword, because tok_ may be lines further on when a duplicate or a bad
        // file is found.
        const int line = tok_.line;
        // Semicolons are optional: one standing alone is an empty statement, and no statement asks
        // for one at its end.
        if (tok_.kind == Tok::Semi) {
            Advance();
            return;
        }
        if (tok_.kind != Tok::Word)
            Expected("a statement (text, template, menu, image, sound or binary)");
        // Copied because Advance replaces tok_.
        const std::string kw = tok_.word;
        Advance();
        if (kw == "text") {
            const UINT id = Id("text number");
            std::wstring text = String("the text");
            if (Define("text " + std::to_string(id), line))
                r_.contents.texts.emplace(id, std::move(text));
        } else if (kw == "image" || kw == "sound") {
            const bool image = kw == "image";
            const UINT id = Id(image ? "image number" : "sound number");
            const std::wstring name = String("a file name");
            std::string bytes;
            // The statement's tokens are all consumed by now, so returning after a recorded error
            // lets the next statement be read normally. The number is not yet defined at this
            // point, so a rejected file does not cause a duplicate error later.
            if (!ReadReferenced(name, line, kw.c_str(), bytes))
                return;
            // Only the eight signature bytes are compared. A file shorter than that compares
            // unequal, so it needs no length check of its own.
            if (image && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
                Error(line, "image file \"" + enc::ToUtf8(name) + "\" is not a PNG file");
                return;
            }
            // The length is tested first because compare throws when its start, here 8, lies
            // beyond the end of the data.
            if (!image && (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)) {
                Error(line, "sound file \"" + enc::ToUtf8(name) + "\" is not a WAV file");
                return;
            }
            if (Define(kw + " " + std::to_string(id), line))
                (image ? r_.contents.images : r_.contents.sounds).emplace(id, std::move(bytes));
        } else if (kw == "binary") {
            std::wstring type;
            if (tok_.kind == Tok::Word) {
                type = enc::FromUtf8(tok_.word);
                Advance();
            } else {
                type = String("a type name");
            }
            if (type.empty())
                throw SyntaxError{line, "empty binary type name"};
            // Done before both the duplicate key and the map key are built, so spellings with the
            // same canonical form count as one type.
            type = CanonicalTypeName(type);
            const UINT id = Id("binary number");
            const std::wstring name = String("a file name");
            std::string bytes;
            if (!ReadReferenced(name, line, "binary", bytes))
                return;
            if (Define("binary " + enc::ToUtf8(type) + " " + std::to_string(id), line))
                r_.contents.binaries.emplace(std::make_pair(type, id), std::move(bytes));
        } else if (kw == "menu") {
            Menu menu;
            menu.id = Id("menu number");
            Expect(Tok::LBrace);
            Items(menu.items, 0);
            if (Define("menu " + std::to_string(menu.id), line))
                r_.contents.menus.emplace(menu.id, std::move(menu));
        } else if (kw == "template") {
            Template(line);
        } else {
            throw SyntaxError{line, "unknown statement '" + kw + "'"};
        }
    }

    // Menu items up to and including the closing brace; depth is the number
    // of popups around them.
    void Items(std::vector<MenuItem>& items, int depth)
    {
        // Also bounds the recursion. The menu's own items are at depth 0, and each popup adds one.
        if (depth > kMaxMenuDepth)
            throw SyntaxError{tok_.line, "popups nested more than " + std::to_string(kMaxMenuDepth) + " deep"};
        for (;;) {
            if (tok_.kind == Tok::RBrace) {
                Advance();
                return;
            }
            if (tok_.kind == Tok::Semi) {
                Advance();
                continue;
            }
            MenuItem item;
            const int line = tok_.line;
            // The end of the file matches none of these words and ends in Expected, so a missing
            // closing brace cannot keep the loop running.
            if (IsWord("separator")) {
                Advance();
                item.flags = kMenuSeparator;
            } else if (IsWord("item")) {
                Advance();
                item.id = Id("command id");
                item.text = String("the item text");
                item.flags = ItemFlags();
                // These two bits tell what sort of entry it is and are set from the keyword, not
                // by the source. The error does not stop the reading; the bits are cleared below
                // so the item stays a plain one meanwhile.
                if (item.flags & (kMenuPopup | kMenuSeparator))
                    Error(line, "item flags may not contain the popup (0x10) or separator (0x800) bits");
                item.flags &= ~(kMenuPopup | kMenuSeparator);
            } else if (IsWord("popup")) {
                Advance();
                item.text = String("the popup text");
                // For a popup a separator bit given in the source is dropped without an error, and
                // the popup bit is set whatever the flags say.
                item.flags = (ItemFlags() & ~kMenuSeparator) | kMenuPopup;
                Expect(Tok::LBrace);
                Items(item.items, depth + 1);
            } else {
                Expected("item, popup, separator or '}'");
            }
            items.push_back(std::move(item));
        }
    }

    // Reads any number of flag words in any order and joins their bits, so "checked flags 0x1|0x2"
    // gives the checked bit together with 3. The first other token ends the list, and no flags at
    // all gives 0.
    UINT ItemFlags()
    {
        UINT flags = 0;
        for (;;) {
            if (IsWord("checked"))
                flags |= kMenuChecked;
            else if (IsWord("grayed"))
                flags |= kMenuGrayed;
            else if (IsWord("disabled"))
                flags |= kMenuDisabled;
            else if (IsWord("flags")) {
                Advance();
                flags |= Bits("flags");
                // Bits has already moved past its last number; the Advance below would swallow the
                // next token.
                continue;
            } else
                return flags;
            Advance();
        }
    }

    void Template(int line)
    {
        DialogTemplate t;
        t.id = Id("template number");
        t.title = String("the title");
        // Defaults for a header without font or size clauses. The clauses may come in any order,
        // and a repeated one replaces the earlier values, style included.
        t.fontName = L"Tahoma";
        t.fontSize = 8;
        t.width = 480;
        t.height = 640;
        while (tok_.kind == Tok::Word) {
            if (IsWord("font")) {
                Advance();
                t.fontName = String("a font name");
                t.fontSize = static_cast<int>(Number("font size", 1, 200));
            } else if (IsWord("size")) {
                Advance();
                t.width = static_cast<int>(Number("width", 1, 100000));
                t.height = static_cast<int>(Number("height", 1, 100000));
            } else if (IsWord("style")) {
                Advance();
                t.style = Bits("style");
            } else {
                Expected("font, size, style or '{'");
            }
        }
        Expect(Tok::LBrace);
        // Belongs to this one template, so different templates may use the same control ids.
        std::map<int, int> controlLines;
        for (;;) {
            if (tok_.kind == Tok::RBrace) {
                Advance();
                break;
            }
            if (tok_.kind == Tok::Semi) {
                Advance();
                continue;
            }
            if (!IsWord("control"))
                Expected("control or '}'");
            const int cline = tok_.line;
            Advance();
            DialogControl c;
            c.id = Int("control id");
            if (tok_.kind != Tok::Word)
                Expected("a control kind");
            if (!ParseControlKind(tok_.word, c.kind))
                throw SyntaxError{tok_.line, "unknown control kind '" + tok_.word + "'"};
            Advance();
            // Only this kind carries a class name in the source, placed between the kind and the
            // text.
            if (c.kind == ControlKind::Custom) {
                c.className = String("a window class name");
                if (c.className.empty())
                    throw SyntaxError{cline, "empty window class name"};
            }
            c.text = String("the control text");
            c.x = Int("x");
            c.y = Int("y");
            c.w = Int("width");
            c.h = Int("height");
            for (;;) {
                if (IsWord("style")) {
                    Advance();
                    // A second style clause replaces the first; bits are joined only by '|' within
                    // one clause.
                    c.style = Bits("style");
                } else if (IsWord("exstyle")) {
                    Advance();
                    c.exStyle = Bits("exstyle");
                } else {
                    break;
                }
            }
            // Controls with this id are exempt and may occur repeatedly. For other ids a repeat is
            // an error, yet the control is still added and reading goes on, so further faults in
            // the template are found too.
            if (c.id != kUnaddressedControl) {
                auto [it, fresh] = controlLines.emplace(c.id, cline);
                if (!fresh)
                    Error(cline, "control " + std::to_string(c.id) + " of template " + std::to_string(t.id) +
                                     " is defined twice (first at " + file_ + ":" + std::to_string(it->second) + ")");
            }
            t.controls.push_back(std::move(c));
        }
        // Comes after the whole body is read, so a duplicate template still has its controls
        // checked before it is left out.
        if (Define("template " + std::to_string(t.id), line))
            r_.contents.templates.emplace(t.id, std::move(t));
    }

    CompileResult& r_;
    std::string file_;
    fs::path dir_;
    std::vector<std::string> searchDirs_;
    std::unique_ptr<Lexer> lex_;
    Token tok_;
    std::map<std::string, std::string> defined_;   // "text 5" -> "file:line"
};

} // namespace

CompileResult CompileSources(const std::vector<std::string>& sourcePaths, const std::wstring& version,
                             const std::vector<std::string>& searchDirs)
{
    CompileResult r;
    r.contents.version = version;
    // One compiler for the whole list, so that a number defined in two different sources is
    // noticed.
    Compiler c(r, searchDirs);
    for (const std::string& path : sourcePaths)
        c.CompileFile(path);
    r.ok = r.errors.empty();
    // Nothing partial is handed out: the version set above is cleared along with the resources,
    // while errors and dependencies stay for the caller. An empty list of sources has no errors
    // and succeeds with just the version.
    if (!r.ok)
        r.contents = LibraryContents{};
    return r;
}

} // namespace vl::res
