// Stand-ins for the elements of the model's collections whose own classes come with the
// alignments and road templates: until then each is a named model object
// that writes nothing, so that the document holds every collection it owns.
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

class AlignmentVL : public NamedElementVL {
public:
    using NamedElementVL::NamedElementVL;
};

// One LandXML Alignments element: its alignments by name.
class Alignments : public NamedElementVL {
public:
    using NamedElementVL::NamedElementVL;
    ~Alignments() override { m_Alignments.DeleteAll(); }
    OrderedPtrMap<AlignmentVL>& GetAlignments() { return m_Alignments; }

private:
    OrderedPtrMap<AlignmentVL> m_Alignments;
};

class GradeModelVL : public NamedElementVL {
public:
    using NamedElementVL::NamedElementVL;
};

class CoordGeomVL : public NamedElementVL {
public:
    using NamedElementVL::NamedElementVL;
};

class AlignmentsCollectionVL : public MapCollectionVL<Alignments> {
public:
    explicit AlignmentsCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner, 73) {}
};

class GradeModelCollectionVL : public ListCollectionVL<GradeModelVL> {
public:
    explicit GradeModelCollectionVL(Object* owner = nullptr) : ListCollectionVL(owner) {}
};

class CoordGeomCollectionVL : public ListCollectionVL<CoordGeomVL> {
public:
    explicit CoordGeomCollectionVL(Object* owner = nullptr) : ListCollectionVL(owner, 66) {}
    // The first element, made (owned by the list) when the list is empty.
    CoordGeomVL* GetFirst()
    {
        if (m_List.empty())
            m_List.push_back(new CoordGeomVL(this));
        return m_List.front();
    }
};
