// The native controls: edit, push button, check box, radio button, list box and combo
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
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    char32_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char32_t v);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase v);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool v) { autoSelect_ = v; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v) { hideSelection_ = v; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }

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
    int maxLength_ = 0;
    bool readOnly_ = false;
    char32_t passwordChar_ = 0;
    TEditCharCase charCase_ = ecNormal;
    bool autoSelect_ = true;
    bool hideSelection_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    bool modified_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
    bool settingText_ = false;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
    std::string ClassName() const override { return "TEdit"; }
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
    bool clicksDisabled_ = false;
};

// Check box and radio button: a caption beside a box, on either side.
class TCheckableButton : public TButtonControl {
public:
    explicit TCheckableButton(TComponent* AOwner);
    std::string ClassName() const override { return "TCheckableButton"; }
    TLeftRight Alignment() const { return alignment_; }
    void SetAlignment(TLeftRight v);
protected:
    void CreateButtonParams(TCreateParams& Params, uint32_t Style);
    void InitializePeer() override;
    void TextStored() override;
private:
    TLeftRight alignment_ = lrRight;
};

class TCustomButton : public TButtonControl {
public:
    explicit TCustomButton(TComponent* AOwner);
    std::string ClassName() const override { return "TCustomButton"; }
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int v) { modalResult_ = v; }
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
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = 0;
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
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v);
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState v);
    bool Checked() const { return state_ == cbChecked; }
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
    bool allowGrayed_ = false;
    TCheckBoxState state_ = cbUnchecked;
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
    bool Checked() const { return checked_; }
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
    bool checked_ = false;
};

// ---------------------------------------------------------------- list controls

// What list and combo boxes share: the items with their objects, the item height, the
// sort order and the owner drawing of items on the control's canvas.
class TCustomListControl : public TWinControl {
public:
    explicit TCustomListControl(TComponent* AOwner);
    ~TCustomListControl() override;
    std::string ClassName() const override { return "TCustomListControl"; }

    TStringList* Items() const { return items_.get(); }
    void SetItems(TStringList* v);
    int ItemIndex() const { return itemIndex_; }
    int ItemHeight() const { return itemHeight_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool v);
    TCanvas* Canvas() const { return canvas_.get(); }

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

    std::unique_ptr<TStringList> items_;
    std::unique_ptr<TControlCanvas> canvas_;
    int itemIndex_ = -1;
    int itemHeight_ = 16;
    bool sorted_ = false;
    bool syncing_ = false;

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
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle v);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    bool Selected(int index) const;
    void SetSelected(int index, bool v);
    int Columns() const { return columns_; }
    void SetColumns(int v) { columns_ = v; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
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
    bool OwnerDrawn() const override { return style_ != lbStandard; }
    bool VariableHeight() const override { return style_ == lbOwnerDrawVariable; }

private:
    friend class TListPeer;
    void NativeSelectionChanged();
    TListBoxStyle style_ = lbStandard;
    bool multiSelect_ = false;
    int columns_ = 0;
    TBorderStyle borderStyle_ = bsSingle;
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
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle v);
    void SetItemHeight(int v);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int v);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v) { maxLength_ = v; }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase v) { charCase_ = v; }
    bool AutoComplete() const { return autoComplete_; }
    void SetAutoComplete(bool v) { autoComplete_ = v; }
    bool AutoDropDown() const { return autoDropDown_; }
    void SetAutoDropDown(bool v) { autoDropDown_ = v; }
    bool DroppedDown() const;
    void SetDroppedDown(bool v);
    // The width of the dropped list (CB_SETDROPPEDWIDTH); never narrower than the box.
    int DroppedWidth() const { return droppedWidth_; }
    // The width of the list while it is dropped down, else 0.
    int DroppedListWidth() const;
    void Clear();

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
    bool OwnerDrawn() const override { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }
    bool VariableHeight() const override { return style_ == csOwnerDrawVariable; }

private:
    friend class TComboPeer;
    friend class TComboWidgetHooks;
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
    int maxLength_ = 0;
    TEditCharCase charCase_ = ecNormal;
    bool autoComplete_ = true;
    bool autoDropDown_ = false;
    int droppedWidth_ = 0;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
    std::string ClassName() const override { return "TComboBox"; }
};
