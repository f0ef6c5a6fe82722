// The native controls: edit, memo, push button, check box, radio button, list box and combo
// box, each on its Qt widget with the class library's properties and events.
#pragma once

#include "platform/Controls.h"

#include <memory>
#include <string>

class TStringList;
template <class>
class TItemDelegate;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odComboBoxEdit };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

// ---------------------------------------------------------------- edit

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;
    std::string ClassName() const override { return "TCustomEdit"; }

    // The longest text, in code page 949 bytes (the size of the field the text goes to);
    // 0 for no limit. Typed and committed characters that would pass it are refused.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int v);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    char32_t PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t v);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase v);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool v) { FAutoSelect = v; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool v) { FHideSelection = v; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    bool Modified() const { return FModified; }
    void SetModified(bool v) { FModified = v; }

    // Caret and selection, in characters.
    int SelStart() const;
    void SetSelStart(int v);
    int SelLength() const;
    void SetSelLength(int v);
    std::string SelText() const;
    void SelectAll();
    void Clear() { SetText(""); }

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params) override;
    void InitializePeer() override;
    std::string GetText() const override;
    void TextStored() override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // Keeps what was typed when the window goes (a new window shows it again).
    void DestroyWnd() override;
    virtual void Change();
    void DoEnter() override;

private:
    friend class TEditPeer;
    void ApplyFrame();
    int FMaxLength = 0;
    bool FReadOnly = false;
    char32_t FPasswordChar = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FModified = false;
    int FSelStart = 0;
    int FSelLength = 0;
    bool FSettingText = false;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
    std::string ClassName() const override { return "TEdit"; }
};

// ---------------------------------------------------------------- memo

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit whose lines are a string list: changing the list shows it, typing
// changes the list. Text is the lines joined with CR LF.
class TCustomMemo : public TWinControl {
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;
    std::string ClassName() const override { return "TCustomMemo"; }

    TStrings* Lines() const;
    void SetLines(TStrings* v);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    // Enter types a line break instead of pressing the form's default button.
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool v) { FWantReturns = v; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    bool Modified() const { return FModified; }
    void SetModified(bool v) { FModified = v; }
    // Caret position in characters from the start of the text (line breaks count one).
    int SelStart() const;
    void SetSelStart(int v);
    void SelectAll();
    void Clear() { SetText(""); }

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params) override;
    void InitializePeer() override;
    std::string GetText() const override;
    void TextStored() override;
    void WndProc(TMessage& Message) override;
    void DestroyWnd() override;
    virtual void Change();

private:
    friend class TMemoPeer;
    void LinesChanged();
    void ApplyScrollBars();
    std::unique_ptr<TStringList> FLines;
    bool FReadOnly = false;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    TAlignment FAlignment = taLeftJustify;
    TBorderStyle FBorderStyle = bsSingle;
    bool FModified = false;
    bool FSyncing = false;   // the list is being set from the widget, or the widget from the list
    int FSelStart = 0;
};

class TMemo : public TCustomMemo {
public:
    explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
    std::string ClassName() const override { return "TMemo"; }
};

// ---------------------------------------------------------------- buttons

class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* AOwner);
    std::string ClassName() const override { return "TButtonControl"; }
    // The native button was clicked.
    virtual void NativeClicked() {}
protected:
    // Clicks raised by state changes are suppressed while this is set.
    bool FClicksDisabled = false;
};

// Check box and radio button: a caption beside a box, on either side.
class TCheckableButton : public TButtonControl {
public:
    explicit TCheckableButton(TComponent* AOwner);
    std::string ClassName() const override { return "TCheckableButton"; }
    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight v);
protected:
    void CreateButtonParams(TCreateParams& Params, uint32_t Style);
    void InitializePeer() override;
    void TextStored() override;
private:
    TLeftRight FAlignment = lrRight;
};

class TCustomButton : public TButtonControl {
public:
    explicit TCustomButton(TComponent* AOwner);
    std::string ClassName() const override { return "TCustomButton"; }
    bool Default() const { return FDefault; }
    void SetDefault(bool v);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool v) { FCancel = v; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int v) { FModalResult = v; }
    void Click() override;
    void NativeClicked() override { Perform(CN_COMMAND); }
protected:
    void CreateParams(TCreateParams& Params) override;
    TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params) override;
    void InitializePeer() override;
    void WndProc(TMessage& Message) override;
    void TextStored() override;
    // Called with true when the button becomes the default (focused) button.
    virtual void SetButtonStyle(bool ADefault);
    bool OwnerDrawn() const;
private:
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
};

class TButton : public TCustomButton {
public:
    explicit TButton(TComponent* AOwner) : TCustomButton(AOwner) {}
    std::string ClassName() const override { return "TButton"; }
};

class TCustomCheckBox : public TCheckableButton {
public:
    explicit TCustomCheckBox(TComponent* AOwner);
    std::string ClassName() const override { return "TCustomCheckBox"; }
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool v);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState v);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
protected:
    void CreateParams(TCreateParams& Params) override;
    TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params) override;
    void InitializePeer() override;
    void DefaultHandler(TMessage& Message) override;
    virtual void Toggle();
public:
    void NativeClicked() override;
private:
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
public:
    explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
    std::string ClassName() const override { return "TCheckBox"; }
};

class TRadioButton : public TCheckableButton {
public:
    explicit TRadioButton(TComponent* AOwner);
    std::string ClassName() const override { return "TRadioButton"; }
    bool Checked() const { return FChecked; }
    // Checking one turns its siblings off and raises OnClick.
    void SetChecked(bool v);
protected:
    void CreateParams(TCreateParams& Params) override;
    TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params) override;
    void InitializePeer() override;
    void DefaultHandler(TMessage& Message) override;
public:
    void NativeClicked() override;
private:
    bool FChecked = false;
};

// ---------------------------------------------------------------- list controls

// What list and combo boxes share: the items with their objects, the item height, the
// sort order and the owner drawing of items on the control's canvas.
class TCustomListControl : public TWinControl {
public:
    explicit TCustomListControl(TComponent* AOwner);
    ~TCustomListControl() override;
    std::string ClassName() const override { return "TCustomListControl"; }

    TStringList* Items() const { return FItems.get(); }
    void SetItems(TStringList* v);
    int ItemIndex() const { return FItemIndex; }
    int ItemHeight() const { return FItemHeight; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    TCanvas* Canvas() const { return FCanvas.get(); }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    // Shows the items in the widget (after a change of the list).
    virtual void SyncItems() = 0;
    // OnDrawItem, or the item's text on the canvas.
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    virtual bool OwnerDrawn() const = 0;
    virtual bool VariableHeight() const = 0;
    // Sorts the items (when Sorted) before they are shown.
    void SortIfNeeded();

    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TControlCanvas> FCanvas;
    int FItemIndex = -1;
    int FItemHeight = 16;
    bool FSorted = false;
    bool FSyncing = false;

private:
    template <class> friend class TItemDelegate;
};

// ---------------------------------------------------------------- list box

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual };

class TCustomListBox : public TCustomListControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    std::string ClassName() const override { return "TCustomListBox"; }

    void SetItemIndex(int v);
    int Count() const;
    void SetItemHeight(int v);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle v);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool v);
    bool Selected(int index) const;
    void SetSelected(int index, bool v);
    int Columns() const { return FColumns; }
    void SetColumns(int v) { FColumns = v; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    int TopIndex() const;
    TRect ItemRect(int index) const;
    int ItemAtPos(TPoint p, bool existing) const;
    void Clear();

protected:
    void CreateParams(TCreateParams& Params) override;
    TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params) override;
    void InitializePeer() override;
    void WndProc(TMessage& Message) override;
    void SyncItems() override;
    bool OwnerDrawn() const override { return FStyle != lbStandard; }
    bool VariableHeight() const override { return FStyle == lbOwnerDrawVariable; }

private:
    friend class TListPeer;
    void NativeSelectionChanged();
    TListBoxStyle FStyle = lbStandard;
    bool FMultiSelect = false;
    int FColumns = 0;
    TBorderStyle FBorderStyle = bsSingle;
};

class TListBox : public TCustomListBox {
public:
    explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
    std::string ClassName() const override { return "TListBox"; }
};

// ---------------------------------------------------------------- combo box

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TCustomListControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    std::string ClassName() const override { return "TCustomComboBox"; }

    void SetItemIndex(int v);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle v);
    void SetItemHeight(int v);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int v);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int v) { FMaxLength = v; }
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase v) { FCharCase = v; }
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool v) { FAutoComplete = v; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool v) { FAutoDropDown = v; }
    bool DroppedDown() const;
    void SetDroppedDown(bool v);
    // The width of the dropped list (CB_SETDROPPEDWIDTH); never narrower than the box.
    int DroppedWidth() const { return FDroppedWidth; }
    // The width of the list while it is dropped down, else 0.
    int DroppedListWidth() const;
    void Clear();
    // Selects the whole text of the edit part (nothing for a list-only box).
    void SelectAll();
    // The selected part of the edit text, empty when none.
    std::string SelText() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    void CreateParams(TCreateParams& Params) override;
    TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params) override;
    void InitializePeer() override;
    void DefaultHandler(TMessage& Message) override;
    std::string GetText() const override;
    void TextStored() override;
    virtual void DropDown();
    virtual void CloseUp();
    virtual void Select();
    virtual void Change();
    void SyncItems() override;
    bool OwnerDrawn() const override { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    bool VariableHeight() const override { return FStyle == csOwnerDrawVariable; }

private:
    friend class TComboPeer;
    friend class TComboWidgetHooks;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FAutoComplete = true;
    bool FAutoDropDown = false;
    int FDroppedWidth = 0;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
    std::string ClassName() const override { return "TComboBox"; }
};
