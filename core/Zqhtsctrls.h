// Unit Zqhtsctrls: the symbol combo box of the main frame and the screens. The user types
// a stock code or the beginning of a stock name, picks from a drop-down of matching
// stocks or of recently used symbols, opens the symbol search window or the stock's memo
// window, and sees the symbol's name. A chosen symbol goes to the front of the runtime's
// shared history, every open scene hears control code 50005, and OnCodeChange is raised.
// Without a runtime (SetGlobal) the box only edits text.
#pragma once

#include "core/Zqclasses/Node.h"
#include "core/Zqglobal/Manager.h"
#include "core/Zqmainctrls.h"
#include "platform/Graphics.h"
#include "platform/StdCtrls.h"

#include <memory>
#include <string>

class TZQGlobal;

class TZQJongmokComboBox : public TCustomControl {
public:
    // Control code sent to all open scenes when the history changed; the id is the
    // symbol's old position in the history (-1 for a new entry).
    static constexpr int CC_HISTORY = 50005;
    // Most symbols kept in the shared history; the drop-down shows the first 20.
    static constexpr int MaxHistory = 100;
    static constexpr int HistoryShown = 20;

    explicit TZQJongmokComboBox(TComponent* AOwner);
    ~TZQJongmokComboBox() override;
    std::string ClassName() const override { return "TZQJongmokComboBox"; }

    void Loaded() override;
    void WndProc(TMessage& Message) override;
    void SetFocus() override;
    bool Focused() const;

    // --- properties ----------------------------------------------------------------------
    TComboBox* JongmokComboBox() const { return FJongmokComboBox; }
    TEdit* JongmokEdit() const { return FJongmokEdit; }
    TZQSpeed* ButtonCombo() const { return FButtonCombo; }
    TZQSpeed* ButtonQuery() const { return FButtonQuery; }
    TZQSpeed* ButtonMemo() const { return FButtonMemo; }
    TZQSpeed* LabelScript() const { return FLabelScript; }
    TBitmap* ImgMemoEmpty() const { return FImgMemoEmpty.get(); }
    TBitmap* ImgMemoExist() const { return FImgMemoExist.get(); }
    std::string Version() const { return "1.0.0.1."; }
    void SetVersion(const std::string&) {}
    // The edit's text.
    std::string GetText() const override;
    void SetText(const std::string& AText);
    bool GetDroppedDown() const;
    void SetDroppedDown(bool AValue);

    enum { shQuery = 1, shMemo = 2, shScript = 3 };
    bool GetShows(int AIndex) const { return FShows[AIndex]; }
    void SetShows(int AIndex, bool AValue);
    bool ShowQuery() const { return FShows[shQuery]; }
    bool ShowMemo() const { return FShows[shMemo]; }
    bool ShowScript() const { return FShows[shScript]; }

    enum { usStock = 1, usJisu = 2, usFuture = 3, usOption = 4, usOldOption = 5, usInvest = 9, usPCR = 10,
           usPosition = 11, usFavorite = 12 };
    bool GetUse(int AIndex) const { return FUses[AIndex]; }
    void SetUse(int AIndex, bool AValue);

    TZQCodeChangeEvent OnCodeChange;
    TNotifyEvent OnChange;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    // Stored in the edit's own event.
    void SetOnKeyDown(TKeyEvent AEvent);

    // --- operations ------------------------------------------------------------------------
    // Remembers the runtime; loads the stocks when UseStock is set.
    void SetGlobal(TObject* AGlobal);
    TZQGlobal* Global() const { return FGlobal; }
    // Shows the symbol with the code: 1, or 0 when no master of its kind holds it. Unless
    // quiet, the symbol goes to the history and OnCodeChange is raised.
    int ChangeJongmok(int ACode, bool AQuiet);
    int GetBrevanCode() const { return FCurrentNode->Value; }
    const TZQNode* CurrentNode() const { return FCurrentNode.get(); }
    TZQNode* FindList() const { return FFindList.get(); }
    void SelectAll();
    void Clear();

    void SetShowFindList(bool AValue);
    void SetShowHistoryList(bool AValue);
    bool FindListShown() const { return FFindListShown; }
    bool HistoryListShown() const { return FHistoryListShown; }
    void SetupList(TZQNode* ANode, int AMax);
    void SetupFindList() { SetupList(FFindList.get(), 0); }
    void SetupHistoryList();
    void LoadStockList();
    // Index of the first stock whose name begins with the text, -1 none.
    int SearchFindList(const std::string& AText) const;
    // 1 inserted, 2 moved to the front or refused (nothing sent).
    int AddHistory(TZQNode* ANode);
    int ChangeFindByJCode(const std::string& ACode);
    int ChangeHistoryByJCode(const std::string& ACode);
    void DoSelectJongmok();
    void DoSelectHistory();
    void ItemUp() { MoveSelection(-1, false); }
    void ItemDown() { MoveSelection(1, false); }
    void ItemPageUp() { MoveSelection(-FPageSize, true); }
    void ItemPageDown() { MoveSelection(FPageSize, true); }
    // Sets the edit's text without the change handling.
    void ChangeText(const std::string& AText);
    void ReArrange();
    void SetFitWidth();

    // The button clicks, as the buttons raise them.
    void DoComboClick(TObject* Sender);
    void DoQueryClick(TObject* Sender);
    void DoMemoClick(TObject* Sender);

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DoJongmokChange(TObject* Sender);
    void DoJongmokKeyPress(TObject* Sender, char32_t& Key);
    void DoJongmokKeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void DoJongmokClick(TObject* Sender);
    void DoJongmokCloseUp(TObject* Sender);
    // The current symbol to the history, its memo picture and OnCodeChange.
    void Apply(bool AQuiet);
    void UpdateMemoPicture();
    void ShowCurrent();
    void MoveSelection(int AStep, bool AClamp);
    void FocusEdit();

    TEdit* FJongmokEdit = nullptr;
    TComboBox* FJongmokComboBox = nullptr;
    TZQSpeed* FButtonCombo = nullptr;
    TZQSpeed* FButtonQuery = nullptr;
    TZQSpeed* FButtonMemo = nullptr;
    TZQSpeed* FLabelScript = nullptr;
    std::unique_ptr<TBitmap> FImgMemoEmpty, FImgMemoExist;
    int FFrameWidth = 0;

    TZQGlobal* FGlobal = nullptr;
    std::weak_ptr<void> FGlobalLife;
    std::unique_ptr<TZQNode> FFindList;
    std::unique_ptr<TZQNode> FCurrentNode;
    std::string FLastText;
    bool FFindListShown = false;
    bool FHistoryListShown = false;
    int FClosedList = 0;
    bool FBusy = false;
    int FPageSize = 10;
    bool FShows[4] = {false, true, true, true};
    bool FUses[13] = {};
};
