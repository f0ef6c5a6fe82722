// The label panel: a windowed container painted off-screen with a background, an
// optional one-line caption and any of its four edges; its client area is shrunk by
// the edges and the padding so aligned children stay inside them.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "platform/Controls.h"

#include <memory>

enum TThemeStyle { LabelTheme, PanelTheme };

// Which edges of a label panel are drawn. Every setter raises OnChange, also when the
// value stays the same.
class TZQPanelEdge : public TPersistent {
public:
    explicit TZQPanelEdge(TControl* AControl) : FControl(AControl) {}
    std::string ClassName() const override { return "TZQPanelEdge"; }
    void Assign(TPersistent* Source) override;

    bool Left() const { return FLeft; }
    bool Right() const { return FRight; }
    bool Top() const { return FTop; }
    bool Bottom() const { return FBottom; }
    void SetLeft(bool Value);
    void SetRight(bool Value);
    void SetTop(bool Value);
    void SetBottom(bool Value);
    TControl* Control() const { return FControl; }

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    TControl* FControl;
    bool FRight = false, FLeft = false, FTop = false, FBottom = false;
};

using TZQBeforePaintEvent = std::function<void(TObject* Sender, TCanvas* Canvas, bool& DoDraw)>;
using TZQPaintEvent = std::function<void(TObject* Sender, TCanvas* pCanvas)>;

class TZQCustomLabelPanel : public TCustomControl {
public:
    explicit TZQCustomLabelPanel(TComponent* AOwner);
    ~TZQCustomLabelPanel() override;
    std::string ClassName() const override { return "TZQCustomLabelPanel"; }

    TZQPanelEdge* Edge() const { return FEdge.get(); }
    void SetEdge(TZQPanelEdge* Value);
    ZQBrevan2::TZQRect* Padding() const { return FPadding.get(); }
    void SetPadding(ZQBrevan2::TZQRect* Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TThemeStyle ThemeStyle() const { return FThemeStyle; }
    void SetThemeStyle(TThemeStyle Value) { FThemeStyle = Value; }

    // The client area less the edges that are on and the positive padding values.
    TRect ClientRect() const override;
    void WndProc(TMessage& Message) override;

    TZQBeforePaintEvent OnBeforePaint;
    TZQPaintEvent OnPaint;

protected:
    void Paint() override;

private:
    void PaddingChange(TObject* Sender);

    TThemeStyle FThemeStyle = LabelTheme;
    std::unique_ptr<TZQPanelEdge> FEdge;
    std::unique_ptr<ZQBrevan2::TZQRect> FPadding;
    TColor FBorderColor = RGB(116, 116, 116);
    TColor FFontColor = clBlack;
    bool FShowCaption = false;
    TAlignment FAlignment = taLeftJustify;
    std::unique_ptr<TBitmap> FBitmap;
};

class TZQLabelPanel : public TZQCustomLabelPanel, public ZQBrevan2::TZQVersioned {
public:
    using TZQCustomLabelPanel::TZQCustomLabelPanel;
    std::string ClassName() const override { return "TZQLabelPanel"; }
};
