// Menu items and the pop-up menu. A test can take over Popup with a hook that records
// where the menu would have opened.
#pragma once

#include "platform/Classes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    std::string ClassName() const override { return "TMenuItem"; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) { caption_ = v; }
    bool Checked() const { return checked_; }
    void SetChecked(bool v) { checked_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool v) { radioItem_ = v; }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { groupIndex_ = v; }

    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(size_t(i)); }
    // Takes the item; it is freed with this one.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index);
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return parent_; }
    bool IsLine() const { return caption_ == "-"; }

    virtual void Click();
    TNotifyEvent OnClick;
private:
    std::string caption_;
    bool checked_ = false, enabled_ = true, visible_ = true, radioItem_ = false;
    int groupIndex_ = 0;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

// The menu bar of a form: a tree of items whose top level is the bar itself.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    std::string ClassName() const override { return "TMainMenu"; }

    TMenuItem* Items() const { return FItems.get(); }
private:
    std::unique_ptr<TMenuItem> FItems;
};

// Which side of the menu the pop-up point marks.
enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    std::string ClassName() const override { return "TPopupMenu"; }

    TMenuItem* Items() const { return items_.get(); }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }
    TPopupAlignment Alignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment v) { alignment_ = v; }
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
    // Opens the menu at a screen point and waits until an item is chosen or the menu
    // is dismissed; the chosen item's Click runs.
    virtual void Popup(int X, int Y);

    TNotifyEvent OnPopup;

    // Test hook: when set, Popup calls it in place of opening a real menu.
    using PopupHook = std::function<void(TPopupMenu* Menu, int X, int Y)>;
    static void SetPopupHook(PopupHook hook);
private:
    std::unique_ptr<TMenuItem> items_;
    bool autoPopup_ = true;
    TPopupAlignment alignment_ = paLeft;
    TComponent* popupComponent_ = nullptr;
};
