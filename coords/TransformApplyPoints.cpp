// Stand-in: see TransformApplyPoints.h.
#include "TransformApplyPoints.h"

// Accepts the similarity, changes nothing and reports zero points stored.
void WriteRtsReport(const CTransSimilarity&) {}

int ApplyRtsToPoints(const CTransSimilarity&, CGridCtrl*, const CString&)
{
    return 0;
}
