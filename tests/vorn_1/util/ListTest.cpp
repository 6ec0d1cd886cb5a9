// NameList, DList, SafeBuffer and the root exceptions.
#include "Exception.h"
#include "NameList.h"
#include "SafeBuffer.h"
#include "dlist.h"

#include <gtest/gtest.h>

namespace {

// The separator is written after every item rather than between items, so "A" and "B" give "A,B,",
// and Get takes the text up to the first separator and drops both from the list.
TEST(NameList, PutGetAndCount)
{
    NameList list(",");
    list.Put("A");
    list.Put("B");
    EXPECT_EQ(list.ToString(), "A,B,");
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.Get(), "A");
    EXPECT_EQ(list.ToString(), "B,");
    EXPECT_EQ(list.Get(), "B");
    // An empty list and a stored empty item both make Get return "", as the second item of multi
    // does below; GetItemCount tells them apart.
    EXPECT_EQ(list.Get(), "");
    EXPECT_EQ(list.GetItemCount(), 0);

    NameList multi("<>");
    multi.Put("x");
    multi.Put("");
    multi.Put("yy");
    EXPECT_EQ(multi.ToString(), "x<><>yy<>");
    EXPECT_EQ(multi.GetItemCount(), 3);
    EXPECT_EQ(multi.Get(), "x");
    EXPECT_EQ(multi.Get(), "");
    EXPECT_EQ(multi.Get(), "yy");
}

struct Counted {
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
    int value;
    // Shared by the tests below, so each test must delete what it creates or the next one's count
    // is off.
    static int alive;
};
int Counted::alive = 0;

TEST(DList, LinkinAppendsAndTheCursorWalks)
{
    DList<Counted> list(1);
    for (int i = 1; i <= 3; ++i)
        list.linkin(new Counted(i));
    EXPECT_EQ(list.size(), 3);
    int seen = 0;
    list.start();
    for (long long i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.get()->value, ++seen);
        // Skipping fwd on the last node keeps err at 0 through the walk; one step further sets 61
        // and leaves the cursor where it was.
        if (i + 1 < list.size())
            list.fwd();
    }
    EXPECT_EQ(list.err, 0);
    list.fwd(); // at the last node
    EXPECT_EQ(list.err, 61);
    EXPECT_EQ(list.get()->value, 3);
    EXPECT_EQ(list.lpos, 3);

    // linkout removes the node but hands its element to the caller, who must delete it even though
    // the list was built with 1.
    Counted* last = list.linkout(); // cursor to the new last node
    EXPECT_EQ(last->value, 3);
    delete last;
    EXPECT_EQ(list.lpos, 2);
    EXPECT_EQ(list.get()->value, 2);
    // root is the last node, not the first: with 1 and 2 left it holds 2.
    EXPECT_EQ(list.root->body->value, 2);

    list.start();
    Counted* first = list.linkout(); // cursor to the next node
    EXPECT_EQ(first->value, 1);
    delete first;
    EXPECT_EQ(list.get()->value, 2);
    EXPECT_EQ(list.lpos, 1);
    EXPECT_EQ(list.size(), 1);
    delete list.linkout(); // the only node
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.root, nullptr);
    EXPECT_EQ(list.get(), nullptr);
    EXPECT_EQ(list.err, 60);
    EXPECT_EQ(Counted::alive, 0);
}

TEST(DList, LinkinAfterTheCursorInsertsInTheMiddle)
{
    DList<Counted> list(1);
    list.linkin(new Counted(1));
    list.linkin(new Counted(3));
    list.start();
    // With the cursor on 1, the new node goes between 1 and 3 and becomes the current one, hence
    // lpos 2.
    list.linkin(new Counted(2));
    EXPECT_EQ(list.lpos, 2);
    int want = 1;
    list.start();
    do
        EXPECT_EQ(list.get()->value, want++);
    while (list.fwd());
    // fwd returns false at the end, so want stops at 4 only if exactly 1, 2, 3 were met.
    EXPECT_EQ(want, 4);
}

TEST(DList, PurgeDecidesWhoDeletesTheElements)
{
    {
        DList<Counted> owning(1);
        owning.linkin(new Counted(1));
        owning.linkin(new Counted(2));
    }
    EXPECT_EQ(Counted::alive, 0);
    Counted kept(7);
    {
        // With 0 the list must leave its elements alone; kept lives on the stack, so deleting it
        // would be invalid.
        DList<Counted> borrowing(0);
        borrowing.linkin(&kept);
        borrowing.cleanup();
        EXPECT_EQ(borrowing.size(), 0);
        EXPECT_EQ(borrowing.err, 0);
        borrowing.start();
        EXPECT_EQ(borrowing.err, 60);
    }
    EXPECT_EQ(Counted::alive, 1);
}

TEST(SafeBuffer, OwnsItsBytes)
{
    SafeBuffer buf(29696);
    EXPECT_EQ(buf.GetLength(), 29696);
    char* p = buf;
    p[29695] = 'x';
    EXPECT_EQ(buf.GetBuffer()[29695], 'x');
}

TEST(Exceptions, AMessageExceptionIsCaughtAsTheRoot)
{
    try {
        throw CMsgException("0101", "报文格式错");
    } catch (const CQORSException& e) {
        EXPECT_EQ(e.GetErrCode(), "0101");
        EXPECT_EQ(e.GetErrInfo(), "报文格式错");
        // The catch by reference keeps the dynamic type; a catch by value would slice it and this
        // cast would give null.
        EXPECT_NE(dynamic_cast<const CMsgException*>(&e), nullptr);
    }
}

TEST(Exceptions, CopiesShareTheTextsAndOutliveEachOther)
{
    CQORSException* original = new CMsgException("S001", "missing parameter");
    CQORSException copy(*original);
    // The casts make this compare addresses, not characters: the copy must point at the same text,
    // which then has to survive the delete of the original.
    EXPECT_EQ(static_cast<const char*>(copy.GetErrInfo()),
              static_cast<const char*>(original->GetErrInfo()));
    delete original; // through the root: virtual destructor
    EXPECT_EQ(copy.GetErrCode(), "S001");
    EXPECT_EQ(copy.GetErrInfo(), "missing parameter");
}

} // namespace
