// NameList: a list of names in one CString, each name followed by the
// separator (one or more bytes).
//
// Put appends a name and its separator; Get takes the first name off the
// front. A last name without a separator is not an item: Get leaves it and
// GetItemCount does not count it. m_strListOld keeps the list as it stood
// after the last Put.
#pragma once

#include "cstring.h"

class NameList {
public:
    explicit NameList(const char* separator);

    void Put(const char* name);
    // The text before the first separator, removed from the list together
    // with that separator; empty (list unchanged) when no separator is left.
    CString Get();
    // Non-overlapping occurrences of the separator, counted from the left.
    int GetItemCount() const;
    CString ToString() const { return m_strList; }

private:
    CString m_strListOld;
    CString m_strList;
    CString m_strSeparator;
};
