// The project's GIS features: the definitions read from the feature list file
// (".fea"), one list for points and one for figures, the values of the one
// attribute record being edited, and the attribute tables (one xBase table
// per feature in the project folder, keyed by point id or figure number).
//
// The feature list file is a text of lines split at commas; a field counts
// only when a comma follows it. "$F<n>" starts feature block n (n must be the
// number of features read so far plus one), the next line is the feature's
// header (name, -, geometry 2 line / 3 area / else point, -, -, -, table
// name), and the lines up to the next "$" line are its attributes: 1 text,
// 2 number, 3 list, 500 yes/no, and 100 / 200 / 300 refining the text,
// number or list attribute just read with its column name and mode.
#pragma once

#include "FeatureAttributes.h"
#include "InputLimits.h"
#include "WinString.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct DATA4;
class Code4;
class CComboEx;
class CFigures;
struct FigInfo;
struct Pnt;

enum AttrKind : int { AttrNumber = 0, AttrText = 1, AttrList = 2, AttrFlag = 3 };
enum AttrMode : int { AttrOptional = 0, AttrRequired = 1, AttrFixed = 2 };

struct NumberAttrSpec {
    double minimum = 0.0;
    double maximum = 0.0;
    int decimals = 0;
    double defaultValue = 0.0;
    double held = 0.0;
};

struct TextAttrSpec {
    int maxLength = 0;
    CString defaultText;
    CString held;
};

struct ListAttrChoice {
    CString value;
    int isDefault = 0;
    int selected = 0;
};

struct FlagAttrSpec {
    int defaultValue = 0;
    int held = 0;
};

// One attribute; copies share the value records, so a copy edits the
// definition's held values.
struct FeatureAttr {
    CString name;
    CString fieldName;
    int kind = AttrText;
    int mode = AttrOptional;
    std::shared_ptr<NumberAttrSpec> number;
    std::shared_ptr<TextAttrSpec> text;
    std::shared_ptr<std::vector<ListAttrChoice>> choices;
    std::shared_ptr<FlagAttrSpec> flag;
};

// One feature; copies share the attribute list. The table is open only
// inside one table operation.
struct FeatureDef {
    CString name;
    CString tableName;
    int shapeType = 11;
    std::shared_ptr<std::vector<FeatureAttr>> attributes;
    DATA4* table = nullptr;
};

namespace vl::io {
enum : int { SHAPE_POINTS = 11, SHAPE_FIGURES = 13, SHAPE_AREAS = 15 };

// What a feature list held besides its features: features skipped because a
// name cannot name a file, and the refusal when the file went past a limit.
struct FeatureListReport {
    vl::limits::Refusal refusal = vl::limits::Refusal::None;
    std::vector<CString> skippedNames;
};

// Reads a feature list's text (UTF-8 when the bytes are valid UTF-8, else
// Windows-1252) into features for points (1) or figures (0).
FeatureListReport ParseFeatureList(std::string_view bytes, int forPoints, std::vector<FeatureDef>& out);

// 1 when a name may become a file in the project folder: a plain base name of
// at most 200 bytes in UTF-8, without "/", "\", "..", NUL or control
// characters.
int IsSafeTableName(const CString& name);
} // namespace vl::io

class CFeatureDB : public CFeatureAttributes {
public:
    // engine: the xBase context the tables are opened in (null: the
    // application's).
    explicit CFeatureDB(Code4* engine = nullptr);
    ~CFeatureDB() override;
    CFeatureDB(const CFeatureDB&) = delete;
    CFeatureDB& operator=(const CFeatureDB&) = delete;

    // ---- Definitions ----
    // Reads the file into the point (1) or figure (0) list; 1 when read, 0
    // when it cannot be opened or is refused at an input limit (the list is
    // then empty).
    int LoadFeatures(LPCTSTR path, int forPoints);
    void ClearFeatures(int forPoints);
    FeatureDef* GetFeature(int index, int forPoints);
    int GetFeatureCount(int forPoints) const;
    static void ResetToDefaults(FeatureDef* feature);

    static int CountFields(const CString& line);
    static CString GetField(const CString& line, int n);
    static int GetFieldInt(const CString& line, int n);
    static double GetFieldReal(const CString& line, int n);
    static CString MakeFieldName(const CString& name);

    // The folder the attribute tables live in ("\VL Projects\Job1\") and
    // whether the list counts as loaded (attribute edits do nothing while it
    // does not).
    void SetProjectFolder(const CString& folder) { m_ProjectFolder = folder; }
    const CString& GetProjectFolder() const { return m_ProjectFolder; }
    void SetListLoaded(int loaded) { m_ListLoaded = loaded; }
    int IsListLoaded() const { return m_ListLoaded; }
    Code4* GetEngine() const { return m_pEngine; }

    // ---- Attribute tables ----
    CString TablePath(const FeatureDef& feature) const;
    int OpenFeatureTable(FeatureDef& feature, CString* message);
    void CloseFeatureTable(FeatureDef& feature);
    int CreateFeatureTable(FeatureDef& feature, int forPoints);
    int WriteRecordFields(FeatureDef& feature, const CString& key, int forPoints);
    int ReadRecordFields(FeatureDef& feature);
    int AppendFeatureRecord(FeatureDef& feature, const CString& key, int forPoints);
    int UpdateFeatureRecord(FeatureDef& feature, const CString& key, int forPoints);
    void DeleteFoundRecord(FeatureDef& feature);
    int FindFeatureRecord(const CString& key, int forPoints, FeatureDef** out);

    // ---- The attribute edit ----
    void ResetEdit() override;
    int EditAttributes(int existing, int forPoints, const CString& key, const CString& preselect,
                       FeatureDef** slot) override;
    void StoreAttributes(const CString& key, int forPoints) override;
    void DeleteAttributes(const CString& key) override;
    // Fills the dialog's feature list: the none entry (data -1), then every
    // feature (data: its index); selects the preset, else the last feature
    // named like the preselect name, else the none entry. 0 while the list
    // is not loaded.
    int FillFeatureList(CComboEx& combo, int forPoints, FeatureDef* preset);

    int GetFoundFeature() const { return m_FoundFeature; }
    int GetChosenFeature() const { return m_ChosenFeature; }
    void SetChosenFeature(int index) { m_ChosenFeature = index; }
    long GetFoundRecord() const { return m_FoundRecord; }

    // ---- Shapefile writers ----
    int WriteFeatureShapefile(FeatureDef& feature, const CString& keyColumn);
    int WritePointShapefile(FeatureDef& feature, const CString& keyColumn);
    int WriteFigureShapefile(FeatureDef& feature);
    int WriteFigureFeatureShapefile(FeatureDef& feature);
    static int IsPointTableField(const char* name);
    // Vertices of a figure's polyline, less one (see FigureVertices).
    int CountSegmentVertices(const FigInfo& figure);
    // Chords of the arc of node index (an arc node between two others).
    int ArcChordCount(const FigInfo& figure, int index);
    // Intermediate point k of the arc last counted by ArcChordCount.
    Pnt ArcVertex(int k);
    // The polyline of a figure: plain nodes as they are, arcs as 6-degree
    // chords; 0 when the figure's nodes do not form a complete chain (the
    // vertices collected until then are kept).
    int FigureVertices(const FigInfo& figure, std::vector<Pnt>& out);

    // Table and field names as the engine takes them.
    static std::string ToEngineText(const CString& text);
    static CString FromEngineText(std::string_view text);

private:
    std::vector<FeatureDef>& List(int forPoints) { return forPoints ? m_PointFeatures : m_FigureFeatures; }
    int OpenOrCreate(FeatureDef& feature, int forPoints);
    int IndexOf(const FeatureDef* feature, int forPoints);

    Code4* m_pEngine = nullptr;
    std::vector<FeatureDef> m_PointFeatures;
    std::vector<FeatureDef> m_FigureFeatures;
    int m_FoundFeature = -1;
    int m_ChosenFeature = -1;
    long m_FoundRecord = 0;
    CString m_EditKey;
    CString m_PreselectName;
    CString m_ProjectFolder;
    int m_ListLoaded = 0;

    // Arc being densified.
    int m_ArcDirection = 1;
    double m_ArcStartAzimuth = 0.0;
    double m_ArcEndAzimuth = 0.0;
    double m_ArcSweep = 0.0;
    double m_ArcCentreE = 0.0, m_ArcCentreN = 0.0;
    double m_ArcStartE = 0.0, m_ArcStartN = 0.0, m_ArcStartZ = 0.0;
    double m_ArcEndZ = 0.0;
};
