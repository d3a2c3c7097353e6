// Exported interface of the surface library mesaform.
//
// The library keeps every surface in its own memory, named by 8-bit text
// (compared without regard to case; stored upper-cased). The built-in
// surface "." always exists and heads the list of named surfaces, which is
// kept sorted by name. The name "89X55TEMP" is kept for the library's own
// use and refused by the calls that take a name. The TIN calls work on the "current" surface:
// dfMakeCurrent, dfSetPoints, dfAddListStart, dfAddPntToSurface,
// dfAddBrkListStart_multiple, dfTinNew and dfSetDescription make the named
// surface current (creating it when it does not exist yet) and leave it
// current; dfGetZ, dfContour and dfGetStats only look the named surface up.
// Arrays handed out by the library belong to it and stay valid until the
// next call that changes that surface (or, for the display mesh, the next
// mesh build).
//
// Results: 1 (non-zero) for success, 0 for failure; dfGetLastError gives a
// text for the last failure. All calls are serialised by one lock (the
// point stream's own thread takes it once a block).
#pragma once

#include <stdio.h>
#include <wchar.h>

#if defined(MESAFORM_BUILD)
#define MESAFORM_API __attribute__((visibility("default")))
#else
#define MESAFORM_API
#endif

extern "C" {

// One point of a surface: easting, northing, elevation.
typedef struct structDFPoint {
    double x;
    double y;
    double z;
} structDFPoint;

// Version text of the library; the program checks it against its own.
MESAFORM_API const char* mesaform_version();

// One-time start of the surface engine: remembers the program folder (a
// device path), empties the built-in surface "." and makes it current, sets
// the engine settings to their start values and loads the colour map.
// Returns 1; later calls do nothing and return 1.
MESAFORM_API int dfLoadDf(const wchar_t* programFolder);
// The program folder remembered by dfLoadDf (empty before it ran).
MESAFORM_API const wchar_t* dfGetProgramFolder();

// Text of the last failure of any call ("" when none).
MESAFORM_API const char* dfGetLastError();

// Receives a message box of the engine: its caption, its text and its icon
// (0 none, 1 information, 2 exclamation).
typedef void (*DfMessageHook)(void* context, const char* caption, const char* text, int icon);
// Registers the program's message-box hook (null to remove it); without one
// the engine's boxes are not shown.
MESAFORM_API void dfSetMessageHook(DfMessageHook hook, void* context);

// ---- Surfaces -------------------------------------------------------------

// Removes the named surface's data (points, break lines, TIN, display data,
// statistics); the surface's entry stays. An unknown or null name clears the
// built-in surface ".". Returns 1.
MESAFORM_API int dfClearSurface(const char* name);
// 1 when the library holds a surface of that name (entry present).
MESAFORM_API int dfSurfaceExists(const char* name);
// Makes the named surface current, creating an empty one when needed.
// 0 for a null or empty name.
MESAFORM_API int dfMakeCurrent(const char* name);

// Replaces the named surface's points by `count` points (x, y, z each) and
// makes it current; break lines and TIN are dropped. Non-finite points are
// refused (0, nothing changed).
MESAFORM_API int dfSetPoints(const char* name, unsigned int count, const structDFPoint* points);

// Point stream: dfAddListStart makes the named surface current and starts a
// stream; each dfAddListPnt takes one point (points outside the elevation
// filter, bounds included, when it is on, and non-finite points are
// skipped: 0); full blocks of 1000 points, and the rest at dfAddListEnd, are
// appended to the surface in place. Appending drops the surface's TIN. A
// point at the x and y of an earlier one stays out of the TIN (the first
// is kept). The thread that started the stream gathers its points without
// the library's lock and hands them over a block at a time; the rest go in
// when the stream ends, on whichever thread, or when that thread ends.
// Points other threads give go in under the lock. As before, restarting
// the stream drops the points not yet handed over.
MESAFORM_API int dfAddListStart(const char* name);
MESAFORM_API int dfAddListPnt(double x, double y, double z);
MESAFORM_API int dfAddListEnd();
// Adds one point to the named surface (easting, northing, elevation). When
// the surface has a TIN, the TIN is rebuilt with the point.
MESAFORM_API int dfAddPntToSurface(const char* name, double x, double y, double z);

// Break-line stream. dfAddBrkListStart_multiple makes the named surface
// current and opens its break-line list (`blockSize` must be positive);
// each dfAddBrkListPnt_multiple appends one point, `newLine` non-zero
// starting a new break line. The result says whether a block was flushed so
// that the next point must start a new line: a break line is kept whole
// however long it grows, so this is always 0 (cutting a line at a block
// boundary would lose the segment between the blocks). Points outside the
// elevation filter, when it is on, are left out. dfAddBrkListEnd_multiple
// ends the list. A break line of fewer than two distinct points is dropped.
MESAFORM_API int dfAddBrkListStart_multiple(const char* name, int blockSize);
MESAFORM_API int dfAddBrkListPnt_multiple(int newLine, double x, double y, double z, int blockSize);
MESAFORM_API int dfAddBrkListEnd_multiple();

// ---- TIN ------------------------------------------------------------------
//
// TIN layout: the vertices are the surface's points sorted by y, then x, with
// points of equal x and y merged (the first one kept). For every vertex v the
// neighbour list holds its lower-numbered neighbours counter-clockwise; each
// consecutive pair (a, b) in the list of v is the triangle (v, a, b), so every
// triangle lies in the fan of its highest-numbered vertex and vertex 0's list
// is empty. endIndex[v] is the end (exclusive) of v's list in the neighbour
// array; v's list starts at endIndex[v - 1] (0 for vertex 0). The number of
// triangles is endIndex[n - 1] - n + 1. Break lines are edges of the TIN
// (constrained Delaunay); where two break lines cross, a vertex is added.

// Triangulates the current surface from its points and break lines. 1 when
// a TIN exists afterwards; 0 (no TIN) for fewer than three points not on one
// line.
MESAFORM_API int dfCallTri();
// Exposes the current surface's TIN arrays, which the caller may overwrite
// within their capacities (dfGetTINCapacity). 0 with the outputs untouched
// when there is no current surface or it has no TIN.
MESAFORM_API int dfGetTIN(unsigned int* vertexCount, structDFPoint** vertices, unsigned int** neighbours,
                          unsigned int** endIndex);
// Capacities of the arrays dfGetTIN exposes: vertices (and end indices) and
// neighbour entries. The neighbour array always has room for any planar
// triangulation of the vertices (3 n entries). 0 when there is no TIN.
MESAFORM_API int dfGetTINCapacity(unsigned int* vertexCapacity, unsigned int* neighbourCapacity);
// Records the counts of the current surface after the caller filled the
// arrays. Checks them before accepting: vertexCount within the vertex
// capacity, end indices non-decreasing and within the neighbour capacity,
// every neighbour below vertexCount. 0 (nothing recorded) when there is no
// current surface, no TIN, or a check fails.
MESAFORM_API int dfSetTIN(unsigned int vertexCount, unsigned int faceCount);

// ---- Display mesh -----------------------------------------------------------

// Builds the display mesh of the named surface and makes it current: by the
// TIN-or-triangulated-grid setting its TIN (triangulated first when needed)
// or its triangulated grid, without the faces that have a side longer than
// the longest TIN side setting, each face coloured by the engine's shading
// mode (at the start: by the elevation of its centroid in 20 classes
// between the surface's lowest and highest point). dfTin always shows the
// TIN, dfTgrd the triangulated grid. Non-zero on success.
MESAFORM_API int dfTinNew(const char* name);
MESAFORM_API int dfTin(const char* name);
MESAFORM_API int dfTgrd(const char* name);
// The display data of the last mesh build: vertices (x, y, z each) and the
// face list, groups of three vertex indices, counter-clockwise.
// faceListLength counts indices (3 per face). 0 when no mesh was built.
MESAFORM_API int dfGetPoints(unsigned int* vertexCount, structDFPoint** vertices, unsigned int* faceListLength,
                             unsigned int** faceList);
// Per-face colour numbers of the last mesh build, one per face: the colour
// map's numbers (DXF colour numbering), or -1 for a face that keeps the
// mesh's own colour (shading mode None). 0 when no mesh was built.
MESAFORM_API int dfGetFaceColorList(unsigned int* count, int** colours);

// ---- Elevation --------------------------------------------------------------

// Elevation of the named surface at (x, y) by the engine's lookup settings:
// its TIN (triangulated first when it has only points), planar in the first
// triangle that holds the position (edges and corners included). 1 with *z
// set; 0 with *z = 0.0 outside the TIN or without one.
MESAFORM_API int dfGetZ(const char* name, double x, double y, double* z);

// ---- Contours ---------------------------------------------------------------

// Receives one contour polyline: its elevation and `count` vertices (x, y, z
// each, z the elevation), already shifted by the origin given to dfContour.
// A closed contour repeats its first vertex at the end. Called while the
// library's lock is held; dfGetPolylineColour gives the polyline's colour.
typedef void (*DfPolylineSink)(void* context, double elevation, unsigned int count, const structDFPoint* vertices);
// Registers the program's polyline sink (null to remove it).
MESAFORM_API void dfSetPolylineSink(DfPolylineSink sink, void* context);
// The colour number (DXF colour numbering) of the polyline being handed to
// the sink: contours follow the colour cycle, one colour map entry a level.
MESAFORM_API int dfGetPolylineColour();
// Sets the DXF text output of the next dfContour call with output 1: the open
// file and three record texts, which the library copies. A conversion in a
// text is "%" with optional flags ("-+ #0"), width and precision (up to three
// digits each) and one of f, F, e, E, g, G; it takes the next value: the
// contour elevation in the polyline header, x, y and z in the vertex record
// (at most one, none and three conversions); "%%" writes "%". Any other
// conversion is refused (0).
MESAFORM_API int dfContourDefineDXF(FILE* file, const char* polylineHeader, const char* sequenceEnd,
                                    const char* vertex);
// Contours the named surface at multiples of the contour interval setting
// (or, with none set, of a tidy interval of its elevation range), on its
// TIN or its triangulated grid by the TIN-or-triangulated-grid setting.
// Output 0 hands each polyline to the registered sink, vertices shifted by
// minus (x0, y0, z0); any other output writes each as DXF records (header,
// vertices at their own coordinates, a closed contour's first vertex
// again, end) to the DXF output, which serves that one call.
// `closedRegions` closes grid contours along the data edge. Non-zero on
// success (also when no contour crosses).
MESAFORM_API int dfContour(const char* name, int closedRegions, double x0, double y0, double z0, int output);

// ---- Statistics ---------------------------------------------------------------

// The named surface's statistics (triangulated first when needed):
// extents[6]: smallest x, y, z and largest x, y, z of its points;
// counts[3]: points, TIN vertices, TIN triangles measured;
// values[6]: smallest and largest triangle slope (degrees; 0 and 1 when
//            no triangle has a slope), plan area, surface (sloped) area,
//            volume above elevation 0, volume below elevation 0 (0 or
//            negative), the areas and volumes times the engine's area and
//            volume factors; faces left out by the face mask (long faces
//            once marked under the side limit) are not counted. Measured
//            once and kept until the surface changes;
// description: the surface's description, cut to descriptionSize - 1 bytes;
// breakLineCount: the number of break lines.
// Non-zero on success; 0 for an unknown name or a surface with neither a
// TIN nor a grid.
MESAFORM_API int dfGetStats(const char* name, double* extents, unsigned int* counts, float* values,
                            char* description, int descriptionSize, unsigned int* breakLineCount);
// Sets the named surface's description (null clears it).
MESAFORM_API int dfSetDescription(const char* name, const char* description);

// ---- Volumes -------------------------------------------------------------------

// The volume of the first surface against the second (when named, not the
// first) or against the elevation (0: the surface's own heights), over the
// whole surface: positive (cut) and negative (fill, at most 0) volume, net
// volume, average depth (net over plan area, 0 without plan area) and plan
// area. The volume surface (first minus the reference) stays in ".", with
// the volume block in the engine log. 1 when computed; 0 with the results
// at 0 when a surface is not in memory (message box) or no volume surface
// could be built.
MESAFORM_API int dfVolSurface(const char* first, const char* second, double elevation, double* positive,
                              double* negative, double* net, double* averageDepth, double* planArea);
// Area volumes: dfVolAreaStart names the surfaces and elevation (an
// existing boundary keeps its vertices), dfVolAreaAddVertex adds a boundary
// vertex given northing first (y, x, z), dfVolAreaResetVertexList drops the
// boundary, and dfVolAreaEnd computes the volume inside the closed boundary
// (at least 3 vertices) with the sloped surface area as a sixth result.
// Each returns 1, dfVolAreaEnd 0 on failure (message box).
MESAFORM_API int dfVolAreaStart(const char* first, const char* second, double elevation);
MESAFORM_API int dfVolAreaAddVertex(double y, double x, double z);
MESAFORM_API int dfVolAreaResetVertexList();
MESAFORM_API int dfVolAreaEnd(double* positive, double* negative, double* net, double* averageDepth,
                              double* planArea, double* surfaceArea);

// ---- Surface files ----------------------------------------------------------

// Receives one surface name read from a surface file.
typedef void (*DfNameSink)(void* context, const char* name);
// Reads a surface file (a host path) and registers its surfaces in the
// manager, each replacing a surface of its name, handing each name to the
// sink (null: none). A file that cannot be read, or whose counts, offsets or
// TIN numbers do not fit the file, is refused whole: 0, the manager
// unchanged, the reason in dfGetLastError. A file naming no surface gives 1.
MESAFORM_API int dfReadDfb(const wchar_t* path, DfNameSink sink, void* context);
// Writes the named surface (or, for "*", every modified surface under its
// own name) to a surface file at the host path, under the name in the file
// (null or empty: its own name). The name is cut at 63 bytes and the path
// at 255. The file is written beside the target and renamed over it. 1 when
// written; 0 (the old file left as it was) when the surface is not in
// memory or the file cannot be written.
MESAFORM_API int dfWriteDFBfile(const char* surfaceName, const char* path, const char* nameInFile);
// Forgets every surface but the built-in "."; 1.
MESAFORM_API int dfClearManager();

// Loads the built-in colour map of the colour classes.
MESAFORM_API void LoadColorMapHardcoded();
// Entry points a CAD host would call; they do nothing here.
MESAFORM_API void fast_help();
MESAFORM_API void dftwod();
}
