/*
 * Shows recent news lines in a pop-up list and opens the news screen for the one clicked. The list
 * box holds the texts and FRecords holds owned copies of the records under the same indexes, so
 * both must change together. Losing activation or a click closes the window, and closing frees it.
 */
#include "app/Newshistoryfrm.h"

#include <cstring>

#include "app/Framemarket.h"
#include "controls/Zqlistbox.h"
#include "core/Zqcommon/Host.h"
#include "core/Zqglobal.h"

std::function<TPoint()> TNewsHistoryForm::CursorPos;

TNewsHistoryForm::TNewsHistoryForm(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName("NewsHistoryForm");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetBounds(0, 0, 400, 15 * 16 + 4);
    FRecords.SetOwnsObjects(true);
    ListBox = new TZQListBox(this);
    ListBox->SetName("ListBox");
    ListBox->SetParent(this);
    ListBox->SetAlign(alClient);
    ListBox->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { ListBoxMouseMove(S, Sh, X, Y); };
    ListBox->OnClick = [this](TObject* S) { ListBoxClick(S); };
    OnDeactivate = [this](TObject*) { Close(); };
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    EndLoading();
}

TNewsHistoryForm::~TNewsHistoryForm()
{
    // Leaves the button's state at 2 when the pointer is over HotRect, else 0. Without a CursorPos
    // function the point is (-1, -1). Skipped while the program ends.
    if (ButtonTag && Application && !Application->Terminated()) {
        TPoint P = CursorPos ? CursorPos() : TPoint{-1, -1};
        *ButtonTag = PtInRect(HotRect, P) ? 2 : 0;
    }
}

int TNewsHistoryForm::Count() const { return ListBox->Items()->Count(); }

void TNewsHistoryForm::Fill(const TStrings& News)
{
    ListBox->Items()->Clear();
    FRecords.Clear();
    for (int i = 0; i < News.Count() && i < MaxLines; ++i) {
        // Each entry must carry a TNewsRecord, as it is dereferenced unchecked. The copy makes the
        // window independent of the caller's list.
        auto* Copy = new TNewsRecord(*static_cast<const TNewsRecord*>(News.Objects(i)));
        FRecords.AddObject(News.Strings(i), Copy);
        ListBox->Items()->Add(News.Strings(i));
    }
}

void TNewsHistoryForm::InsertNews(const std::string& Text, const TNewsRecord& Record)
{
    FRecords.InsertObject(0, Text, new TNewsRecord(Record));
    ListBox->Items()->Insert(0, Text);
    // The new line went in at the top, so the last one is dropped from both lists.
    while (FRecords.Count() > MaxLines) {
        FRecords.Delete(FRecords.Count() - 1);
        ListBox->Items()->Delete(ListBox->Items()->Count() - 1);
    }
}

void TNewsHistoryForm::ListBoxMouseMove(TObject*, TShiftState, int X, int Y)
{
    int i = ListBox->ItemAtPos(TPoint{X, Y}, true);
    // Selection follows the pointer; below the last line the index is negative and the old
    // selection stays.
    if (i >= 0 && i != ListBox->ItemIndex())
        ListBox->SetItemIndex(i);
}

void TNewsHistoryForm::ListBoxClick(TObject*)
{
    int i = ListBox->ItemIndex();
    if (i >= 0 && i < FRecords.Count() && Manager && Manager->Global()) {
        char Key[TNewsRecord::KeySize];
        std::memcpy(Key, static_cast<TNewsRecord*>(FRecords.Objects(i))->Bytes + TNewsRecord::KeyAt, sizeof Key);
        // The record's field may fill all KeySize bytes; ending the copy here leaves at most
        // KeySize - 1 characters.
        Key[sizeof Key - 1] = 0;
        if (TScene* Scene = Manager->Global()->CreateScene(TFrameMarket::NewsScreen)) {
            if (TCustomForm* F = Scene->ParentForm(); F && ZQCommon::CanFormShow(F))
                F->Show();
            Scene->InterData(Manager, 15008, 0, 0, nullptr, Key);
        }
    }
    // The window closes whether or not the screen came up.
    Close();
}
