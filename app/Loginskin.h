#pragma once
// The login dialogs' buttons: faces drawn in code (a frame and a caption), up and down.

#include <string>

#include "platform/Graphics.h"

class TControl;
class TWinControl;
class TZQImgButton;

TZQImgButton* NewSkinButton(TWinControl* Parent, const std::string& Name, int L, int T, int W, int H,
                            const std::string& Text, TColor Face, TColor Ink = clWhite);

// Enter clicks Ok, Esc clicks Cancel; the key is consumed.
void DialogKeys(char32_t& Key, TControl* Ok, TControl* Cancel);

// Frees a dialog held in a variable and clears the variable when the scope ends.
template <class T>
class TFreeOnExit {
public:
    explicit TFreeOnExit(T*& Slot) : FSlot(Slot) {}
    ~TFreeOnExit()
    {
        delete FSlot;
        FSlot = nullptr;
    }
    TFreeOnExit(const TFreeOnExit&) = delete;
    TFreeOnExit& operator=(const TFreeOnExit&) = delete;

private:
    T*& FSlot;
};
