// Fixture of the tests that run the point tests' project with the program's
// instrument drivers and figures: the point tests' fixture with them lent.
#pragma once

#include "../../points/tests/PointsTestSupport.h"
#include "PointsTestInstruments.h"

namespace pointstest {

class InstrumentsTest : public PointsTest {
protected:
    CPointsTestInstruments m_instruments{m_app, &m_doc};
};

} // namespace pointstest
