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

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& v) { FCaption = v; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool v) { FChecked = v; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool v) { FRadioItem = v; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int v) { FGroupIndex = v; }

    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int i) const { return FItems.at(size_t(i)); }
    // Takes the item; it is freed with this one.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index);
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return FParent; }
    bool IsLine() const { return FCaption == "-"; }

    virtual void Click();
    TNotifyEvent OnClick;
private:
    std::string FCaption;
    bool FChecked = false, FEnabled = true, FVisible = true, FRadioItem = false;
    int FGroupIndex = 0;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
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

    TMenuItem* Items() const { return FItems.get(); }
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool v) { FAutoPopup = v; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment v) { FAlignment = v; }
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* c) { FPopupComponent = c; }
    // Opens the menu at a screen point and waits until an item is chosen or the menu
    // is dismissed; the chosen item's Click runs.
    virtual void Popup(int X, int Y);

    TNotifyEvent OnPopup;

    // Test hook: when set, Popup calls it in place of opening a real menu.
    using PopupHook = std::function<void(TPopupMenu* Menu, int X, int Y)>;
    static void SetPopupHook(PopupHook hook);
private:
    std::unique_ptr<TMenuItem> FItems;
    bool FAutoPopup = true;
    TPopupAlignment FAlignment = paLeft;
    TComponent* FPopupComponent = nullptr;
};
