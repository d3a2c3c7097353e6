// The xBase table engine: tables (.dbf) of text (C), number (N, F), logical
// (L) and date (D) fields, opened in an engine context, walked record by
// record, changed through a record buffer, appended to, marked deleted and
// packed; plus a sorter of fixed-length keys. The files are read and written
// through shapelib's DBF functions; every table's header is checked against
// the file's real size before shapelib sees it (vl::dbf::CheckFile), so a
// damaged table is refused with an error, never trusted.
//
// Use:
//     Code4 cb;                       // code4init
//     DATA4* data = d4open(&cb, "\\VL Projects\\Job1\\Job1.dbf");
//     if (!data) ... cb.errorCode says why
//     FIELD4* name = d4field(data, "NAME");
//     for (int rc = d4top(data); rc == r4success; rc = d4skip(data, 1))
//         use f4str(name) ...
//     d4close(data);                  // or code4close(&cb) for all tables
//
// Table names are device paths ("\VL Projects\Job1\Job1.dbf") as 8-bit text
// (UTF-8, or the system code page for names that are not valid UTF-8); ".dbf"
// is added when the name has no extension. Names are found without regard to
// letter case, as on the device.
//
// Record buffer: the current record lives in memory. Field assignments change
// the buffer; the changed record is written when the table moves to another
// record, on d4flush, on d4append (the new record) and on d4close.
// d4append and d4flush also bring the header up to date and push the bytes to
// the storage device (fsync), so a crash loses at most the record being
// written. The record is written before the header that counts it.
//
// Numbers are written and read in the C locale, whatever the process locale.
//
// Deleted records: d4delete marks the current record; walking visits marked
// records too (d4deleted tells) until d4pack removes them. d4pack rewrites
// the table into a temporary file in the same folder and renames it over the
// old one, so a crash during the pack leaves the old table whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---- Results and error codes ----
// Positive results are conditions, negative ones errors (stored in the
// context's errorCode, which each engine call that fails sets).
enum : int {
    r4success = 0,
    r4bof = 2,       // moved before the first record
    r4eof = 3,       // moved past the last record (also: the table is empty)
    r4entry = 5,     // no record of that number
    r4done = 7,      // the sorter has no more entries
    e4create = -20,  // a table could not be created (or would replace an existing file)
    e4open = -60,    // a table could not be opened (missing, locked, not readable)
    e4read = -120,   // reading a record failed
    e4write = -140,  // writing failed
    e4data = -200,   // the file is not a valid table (damaged or truncated)
    e4fieldName = -210, // a field name is missing, too long or repeated
    e4fieldType = -211, // a field type other than C, N, F, L, D
    e4fieldLen = -212,  // a field width or decimals count is out of range
    e4info = -910,   // the operation does not fit the table's state
    e4memory = -920, // out of memory
    e4parm = -930,   // an argument is invalid (null table, null field)
};

// Field descriptor for d4create; the list ends with an entry whose name is null.
struct FIELD4INFO {
    const char* name;
    char type;          // 'C', 'N', 'F', 'L' or 'D'
    unsigned short len; // width in bytes (C 1..254, N/F 1..20, L 1, D 8)
    unsigned short dec; // decimals (N and F), less than len - 1
};

struct DATA4;
struct FIELD4;
class Code4;
using CODE4 = Code4;

// ---- Engine context ----
class Code4 {
public:
    Code4();
    ~Code4();   // closes every table still open
    Code4(const Code4&) = delete;
    Code4& operator=(const Code4&) = delete;

    int init();       // code4init
    int initUndo();   // code4initUndo
    int close();      // code4close
    DATA4* data(const char* alias);   // code4data

    // Error code of the last failing call (0 when none; the caller resets it).
    int errorCode = 0;
    // 1: d4create refuses to replace an existing file (e4create); 0: replaces it.
    int safety = 1;
    // Clear text of the last error (which file, what was wrong).
    std::string errorText;

    // Tables open in this context (engine internal).
    std::vector<DATA4*> tables;
};

int code4init(Code4* cb);
// Closes every table of the context (each flushed first); r4success or the
// first error met.
int code4close(Code4* cb);
int code4initUndo(Code4* cb);
// The open table with that alias (letter case ignored), or null.
DATA4* code4data(Code4* cb, const char* alias);
// Sets the error code and returns the previous one.
int code4errorCode(Code4* cb, int code);

// ---- Tables ----
// Opens a table; null on failure with cb->errorCode e4open (missing or not
// readable) or e4data (damaged). The alias is the file name without folder
// and extension.
DATA4* d4open(Code4* cb, const char* name);
// Creates a table with the fields given (no index: the tag list must be
// null) and opens it. Refuses to replace an existing file while cb->safety
// is 1. Null on failure (e4create, e4fieldName, e4fieldType, e4fieldLen).
DATA4* d4create(Code4* cb, const char* name, const FIELD4INFO* fields, const void* tags = nullptr);
// As d4create, naming the text encoding: "UTF-8" (or any code page name)
// writes it to a ".cpg" file beside the table, as GIS programs expect;
// "LDID/<n>" stores language driver n in the header instead (d4create uses
// "LDID/87", the system 8-bit code page).
DATA4* d4createCodePage(Code4* cb, const char* name, const FIELD4INFO* fields, const char* codePage);
// Writes a changed record, closes the table and frees it. r4success or the
// error of the final write (the table is closed either way).
int d4close(DATA4* data);
int d4flush(DATA4* data);
// Batches: with 0, d4append and d4flush write the record and the record
// count into the file at once but do not sync, so a kill of the program
// loses nothing while a power cut may lose what was written since the last
// sync; d4sync, d4syncLater, d4close or turning it on again and flushing
// bring the whole header up to date and sync.
void d4syncWrites(DATA4* data, int on);
// Walking a whole table: with 1, reads fetch the file in blocks of 64 KB and
// serve the records that follow from memory; any write of the table drops
// the block. Writes of the same file through another open table are not
// seen while a block is held, so turn it off (0, the default) after the walk.
void d4readAhead(DATA4* data, int on);
// Writes a changed record and the header and syncs, whatever d4syncWrites says.
int d4sync(DATA4* data);
// As d4sync, but the sync runs on the table's own worker: everything is
// written to the file before it returns except pending deletion flags, which
// the worker writes before it syncs; the next write, flush, sync, pack or
// close of the table waits for the worker and reports a failed write or sync
// as its own error.
int d4syncLater(DATA4* data);

int d4top(DATA4* data);
int d4bottom(DATA4* data);
int d4skip(DATA4* data, long count);
int d4go(DATA4* data, long recNo);
// As d4go (the engine keeps no index, so there is nothing to bypass).
int d4goLow(DATA4* data, long recNo, int goForWrite = 1);
long d4recCount(DATA4* data);
// Current record number: 1..count; count + 1 at end of file; 0 when empty.
long d4recNo(DATA4* data);
int d4eof(DATA4* data);
int d4bof(DATA4* data);

// Starts a new record: the buffer becomes blank (every field empty). Field
// assignments fill it; d4append writes it after the last record.
int d4appendStart(DATA4* data, int useMemoEntries = 0);
int d4append(DATA4* data);
// Appends a blank record and makes it current.
int d4appendBlank(DATA4* data);
// Blanks every field of the current record buffer.
void d4blank(DATA4* data);

void d4delete(DATA4* data);
void d4recall(DATA4* data);
int d4deleted(DATA4* data);
// Marks record recNo deleted by its deletion flag only (one byte; the rest of
// the record is neither read nor written). The flag is written by the next
// d4syncLater's worker, before its sync, or by the next write, flush, sync,
// pack or close; reads see the record deleted at once. r4entry outside the
// table.
int d4deleteRecord(DATA4* data, long recNo);
// Removes every record marked deleted; the table is then on its first record.
int d4pack(DATA4* data);

int d4numFields(DATA4* data);
// Field by name (letter case ignored) or by 1-based number; null when none.
FIELD4* d4field(DATA4* data, const char* name);
FIELD4* d4fieldJ(DATA4* data, int number);
// 1-based number of the named field, or a negative error code.
int d4fieldNumber(DATA4* data, const char* name);
const char* d4alias(DATA4* data);
void d4aliasSet(DATA4* data, const char* alias);
// Device path of the table file (8-bit, as given to d4open/d4create, with
// ".dbf" added when it had no extension).
const char* d4fileName(DATA4* data);
Code4* d4codeBase(DATA4* data);

// ---- Fields of the current record ----
const char* f4name(FIELD4* field);
int f4type(FIELD4* field);
unsigned f4len(FIELD4* field);
int f4decimals(FIELD4* field);
// The field's bytes as stored (padded with blanks, width f4len), followed by
// a terminating zero.
const char* f4str(FIELD4* field);
// The field's bytes without trailing blanks.
std::string f4trimmed(FIELD4* field);
// The field's bytes as they are in the record buffer (valid until the table
// moves or the field is assigned).
std::string_view f4view(FIELD4* field);
// Number value: 0 for an empty or unreadable field. Logical fields give 1
// for true.
double f4double(FIELD4* field);
int f4int(FIELD4* field);
long f4long(FIELD4* field);
// 1 when a logical field holds T, t, Y or y.
int f4true(FIELD4* field);
// 1 when the field holds only blanks.
int f4isBlank(FIELD4* field);

// Text: cut to the field's width (never past it), padded with blanks.
// Number fields take the text right-aligned when it fits, else are blanked.
void f4assign(FIELD4* field, const char* text);
void f4assignN(FIELD4* field, const char* text, unsigned length);
// Numbers: written right-aligned with the field's decimals; a value that
// does not fit the width (or is not finite) leaves the field filled with '*'
// as xBase programs do and sets e4fieldLen.
void f4assignDouble(FIELD4* field, double value);
void f4assignInt(FIELD4* field, int value);
void f4assignLong(FIELD4* field, long value);
// Logical: 'T' or 'F'.
void f4assignLogical(FIELD4* field, int value);
void f4blank(FIELD4* field);

// ---- Sorter of fixed-length keys ----
// Entries (record number, key of keyLength bytes, optional info bytes) are
// put in any order and read back in key order; equal keys come back in the
// order they were put.
using S4CMP_FUNCTION = int (*)(const void*, const void*, std::size_t);
struct SORT4 {
    Code4* codeBase = nullptr;
    std::size_t keyLength = 0;
    std::size_t infoLength = 0;
    S4CMP_FUNCTION cmp = nullptr;
    struct Entry {
        long recNo;
        std::size_t seq;
        std::string key;
        std::string info;
    };
    std::vector<Entry> entries;
    std::size_t next = 0;
    bool sorted = false;
};
// Byte-wise comparison of keys (the default).
int mymemcmp(const void* a, const void* b, std::size_t length);
int sort4init(SORT4* sort, Code4* cb, int keyLength, int infoLength);
void sort4assignCmp(SORT4* sort, S4CMP_FUNCTION cmp);
int sort4put(SORT4* sort, long recNo, const void* key, const void* info);
int sort4getInit(SORT4* sort);
// r4success with the next entry (its key and info point into the sorter until
// sort4free), r4done when there are no more.
int sort4get(SORT4* sort, long* recNo, void** key, void** info);
int sort4free(SORT4* sort);

// ---- Wrapper classes ----
// Field list for d4create: add() each field, then pass fields().
class Field4info {
public:
    explicit Field4info(Code4& cb) : m_cb(&cb) {}
    Field4info(const Field4info&) = delete;
    Field4info& operator=(const Field4info&) = delete;
    // r4success, or e4fieldName for a name of more than 10 characters.
    int add(const char* name, char type, int len = 0, int dec = 0);
    const FIELD4INFO* fields();
    int numFields() const { return static_cast<int>(m_names.size()); }
    void free();

private:
    Code4* m_cb;
    std::vector<std::string> m_names;
    std::vector<FIELD4INFO> m_info;
    std::vector<FIELD4INFO> m_list;   // what fields() hands out
};

class Data4 {
public:
    Data4() = default;
    Data4(Code4& cb, const char* name) { open(cb, name); }
    explicit Data4(DATA4* data) : m_data(data) {}
    int open(Code4& cb, const char* name);
    int create(Code4& cb, const char* name, const FIELD4INFO* fields);
    int close();
    bool isValid() const { return m_data != nullptr; }
    DATA4* dat() const { return m_data; }

    int top() { return d4top(m_data); }
    int bottom() { return d4bottom(m_data); }
    int skip(long n = 1) { return d4skip(m_data, n); }
    int go(long recNo) { return d4go(m_data, recNo); }
    long recCount() { return d4recCount(m_data); }
    long recNo() { return d4recNo(m_data); }
    int eof() { return d4eof(m_data); }
    int bof() { return d4bof(m_data); }
    int appendStart() { return d4appendStart(m_data, 0); }
    int append() { return d4append(m_data); }
    void deleteRec() { d4delete(m_data); }
    int deleted() { return d4deleted(m_data); }
    int flush() { return d4flush(m_data); }
    int pack() { return d4pack(m_data); }
    int numFields() { return d4numFields(m_data); }
    const char* fileName() { return d4fileName(m_data); }
    const char* alias() { return d4alias(m_data); }

private:
    DATA4* m_data = nullptr;
};

class Field4 {
public:
    Field4() = default;
    Field4(Data4& data, const char* name) : m_field(d4field(data.dat(), name)) {}
    Field4(Data4& data, int number) : m_field(d4fieldJ(data.dat(), number)) {}
    bool isValid() const { return m_field != nullptr; }
    FIELD4* field() const { return m_field; }

    const char* name() const { return f4name(m_field); }
    int type() const { return f4type(m_field); }
    unsigned len() const { return f4len(m_field); }
    int decimals() const { return f4decimals(m_field); }
    const char* str() const { return f4str(m_field); }
    double getDouble() const { return f4double(m_field); }
    int getInt() const { return f4int(m_field); }
    int isTrue() const { return f4true(m_field); }
    void assign(const char* text) { f4assign(m_field, text); }
    void assignDouble(double value) { f4assignDouble(m_field, value); }
    void assignInt(int value) { f4assignInt(m_field, value); }

private:
    FIELD4* m_field = nullptr;
};

namespace vl::vaultrec {
// Fault injection for tests: table writes behave as on a disk that is full
// after `bytes` more bytes (the write that crosses it is cut short, later ones
// fail with ENOSPC). A negative value lifts the limit.
void SetWriteSpaceForTests(long long bytes);
// The next sync started by d4syncLater fails with this errno (0: none).
void FailNextSyncForTests(int error);
} // namespace vl::vaultrec
