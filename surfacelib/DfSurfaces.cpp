// Named surfaces of the surface library and their exported calls.
// (Bodies are filled in as the engine grows; see Mesaform.h.)
#include "Mesaform.h"

extern "C" {
const char* dfGetLastError() { return "not available"; }
int dfClearSurface(const char*) { return 1; }
int dfSurfaceExists(const char*) { return 0; }
int dfMakeCurrent(const char*) { return 0; }
int dfSetPoints(const char*, unsigned int, const structDFPoint*) { return 0; }
int dfAddListStart(const char*) { return 0; }
int dfAddListPnt(double, double, double) { return 0; }
int dfAddListEnd() { return 0; }
int dfAddPntToSurface(const char*, double, double, double) { return 0; }
int dfAddBrkListStart_multiple(const char*, int) { return 0; }
int dfAddBrkListPnt_multiple(int, double, double, double, int) { return 0; }
int dfAddBrkListEnd_multiple() { return 0; }
int dfCallTri() { return 0; }
int dfGetTIN(unsigned int*, structDFPoint**, unsigned int**, unsigned int**) { return 0; }
int dfGetTINCapacity(unsigned int*, unsigned int*) { return 0; }
int dfSetTIN(unsigned int, unsigned int) { return 0; }
int dfTinNew(const char*) { return 0; }
int dfGetPoints(unsigned int*, structDFPoint**, unsigned int*, unsigned int**) { return 0; }
int dfGetFaceColorList(unsigned int*, int**) { return 0; }
int dfGetZ(const char*, double, double, double*) { return 0; }
void dfSetPolylineSink(DfPolylineSink, void*) {}
int dfContourDefineDXF(FILE*, const char*, const char*, const char*) { return 0; }
int dfContour(const char*, int, double, double, double, int) { return 0; }
int dfGetStats(const char*, double*, unsigned int*, float*, char*, int, unsigned int*) { return 0; }
int dfSetDescription(const char*, const char*) { return 0; }
int dfReadDfb(const wchar_t*, DfNameSink, void*) { return 0; }
}
