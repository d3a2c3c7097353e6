// The project's background drawing (DXF) collection. Least form until the
// project data model is built: the document makes it on first use and
// deletes it at close.
#pragma once

class DXFCollectionVL {
public:
    DXFCollectionVL() = default;
    virtual ~DXFCollectionVL() = default;
    DXFCollectionVL(const DXFCollectionVL&) = delete;
    DXFCollectionVL& operator=(const DXFCollectionVL&) = delete;
};
