// World files: the six numbers that place a picture in project coordinates,
// A (x size of a pixel), D and B (rotation terms), E (y size of a pixel,
// negative for a north-up picture), C and F (x and y of the centre of the
// upper-left pixel). Pixel column c, row r (r = 0 the top row) has its
// centre at (C + c*A + r*B, F + c*D + r*E).
//
// The picture covers the outer edges of its pixels, half a pixel beyond the
// centres of the outer ones: its corners are those GDAL reports for the
// same picture and world file.
#pragma once

#include "HScene.h"

#include <string>
#include <string_view>

struct WorldFile {
    double a = 0.0, d = 0.0, b = 0.0, e = 0.0, c = 0.0, f = 0.0;
};

// Reads the six numbers (A, D, B, E, C, F, separated by white space) of a
// world file's text. 0 when read; 15013 (the world file's error text) when
// fewer than six numbers can be read, one is not finite, or a pixel has no
// area (A*E - D*B is 0), as such a picture could not be placed.
int ParseWorldFile(std::string_view text, WorldFile& out);

// Where a picture of width x height pixels lies.
struct ImagePlacement {
    // The outer corners of the upper-left and the lower-right pixel:
    // the picture's upper-left and lower-right corners.
    double corner1X = 0, corner1Y = 0, corner2X = 0, corner2Y = 0;
    // Shell corners (z 0) on the outer pixel edges: lower-left (column 0,
    // row H), lower-right (column W, row H), upper-right (column W, row 0),
    // upper-left (column 0, row 0).
    HPoint shell[4];
};
ImagePlacement PlaceImage(const WorldFile& world, int width, int height);
// Whether every corner is a finite number (numbers near the limits of a
// double can overflow once multiplied by the picture's size).
bool IsPlacementFinite(const ImagePlacement& place);

// The world file of a picture: ".jgw" beside a ".jpg" or ".jpeg", ".tfw"
// beside a ".tif" or ".tiff"; empty for other extensions. The extension
// is given in lower case with its dot.
std::wstring WorldFilePath(const std::wstring& picturePath, const std::wstring& extension);
