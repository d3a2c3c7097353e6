// Shapefile export of the project for GIS use: for the points (kind 11) one
// PointZ shapefile per point feature whose attribute table exists plus one
// of the whole point database; for the figures (kind 13) one ArcZ shapefile
// per figure feature table plus one of all figures, arcs as 6-degree chords.
// The files go to the folder "Shapefile Export" beside the tables.
#pragma once

#include "FeatureDB.h"
#include "WinTypes.h"

// 1 after the run, 0 when a shapefile could not be written (its old files
// are kept) and at once for another kind; finalNotice 1 shows the completion
// prompt (help page "shape_file_export.htm"), which tells of a failure when
// there was one, and 2 shows it as failed whatever this run did (an earlier
// run of the same export failed).
int ExportShapefiles(CFeatureDB* db, int kind, int finalNotice);
