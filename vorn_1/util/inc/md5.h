// MD5 message digest (RFC 1321) with the context interface of that document,
// plus MD5UpdateFile, which adds a file and a 64-byte key block to a running
// digest so that the result is a keyed check value of the file.
#pragma once

#include <cstdint>

struct MD5_CTX {
    uint32_t state[4];         // chaining words A, B, C, D
    uint32_t count[2];         // number of bits digested, low word first
    unsigned char buffer[64];  // input not yet digested
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, unsigned char* input, unsigned int inputLen);
// Pads, writes the 16 digest bytes and clears the whole context to zero.
void MD5Final(unsigned char digest[16], MD5_CTX* context);

// Adds the file's bytes and the key block: the digested stream is the file's
// complete 64-byte blocks (counted from where the pending input left off),
// then the key block, then the file's last incomplete part, which stays
// pending. The key block is 64 bytes of MD5_KEY_FILL with the key (at most
// its first 64 bytes) copied in at offset (64 - key length) / 2. Returns 0;
// -1 when the file is missing or cannot be opened (context unchanged) or its
// last part cannot be read; -2 when reading a complete block fails. After a
// failed read the context is not usable.
int MD5UpdateFile(MD5_CTX* context, const char* szKey, const char* szFilePath);

// Fill byte of the key block; part of the check value's definition.
enum { MD5_KEY_FILL = 0x36 };
