// Fixture for the application's dialogs: the base resource library, an
// application object, and a portrait screen (480x640) before and after each
// test; Screen switches to another size within a test.
#pragma once

#include "LangbaseTestSupport.h"
#include "VeltranoApp.h"

using AppDialogTest = ScreenDialogTest<CVeltranoApp>;
