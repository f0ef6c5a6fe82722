#pragma once
// The order grid's layout editor: the form keeps its own copy of the grid's layout
// model (settings, columns, a cell tree of five sample rows, sample texts and the two
// order-zone sets), edits it on its pages, shows it as a drawn preview that answers the
// mouse as the grid would, and writes the settings and columns back on OK.

#include <memory>

#include "outside/ZQBrevan2Data/Zqordergrid.h"
#include "outside/programs/DesignHost/DesignIntf.h"
#include "platform/ComCtrls.h"
#include "platform/Dialogs.h"
#include "platform/FormsCtl.h"
#include "platform/StdCtrls.h"

// A number field held to its range, as a spin field holds it: a value outside the range
// reads as the nearest bound, a text that is no number as the last value shown.
class TSpinField : public TEdit {
public:
    TSpinField(TComponent* AOwner, int AMin, int AMax);
    std::string ClassName() const override { return "TSpinField"; }
    int MinValue, MaxValue;
    int Value() const;
    void SetValue(int v);

private:
    mutable int FLast;
};

// A colour field: shows its colour as its background (or, as a font-colour field, as
// the colour of its text) and the colour's name as its text; a click asks for a colour.
class TColorField : public TCustomControl {
public:
    TColorField(TComponent* AOwner, bool AFontColor);
    std::string ClassName() const override { return "TColorField"; }
    TColor Value() const { return FValue; }
    void SetValue(TColor v);
    bool FontColor() const { return FFontColor; }

protected:
    void Paint() override;

private:
    TColor FValue = clWindow;
    bool FFontColor;
};

// The preview picture: a bitmap of the laid-out grid.
class TLayoutImage : public TCustomControl {
public:
    explicit TLayoutImage(TComponent* AOwner) : TCustomControl(AOwner) {}
    std::string ClassName() const override { return "TLayoutImage"; }
    TBitmap* Picture() { return &FPicture; }

protected:
    void Paint() override;

private:
    TBitmap FPicture;
};

// The fields of a font, of a cell kind and of a head or tail part.
struct TFontFields {
    TComboBox* Name;
    TSpinField* Size;
    TColorField* Color;
    TComboBox* Style;   // "None", "Bold", "Italic"
    void Load(const TOrderFont& F) const;
    void Store(TOrderFont& F) const;
};

struct TCellFields {
    TComboBox* Layout;
    TComboBox* Alignment;
    TColorField* Color;
    TFontFields Font;
    void Load(const TCellLook& L) const;
    void Store(TCellLook& L) const;
};

struct TPartFields {
    TComboBox* Type;   // "Text", "Calculcate": neither filled from nor stored to the model
    TComboBox* Style;
    TCellFields Look;
    TEdit* Text;
    void Load(const TPartLook& P) const;
    void Store(TPartLook& P) const;
};

struct TZoneFields {
    TColorField* Color;
    TSpinField* StartBox;
    TSpinField* EndTriangle;
    TSpinField* LineLength;
    TSpinField* StartColumn;
    TSpinField* EndColumn;
};

class TfrmOrderEditor : public TForm {
public:
    explicit TfrmOrderEditor(TComponent* AOwner);
    ~TfrmOrderEditor() override;
    std::string ClassName() const override { return "TfrmOrderEditor"; }

    TPageControl* pcMain;
    TPageControl* pcGrid;
    TPageControl* pcColumn;
    TPageControl* pcZone;
    // "Grid"
    TSpinField* edtColPairCount;
    TSpinField* edtRowCount;
    TSpinField* edtFootCount;
    TEdit* edtFootText;
    TSpinField* edtMargin;
    TComboBox* cbCursorStyle;
    // "Options"
    TCheckBox* chkShowAveragePrice;
    TCheckBox* chkShowProfitTaking;
    TCheckBox* chkShowStopLoss;
    // "Height"
    TSpinField* edtHeadHeight;
    TSpinField* edtBodyHeight;
    TSpinField* edtFootHeight;
    TSpinField* edtTailHeight;
    // "Color"
    TColorField* edtHeadLineColor;
    TColorField* edtTailLineColor;
    TColorField* edtBodyLineColor;
    TColorField* edtPivotInColor;
    TColorField* edtPivotOutColor;
    // "Foot", "Current"
    TCellFields Foot;
    TCellFields Current;
    // "자동청산"
    TSpinField* edtAveragePriceDiameter;
    TColorField* edtAveragePriceColor;
    TSpinField* edtProfitTakingWidth;
    TColorField* edtProfitTakingColor;
    TSpinField* edtStopLossWidth;
    TColorField* edtStopLossColor;
    TButton* btnApplyGrid;
    // "Column", "Head Property", "Tail Property"
    TSpinField* edtWidth;
    TCheckBox* chkShowHeadSub;
    TCheckBox* chkShowTailSub;
    TCellFields Body;
    TCheckBox* chkShowCursor;
    TCellFields Cursor;
    TPartFields Head, HeadSub, Tail, TailSub;
    TButton* btnApplyPole;
    // "주문영역": "매도", "매수"
    TZoneFields Sell, Buy;
    TButton* btnApplyZone;

    TLayoutImage* imgLayOut;
    TButton* btnOK;
    TButton* btnCancel;
    TColorDialog* dlgColor;

    // The layout model.
    std::unique_ptr<TGridInfo> GridInfo;
    std::unique_ptr<TPole> Pole;
    std::unique_ptr<TNet> Net;
    std::unique_ptr<TCellData> CellData;
    std::unique_ptr<TZone> SellZone;
    std::unique_ptr<TZone> BuyZone;

    void ChangeColPairCount(int n);
    void ChangeRowCount(int n);
    void LayoutPreview();
    void LoadGridFields();
    void StoreGridFields();
    void StoreZoneFields();
    void LoadColumnFields(int Column);
    void StoreColumnFields(int Column);
    void DrawHead();
    void DrawBody();
    void DrawFoot();
    void DrawTail();
    void DrawMarkers();
    void DrawAveragePrice();
    void DrawProfitTaking();
    void DrawStopLoss();
    void HighlightCell(TNet* Cell);
    void RestoreCell(TNet* Cell);
    void FillPart(TColor Color, int Style, int Up, const TRect& R);
    void DrawPartText(const std::string& Text, const TOrderFont& Font, int Layout, int Alignment, const TRect& R);
    void FramePart(TColor Color, int PenWidth, const TRect& R);
    // The pivot cell of a preview row (0-4).
    TRect PivotCell(int Row) const;

    void FormShow(TObject*);
    void imgLayOutMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y);
    void imgLayOutMouseMove(TObject*, TShiftState Shift, int X, int Y);
    void imgLayOutMouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y);
    void btnApplyGridClick(TObject*);
    void btnApplyPoleClick(TObject*);
    void btnApplyZoneClick(TObject*);
    void edtHeadLineColorClick(TObject* Sender);
    void edtCurrentFontColorClick(TObject* Sender);
    void cbCurrentFontNameChange(TObject* Sender);
    void edtCurrentFontSizeChange(TObject* Sender);

    // Opens the editor on a grid (the verb): fills the copy, shows it modally, writes it
    // back and tells the designer on OK. Returns the modal result.
    static TModalResult Execute(TZQOrderGrid* Grid, DesignIntf::IDesigner* Designer);

private:
    TCanvas* Paper() { return imgLayOut->Picture()->Canvas(); }
    void Refresh() { imgLayOut->Invalidate(); }
    void DrawAll();
    void DrawCell(TNet* Cell);
    void DrawBand(bool Tail);
    void HeadOrTailPress(bool Tail, int X);
    void HeadOrTailRelease(bool Tail);
    void DrawPoleEnd(TPoleItem* P, bool Tail);
    void DrawMarkerBar(int Row, int Width, TColor Color, bool Up);
    void LoadZone(const TZone& Z, const TZoneFields& F);
    void StoreZone(TZone& Z, const TZoneFields& F);
};

// The open order editor, null when none.
extern TfrmOrderEditor* frmOrderEditor;
