// The order-book grid: a header row, the sell levels above the buy levels and total
// rows, with bound values formatted per column, a volume bar beside each price and the
// level at the current price highlighted.
#pragma once

#include "controls/Zqcolorinfo.h"
#include "controls/Zqcommonvcl.h"
#include "controls/Zqvcltype.h"
#include "platform/Controls.h"

#include <cstdint>
#include <memory>
#include <vector>

// The library's rectangle with the geometry the grid needs; the grid keeps column and
// row indexes in it.
class TZQRectProp : public ZQBrevan2::TZQRect {
public:
    TZQRectProp() = default;
    TZQRectProp(TPoint TopLeft, TPoint BottomRight) : TZQRect(TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y) {}
    TZQRectProp(int ALeft, int ATop, int ARight, int ABottom) : TZQRect(ALeft, ATop, ARight, ABottom) {}
    explicit TZQRectProp(const TRect& R) : TZQRect(R.Left, R.Top, R.Right, R.Bottom) {}
    std::string ClassName() const override { return "TZQRectProp"; }

    // Defined in the library, so that callers elsewhere share its type information.
    int Width() const;
    int Height() const;
    // Edges included.
    bool PtInRect(int X, int Y) const;
    TRect ToRect() const;
    bool operator==(const TRect& R) const { return ToRect() == R; }
    bool operator==(const TZQRectProp& R) const { return ToRect() == R.ToRect(); }

protected:
    // Hands itself to another rectangle's Assign.
    void AssignTo(TPersistent* Dest) override;
};

enum TColType { ctHoga, ctCurrent, ctETC };
enum TZeroExpression { zeZero, zeBlank, zeDash };

// Records shared with the caller, 32-bit little-endian integers packed in order.
struct FIELD_DATA {
    int32_t value;
    int32_t column;
    int32_t row;
    char text[24];
};
// Slot 0 a price, 1 a remaining volume, 2 a third value; 3 to 5 belong to the caller.
struct HOGA_SUB_STRUCT {
    FIELD_DATA field[6];
};
struct HOGA_STRUCT {
    HOGA_SUB_STRUCT side[2];
    uint8_t reserved[432];
};
// One level as received: values 2, 4, 6 go to side 0, values 1, 3, 5 to side 1.
struct _com_sise_hoga {
    int32_t value[6];
};
static_assert(sizeof(FIELD_DATA) == 36 && sizeof(HOGA_SUB_STRUCT) == 216 && sizeof(HOGA_STRUCT) == 864 &&
              sizeof(_com_sise_hoga) == 24);

struct CELL_INFO_SUB_DATA {
    int32_t colType;
    int32_t unused1;
    uint8_t alignment;
    TColor textColor;
    TColor bkColor;
    uint8_t unused2[8];
    // At most 19 code page 949 bytes of text, kept as UTF-8 and zero-terminated.
    char text[64];
    int32_t zeroExpression;
    uint8_t unused3[8];
    FIELD_DATA* data;
    uint8_t unused4[80];
};

struct CELL_INFO {
    int32_t column;
    int32_t row;
    int32_t left, top, right, bottom; // pixels, right and bottom inclusive
    int32_t value;
    CELL_INFO_SUB_DATA sub;
};

class TZQHogaGrid;
class TZQHogaCols;

class TZQHogaColItem : public TPersistent {
public:
    explicit TZQHogaColItem(TZQHogaCols* Collection) : FCollection(Collection) {}
    std::string ClassName() const override { return "TZQHogaColItem"; }
    void Assign(TPersistent* Source) override;

    int Width() const { return FWidth; }
    void SetWidth(int Value);
    ZQBrevan2::TZQPreCalcType PreCalc() const { return FPreCalc; }
    void SetPreCalc(ZQBrevan2::TZQPreCalcType Value);
    const std::string& Format() const { return FFormat; }
    // An empty format stores "#,##0".
    void SetFormat(const std::string& Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    const std::string& HeaderName() const { return FHeaderName; }
    void SetHeaderName(const std::string& Value);
    TColor HeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(TColor Value);
    TColType ColType() const { return FColType; }
    void SetColType(TColType Value);
    TZeroExpression ZeroExpression() const { return FZeroExpression; }
    // Written without a change notice.
    void SetZeroExpression(TZeroExpression Value) { FZeroExpression = Value; }

private:
    void Changed();
    TZQHogaCols* FCollection;
    int FWidth = 60;
    ZQBrevan2::TZQPreCalcType FPreCalc = ZQBrevan2::pctNone;
    std::string FFormat = "#,##0";
    TAlignment FAlignment = taCenter;
    std::string FHeaderName;
    TColor FHeaderColor = RGB(235, 235, 235);
    TColType FColType = ctHoga;
    TZeroExpression FZeroExpression = zeZero;
};

// The grid's columns; a change of any item makes the grid recompute size and cells.
class TZQHogaCols : public TPersistent {
public:
    explicit TZQHogaCols(TZQHogaGrid* Grid) : FGrid(Grid) {}
    std::string ClassName() const override { return "TZQHogaCols"; }
    void Assign(TPersistent* Source) override;
    TZQHogaGrid* Grid() const { return FGrid; }
    int Count() const { return int(FItems.size()); }
    TZQHogaColItem* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    TZQHogaColItem* Add();
    void Delete(int Index);
    void Clear();
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();
    // Called by an item after a change.
    void Update();

private:
    TZQHogaGrid* FGrid;
    std::vector<std::unique_ptr<TZQHogaColItem>> FItems;
    int FUpdating = 0;
};

using TZQSetHogaPositionEvent = std::function<void(TObject* Sender, int Index, HOGA_STRUCT* Hoga)>;
using TZQCellConfigEvent = std::function<void(TObject* Sender, int Col, int Row, CELL_INFO_SUB_DATA* Sub)>;
using TZQSetCellDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas, int Col, int Row, std::string& Text)>;
using TZQHogaPaintEvent = std::function<void(TObject* Sender, TCanvas* Canvas)>;
using TZQHogaClickEvent = std::function<void(TObject* Sender, const std::string& Price)>;

class TZQHogaGrid : public TCustomControl, public ZQBrevan2::TZQVersioned {
public:
    static constexpr int MaxHogaNum = 10;

    explicit TZQHogaGrid(TComponent* AOwner);
    ~TZQHogaGrid() override;
    std::string ClassName() const override { return "TZQHogaGrid"; }

    // Level data: the current price and ten levels (the caller always passes ten).
    void SetJongmokSiseData(int Current, const _com_sise_hoga* Levels);
    // Copies the values of the first twelve slots; positions stay.
    void SetJongmokSiseTotal(const HOGA_STRUCT& Total);
    HOGA_STRUCT* GetHogaStruct(int Index) const;
    int PrevClose() const { return FPrevClose; }
    void SetPrevCloseValue(int Value);
    int CurrentPrice() const { return FCurrent; }

    void SetCellInfo(int Col, int Row, const std::string& Text, TColor Color);
    CELL_INFO* GetCellInfo(int Col, int Row);
    TRect GetCellRect(int Col, int Row) const;
    void RepaintCell(int Col, int Row);
    // Price column of a row, and its volume column (-1 for none).
    int GetCenterIndex(int Row) const;
    int GetHogaIndex(int Row) const;
    int GetMaxVol() const;
    int GetTotalWidth() const;
    // 0 head, 1 body, 2 tail, 3 everything inside the outer frame.
    TRect GetSubRect(int Kind) const;
    void MouseToCell(TPoint P, int& X, int& Y) const;
    void DoHogaClick(TObject* Sender, const std::string& Price);
    TCanvas* GetCanvas() const;

    TZQHogaCols* Columns() const { return FColumns.get(); }
    void SetColumns(TZQHogaCols* Value) { FColumns->Assign(Value); }
    TZQColorInfo* ColorInfo() const { return FColorInfo.get(); }
    void SetColorInfo(TZQColorInfo* Value) { FColorInfo->Assign(Value); }
    TZQRectProp* MedoRect() const { return FMedoRect.get(); }
    void SetMedoRect(TZQRectProp* Value);
    TZQRectProp* MesuRect() const { return FMesuRect.get(); }
    void SetMesuRect(TZQRectProp* Value);
    int HogaNum() const { return FHogaNum; }
    void SetHogaNum(int Value);
    int TotalNum() const { return FTotalNum; }
    void SetTotalNum(int Value);
    int RowCount() const { return FRowCount; }
    int CellHeight() const { return FCellHeight; }
    void SetCellHeight(int Value);
    bool DrawHeadFrame() const { return FDrawFrame[0]; }
    bool DrawBodyFrame() const { return FDrawFrame[1]; }
    bool DrawTailFrame() const { return FDrawFrame[2]; }
    bool DrawIndexFrame() const { return FDrawFrame[3]; }
    void SetDrawHeadFrame(bool Value) { SetDrawFrame(0, Value); }
    void SetDrawBodyFrame(bool Value) { SetDrawFrame(1, Value); }
    void SetDrawTailFrame(bool Value) { SetDrawFrame(2, Value); }
    void SetDrawIndexFrame(bool Value) { SetDrawFrame(3, Value); }
    TColor ColorMedo() const { return FColorMedo; }
    void SetColorMedo(TColor Value);
    TColor ColorMesu() const { return FColorMesu; }
    void SetColorMesu(TColor Value);
    TColor ColorTotal() const { return FColorTotal; }
    void SetColorTotal(TColor Value);
    TColor ColorFrameLine() const { return FColorFrameLine; }
    void SetColorFrameLine(TColor Value);
    void SetColor(TColor Value) override;

    TNotifyEvent OnAfterConfig;
    TZQCellConfigEvent OnCellConfig;
    TZQSetHogaPositionEvent OnSetHogaPosition;
    TZQHogaClickEvent OnHogaClick;
    TZQHogaPaintEvent OnHogaPaint;
    TZQSetCellDrawEvent OnSetCellDraw;

    void WndProc(TMessage& Message) override;
    void Click() override;

    // Called by the column collection after a change.
    void ColumnsChanged();

protected:
    void Paint() override;

private:
    void Init();
    void SetSize();
    void ChangeCellInfo();
    void ApplyLevels(const _com_sise_hoga* Levels);
    void SetDrawFrame(int Kind, bool Value);
    void DrawGrid(TCanvas* C);
    void DrawCellBack(TCanvas* C, const CELL_INFO& Cell);
    void DrawVolumeBar(TCanvas* C, int Row, int MaxVol);
    void DrawCellText(TCanvas* C, CELL_INFO& Cell);
    void DrawCellAlignText(TCanvas* C, const CELL_INFO& Cell, std::string Text);
    void DrawFrameLine(TCanvas* C);
    bool IsCurrentCell(const CELL_INFO& Cell) const;
    int ColStart(int Col) const;
    int ColEnd(int Col) const { return ColStart(Col) + FColWidths.at(size_t(Col)) - 1; }
    CELL_INFO* Cell(int Col, int Row);
    const CELL_INFO* Cell(int Col, int Row) const;
    void FitRects();

    std::unique_ptr<TZQHogaCols> FColumns;
    std::unique_ptr<TZQColorInfo> FColorInfo;
    std::unique_ptr<TZQRectProp> FMedoRect, FMesuRect;
    int FHogaNum = 5;
    int FRowCount = 0;
    int FTotalNum = 1;
    int FHeaderNum = 1;
    int FCellHeight = 16;
    std::vector<int> FColWidths;
    int FPrevClose = 0;
    bool FDrawFrame[4] = {true, false, true, true}; // head, body, tail, index
    TColor FColorMedo = RGB(229, 238, 247);
    TColor FColorMesu = RGB(243, 232, 230);
    TColor FColorTotal = RGB(241, 241, 241);
    TColor FColorFrameLine = RGB(176, 176, 176);
    std::vector<CELL_INFO> FCells;
    int FCurrent = 0;
    _com_sise_hoga FLastData[MaxHogaNum];
    HOGA_STRUCT FTotal;
    std::unique_ptr<TBitmap> FBitmap;
    std::vector<std::unique_ptr<HOGA_STRUCT>> FHogaList;
    bool FSizing = false;
    bool FFitting = false;
};
