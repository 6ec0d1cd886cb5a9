// Private helper of the MQ classes: fixed-width MQI fields.
#pragma once

#include <cstring>

// Copies at most nWidth bytes of the NUL-terminated src into a field of
// nWidth bytes, padding with NUL bytes (null src: all NUL).
inline void SetFixedField(void* pField, size_t nWidth, const char* src)
{
    memset(pField, 0, nWidth);
    if (src != nullptr)
        memcpy(pField, src, strnlen(src, nWidth));
}
