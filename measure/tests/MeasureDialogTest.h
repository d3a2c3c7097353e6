// Fixture for the measuring dialogs: the base resource library, the
// foundation's test application (survey utility, screen size) and a
// portrait screen (480x640) before and after each test.
#pragma once

#include "../../foundation/tests/FoundationTestApp.h"
#include "LangbaseTestSupport.h"

using MeasureDialogTest = ScreenDialogTest<CFoundationTestApp>;
