// A window with every control of the library. With --screenshot FILE it renders the
// window into FILE (PNG) and ends; otherwise it stays open until closed.

#include "controls/Zqbitcombobox.h"
#include "controls/Zqcaptionbutton.h"
#include "controls/Zqcheckbox.h"
#include "controls/Zqcolorbutton.h"
#include "controls/Zqcurrencyedit.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "controls/Zqlabelpanel.h"
#include "controls/Zqlinetypecombobox.h"
#include "controls/Zqlinewidthcombobox.h"
#include "controls/Zqlistbox.h"
#include "controls/Zqprogressbar.h"
#include "controls/Zqradiobutton.h"
#include "controls/Zqtabcontrol.h"
#include "controls/Zqvtabcontrol.h"
#include "controls/Zqresources.h"
#include "controls/Zqtimepicker.h"
#include "controls/Zqtrackbar.h"
#include "controls/demo/MarketDemo.h"
#include "platform/Forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Builds the whole window in its constructor, with fixed coordinates and sample values that show
// the controls in different states. The form is passed as owner to the controls, so deleting it
// frees them and no pointers need to be kept.
class TDemoForm : public TForm {
public:
    explicit TDemoForm(TComponent* AOwner) : TForm(AOwner)
    {
        // Stays in effect until EndLoading at the end of the constructor, so the whole setup lies
        // between the two calls.
        BeginLoading();
        SetCaption("Dovantrix 컨트롤");
        // This height covers the upper rows; it is raised to at least 580 before the lower band is
        // filled.
        SetBounds(0, 0, 990, 300);
        SetColor(clWhite);
        SetBorderStyle(bsSingle);

        auto* id = Place(new TZQEdit(this), 12, 12, 140, 21);
        id->SetText("demo01");
        auto* number = Place(new TZQEdit(this), 12, 40, 140, 21);
        number->SetEditGuard(egNumber);
        number->SetAlignment(taRightJustify);
        number->SetText("-1234.5");
        auto* thick = Place(new TZQEdit(this), 12, 68, 140, 21);
        thick->SetBorderWidth(2);
        thick->SetBorderColor(RGB(0, 90, 170));
        thick->SetText("한글 입력");

        auto* save = Place(new TZQCheckBox(this), 170, 12, 120, 17);
        save->SetCaption("아이디 저장");
        save->SetChecked(true);
        auto* grayed = Place(new TZQCheckBox(this), 170, 34, 120, 17);
        grayed->SetCaption("일부 선택");
        grayed->SetAllowGrayed(true);
        // Shows the third state, neither checked nor unchecked, which AllowGrayed admits.
        grayed->SetState(cbGrayed);
        auto* off = Place(new TZQCheckBox(this), 170, 56, 120, 17);
        off->SetCaption("사용 안 함");
        off->SetChecked(true);
        off->SetEnabled(false);

        auto* real = Place(new TZQRadioButton(this), 300, 12, 140, 17);
        real->SetCaption("실서버");
        real->SetChecked(true);
        auto* test = Place(new TZQRadioButton(this), 300, 34, 140, 17);
        test->SetCaption("모의투자");

        auto* list = Place(new TZQListBox(this), 12, 100, 140, 90);
        for (auto s : {"한빛전자", "새솔자동차", "가람반도체", "누리포털", "다온톡"})
            list->Items()->Add(s);
        // Indexes start at 0, so this selects the second entry, 새솔자동차.
        list->SetItemIndex(1);

        auto* combo = Place(new TZQBitComboBox(this), 170, 100, 130, 21);
        combo->SetStyle(csDropDownList);
        for (auto s : {"주식", "선물", "옵션"})
            combo->Items()->Add(s);
        combo->SetItemIndex(0);
        auto* skinned = Place(new TZQBitComboBox(this), 170, 128, 130, 21);
        skinned->SetStyle(csDropDownList);
        // Gives this combo box separate pictures for its up and down states, to compare with the
        // plain one above it.
        ZQBrevan2::LoadSkinBitmap("COMBO_BTN_AC", skinned->ImageUp()->Bitmap());
        ZQBrevan2::LoadSkinBitmap("COMBO_BTN_DE", skinned->ImageDown()->Bitmap());
        skinned->Items()->Add("1분");
        skinned->SetItemIndex(0);
        auto* types = Place(new TZQLineTypeComboBox(this), 170, 156, 130, 21);
        types->SetIndex(1);
        auto* widths = Place(new TZQLineWidthComboBox(this), 170, 184, 130, 21);
        widths->SetIndex(4);

        // Set up without Place, because the bounds follow the images here: the size given below is
        // then the last one applied.
        auto* login = new TZQImgButton(this);
        login->SetParent(this);
        ZQBrevan2::LoadSkinBitmap("IMG_BTN_AC", login->ButtonImage());
        ZQBrevan2::LoadSkinBitmap("IMG_BTN_DE", login->MouseDownImage());
        login->SetBounds(320, 100, 72, 24);
        login->SetStretch(true);
        login->SetCaption("접속");
        auto* menu = new TZQImgButton(this);
        menu->SetParent(this);
        ZQBrevan2::LoadSkinBitmap("IMG_BTN_AC", menu->ButtonImage());
        ZQBrevan2::LoadSkinBitmap("IMG_BTN_DE", menu->MouseDownImage());
        menu->SetBounds(320, 130, 36, 20);
        // An empty menu is enough to show the button with a menu attached; the form owns it.
        menu->SetDropdownMenu(new TPopupMenu(this));
        auto* pressed = new TZQImgButton(this);
        pressed->SetParent(this);
        ZQBrevan2::LoadSkinBitmap("IMG_BTN_AC", pressed->ButtonImage());
        ZQBrevan2::LoadSkinBitmap("IMG_BTN_DE", pressed->MouseDownImage());
        pressed->SetBounds(364, 130, 36, 20);
        pressed->SetCaption("ON");
        // Pressed from code, so that a still picture shows this state without a mouse.
        pressed->SetDown(true);

        auto* swatch = Place(new TZQColorButton(this), 320, 160, 110, 20);
        swatch->SetCaptionView(true);
        swatch->SetColor(clRed);
        auto* face = Place(new TZQColorButton(this), 320, 186, 110, 20);
        face->SetColor(RGB(200, 230, 255));
        face->SetCaption("색상 선택");

        // Labels, amounts and tabs stand in a band of their own below the others.
        SetHeight(std::max(Height(), 580));
        auto* title = Place(new TZQLabelPanel(this), 12, 310, 140, 24);
        title->SetCaption("관심 종목");
        title->SetShowCaption(true);
        title->Edge()->SetBottom(true);
        title->Edge()->SetLeft(true);
        auto* price = Place(new TZQLabel(this), 12, 340, 140, 21);
        // Without automatic sizing the label keeps its 140 by 21 area, which leaves room for the
        // right alignment and vertical centring to show.
        price->SetAutoSize(false);
        price->SetAlignment(taRightJustify);
        price->SetLayout(tlCenter);
        price->SetCaption("12,345");
        auto* amount = Place(new TZQCurrencyEdit(this), 170, 310, 130, 21);
        // csWon is index 1 of the currency tables: the text is 원, and CurrencyPos[1] is false, so
        // it belongs after the number.
        amount->NumberFormat()->SetCurrencySign(ZQBrevan2::csWon);
        // The limit is set before the value, and 1230000 lies well below it.
        amount->SetMaxValue(1e12L);
        amount->SetValue(1230000);
        auto* spelled = Place(new TZQLabel(this), 170, 340, 130, 21);
        spelled->SetAutoSize(false);
        amount->SetStringControl(spelled);
        auto* side = Place(new TZQVTabControl(this), 320, 310, 110, 120);
        // A local list is sufficient, since SetStrTabs copies the captions into the bar.
        TStringList sideTabs;
        for (auto s : {"현재가", "차트", "호가"})
            sideTabs.Add(s);
        side->SetStrTabs(&sideTabs);
        // Has to follow SetStrTabs, because an index without a button is ignored. With three
        // captions, 1 marks 차트.
        side->SetTabIndex(1);
        auto* tabs = Place(new TZQTabControl(this), 12, 440, 140, 60);
        TStringList tabNames;
        for (auto s : {"일봉", "주봉", "월봉", "분봉"})
            tabNames.Add(s);
        tabs->SetStrTabs(&tabNames);
        auto* pages = Place(new TZQPageControl(this), 170, 440, 140, 100);
        pages->SetTabStyle(tsStyle2);
        pages->SetShowCloseBtn(true);
        pages->SetStrTabs(&tabNames);
        pages->SetTabIndex(1);
        auto* note = Place(new TZQLabel(this), 4, 4, 100, 21);
        // Moves the label from the form onto the second page, so 4, 4 counts from that page's
        // corner. The captions are set first, so that the page for 주봉 can be fetched.
        note->SetParent(pages->GetPage(1));
        note->SetCaption("주봉 화면");
        // Gets the form as owner but neither a parent nor bounds, unlike the controls placed
        // around it.
        auto* captionButtons = new TZQCaptionButton(this);
        ZQBrevan2::LoadSkinBitmap("IMG_CAPBTN_AC", captionButtons->ButtonList()->Add()->PicUp()->Bitmap());
        auto* when = Place(new TZQTimePicker(this), 12, 220, 60, 20);
        when->SetHour(10);
        when->SetMin(30);
        auto* load = Place(new TZQProgressBar(this), 90, 222, 120, 16);
        load->SetPosition(60);
        auto* night = Place(new TZQProgressBar(this), 218, 222, 80, 16);
        night->SetColorScheme(Zqprogressbar::csNight);
        night->SetPosition(35);
        auto* volume = Place(new TZQTrackBar(this), 306, 216, 140, 28);
        volume->SetColorScheme(Zqtrackbar::csSky);
        // Tick marks are switched on here, since the header's initial style is tsNone.
        volume->SetTickStyle(tsAuto);
        volume->SetFrequency(2);
        // SetPosition clamps to Min..Max; in the header's initial range of 0 to 10, 6 is kept.
        volume->SetPosition(6);
        AddMarketDemo(this);
        EndLoading();
    }

private:
    // The parent is set before the bounds, which are relative to it. Returning T* keeps the
    // concrete class, so the caller can go on with that control's own setters.
    template <class T>
    T* Place(T* c, int l, int t, int w, int h)
    {
        c->SetParent(this);
        c->SetBounds(l, t, w, h);
        return c;
    }
};

} // namespace

// Both ways out delete the form explicitly, as it has no owner, and do so while the local
// application object still exists.
int main(int argc, char** argv)
{
    std::string shot;
    // A --screenshot at the very end, without a file name, is ignored and the window opens
    // normally. With a name, ++i steps over it so that it is not read as an option; if the option
    // is repeated, the last name counts.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            shot = argv[++i];
    TApplication app(argc, argv);
    Application->Initialize();
    auto* form = new TDemoForm(nullptr);
    form->Show();
    // Handles the messages waiting after Show, painting among them, before a picture is taken.
    Application->ProcessMessages();
    if (!shot.empty()) {
        form->SaveScreenshot(shot);
        std::printf("saved %s\n", shot.c_str());
        delete form;
        return 0;
    }
    // The form is made with new rather than as the application's main form, so closing it has to
    // end Run explicitly.
    form->OnClose = [](TObject*, TCloseAction&) { Application->Terminate(); };
    Application->Run();
    delete form;
    return 0;
}
