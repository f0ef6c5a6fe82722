#pragma once
// The menu panel TfmMenuPan: a borderless white panel that drops below a top-menu button
// with the entries the frame hands it, one button each; it closes as soon as it loses
// activation.

#include <array>
#include <memory>
#include <string>

#include "platform/Forms.h"

class TControlCanvas;
class TMenuPack;
class TZQImgButton;

class TfmMenuPan : public TForm {
public:
    static constexpr int SlotCount = 100;
    explicit TfmMenuPan(TComponent* AOwner);
    ~TfmMenuPan() override;
    std::string ClassName() const override { return "TfmMenuPan"; }

    // The top-menu entry whose children the panel shows (owned by the frame's menus).
    TMenuPack* MenuList = nullptr;
    // Button slots the frame fills from the entries; empty until then.
    std::array<TZQImgButton*, SlotCount> Buttons{};

    void FormDeactivate(TObject* Sender);
    // The 1-pixel silver frame around the window.
    void FormPaint();

protected:
    void WndProc(TMessage& Message) override;

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

extern TfmMenuPan* fmMenuPan;
