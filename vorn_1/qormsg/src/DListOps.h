// Position-based helpers over DList for the codec's lists, which are only
// ever appended to and walked from the front.
#pragma once

#include "dlist.h"

// Appends behind the last element (linkin inserts behind the cursor).
template <class T> void ListAppend(DList<T>& list, T* p)
{
    if (list.root != nullptr) {
        list.current = list.root;
        list.lpos = list.count;
    }
    list.linkin(p);
}

// The element at index (from 0), the cursor left on it; null outside. The
// cursor walks on from where it stands when the index lies at or behind it,
// so walking a list by index from the front costs its length, not its
// square.
template <class T> T* ListAt(DList<T>& list, long long index)
{
    if (index < 0 || index >= list.size())
        return nullptr;
    if (index < list.lpos - 1 || list.lpos < 1)
        list.start();
    while (list.lpos - 1 < index)
        list.fwd();
    return list.get();
}
