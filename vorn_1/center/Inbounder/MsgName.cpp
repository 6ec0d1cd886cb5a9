#include "MsgName.h"

#include <string>

#include "GbkText.h"
#include "SecretTags.h"

namespace {

// Offset and width of the message identifier in the header block.
const int kIdOffset = 48;
const int kIdWidth = 20;
// How much of the text a line shows.
const int kShownBytes = 64;

} // namespace

CString NameOfText(const CString& strMsg)
{
    const std::string masked = MaskSecretTags(std::string(strMsg, strMsg.GetLength()));
    std::string id;
    if (static_cast<int>(masked.size()) > kIdOffset)
        id = masked.substr(kIdOffset, kIdWidth);
    id = id.substr(0, id.find('\0'));
    id.resize(GbkCutLength(id.data(), static_cast<int>(id.size()), kIdWidth));
    while (!id.empty() && id.back() == ' ')
        id.pop_back();
    // The text stops at its first NUL in every line that shows it.
    const std::string head = masked.substr(0, masked.find('\0'));
    const int nHead = GbkCutLength(head.data(), static_cast<int>(head.size()), kShownBytes);
    const std::string line = "[报文标识号:" + id + "][报文开头:" + head.substr(0, static_cast<size_t>(nHead)) + "]";
    return CString(line.data(), static_cast<int>(line.size()));
}
