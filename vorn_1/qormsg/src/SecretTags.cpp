#include "SecretTags.h"

#include "SecretMask.h"

namespace {

const char* const kSecretTags[] = {"LPW", "LPN", "PPD"};

bool isSecretTag(const std::string& text, size_t begin, size_t end) {
    for (const char* tag : kSecretTags)
        if (text.compare(begin, end - begin, tag) == 0) return true;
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

// A tag block is "{2:" followed by ":NAME:VALUE" per tag and "}"; escaped
// values hold no raw ':' or '}'.
std::string MaskSecretTags(const std::string& text) {
    std::string out = text;
    size_t block = out.find("{2:");
    while (block != std::string::npos) {
        size_t pos = block + 3; // the colon that opens the first tag
        while (pos < out.size() && out[pos] == ':') {
            const size_t nameEnd = out.find(':', pos + 1);
            if (nameEnd == std::string::npos) return out;
            const size_t valueEnd = out.find_first_of(":}", nameEnd + 1);
            const size_t end = valueEnd == std::string::npos ? out.size() : valueEnd;
            if (isSecretTag(out, pos + 1, nameEnd))
                for (size_t i = nameEnd + 1; i < end; ++i) out[i] = '*';
            pos = end;
        }
        block = out.find("{2:", pos);
    }
    return out;
}
