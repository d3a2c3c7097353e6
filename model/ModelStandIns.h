// Stand-ins for the elements of the model's collections whose own classes come with the
// parcels, plan features and figures: until then each is a named model
// object that writes nothing, so that the document holds every collection
// it owns.
#pragma once

#include "ModelCollections.h"
#include "Object.h"
#include "WinString.h"

class FStream;

class NamedElementVL : public Object {
public:
    explicit NamedElementVL(Object* owner = nullptr) : Object(owner) {}
    CString GetName() const { return m_Name; }
    void SetName(LPCTSTR name) { m_Name = name ? name : L""; }

private:
    CString m_Name;
};

class PlanFeaturesVL : public NamedElementVL {
public:
    using NamedElementVL::NamedElementVL;
};

class ParcelsVL : public NamedElementVL {
public:
    using NamedElementVL::NamedElementVL;
};

// The project's figures (linework).
class FiguresCollectionVL : public Object {
public:
    explicit FiguresCollectionVL(Object* owner = nullptr) : Object(owner) {}
};

class PlanFeaturesCollectionVL : public MapCollectionVL<PlanFeaturesVL> {
public:
    explicit PlanFeaturesCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
};

class ParcelsCollectionVL : public MapCollectionVL<ParcelsVL> {
public:
    explicit ParcelsCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
};
