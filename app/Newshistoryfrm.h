#pragma once
// The news history under the news line: the kept headlines, newest first. Moving the
// mouse selects, a click opens the news screen with the headline's news key; the window
// closes when it loses activation or an item is chosen, and is freed on closing.

#include <functional>
#include <string>

#include "platform/Forms.h"

class TZQListBox;
class TZQManager;
class TNewsRecord;

class TNewsHistoryForm : public TForm {
public:
    static constexpr int MaxLines = 15;
    explicit TNewsHistoryForm(TComponent* AOwner);
    ~TNewsHistoryForm() override;
    std::string ClassName() const override { return "TNewsHistoryForm"; }

    TZQListBox* ListBox;
    // The main manager (its runtime opens the news screen).
    TZQManager* Manager = nullptr;
    // The news line and its button on screen: a click there that closed the window must
    // not reopen it.
    TRect HotRect{};
    // The news-history button's Tag: set on destruction (while the program runs) to 2 when
    // the mouse is inside HotRect, else 0.
    NativeInt* ButtonTag = nullptr;
    // Where the mouse is (screen coordinates); the platform has no cursor query, the frame
    // and tests tell it.
    static std::function<TPoint()> CursorPos;

    // The list: texts with copies of the records (the frame's list may drop them).
    void Fill(const TStrings& News);
    void InsertNews(const std::string& Text, const TNewsRecord& Record);
    int Count() const;

    void ListBoxMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ListBoxClick(TObject* Sender);

private:
    TStringList FRecords; // owns copies, same order as the list box
};
