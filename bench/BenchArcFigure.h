// The nodes of a benchmark figure: straight runs with a quarter circle in
// every fourth segment (the node after each second one is the centre of the
// arc from the node before it to the node after it), from (e, n) northwards.
#pragma once

#include "DXFObject.h"

inline void AppendQuarterArcNodes(FigInfo& figure, double e, double n, int nodes)
{
    for (int k = 0; k < nodes; ++k) {
        if (k % 4 == 2) {
            figure.Append(e + 10.0, n, 100.0, 1, 2, 0);
            e += 10.0;
            n += 10.0;
        } else {
            figure.Append(e, n, 100.0 + k * 0.1, 0, 0, 0);
            n += 5.0;
        }
    }
}
