#pragma once
// Unit Rotationunit: the rotation window TRotationForm ("돌려보기"). It shows the codes of
// the top chart's code list in a check-box grid and steps the chart windows through the
// checked codes, by hand (previous, next) or on its timer, in one of four modes: one
// chart code by code; all charts to the same code; all charts to successive codes; one
// chart after the other. The frame feeds it the top chart's code list and forwards
// rotation requests to it with two private window messages.

#include <string>
#include <vector>

#include "platform/Forms.h"

class TCheckGrid;
class TComboBox;
class TCheckBox;
class TScene;
class TTimer;
class TZQImgButton;
class TZQManager;
class TZQNode;
class TZQRadioButton;
class TModePicture;

// wParam direction (> 0 next, < 0 previous, 0 automatic on/off), lParam a code.
inline constexpr UINT WM_ROTATION_STEP = 36865;
// wParam a code, lParam non-zero: step onto it at once.
inline constexpr UINT WM_ROTATION_CODE = 36866;

class TRotationForm : public TForm {
public:
    // The frame's manager: through it the window reaches the runtime, its scene list,
    // its masters and the frame (the runtime's main manager).
    TRotationForm(TComponent* AOwner, TZQManager* AManager);
    ~TRotationForm() override;
    std::string ClassName() const override { return "TRotationForm"; }

    enum TBusy { bsPrev = 1, bsNext = 2, bsStep = 4, bsAuto = 8 };
    static constexpr int IntervalCount = 5;

    TCheckGrid* GrdView;
    TZQRadioButton* rbMode[4];
    TModePicture* ImgMode[4]; // ImgMode1_1 .. ImgMode4_1
    TComboBox* cbInterval;
    TCheckBox* cbNoLoop;
    TZQImgButton* btnPrev;
    TZQImgButton* btnNext;
    TZQImgButton* btnAuto;
    TZQImgButton* btnSize;
    TTimer* TmRotator;

    // Replaces the list and the grid with the node's codes (the top chart's code list);
    // an equal list leaves everything as it is.
    void SetCodeList(int ACurrent, TZQNode* ANode);
    void btnNextClick(TObject* Sender);
    void btnPrevClick(TObject* Sender);
    void btnAutoClick(TObject* Sender);
    void btnSizeClick(TObject* Sender);
    void rbModeClick(int AMode);
    void cbIntervalChange(TObject* Sender);
    void TmRotatorTimer(TObject* Sender);
    void GrdViewDblClick(TObject* Sender);

    int NextChecked(int APos) const;
    int PreviousChecked(int APos) const;
    // "%05d%c" of a symbol code: five digits and one character ("0"-"9", "A" onward).
    static std::string CodeText(int ACode);
    // The code's place in the list, -1 when absent.
    int PositionOf(int ACode) const;

    // --- state ---------------------------------------------------------------------------
    const std::vector<int>& Codes() const { return FCodes; }
    int Index() const { return FIndex; }
    int Mode() const { return FMode; }
    int Busy() const { return FBusy; }
    TScene* CurrentScene() const;
    int Counter() const { return FCounter; }
    // The first of the two pictures btnAuto shows: 0 and 1 off, 2 and 3 on.
    int AutoImage() const { return FAutoImage; }
    bool Folded() const;
    // The settings file: "<user>/돌려보기/돌려보기.ini".
    std::string SettingsFile() const;

protected:
    void WndProc(TMessage& Message) override;
    void DoHide() override;

private:
    std::vector<TScene*> RotatingCharts() const;
    TScene* TopChart() const;
    int CheckedFrom(int APos, bool AForward) const;
    void MoveScene(bool AForward);
    void MoveCode(bool AForward);
    void Apply();
    void Step(bool ANext);
    void Notify(int A);
    bool RowChecked(int APos) const;
    void FillGrid();
    void SetAuto(bool On);
    void LoadSettings();
    void SaveSettings();

    TZQManager* FManager;
    std::vector<int> FCodes;
    int FIndex = -1;
    int FCounter = 0;
    int FDirection = 0; // 0 none, 1 previous, 2 next
    TScene* FScene = nullptr;
    int FMode = 0;
    bool FMoveCharts = false, FAdvanceEvery = true, FSkipSame = false;
    int FBusy = 0;
    int FAutoImage = 0;
};

// The one rotation window, created on the first call (which loads its settings).
TRotationForm* GetRotationForm(TZQManager* AManager);
// The frame's "돌려보기": with a top chart, shows the window; without one, the message box
// "열려진 차트가 없습니다.". True when the window is shown.
bool ShowRotationForm(TZQManager* AManager);
extern TRotationForm* RotationForm;
