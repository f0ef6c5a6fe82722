/*
 * Builds small TZQPack trees, changes them and reads the children back to check order, parent
 * links and cursor. The children carry UserIndex numbers as marks, so a list of numbers shows what
 * a move, sort or cut did. An item can be addressed by its position, which changes, or by its
 * LowID, which stays with it. The last test leaves the trees and sends window messages to
 * TZQComponent objects.
 */
#include "core/Zqclasses.h"

#include "platform/SysUtils.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A tree with `n` children whose UserIndex values are given.
std::unique_ptr<TZQPack> Tree(const std::vector<int>& userIndexes)
{
    // The root itself keeps the initial UserIndex of -1; only its children are marked.
    auto root = std::make_unique<TZQPack>();
    for (int v : userIndexes)
        root->AddItem()->SetUserIndex(v);
    return root;
}

// Reads the marks in list order, so a move or sort shows up as a different vector.
std::vector<int> UserIndexes(const TZQPack& p)
{
    std::vector<int> out;
    for (TZQPack* c : p.Items())
        out.push_back(c->UserIndex());
    return out;
}

// Counts how the sort compares, to see the gap sequence it starts with.
class GapProbe : public TZQPack {
public:
    // The sort calls this virtual method for its comparisons, and the real work still goes to the
    // base class. Only the first call is recorded: with children marked 0, 1, 2 and so on, the
    // difference of the two marks is the gap, which is positive and so closes the test on
    // firstGap.
    int CompareItem(int kind, TZQPack* a, TZQPack* b) override
    {
        if (firstGap < 0)
            firstGap = b->UserIndex() - a->UserIndex(); // children hold their own position
        return TZQPack::CompareItem(kind, a, b);
    }
    int firstGap = -1;
};

} // namespace

TEST(ZQPack, NewItemsAreUnattachedWithGrowingIds)
{
    TZQPack a;
    TZQPack b;
    // Ids come from a counter shared by separate trees, so two items made one after the other
    // differ by 1.
    EXPECT_EQ(b.LowID(), a.LowID() + 1);
    EXPECT_FALSE(a.HasParent());
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(a.Level(), 0);
    EXPECT_EQ(a.Cursor(), -1);
    EXPECT_EQ(a.UserIndex(), -1);
    // Without a parent there is no list to have a position in, hence -1.
    EXPECT_EQ(a.GetIndex(), -1);

    TZQPack* child = a.AddItem();
    TZQPack* grandChild = child->AddItem();
    EXPECT_GT(child->LowID(), b.LowID());
    // The level counts the steps up to the root, which is 0 itself.
    EXPECT_EQ(grandChild->Level(), 2);
    EXPECT_EQ(grandChild->Parent(), child);
    EXPECT_TRUE(child->HasParent());
}

TEST(ZQPack, InsertDeleteAndDestroyKeepTheListRight)
{
    auto root = Tree({10, 20, 30});
    root->InsertItem(1)->SetUserIndex(15);
    root->InsertItem(99)->SetUserIndex(40); // out of range appends
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{10, 15, 20, 30, 40}));

    // The cursor is a position, not a link to a child. Before the deletion 3 means the child
    // marked 30, afterwards the one marked 40.
    root->SetCursor(3);
    EXPECT_TRUE(root->DeleteItem(0));
    EXPECT_EQ(root->Cursor(), 3); // one of several: the cursor stays
    // Four children are left, so 4 is one past the end and nothing is deleted.
    EXPECT_FALSE(root->DeleteItem(4));
    delete root->GetItems(1); // a child freed directly leaves its parent's list
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{15, 30, 40}));

    auto single = Tree({1});
    single->First();
    // Once the only child is gone no position is valid, and the cursor falls back to -1.
    EXPECT_TRUE(single->DeleteItem(0));
    EXPECT_EQ(single->Cursor(), -1);
}

TEST(ZQPack, CutOffKeepsOrDropsTheParentPointer)
{
    auto root = Tree({1, 2, 3});
    // The flag says whether the parent pointer is cleared. With false, Parent() still names the
    // old root although the item has left its list, so HasParent() is the one to ask about
    // membership. The cut item now belongs to the caller, who deletes it below.
    TZQPack* kept = root->CutOffItem(1, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Parent(), root.get());
    EXPECT_FALSE(kept->HasParent());
    EXPECT_EQ(kept->GetIndex(), -1);
    EXPECT_EQ(root->GetCount(), 2);
    EXPECT_EQ(root->CutOffItem(5, true), nullptr);
    delete kept; // must not touch the former parent's list
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{1, 3}));

    TZQPack* last = root->GetItems(1);
    last->CutOff(true);
    EXPECT_EQ(last->Parent(), nullptr);
    TZQPack other;
    TZQPack* deep = other.AddItem();
    // Attaching to a child of another tree works out the level anew: other is 0, deep is 1, so the
    // moved item is 2.
    last->ReAdd(deep);
    EXPECT_EQ(last->Level(), 2);
    EXPECT_EQ(last->GetIndex(), 0);
    EXPECT_EQ(deep->GetCount(), 1);
    EXPECT_EQ(root->GetCount(), 1);
}

TEST(ZQPack, MovesByIndexIdAndFromTheChild)
{
    auto root = Tree({0, 1, 2, 3, 4});
    // The target is the position after the move: the child marked 0 leaves the front and ends at
    // index 3, with 1, 2 and 3 closing up.
    EXPECT_TRUE(root->MoveItem(0, 3));
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{1, 2, 3, 0, 4}));
    // Moves past either end report false and leave the order as it was.
    EXPECT_FALSE(root->MoveItem(0, 5));
    EXPECT_FALSE(root->MoveItemNext(4));
    EXPECT_FALSE(root->MoveItemPrior(0));
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{1, 2, 3, 0, 4}));

    // Taken before the moves because the id follows the child, while its index changes with the
    // next lines.
    int idOfZero = root->IndexToLowID(3);
    EXPECT_TRUE(root->MoveItemFirstEx(idOfZero));
    // The Ex steps return the resulting index. The child is already first, so it stays at 0, and
    // the next step takes it to 1. An id that no child has gives -1.
    EXPECT_EQ(root->MoveItemPriorEx(idOfZero), 0);
    EXPECT_EQ(root->MoveItemNextEx(idOfZero), 1);
    EXPECT_EQ(root->MoveItemNextEx(-7), -1);
    EXPECT_FALSE(root->MoveItemEx(-7, 0));
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{1, 0, 2, 3, 4}));

    TZQPack* last = root->GetItems(4);
    // At the end there is nowhere to go, so the call changes nothing.
    last->MoveNext();
    EXPECT_EQ(last->GetIndex(), 4);
    last->MoveFirst();
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{4, 1, 0, 2, 3}));
    TZQPack loose;
    // An item outside any list cannot be moved and answers -1.
    EXPECT_EQ(loose.Move(0), -1);
    EXPECT_EQ(root->LowIDToIndex(-7), -1);
    EXPECT_EQ(root->IndexToLowID(9), -1);
}

TEST(ZQPack, CursorSteps)
{
    TZQPack empty;
    EXPECT_EQ(empty.FirstIndex(), -1);
    EXPECT_EQ(empty.LastIndex(), -1);
    EXPECT_EQ(empty.Next(1, false), -1);
    EXPECT_EQ(empty.Cursor(), -1);
    // An empty list is at its end and its beginning at once, so a loop that tests either one stops
    // right away.
    EXPECT_TRUE(empty.GetEof());
    EXPECT_TRUE(empty.GetBof());

    auto six = Tree({0, 0, 0, 0, 0, 0});
    // With six children, wrapping works modulo 6: from 4 three steps on is 7, which gives 1, and
    // from 0 two steps back is -2, which gives 4. Without wrapping the result stops at 5 or 0.
    // From -1, before the first child, one step reaches 0.
    struct Case {
        int cursor, step;
        bool next, wrap;
        int expected;
    } cases[] = {
        {4, 3, true, true, 1}, {4, 3, true, false, 5}, {0, 2, false, true, 4},
        {0, 2, false, false, 0}, {-1, 1, true, false, 0}, {5, 6, true, true, 5},
        {2, 1, false, false, 1},
    };
    for (const Case& c : cases) {
        // Set anew for each row, because the step before has moved the cursor.
        six->SetCursor(c.cursor);
        int got = c.next ? six->Next(c.step, c.wrap) : six->Prior(c.step, c.wrap);
        EXPECT_EQ(got, c.expected) << c.cursor << (c.next ? " next " : " prior ") << c.step;
        EXPECT_EQ(six->Cursor(), c.expected);
    }
    EXPECT_EQ(six->Last(), 5);
    EXPECT_TRUE(six->GetEof());
    EXPECT_EQ(six->First(), 0);
    EXPECT_TRUE(six->GetBof());
    EXPECT_FALSE(six->GetEof());
}

TEST(ZQPack, IndexOfFindsTheLastMatchFromStart)
{
    auto root = Tree({7, 3, 7, 5});
    int seven = 7;
    // Kind 2 compares UserIndex. Both 0 and 2 hold a 7 and the later one wins.
    EXPECT_EQ(root->IndexOf(2, &seven, 0), 2);
    EXPECT_EQ(root->IndexOf(2, &seven, 3), -1);  // the earlier matches lie before start
    EXPECT_EQ(root->IndexOf(2, &seven, 4), -1);  // start beyond the last child
    EXPECT_EQ(root->IndexOf(2, &seven, -1), -1);
    EXPECT_EQ(root->IndexOf(9, &seven, 0), -1);  // unknown kind matches nothing
    int id = root->IndexToLowID(1);
    // Kind 1 compares the LowID, so it finds one definite child.
    EXPECT_EQ(root->ItemOf(1, &id, 0), root->GetItems(1));
    EXPECT_EQ(TZQPack().IndexOf(2, &seven, 0), -1);
}

TEST(ZQPack, CompareKindsAndUnknownKind)
{
    auto root = Tree({5, 9});
    TZQPack* a = root->GetItems(0);
    TZQPack* b = root->GetItems(1);
    // The id decides here: a was made before b and has the lower one.
    EXPECT_EQ(root->CompareItem(1, a, b), -1);
    EXPECT_EQ(root->CompareItem(2, b, a), 1);
    EXPECT_EQ(root->CompareItem(2, a, a), 0);
    EXPECT_EQ(root->CompareItem(3, a, b), -2);
    int five = 5;
    EXPECT_EQ(root->CompareData(2, &five, a), 0);
    // The key takes the place of the first item, so 5 against 9 gives -1.
    EXPECT_EQ(root->CompareData(2, &five, b), -1);
    EXPECT_EQ(root->CompareData(0, &five, b), -2);
}

TEST(ZQPack, SortOrdersBothWaysAndStartsAtTheRightGap)
{
    // The marks include a duplicate and a negative number. Fourteen children are enough for the
    // sort to start with the gap 13.
    auto root = Tree({5, -1, 9, 3, 3, 0, 12, 7, 8, 1, 4, 2, 6, 11});
    root->SortBy(2, true);
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{-1, 0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
    root->SortBy(2, false);
    EXPECT_EQ(UserIndexes(*root), (std::vector<int>{12, 11, 9, 8, 7, 6, 5, 4, 3, 3, 2, 1, 0, -1}));

    // The start is the largest of 1, 4 and 13 that is smaller than the count. With 14 children
    // that is 13, but with 13 children it is 4, since a gap of 13 would have no pair to compare.
    for (auto [n, gap] : {std::pair{5, 4}, std::pair{14, 13}, std::pair{13, 4}, std::pair{2, 1}}) {
        GapProbe probe;
        for (int i = 0; i < n; ++i)
            probe.AddItem()->SetUserIndex(i);
        probe.SortBy(2, true);
        EXPECT_EQ(probe.firstGap, gap) << n << " children";
    }
}

TEST(ZQPack, RandomMixKeepsEveryChildAttached)
{
    auto root = Tree({0, 1, 2, 3, 4, 5, 6, 7});
    root->RandomMix(42);
    std::vector<int> got = UserIndexes(*root);
    // Sorting first leaves the mixed order itself open and checks only that no child was lost or
    // doubled.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (TZQPack* c : root->Items()) {
        EXPECT_EQ(c->Parent(), root.get());
        EXPECT_TRUE(c->HasParent());
        EXPECT_EQ(c->Level(), 1);
    }
}

TEST(ZQPack, AssignCopiesOnlyTheUserIndex)
{
    // The source has a child of its own, so the count of 0 below shows that children are not
    // copied.
    auto source = Tree({1});
    source->SetUserIndex(77);
    TZQPack target;
    target.SetItems(0, source.get()); // no such child: nothing happens
    target.AddItem();
    target.SetItems(0, source.get());
    EXPECT_EQ(target.GetItems(0)->UserIndex(), 77);
    EXPECT_EQ(target.GetItems(0)->GetCount(), 0);
    EXPECT_NE(target.GetItems(0)->LowID(), source->LowID());
    target.GetItems(0)->SetDefault();
    EXPECT_EQ(target.GetItems(0)->UserIndex(), -1);
}

TEST(ZQPack, FileErrorsSurfaceAsStreamExceptions)
{
    TZQPack p;
    TempDir tmp;
    const std::filesystem::path& dir = tmp.Root();
    std::string file = (dir / "empty.dat").string();
    p.SaveToFile(file); // the base class writes nothing, but creates the file
    EXPECT_TRUE(std::filesystem::exists(file));
    // An empty file is valid input for the base class and loads without an exception.
    p.LoadFromFile(file);
    EXPECT_THROW(p.LoadFromFile((dir / "missing.dat").string()), Exception);
    // Saving creates the file but not the directories above it.
    EXPECT_THROW(p.SaveToFile((dir / "no" / "such" / "x.dat").string()), Exception);
}

namespace {

class Windowed : public TZQComponent {
public:
    Windowed()
    {
        // The handler captures this, so it writes to the object it was registered in. The Result
        // it sets becomes the return value of SendMessage.
        SetMessageHandler(WM_USER + 1, [this](TMessage& m) {
            last = m.WParam;
            m.Result = 42;
        });
    }
    WPARAM last = 0;
};

} // namespace

TEST(ZQComponent, HandledMessagesReachTheirHandlerOthersAnswerZero)
{
    // Two objects of one class, to show that handlers belong to the object: the message sent to a
    // leaves b.last at 0.
    Windowed a, b;
    ASSERT_TRUE(a.HandleAllocated());
    EXPECT_GT(a.Handle(), 0);
    EXPECT_NE(a.Handle(), b.Handle());
    EXPECT_EQ(SendMessage(a.Handle(), WM_USER + 1, 7), 42);
    EXPECT_EQ(a.last, 7u);
    EXPECT_EQ(SendMessage(a.Handle(), WM_USER + 2, 9), 0);
    EXPECT_EQ(b.last, 0u);

    // Declared outside the block so that the handle value is still at hand after the component and
    // its window are gone.
    HWND gone;
    {
        TZQComponent c;
        gone = c.Handle();
        EXPECT_TRUE(IsWindow(gone));
    }
    EXPECT_FALSE(IsWindow(gone));
}
