#include "platform/Forms.h"

#include <gtest/gtest.h>

TEST(MdiChildren, AFrameListsTheChildFormsItOwnsInOrder)
{
    TForm frame(nullptr);
    frame.SetFormStyle(fsMDIForm);
    auto* first = new TForm(&frame);
    first->SetFormStyle(fsMDIChild);
    new TForm(&frame);  // an ordinary window of the frame
    auto* second = new TForm(&frame);
    second->SetFormStyle(fsMDIChild);
    EXPECT_EQ(frame.MDIChildCount(), 2);
    EXPECT_EQ(frame.MDIChildren(0), first);
    EXPECT_EQ(frame.MDIChildren(1), second);
    EXPECT_EQ(frame.MDIChildren(2), nullptr);
    EXPECT_EQ(frame.MDIChildren(-1), nullptr);
    delete first;
    EXPECT_EQ(frame.MDIChildCount(), 1);
    EXPECT_EQ(frame.MDIChildren(0), second);
}
