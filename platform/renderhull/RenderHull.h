// The scene library's call interface: what the model and the map call to
// build the scene. Calls work on the open segment (a stack: every open is
// paired with a close); segments are reached by name inside the open one, by
// path, by key, or through an alias root ("?style library/mapfont").
// Attributes are given as option strings ("lines=1, edges=8", "geometry=on",
// "everything=off, markers=on"), as the model's callers write them.
//
// Coordinates are doubles and are kept as given: the scene is also the
// double-precision copy of what was drawn. Keys are never reused in a run.
// Everything here belongs to the user-interface thread.
#pragma once

#include "HScene.h"

#include <functional>
#include <string>
#include <vector>

namespace rh {

// ---- Segments
// The scene library's own root "/" (segments opened by an absolute path).
HSegment* Root();
// Opens the segment at the path (made when missing) and returns its key: a
// name or relative path is taken inside the open segment (inside the root
// when none is open), "/a/b" from the root, "?alias/a" from an alias root.
HC_KEY OpenSegment(const char* path);
// Opens an existing segment by key; false (nothing opened) for an unknown key.
bool OpenSegmentByKey(HC_KEY key);
// Opens a new nameless sub-segment of the open segment (of the root when
// none is open) and returns its key.
HC_KEY OpenNewSegment();
// Brings the open segment to the front of its siblings (drawn over them).
void BringToFront();
// Closes the segment opened last (nothing when none is open).
void CloseSegment();
// The open segment (null when none) and its key.
HSegment* OpenedSegment();
HC_KEY OpenedKey();
// How many segments are open (for checking that opens and closes pair).
int OpenDepth();
// The segment at the path, made when missing, without opening it.
HC_KEY CreateSegment(const char* path);
// The segment at the path, or null (nothing is made).
HSegment* FindSegment(const char* path);
// Deletes a segment (with everything inside) or a geometry item by key;
// false for an unknown key. Deleting an open segment is refused.
bool DeleteByKey(HC_KEY key);
// Deletes the segment at the path; false when there is none.
bool DeleteSegment(const char* path);
// Removes what matches the filter from the segment at the path ("." the
// open one): "everything", "geometry", "segments", "geometry,segments", or
// single kinds ("markers", "polylines", "lines", "text", "shells", ...).
void FlushContents(const char* path, const char* filter);
// Makes an alias root ("?name") resolve to a segment (not owned), or, with
// null, to a segment of the library's own again.
void DefineAlias(const char* alias, HSegment* segment);

// ---- Attributes of the open segment
// Colour by palette index per geometry kind: "lines", "edges", "faces",
// "markers", "text", "geometry", "everything"; kinds joined by commas.
void SetColorByIndex(const char* kinds, int index);
// Colour by name per kind: "edges=black, faces=red" (names: black, white,
// red, green, blue, yellow, cyan, magenta, grey/gray, or a palette index).
void SetColor(const char* options);
void SetVisibility(const char* options);      // "on", "off", "text=off", "lines=on,edges=on"
void SetSelectability(const char* options);   // "geometry=on", "everything=off, markers=on"
void SetMarkerSymbol(const char* symbol);     // ".", "+", "x", "o", "@"
void SetMarkerSize(double size);
void SetLineWeight(double weight);
// Line pattern: "----" solid, "- -" dashed, "...." dotted.
void SetLinePattern(const char* pattern);
// A named draw routine for a kind of geometry of the open segment:
// "draw dc polyline = arrow_line", "draw dc marker = sketch_marker".
void SetCallback(const char* options);
// Rendering options of the open segment ("attribute lock=color"); an empty
// text removes them.
void SetRenderingOptions(const char* options);
void SetTextFont(const char* options);        // "name = tahoma, size = 1oru"
void SetTextAlignment(const char* alignment); // "<v", "<^", ...
void SetUserOptions(const char* options);     // "dftin=on"
// The user option's value on the segment (inherited), empty when unset.
std::string ShowUserOption(HSegment* segment, const char* name);
// Applies a style segment (its attributes) to the open segment.
void StyleSegment(const char* path);
// Includes the segment at the path in the open segment; its key.
HC_KEY IncludeSegment(const char* path);
// Copies the segment at from (attributes, geometry, sub-segments) to a new
// segment at to (made inside the open segment for a plain name); its key.
HC_KEY CopySegment(const char* from, const char* to);

// ---- Searches and key queries
// Contents of the segment at the path ("." the open one) matching the
// filter (as FlushContents; "everything" also lists the sub-segments).
void BeginContentsSearch(const char* path, const char* filter);
// The next found item: 1 with its type ("segment", "marker", "polyline",
// "line", "polygon", "text", "circle", "circular arc", "shell", "image",
// "include") and key; 0 at the end.
int FindContents(std::string& type, HC_KEY& key);
void EndContentsSearch();
// Sub-segments of the open segment whose names match the pattern ("*" all).
void BeginSegmentSearch(const char* pattern);
int FindSegment(std::string& path);
void EndSegmentSearch();
// The type of a key ("segment", "marker", ...; "invalid" for none).
std::string ShowKeyType(HC_KEY key);
// The path of a segment key (empty for none).
std::string ShowSegmentPath(HC_KEY key);
// The segment holding an item, or the parent of a segment (HC_NO_KEY: none).
HC_KEY ShowOwnerByKey(HC_KEY key);
// Gives an item or segment a key of the caller's choice (non-negative, not
// in use); the old key keeps working. HC_NO_KEY when refused.
HC_KEY RenumberKey(HC_KEY key, HC_KEY newKey);
// The scene's own key for a renumbered key (others are returned unchanged).
HC_KEY ResolveKey(HC_KEY key);

// ---- Geometry in the open segment (each returns the new item's key,
// HC_NO_KEY when nothing is open or the geometry is not valid)
// Adds a point to the polyline being inked in the open segment (started by
// the first point after RestartInk or after other geometry); the line's key.
HC_KEY InsertInk(double x, double y, double z);
void RestartInk();
HC_KEY InsertLine(double x1, double y1, double z1, double x2, double y2, double z2);
HC_KEY InsertPolyline(int count, const HPoint* points);
HC_KEY InsertMarker(double x, double y, double z);
HC_KEY InsertText(double x, double y, double z, const wchar_t* text);
HC_KEY InsertCircularArc(const HPoint& start, const HPoint& middle, const HPoint& end);
HC_KEY InsertCircle(const HPoint& a, const HPoint& b, const HPoint& c);
// A polygon of single-precision points (x, y, z each).
HC_KEY InsertPolygon(int count, const float* points);
// An image at a point: format "rgb" (3 bytes a pixel), width, height, pixels.
HC_KEY InsertImage(double x, double y, double z, const char* format, int width, int height,
                   const unsigned char* pixels);
// ---- Textures. An image inserted with a name ("rgb,name=image0") can be
// the source of a named texture; a shell whose face colour names a texture
// ("faces=texture0") is drawn with the image mapped through the shell's
// vertex parameters (u and v from 0 to 1, v = 0 the image's bottom row).
// Texture names are known to the whole scene.
// Defines (or redefines) a texture: "source=image0, ...".
void DefineTexture(const char* name, const char* definition);
// Forgets a texture; false when none has that name.
bool UndefineTexture(const char* name);
// The image a texture takes its texels from; null for an unknown texture
// or when the image is gone.
const HGeometry* FindTextureImage(const std::string& texture);
// The latest image inserted with that name (HC_NO_KEY when none or gone).
HC_KEY FindImageByName(const char* name);
// Per-vertex parameters of a shell: from vertex first for count vertices,
// width values each; false for no shell or vertices it has not got.
bool SetVertexParameters(HC_KEY shell, int first, int count, int width, const float* params);
// A grid mesh ("quadrilateral"): origin, the ends of the first cell's two
// sides, and the cell counts along each (1 to 1,000); a shell of
// count1 x count2 quadrilaterals. HC_NO_KEY for another kind or bad counts.
HC_KEY InsertGrid(const char* kind, const HPoint& origin, const HPoint& ref1, const HPoint& ref2, int count1,
                  int count2);
// A shell: points, and a face list of groups (count, index, index, ...).
HC_KEY InsertShell(int pointCount, const HPoint* points, int faceListLength, const int* faces);
// Shell editing: opens the shell by key; then a face by index or an edge by
// its two vertex indices takes attributes (SetVisibility, SetColor, ...)
// until it is closed.
bool OpenGeometry(HC_KEY key);
bool OpenFace(int face);
void CloseFace();
bool OpenEdge(int vertex1, int vertex2);
void CloseEdge();
void CloseGeometry();
// The points of a polyline, line, marker, text, arc or shell (empty for none).
std::vector<HPoint> ShowPoints(HC_KEY key);

// ---- Coordinates
// Converts a point between "local window", "world" and "local pixels" in
// the view whose segment (or a segment inside it) has the key; false when
// no view shows that segment or a system is unknown.
bool ComputeCoordinates(HC_KEY segment, const char* inSystem, const HPoint& in, const char* outSystem,
                        HPoint& out);
// A view registers its conversions for its segment (null removes them).
struct CoordinateConverter {
    std::function<HPoint(const HPoint&)> windowToWorld, worldToWindow, pixelToWindow, windowToPixel;
};
void RegisterView(HSegment* viewSegment, const CoordinateConverter* converter);

// ---- Errors
struct Error {
    int category = 0, specific = 0, severity = 0;
    std::vector<std::string> lines;
    std::string routine;
};
void ReportError(int category, int specific, int severity, const std::vector<std::string>& lines,
                 const char* routine);
// The errors reported so far (the program's log), oldest first; cleared by
// ClearErrors. A handler, when set, is told each one as well.
const std::vector<Error>& Errors();
void ClearErrors();
void SetErrorHandler(std::function<void(const Error&)> handler);

// ---- Palette: the 256 colour indices (DXF numbering) as RGB.
COLORREF PaletteColour(int index);

} // namespace rh
