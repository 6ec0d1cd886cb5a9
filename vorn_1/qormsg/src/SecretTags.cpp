#include "SecretTags.h"

#include "GbkText.h"
#include "QORTagBlock.h"
#include "SecretMask.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char* const kSecretTags[] = {"LPW", "LPN", "PPD"};

void maskCString(CString& text) {
    const char* p = text;
    std::string masked = MaskSecretTags(std::string(p, text.GetLength()));
    text = CString(masked.data(), static_cast<int>(masked.size()));
}

// Installed before main, with the message classes (the layer is linked whole).
const bool kMaskerInstalled = (SetSecretMasker(&maskCString), true);

} // namespace

// Names compare exactly, case included, as the codec finds a tag.
bool IsSecretTag(const char* pName, size_t nNameLen)
{
    for (const char* name : kSecretTags)
        if (nNameLen == strlen(name) && memcmp(pName, name, nNameLen) == 0)
            return true;
    return false;
}

// Every "{2:" opens a block to look at, also one inside another block, as
// the message reader takes them; each is read from the text as it came, so
// a value masked already never changes what is read. A block without its
// '}' is read to the text's end: the codec refuses it, but its passwords
// were sent all the same. A block broken further on keeps the values the
// codec read before the break masked. Bytes behind a NUL, where the codec
// stops, are looked at too.
//
// The blocks that open between two '}' all end at the second, and a tag
// there is read from its opening ':' alone: a block that comes to a tag an
// earlier block read reads on as that one did, so its reading stops there.
// Each tag is thus read once, and the first '}' is sought once for all the
// blocks that end at it: the time is linear in the text's length, however
// many blocks open in it.
std::string MaskSecretTags(const std::string& text) {
    std::string out = text;
    const char* const pText = text.data();
    const char* const pTextEnd = pText + text.size();
    std::vector<bool> tagRead(text.size());
    bool bEndSought = false;
    const char* pBlockEnd = nullptr;  // the '}' of the blocks so far, or none to the text's end
    for (size_t at = text.find("{2:"); at != std::string::npos; at = text.find("{2:", at + 3)) {
        const char* const pBlock = pText + at;
        if (!bEndSought || (pBlockEnd != nullptr && pBlockEnd < pBlock)) {
            pBlockEnd = TagBlockEnd(pBlock, pTextEnd);
            bEndSought = true;
        }
        QORTagReader reader(pBlock, pBlockEnd != nullptr ? pBlockEnd : pTextEnd);
        QORTagSpan tag;
        while (reader.Next(tag)) {
            const size_t nOpen = static_cast<size_t>(tag.pName - 1 - pText);
            if (tagRead[nOpen])
                break;
            tagRead[nOpen] = true;
            if (IsSecretTag(tag.pName, tag.nNameLen))
                out.replace(static_cast<size_t>(tag.pValue - pText), tag.nValueLen, tag.nValueLen, '*');
        }
    }
    return out;
}

std::string ShownMasked(const char* pText, int nLen, int nAt, int nCount)
{
    const std::string masked = MaskSecretTags(std::string(pText, static_cast<size_t>(nLen)));
    return GbkEscapeInvalid(masked.data() + nAt, std::min(nCount, nLen - nAt));
}
