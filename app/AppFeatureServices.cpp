// The open project's feature attributes for the point dialog, the figure
// list and the point collection: the document's feature database while its
// feature list is loaded.
#include "FeatureAttributes.h"
#include "FeatureDB.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

class CAppFeatureAttributeServices : public CFeatureAttributeServices {
public:
    CFeatureAttributes* GetFeatureAttributes() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
        return doc && doc->IsFeatureListLoaded() ? doc->GetFeatureDB() : nullptr;
    }
};

} // namespace

void InstallFeatureAttributeServices()
{
    static CAppFeatureAttributeServices services;
    FeatureAttributeServices::Install(&services);
}
