#include "PropertyBag.h"

#include <new>

namespace camera_bag {

HRESULT VariantCopy(Variant& destination, const Variant& source)
{
    if (&destination == &source)
        return kOk;
    destination = Variant();
    destination.type = source.type;
    destination.intValue = source.intValue;
    destination.stringValue = source.stringValue;
    return kOk;
}

} // namespace camera_bag

CPropertyBag::CPropertyBag() = default;

CPropertyBag::~CPropertyBag()
{
    // Unlinked one by one: a long list does not recurse.
    while (m_pFirst)
        m_pFirst = std::move(m_pFirst->next);
}

HRESULT CPropertyBag::QueryInterface(camera_bag::InterfaceId id, void** out)
{
    if (!out)
        return camera_bag::kPointer;
    if (id == camera_bag::InterfaceId::PropertyBag) {
        *out = this;
        AddRef();
        return camera_bag::kOk;
    }
    *out = nullptr;
    return camera_bag::kNoInterface;
}

long CPropertyBag::AddRef() { return ++m_References; }

long CPropertyBag::Release()
{
    if (m_References.load() == -1)
        return 0;
    const long left = --m_References;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CPropertyBag::Read(const wchar_t* name, camera_bag::Variant* value, void* errorLog)
{
    (void)errorLog;
    if (!name || !value)
        return camera_bag::kPointer;
    for (const Entry* e = m_pFirst.get(); e; e = e->next.get())
        if (e->name == name)
            return camera_bag::VariantCopy(*value, e->value);
    return camera_bag::kOk;
}

HRESULT CPropertyBag::Write(const wchar_t* name, const camera_bag::Variant* value)
{
    if (!name || !value)
        return camera_bag::kPointer;
    std::unique_ptr<Entry> entry(new (std::nothrow) Entry);
    if (!entry)
        return camera_bag::kOutOfMemory;
    entry->name = name;
    const HRESULT copied = camera_bag::VariantCopy(entry->value, *value);
    entry->next = std::move(m_pFirst);
    m_pFirst = std::move(entry);
    return copied;
}
