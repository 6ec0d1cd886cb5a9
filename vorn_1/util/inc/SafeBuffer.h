// SafeBuffer: an owned heap byte buffer with its length.
//
// Constructed with a length it allocates that many bytes (not initialised)
// and frees them when destroyed. It cannot be copied. The configuration
// reader uses one as its line buffer, the MQ agent as its transfer buffer.
#pragma once

class SafeBuffer {
public:
    explicit SafeBuffer(int n);
    ~SafeBuffer();
    SafeBuffer(const SafeBuffer&) = delete;
    SafeBuffer& operator=(const SafeBuffer&) = delete;

    char* GetBuffer() { return m_pBuffer; }
    operator char*() { return m_pBuffer; }
    int GetLength() const { return m_nLength; }

private:
    char* m_pBuffer;
    int m_nLength;
};
