// The engine's sorter of fixed-length keys: entries are kept in memory and
// sorted once when reading starts (stable, so equal keys keep their order).
#include "Vaultrec.h"

#include <algorithm>
#include <cstring>

int mymemcmp(const void* a, const void* b, std::size_t length)
{
    return std::memcmp(a, b, length);
}

int sort4init(SORT4* sort, Code4* cb, int keyLength, int infoLength)
{
    if (!sort || keyLength < 1 || infoLength < 0)
        return e4parm;
    *sort = SORT4{};
    sort->codeBase = cb;
    sort->keyLength = static_cast<std::size_t>(keyLength);
    sort->infoLength = static_cast<std::size_t>(infoLength);
    sort->cmp = mymemcmp;
    return r4success;
}

void sort4assignCmp(SORT4* sort, S4CMP_FUNCTION cmp)
{
    if (sort)
        sort->cmp = cmp ? cmp : mymemcmp;
}

int sort4put(SORT4* sort, long recNo, const void* key, const void* info)
{
    if (!sort || !key || sort->keyLength == 0)
        return e4parm;
    if (sort->sorted)
        return e4info;   // no puts once reading has started
    SORT4::Entry e;
    e.recNo = recNo;
    e.seq = sort->entries.size();
    e.key.assign(static_cast<const char*>(key), sort->keyLength);
    if (sort->infoLength > 0) {
        if (info)
            e.info.assign(static_cast<const char*>(info), sort->infoLength);
        else
            e.info.assign(sort->infoLength, '\0');
    }
    try {
        sort->entries.push_back(std::move(e));
    } catch (const std::bad_alloc&) {
        if (sort->codeBase)
            sort->codeBase->errorCode = e4memory;
        return e4memory;
    }
    return r4success;
}

int sort4getInit(SORT4* sort)
{
    if (!sort)
        return e4parm;
    const S4CMP_FUNCTION cmp = sort->cmp ? sort->cmp : mymemcmp;
    const std::size_t len = sort->keyLength;
    std::stable_sort(sort->entries.begin(), sort->entries.end(),
                     [cmp, len](const SORT4::Entry& a, const SORT4::Entry& b) {
                         return cmp(a.key.data(), b.key.data(), len) < 0;
                     });
    sort->sorted = true;
    sort->next = 0;
    return r4success;
}

int sort4get(SORT4* sort, long* recNo, void** key, void** info)
{
    if (!sort)
        return e4parm;
    if (!sort->sorted)
        sort4getInit(sort);
    if (sort->next >= sort->entries.size())
        return r4done;
    SORT4::Entry& e = sort->entries[sort->next++];
    if (recNo)
        *recNo = e.recNo;
    if (key)
        *key = e.key.data();
    if (info)
        *info = sort->infoLength > 0 ? e.info.data() : nullptr;
    return r4success;
}

int sort4free(SORT4* sort)
{
    if (!sort)
        return e4parm;
    sort->entries.clear();
    sort->entries.shrink_to_fit();
    sort->next = 0;
    sort->sorted = false;
    return r4success;
}
