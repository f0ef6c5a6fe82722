// The index and futures ticker: caption, value, change and rate of one index or
// futures contract, coloured by the server's change code, and in the two-line layout a
// minute chart of the trading day drawn against the previous close.
#pragma once

#include "controls/Zqcolorinfo.h"
#include "controls/Zqcommonvcl.h"
#include "platform/Controls.h"

#include <cstdint>
#include <memory>

enum EStep { step1, step2 };
enum EJonmokGugun { jgJisu, jgFuture };

// One minute point; values are the price times 100.
struct TZQTickerPoint {
    int32_t date; // yyyymmdd
    int32_t time; // hhmmss
    int32_t value;
};

class TZQTickerControl : public TCustomControl, public ZQBrevan2::TZQVersioned {
public:
    static constexpr int MaxPoints = 400;

    explicit TZQTickerControl(TComponent* AOwner);
    ~TZQTickerControl() override;
    std::string ClassName() const override { return "TZQTickerControl"; }

    // Takes points of the kind codes 30 and 3 only; a point in the newest point's
    // minute replaces it, any other is inserted as the newest.
    void Update(int Date, int Time, int Kind, int Value);
    using TCustomControl::Update;
    // Inserts a newest point; the oldest of the day's points falls out. No repaint.
    void AddNewData(int Date, int Time, int Value);

    // 0 PrevClose, 1 Close, 2 Daebi, 3 Daebi_Rate, 4 Daebi_Tag.
    void SetValues(int Index, int Value);
    int GetValues(int Index) const;
    int PrevClose() const { return FValues[0]; }
    void SetPrevClose(int Value) { SetValues(0, Value); }
    int Close() const { return FValues[1]; }
    void SetClose(int Value) { SetValues(1, Value); }
    int Daebi() const { return FValues[2]; }
    void SetDaebi(int Value) { SetValues(2, Value); }
    int Daebi_Rate() const { return FValues[3]; }
    void SetDaebi_Rate(int Value) { SetValues(3, Value); }
    int Daebi_Tag() const { return FValues[4]; }
    void SetDaebi_Tag(int Value) { SetValues(4, Value); }

    int Today() const { return FToday; }
    void SetToday(int Value);
    EStep Step() const { return FStep; }
    void SetStep(EStep Value);
    EJonmokGugun JongmokGubun() const { return FJongmokGubun; }
    void SetJongmokGubun(EJonmokGugun Value);
    int PointCount() const { return FPointCount; }
    int TextAreaWidth() const { return FTextAreaWidth; }
    void SetTextAreaWidth(int Value);
    // 0 BorderColor, 1 InnerColor.
    TColor GetColors(int Index) const { return Index == 0 ? FBorderColor : FInnerColor; }
    void SetColors(int Index, TColor Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { SetColors(0, Value); }
    TColor InnerColor() const { return FInnerColor; }
    void SetInnerColor(TColor Value) { SetColors(1, Value); }
    TZQColorInfo* ColorInfo() const { return FColorInfo.get(); }
    void SetColorInfo(TZQColorInfo* Value) { FColorInfo->Assign(Value); }

    TColor GetFontColor() const;
    int GetValToPix(int Value) const;
    // The texts shown for the value (1), the change (2) and the rate (3).
    std::string GetValueText(int Index) const;
    TRect Frame() const { return FFrame; }

    TNotifyEvent OnTextClick;
    TNotifyEvent OnGraphClick;

    // Newest first; a caller may write points and then repaint.
    TZQTickerPoint Points[MaxPoints] = {};

    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;

private:
    void SetFrame();
    void DrawValueText(TCanvas* C, int X, int Y, const std::string& Text, bool Change);
    void ComputeRange();
    // The points to draw: the newest ones up to the first empty slot (all slots while
    // none was received).
    int FilledPoints() const;
    int PointX(int Index, float Step) const;
    void DrawPrevCloseLine(TCanvas* C, float Step);
    void DrawLine(TCanvas* C, float Step);

    int FValues[5] = {};
    int FMax = 0, FMin = 0;
    float FScale = 0;
    int FPointCount = 350;
    int FToday = 0;
    int FTextGap = 3;
    TColor FRiseLine = RGB(223, 93, 70);
    TColor FRiseFill = RGB(235, 200, 210);
    TColor FFallLine = RGB(75, 141, 194);
    TColor FFallFill = RGB(185, 210, 235);
    TColor FBorderColor = RGB(124, 124, 124);
    TColor FInnerColor = RGB(215, 215, 215);
    EStep FStep = step2;
    EJonmokGugun FJongmokGubun = jgJisu;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TZQColorInfo> FColorInfo;
    TRect FFrame;
    int FTextAreaWidth = 100;
    bool FPressed = false;
};
