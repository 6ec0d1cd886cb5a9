#include "SafeBuffer.h"

SafeBuffer::SafeBuffer(int n)
    : m_pBuffer(new char[n > 0 ? n : 0]), m_nLength(n > 0 ? n : 0)
{
}

SafeBuffer::~SafeBuffer()
{
    delete[] m_pBuffer;
}
