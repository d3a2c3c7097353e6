// Stand-in for the background layer manager's LandXML layers (see the
// header).
#include "BackgroundLayersStandIn.h"

#include "DevicePath.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"

namespace vl::background {
namespace {
std::vector<std::unique_ptr<LXDocVL>>& Layers()
{
    static std::vector<std::unique_ptr<LXDocVL>> layers;
    return layers;
}
int g_LayerCount = 0;
} // namespace

LXDocVL* AddLandXmlLayer(const CString& path, CString* error, CString* warnings)
{
    const std::string host = vl::path::ToHost(path.GetString());
    for (const auto& layer : Layers())
        if (vl::path::ToHost(layer->GetLXDocFileName().GetString()) == host)
            return layer.get();
    auto doc = std::make_unique<LXDocVL>();
    doc->SetLXDocFileName(path);
    // The manager's running count of LandXML layers, taken before it grows;
    // layers number from 1 (0 is the project's).
    if (!doc->BuildSegmentTree(++g_LayerCount, true))
        return nullptr;
    LandXML reader;
    CString readError, readWarnings;
    if (!reader.Load(path, doc.get(), nullptr, &readError, &readWarnings)) {
        if (error)
            *error = readError;
        doc->CacheUnload();
        return nullptr;
    }
    if (warnings)
        *warnings = readWarnings;
    Layers().push_back(std::move(doc));
    return Layers().back().get();
}

const std::vector<std::unique_ptr<LXDocVL>>& LandXmlLayers() { return Layers(); }

void RemoveAllLandXmlLayers()
{
    Layers().clear();
    g_LayerCount = 0;
}
} // namespace vl::background
