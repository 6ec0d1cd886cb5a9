#include "SecretTags.h"

#include "QORTagBlock.h"
#include "SecretMask.h"

#include <cstring>

namespace {

const char* const kSecretTags[] = {"LPW", "LPN", "PPD"};

// Names compare exactly, case included, as the codec finds a tag.
bool IsSecretTag(const QORTagSpan& tag)
{
    for (const char* name : kSecretTags)
        if (tag.nNameLen == strlen(name) && memcmp(tag.pName, name, tag.nNameLen) == 0)
            return true;
    return false;
}

void maskCString(CString& text) {
    const char* p = text;
    std::string masked = MaskSecretTags(std::string(p, text.GetLength()));
    text = CString(masked.data(), static_cast<int>(masked.size()));
}

// Installed before main, with the message classes (the layer is linked whole).
const bool kMaskerInstalled = (SetSecretMasker(&maskCString), true);

} // namespace

// Every "{2:" opens a block to look at, also one inside another block, as
// the message reader takes them; each is read from the text as it came, so
// a value masked already never changes what is read. A block without its
// '}' is read to the text's end: the codec refuses it, but its passwords
// were sent all the same. A block broken further on keeps the values the
// codec read before the break masked. Bytes behind a NUL, where the codec
// stops, are looked at too.
std::string MaskSecretTags(const std::string& text) {
    std::string out = text;
    const char* const pText = text.data();
    const char* const pTextEnd = pText + text.size();
    for (size_t at = text.find("{2:"); at != std::string::npos; at = text.find("{2:", at + 3)) {
        const char* pBlockEnd = TagBlockEnd(pText + at, pTextEnd);
        QORTagReader reader(pText + at, pBlockEnd != nullptr ? pBlockEnd : pTextEnd);
        QORTagSpan tag;
        while (reader.Next(tag))
            if (IsSecretTag(tag))
                out.replace(static_cast<size_t>(tag.pValue - pText), tag.nValueLen, tag.nValueLen, '*');
    }
    return out;
}
