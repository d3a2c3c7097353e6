#include "Object.h"

#include "Encoding.h"
#include "FStream.h"
#include "ModelBase.h"
#include "RenderHull.h"

#include <cstring>
#include <strings.h>

Object::~Object() = default;

void Object::toXml(FStream&) {}

void Object::InputCallback(const char*, int) {}

void Object::getHUDInfo(CString& text) { text.Empty(); }

int Object::Notify(int, void*, void*, int) { return 0; }

long Object::CreateNDCSegment(LPCTSTR name)
{
    const std::string segment = vl::enc::ToUtf8(name ? name : L"");
    if (segment.empty())
        return 0;
    bool opened = false;
    if (m_pOwner && m_pOwner->GetSegmentKey() != 0)
        opened = rh::OpenSegmentByKey(m_pOwner->GetSegmentKey());
    const HC_KEY key = rh::OpenSegment(segment.c_str());
    rh::CloseSegment();
    if (opened)
        rh::CloseSegment();
    m_SegmentKey = key;
    return key;
}

void Object::CacheUnload()
{
    if (m_SegmentKey != 0)
        rh::DeleteByKey(m_SegmentKey);
    m_SegmentKey = 0;
    ClearState(STATE_DRAWN);
}

LXDoc* Object::GetLXDocParent()
{
    for (Object* o = this; o; o = o->m_pOwner)
        if (auto* doc = dynamic_cast<LXDoc*>(o))
            return doc;
    return nullptr;
}

void Object::setVisible(bool visible)
{
    if (visible)
        OrState(STATE_SHOWN);
    else
        ClearState(STATE_SHOWN);
    UpdateVisibility();
}

void Object::UpdateVisibility()
{
    if (m_SegmentKey == 0 || !rh::OpenSegmentByKey(m_SegmentKey))
        return;
    rh::SetVisibility(HasState(STATE_SHOWN) ? "on" : "off");
    rh::CloseSegment();
}

int Object::xmlGetAttr(const char** attributes, const char* name, CString* value)
{
    if (!attributes || !name)
        return 0;
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2)
        if (vl::str::EqualNoCaseAscii(attributes[i], name)) {
            if (value)
                *value = CString(vl::enc::FromUtf8(attributes[i + 1]));
            return 1;
        }
    return 0;
}
