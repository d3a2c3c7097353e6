// Shapefile import: points and multipoints become points, polylines and
// polygons figures whose nodes are new points. One text attribute of the
// attribute table, chosen by the surveyor, becomes the description of every
// point of a record and the feature code of its figure. The main file
// (".shp") and the attribute table (".dbf") are read by the readers below;
// the index file is not used.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class CProgressWnd;
class FeatureControl;
class FigInfo;

// One field descriptor of the attribute table.
class CShapeDBFRecordInfo {
public:
    virtual ~CShapeDBFRecordInfo() = default;
    CString m_Name;
    CString m_Type;
    std::uint8_t m_Width = 0;
};

// The coordinates of one record, as read.
struct ShapeRecord {
    int type = 0;
    std::vector<double> x, y, z;
    bool hasZ = false;
};

class CImportShape {
public:
    enum : UINT {
        IDS_TITLE = 15596,
        IDS_DIALOG_TITLE = 15642,
        IDS_DIALOG_TEXT = 15643,
        IDS_NO_ATTRIBUTE = 15644,
        IDS_CANNOT_OPEN = 15645,
        IDS_NOT_A_SHAPEFILE = 15646,
        IDS_TYPE_NOT_IMPORTED = 15647,
        IDS_CANCELLED = 15648,
        IDS_BAD_RECORD = 15649,
        IDS_STOPPED = 15650,
        IDS_SUMMARY = 15651,
        IDS_READING = 15652,
    };
    // Elevation of a multipoint's point without Z.
    static constexpr double kUnsetElevation = -99999999.0;

    CImportShape();
    virtual ~CImportShape();
    CImportShape(const CImportShape&) = delete;
    CImportShape& operator=(const CImportShape&) = delete;

    // 1 after a completed or cancelled import with the summary in success;
    // 0 with the reason in error. progress may be null.
    int Import(LPCTSTR path, CString& success, CString& error, CProgressWnd* progress);

    void Reset();
    // Accepts the 13 codes of the format; false for any other.
    bool SetShapeType(int type);
    static bool IsSupportedType(int type);
    static CString GetShapeTypeName(int type);
    int GetShapeType() const { return m_ShapeType; }

    // ---- The main file (each reads from the current position) ----
    // The 100-byte header; false when unreadable, the code is not 9994, the
    // version not 1000 or the type unknown.
    bool ReadHeader(std::FILE* file);
    // The next record header: content length in bytes (0 for a null shape);
    // false at the end of the file or on a header that cannot be read.
    bool ReadRecordHeader(std::FILE* file, std::uint64_t& contentBytes);
    // The record's content of that many bytes, by the type in the record.
    // Every count is checked against the content length, and the file is
    // left at the next record's header whatever the content holds beyond
    // what is read (the measures of a Z record, for one). False on a count
    // the content cannot hold, a short read, or a coordinate that is not a
    // finite number.
    bool ReadRecord(std::FILE* file, std::uint64_t contentBytes, ShapeRecord& record);

    // ---- The attribute table ----
    // Header and field descriptors; false when the table cannot be read
    // (the descriptors must end within the header's length).
    bool ReadTableHeader(std::FILE* file);
    // The next row's value of the field at that index (and, when nameField
    // is a field's index, that field's value in *name); false at the end
    // marker or the end of the file.
    bool ReadTableRecord(std::FILE* file, int field, CString& value, int nameField = -1, CString* name = nullptr);
    const std::vector<std::unique_ptr<CShapeDBFRecordInfo>>& GetFields() const { return m_Fields; }
    void FreeFieldDescriptors() { m_Fields.clear(); }

private:
    // One row of the table as the import uses it: the chosen attribute's
    // text and the point name of the table's NAME field.
    struct TableRow {
        CString text;
        CString name;
    };
    bool ReadFieldDescriptor(std::FILE* file, bool& last);
    // The rows of the chosen attribute and of the NAME field; false when
    // the surveyor cancelled.
    bool ChooseAttribute(const CString& path, std::vector<TableRow>& rows);
    int StoreRecord(const ShapeRecord& record, const TableRow& row, FeatureControl* feature, int& points);
    int StoreImportedPoint(double x, double y, double z, const CString& desc, bool figurePoint,
                           FeatureControl* feature, FigInfo*& figure, const CString& name = CString());

    int m_ShapeType = 0;
    int m_FileCode = -1;
    int m_Version = 0;
    std::uint64_t m_BytesRead = 0;
    std::uint64_t m_BytesShown = 0;
    std::uint64_t m_TableBytesRead = 0;
    std::uint64_t m_FileSize = 0;
    std::uint32_t m_TableHeaderLength = 0;
    std::vector<std::unique_ptr<CShapeDBFRecordInfo>> m_Fields;
};
