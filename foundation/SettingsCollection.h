// CSettingsCollection: base of the collections kept in "Settings.xml" (targets,
// remembered Bluetooth devices, ASCII output formats). Each writes itself as
// one section element under the settings root and rebuilds itself from it.
#pragma once

#include "WinTypes.h"

class CSettingsXML;
class TiXmlElement;

class CSettingsCollection {
public:
    explicit CSettingsCollection(CSettingsXML* owner) : m_pOwner(owner) {}
    CSettingsCollection(const CSettingsCollection&) = delete;
    CSettingsCollection& operator=(const CSettingsCollection&) = delete;
    virtual ~CSettingsCollection() = default;

    // Appends the collection's section element to the settings root.
    virtual int SaveXml(TiXmlElement* root) = 0;
    // Rebuilds the collection from its section element; the version is the
    // one read from the file's root.
    virtual int LoadXml(TiXmlElement* section, double version) = 0;

    // Writes the owning store's whole settings file to the path: 0 when the
    // collection has no owner, else the store's save result.
    int SaveSettings(LPCTSTR path);

    CSettingsXML* GetOwner() const { return m_pOwner; }

protected:
    CSettingsXML* m_pOwner = nullptr;
};
