// The base of the program's model objects and of everything that can be told
// about a pick or an event by code.
//
// Model side: an object has an owner (its parent in the LandXML tree), a
// display-state word, a kind code, a colour index, the key of its graphics
// segment (0 when it has none) and a cache state (whether its children are
// loaded). State bits used across the model: 0x1 shown, 0x8 drawn (its
// segment exists, or for a collection its segment has been closed after
// loading); surfaces add 0x200 TIN edges, 0x1000 TIN faces and 0x2000
// contours.
//
// Notification side: the map's pick operators tell the selection receiver
// (code 2382 with the picked thing, an extra value and a kind), tool bars
// tell the component that opened them, and so on.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class FStream;
class LXDoc;

class Object {
public:
    enum : unsigned { STATE_SHOWN = 0x1, STATE_DRAWN = 0x8 };

    explicit Object(Object* owner = nullptr) : m_pOwner(owner) {}
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // ---- Model slots
    virtual int IsValid() { return 1; }
    // Writes the object's LandXML element; the base writes nothing.
    virtual void toXml(FStream& stream);
    // Told the text of the element being read (the base keeps nothing).
    virtual void InputCallback(const char* text, int length);
    // A short description for the map's head-up line (empty by default).
    virtual void getHUDInfo(CString& text);
    // Makes the object's graphics segment, named so, inside its owner's
    // segment (inside the open segment when the owner has none) and keeps
    // its key; 0 on failure.
    virtual long CreateNDCSegment(LPCTSTR name);
    virtual int CacheLoad() { return 1; }
    // Drops the object's graphics segment and clears state bit 0x8.
    virtual void CacheUnload();
    virtual int IsMetric() { return 1; }

    // ---- Notification: code what happened; thing and extra what it
    // happened to (may be null); kind what sort of thing it is.
    virtual int Notify(int code, void* thing, void* extra, int kind);

    Object* GetOwner() const { return m_pOwner; }
    void SetOwner(Object* owner) { m_pOwner = owner; }
    // The LandXML document this object belongs to (itself when it is one),
    // or null.
    LXDoc* GetLXDocParent();

    unsigned GetState() const { return m_State; }
    void SetState(unsigned state) { m_State = state; }
    void OrState(unsigned bits) { m_State |= bits; }
    void ClearState(unsigned bits) { m_State &= ~bits; }
    bool HasState(unsigned bits) const { return (m_State & bits) == bits; }

    int GetKind() const { return m_Kind; }
    void SetKind(int kind) { m_Kind = kind; }
    int GetColour() const { return m_Colour; }
    void SetColour(int colour) { m_Colour = colour; }
    long GetSegmentKey() const { return m_SegmentKey; }
    void SetSegmentKey(long key) { m_SegmentKey = key; }

    // Cache protocol: loadCache is 1 while the object is still to be loaded
    // (the caller then loads it and calls setCache).
    int loadCache() const { return m_Cached ? 0 : 1; }
    void setCache() { m_Cached = true; }
    void resetCache() { m_Cached = false; }
    int isLoadedCache() const { return m_Cached ? 1 : 0; }

    // Shows or hides the object (state bit 0x1) and its segment.
    void setVisible(bool visible);
    // Gives the segment the visibility of state bit 0x1.
    void UpdateVisibility();

    // The value of attribute name in an element's attribute list (pairs of
    // name and value, ending with null, as the XML parser hands them over),
    // as wide text in *value; non-zero when the attribute is present. Names
    // are compared without regard to letter case, as files written by other
    // programs do not always keep the schema's.
    static int xmlGetAttr(const char** attributes, const char* name, CString* value);

private:
    // Ordered so that no padding lies between them (a project holds a
    // million points).
    Object* m_pOwner = nullptr;
    long m_SegmentKey = 0;
    unsigned m_State = 0;
    int m_Kind = 0;
    int m_Colour = 0;
    bool m_Cached = false;
};
