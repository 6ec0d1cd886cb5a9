// QORTagBlock: the layout of a tag block, read by one rule wherever a block
// is read. The codec (QORBusinessData) builds its tags from it, and the
// password mask (SecretTags.h) finds by it the values it hides, so the mask
// hides every value the codec reads, whatever the block holds before its
// first tag.
//
// A block opens with "{2:" and ends at its first "}". Whatever stands
// between "{2:" and the first ':' (a blank, any byte) is skipped. Each tag
// then opens with a ':'; its name runs to the next ':', its value to the
// ':' after it (the next tag's opener) or to the block's end. Values are
// given as they stand in the text, escaped (QORText.h).
#pragma once

#include <cstddef>

// Where the block that opens at pBlock ("{2:") ends, looking no further
// than pTextEnd: its first '}' after the opener; nullptr when there is none.
const char* TagBlockEnd(const char* pBlock, const char* pTextEnd);
// The same in a text that ends at its NUL. It looks no further than the
// block's end, so reading every block of a text of many costs the text's
// length, not the length behind each block.
const char* TagBlockEnd(const char* pBlock);

struct QORTagSpan {
    const char* pName;
    size_t nNameLen;
    const char* pValue;
    size_t nValueLen;
};

// The tags of one block in text order.
class QORTagReader {
public:
    // The block opening at pBlock ("{2:") and ending at pBlockEnd (its '}',
    // or where the caller takes it to end).
    QORTagReader(const char* pBlock, const char* pBlockEnd);
    // The next tag: true with its name and value; false once the block is
    // read, or at a tag whose name has no closing ':' before the block's end
    // (Broken() then says so, and the tags before it were given).
    bool Next(QORTagSpan& tag);
    bool Broken() const { return m_bBroken; }

private:
    const char* m_pOpen;  // the ':' of the next tag, or nullptr
    const char* m_pEnd;
    bool m_bBroken = false;
};
