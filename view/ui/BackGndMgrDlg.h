// The background layer manager: the drawings, images and LandXML files shown
// behind the project, and the project's feature codes, as one tree of check
// states. The application keeps one for the whole run; its nodes live while
// its window is hidden or not yet made, and the tree control mirrors them
// while the window exists.
//
// The project settings file hands the layers over through ReloadFile (one
// call per saved entry) and GetLayerFile / GetLayerSettings (written back in
// node order until the file text is empty). Settings texts:
//   drawing file   "1" or "0" (file shown or hidden), then ",name" for each
//                  unchecked layer ("0,A,B");
//   image          checked and value ("1,100");
//   feature codes  the unchecked code names, comma-separated ("" for none);
//   LandXML file   the unchecked item names, comma-separated.
// An entry whose file cannot be read when the project opens keeps its node
// (without layers) and its saved settings text, so that a map folder that is
// missing for one session does not lose the entry from the project.
#pragma once

#include "ControlsTree.h"
#include "Gdi.h"
#include "KWDialog.h"
#include "Pnt.h"
#include "WinString.h"

#include <memory>
#include <utility>
#include <vector>

class AutomapCollectionVL;
class AutomapObjectVL;
class CgPointsVL;
class COcPointCollection;
class DXFCollectionVL;
class LXDocVL;
class NDCModel;
class Object;

// Node kinds of the layer tree.
enum LayerNodeKind : int {
    kNodeDrawingsRoot = 0,
    kNodeImagesRoot = 1,
    kNodeProjectRoot = 2,
    kNodeLandXMLRoot = 3,
    kNodeDrawingFile = 4,
    kNodeImage = 5,
    kNodeCodeGroup = 6,
    kNodeLandXMLFile = 7,
    kNodeDrawingLayer = 8,
    kNodeFeatureCode = 9,
    kNodeLandXMLItem = 10,
};

// The box of everything visible, in world coordinates.
struct BackgroundExtents {
    double maxY = -3.4028234663852886e38;
    double minY = 3.4028234663852886e38;
    double minX = 3.4028234663852886e38;
    double maxX = -3.4028234663852886e38;
    int valid = 0;
};

// One node of the layer tree.
class RecTree {
public:
    virtual ~RecTree() = default;

    int kind = 0;
    HTREEITEM item = nullptr;
    CString text;
    CString path;
    int checked = 0;
    int fileVisible = 1;
    Object* entity = nullptr;        // drawing layer: its background layer object
    void* modelObject = nullptr;     // LandXML document or collection
    std::vector<unsigned char> pixels;
    char imageName[50] = {};
    char textureName[50] = {};
    char shellName[50] = {};
    int imageValue = 100;
    int width = 0;
    int height = 0;
    Pnt corner1;
    Pnt corner2;
    // The settings text of a file entry that could not be read, written back
    // unchanged.
    CString savedSettings;
    bool unread = false;
};

class CBackGndMgrDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2851 };
    enum : UINT { IDC_ADD = 1190, IDC_REMOVE = 1157, IDC_PROPERTIES = 1151, IDC_TREE = 1375 };
    enum : UINT {
        IDS_PROJECT_DATA = 28837,
        IDS_CODE_GROUP = 28838,      // also the saved file value of the feature-code group
        IDS_TITLE = 28839,
        IDS_DEFAULT_CODE = 28840,
        IDS_DRAWINGS = 28842,
        IDS_LANDXML = 28843,
        IDS_IMAGES = 28844,
        IDS_NOTHING_TO_REMOVE = 28845,
        IDS_ADD = 15006,
        IDS_REMOVE = 15007,
        IDS_PROPERTIES = 15008,
        IDS_NO_PROPERTIES = 15640,
    };
    // Check icons: unchecked, checked, some children checked, fixed root.
    enum : UINT { IDI_UNCHECKED = 2843, IDI_CHECKED = 2841, IDI_PARTLY = 2842, IDI_ROOT = 2844 };
    // The saved file value of the feature-code group.
    static constexpr const wchar_t* kCodeGroupPath = L"Database";

    explicit CBackGndMgrDlg(CWnd* parent = nullptr);
    ~CBackGndMgrDlg() override;

    // Where drawings are read to (tests; by default the open project's
    // background drawing collection and the map scene).
    void SetDrawingTarget(DXFCollectionVL* collection, NDCModel* model);
    // Where the feature codes come from (tests; by default the open
    // project's automap collection and point collection).
    void SetCodeSource(AutomapCollectionVL* automap, CgPointsVL* points);
    // The project folder that saved paths are relative to (tests; by default
    // the open project's).
    void SetProjectFolder(const CString& folder) { m_ProjectFolder = folder; m_HasProjectFolder = true; }

    // ---- The settings file's hand-over
    // Re-adds one saved entry: the feature-code group ("Database"), a drawing
    // (.dxf; a .dwg or .dgn comes back as its converted .dxf), an image
    // (.jpg, .jpeg, .tif, .tiff) or a LandXML file (.xml). Other extensions
    // are ignored.
    void ReloadFile(LPCTSTR path, LPCTSTR name, LPCTSTR extension, LPCTSTR settings);
    // File value and settings text of the i-th file node (from 0); empty file
    // value past the last. Paths in the project folder (or below it) are
    // given relative to it.
    CString GetLayerFile(int index) const;
    CString GetLayerSettings(int index) const;
    int GetFileCount() const;
    // Empties the tree (project closed or about to load) and closes the window.
    void ClearLayers();

    // ---- Tree and visibility
    void EnsureTree();
    int IsTreeBuilt() const { return m_TreeBuilt; }
    void ApplyVisibility();
    void ApplyDrawingFileVisibility(RecTree* fileNode);
    void HideFeatureCodes(LPCTSTR names);
    // Gives every feature code whose style is drawn a node under the
    // feature-code group (kept when it has one: a code hidden in the saved
    // settings stays hidden), sorts the group and applies visibility.
    void RefreshFeatureCodes();
    int GetImageCount() const;

    // ---- Images (BackGndImage.cpp)
    enum : UINT {
        IDS_ONE_IMAGE = 15011,
        IDS_LOADING_IMAGE = 15012,
        IDS_BAD_WORLD_FILE = 15013,
        IDS_NO_WORLD_FILE = 15014,
        IDS_DECODING_IMAGE = 15015,
        IDS_BAD_IMAGE = 15016,
        IDS_COPYING_IMAGE = 15017,
        IDS_NO_IMAGE_MEMORY = 16504,
    };
    // Free memory an image add needs, in KB.
    static constexpr double kImageMemoryKb = 10240;
    // Adds a JPEG or TIFF image (extension ".jpg", ".jpeg", ".tif" or
    // ".tiff", lower case) placed by its world file as an image layer.
    // settings null: the user's add, refused with notice 15011 while an image
    // is loaded; otherwise a saved entry's "shown,value" text. 1 when added.
    int AddImage(const CString& path, const CString& extension, LPCTSTR settings = nullptr);
    // Reads the world file and the picture into the node and builds its
    // textured shell in the map scene; 1, or 0 after a notice.
    int LoadImageLayer(RecTree* node, const CString& path, const CString& extension);
    // Takes an image's texture and shell out of the map scene.
    void RemoveImageGraphics(RecTree* node);
    // Shows or hides an image's shell by its check state; a shown one grows
    // the extents.
    void ApplyImageVisibility(RecTree* node);
    // What a tap on the node's check icon does.
    void TapNodeIcon(RecTree* node);
    // The nodes in insertion order.
    const std::vector<std::unique_ptr<RecTree>>& GetNodes() const { return m_Nodes; }
    RecTree* FindNode(int kind, const CString& text) const;
    std::vector<RecTree*> Children(const RecTree* parent) const;
    RecTree* Parent(const RecTree* node) const;
    // The node of the selected tree item (null without a window or selection).
    RecTree* GetSelectedNode() const;
    void SelectNode(RecTree* node);
    CTreeCtrl& GetTree() { return m_Tree; }

    // ---- Extents
    BackgroundExtents GetExtents();
    void ExtendExtentsByBox(double minX, double minY, double maxX, double maxY);
    void ExtendExtentsBySegment(long segmentKey);
    // A comma-separated field of a settings text as a number; -1 when the
    // text is empty or the field missing or not a number.
    static int GetSettingsNumber(const CString& settings, int field);
    // Whether name is one of the comma-separated names.
    static bool IsListed(const CString& settings, const CString& name);

    // ---- Adding files (BackGndAddFile.cpp)
    enum : UINT {
        IDS_CHOOSE_TITLE = 28841,
        IDS_POINT_STORE_FAILED = 15009,
        IDS_ALREADY_LOADED = 15018,
        IDS_UNSUPPORTED_TYPE = 15278,
        IDS_REPLACE_COPY = 16514,
        IDS_REPLACE = 16515,
        IDS_RENAME = 16516,
        IDS_DELETE_FAILED = 16517,
        IDS_COPY_FAILED = 16518,
        IDS_RENAME_TO_ITSELF = 16820,
        IDS_RENAME_PROMPT = 16821,
        IDS_REPLACE_OWN_FILE = 16534,
    };
    // Free memory an add needs, in KB.
    static constexpr double kAddMemoryKb = 10240;
    // Runs Add first when addFirst is 1 (kind as AddFile) and shows the
    // window when show is 1; 0 when the add failed (the window stays hidden).
    int Open(int show, int addFirst, int kind);
    // Lets the user choose a file (kind 1 drawings, 2 LandXML, 3 images,
    // other: every type, preselecting filter 1-3), copies it into the project
    // folder and hands it to its add operation; 1 when handed over.
    int AddFile(int kind, int filterIndex);
    // A DXF drawing as a file node with one node per layer. showNotices 1:
    // read errors and unsupported entities are shown and a failed read leaves
    // no node; 0 (reload): a failed read keeps the entry with its settings.
    void AddDrawing(const CString& path, int showNotices, const CString& settings);
    void AddConvertedDrawing(const CString& path);
    // A LandXML file: a background document, or the project's own document
    // for its "<project>_User.xml"; storePoints 1 stores its survey points
    // under new ids (never on reload).
    void AddLandXML(const CString& path, const CString& settings, int alreadyRead, int storePoints);
    void AddWrittenLandXML(const CString& path);
    // Clears the marks (TIN edges 0x200, TIN faces 0x1000, contours 0x2000)
    // of every surface of the document's surface sets: a background surface
    // starts undrawn.
    static constexpr unsigned kSurfaceMarks = 0x2000 | 0x200 | 0x1000;
    static void ClearSurfaceMarks(LXDocVL* document);
    // -1 when nothing is to be asked, else the replace question's result.
    int AskReplaceProjectCopy(const CString& chosen, const CString& copy);
    // 1, or 0 after notice 15018 when a node already has this path.
    int CheckNotLoaded(const CString& path);
    int StoreDocumentPoints(COcPointCollection* points, int store);
    // What a chosen file becomes in the project folder.
    struct ProjectCopy {
        CString extension;   // from the last "." of the name, lower case
        CString name;
        CString copy;        // the copy (of a DWG or DGN: the drawing copy)
        CString dxf;         // DWG and DGN: the converted drawing's path
    };
    static ProjectCopy DeriveProjectCopy(const CString& chosen, const CString& projectFolder);
    // The chooser's patterns, file types and filter index for a kind.
    static void GetChooserFilter(int kind, int preselect, CString& patterns, CString& fileTypes, int& index);

    // ---- Buttons
    // The chooser filter the Add button preselects for the selected node
    // (0 all, 1 drawings, 2 LandXML, 3 JPEG images).
    int GetAddFilter() const;
    void OnRemove();
    void OnProperties();
    void CloseManager();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    void OnCancel() override;
    // The bottom row for a content rectangle: Add, Remove, Properties, close.
    static void ComputeButtonRow(const CRect& content, int barHeight, int maxButtonWidth, CRect out[4]);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnAdd();
    afx_msg void OnRemoveButton() { OnRemove(); }
    afx_msg void OnPropertiesButton() { OnProperties(); }
    afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);

private:
    RecTree* AddNode(int kind, const CString& text, const CString& path, RecTree* parent, int checked);
    void InsertItem(RecTree* node, RecTree* parent);
    void FillTreeControl();
    void SetIcon(RecTree* node, int icon);
    // Drawing layer nodes whose layer object another read replaced go.
    void DropStaleDrawingLayers();
    // Puts a node first among its parent's children.
    void MoveToFirstChild(RecTree* node);
    // Hands a chosen image to the image layer; 1 when added.
    int AddImageFile(const CString& path, const CString& extension, const CString& settings);
    void RemoveNodes(const std::vector<RecTree*>& nodes);
    CString ProjectFolder() const;
    bool ResolveDrawingTarget(DXFCollectionVL*& collection, NDCModel*& model) const;
    void ResolveCodeSource(AutomapCollectionVL*& automap, CgPointsVL*& points) const;
    // A feature-code node's check state on the map: the style's visible flag
    // and the project point collection's sub-segment drawn with the code's
    // style (for the default node: with the default entry's style).
    void ApplyCodeVisibility(RecTree* node, AutomapCollectionVL* automap, CgPointsVL* points);

    std::vector<std::unique_ptr<RecTree>> m_Nodes;
    // Each node with its parent (null for the four roots), in node order.
    std::vector<std::pair<RecTree*, RecTree*>> m_Parents;
    CTreeCtrl m_Tree;
    CImageList m_Images;
    int m_TreeBuilt = 0;
    int m_ImageCounter = 0;
    BackgroundExtents m_Extents;
    DXFCollectionVL* m_pCollection = nullptr;
    NDCModel* m_pModel = nullptr;
    AutomapCollectionVL* m_pAutomap = nullptr;
    CgPointsVL* m_pCodePoints = nullptr;
    bool m_HasCodeSource = false;
    CString m_ProjectFolder;
    bool m_HasProjectFolder = false;
};
