/*
 * Checks the lists and marks that follow forms through their lifetime: a frame's child windows,
 * its active child, the application's main form and the screen's list of forms. Each is a plain
 * pointer to a form that may be deleted at any time, so the tests delete forms and check that the
 * entry goes and later ones move up.
 */
#include "platform/Forms.h"

#include <gtest/gtest.h>

TEST(MdiChildren, AFrameListsTheChildFormsItOwnsInOrder)
{
    TForm frame(nullptr);
    frame.SetFormStyle(fsMDIForm);
    auto* first = new TForm(&frame);
    first->SetFormStyle(fsMDIChild);
    // Owned by the frame and freed with it, but not counted, since its style is not fsMDIChild.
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

TEST(MdiChildren, TheActiveChildIsTheOneLastShownOrBroughtToTheFront)
{
    TForm frame(nullptr);
    frame.SetFormStyle(fsMDIForm);
    EXPECT_EQ(frame.ActiveMDIChild(), nullptr);
    auto* first = new TForm(&frame);
    first->SetFormStyle(fsMDIChild);
    auto* second = new TForm(&frame);
    second->SetFormStyle(fsMDIChild);
    EXPECT_EQ(frame.ActiveMDIChild(), second) << "none marked: the newest";
    first->BringToFront();
    EXPECT_EQ(frame.ActiveMDIChild(), first);
    second->Show();
    EXPECT_EQ(frame.ActiveMDIChild(), second);
    delete second;
    EXPECT_EQ(frame.ActiveMDIChild(), first) << "a freed child is forgotten";

    Application->SetMainForm(&frame);
    EXPECT_EQ(Application->MainForm(), &frame);
    {
        TForm other(nullptr);
        // Takes the place of frame. When other is destroyed the main form becomes null and does
        // not fall back to frame.
        Application->SetMainForm(&other);
    }
    EXPECT_EQ(Application->MainForm(), nullptr) << "a freed main form is forgotten";
}

TEST(ScreenForms, EveryFormIsListedWhileItExistsInCreationOrder)
{
    // Other forms may already exist in the process, so counts and indexes are taken relative to
    // this number.
    const int before = ScreenFormCount();
    auto* first = new TForm(nullptr);
    TForm frame(nullptr);
    auto* child = new TForm(&frame); // owned forms are listed too
    ASSERT_EQ(ScreenFormCount(), before + 3);
    EXPECT_EQ(ScreenForms(before), first);
    EXPECT_EQ(ScreenForms(before + 2), child);
    EXPECT_EQ(ScreenForms(before + 3), nullptr);
    EXPECT_EQ(ScreenForms(-1), nullptr);
    // This form has no owner and needs its own delete; child goes with frame.
    delete first;
    EXPECT_EQ(ScreenFormCount(), before + 2);
    EXPECT_EQ(ScreenForms(before), &frame);
    EXPECT_GT(ScreenSize().cx, 0);
    EXPECT_GT(ScreenSize().cy, 0);
}
