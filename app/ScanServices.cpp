// The measuring bar's scan mode on the scanning total station: the scan
// wizard on the open project's scan parameters.
#include "ScanParameters.h"
#include "ScanRun.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

void CVeltranoApp::RunScan()
{
    CVeltranoDoc* doc = GetProjDoc();
    if (doc)
        RunScanWizard(doc->GetScanParameters());
}
