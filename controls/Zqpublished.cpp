// The published properties of the control library, with their declared storage
// defaults: a value equal to its default is not written to a form file. Where a
// control starts with another value than its declared default (an edit's Silent, a
// label's Color, a line picker's Style, the list box's and label panel's border
// colour, the image button's AutoSize) the form file carries the initial value, and a
// value equal to the default, left out, loads back as the initial value.
#include "controls/Zqbitcombobox.h"
#include "controls/Zqbrevan2vclreg.h"
#include "controls/Zqcaptionbutton.h"
#include "controls/Zqcheckbox.h"
#include "controls/Zqcolorbutton.h"
#include "controls/Zqcolorinfo.h"
#include "controls/Zqcommonvcl.h"
#include "controls/Zqcurrencyedit.h"
#include "controls/Zqedit.h"
#include "controls/Zqhogagrid.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "controls/Zqlabelpanel.h"
#include "controls/Zqlinetypecombobox.h"
#include "controls/Zqlinewidthcombobox.h"
#include "controls/Zqlistbox.h"
#include "controls/Zqpatterngrid.h"
#include "controls/Zqprogressbar.h"
#include "controls/Zqradiobutton.h"
#include "controls/Zqreserveddata.h"
#include "controls/Zqsearchedit.h"
#include "controls/Zqtabcontrol.h"
#include "controls/Zqtickercontrol.h"
#include "controls/Zqtimepicker.h"
#include "controls/Zqtrackbar.h"
#include "controls/Zqvtabcontrol.h"

#include "platform/Filer.h"
#include "platform/Published.h"
#include "platform/TypInfo.h"

namespace {

using namespace Published;
using ZQBrevan2::TZQVersioned;

// Packs red into the low byte, green into the next and blue into the third, so the hexadecimal
// colours in this file read blue, green, red: RGB(116, 116, 116) is 0x00747474, and 0x000100DB is
// blue 1, green 0, red 219.
constexpr TColor RGB(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr TColor kFlatBorder = 0x00747474;

// These lists are built at program start, in the order in which they stand, and kPublished at the
// end of the file reads them while it is being built. Keep each list above kPublished: one defined
// below it would be used before it is constructed.
const std::vector<std::string> ZQBorderStyleNames = {"bsNone", "bsSingle"};
const std::vector<std::string> TextLayoutNames = {"tlTop", "tlCenter", "tlBottom"};
const std::vector<std::string> EditGuardNames = {"egNone", "egAlphabet", "egNumber"};
const std::vector<std::string> DirectionNames = {"dtLeft", "dtTop", "dtRight", "dtBottom"};
const std::vector<std::string> CurrencySignNames = {"csNone", "csWon", "csSignWon", "csDollar"};
const std::vector<std::string> PreCalcNames = {"pctNone", "pctMul1000", "pctMul100", "pctMul10", "pctDiv10", "pctDiv100", "pctDiv1000"};

// A class of the library that publishes the read-only version text, never stored.
template <class T>
Publish<T> Versioned(const std::string& Name, const std::string& Parent)
{
    // T must offer the two version members, which the classes here get from TZQVersioned. The
    // builder is returned by value, so a caller can go on chaining from the call or keep it in a
    // variable. A class whose published parent already went through here, such as TZQEdit under
    // TZQCustomEdit, is published with plain Publish instead, which leaves the text declared once
    // in the chain.
    Publish<T> p(Name, Parent);
    p.Str("B2evanVersion", &TZQVersioned::B2evanVersion, &TZQVersioned::SetB2evanVersion).NotStored();
    return p;
}

// Adds the three border properties to a class that has these getters and setters. Only the
// colour's default differs between the callers: kFlatBorder for edits and bit combo boxes, 0 for
// the list box. The builder comes in by reference, which is why the callers hold it in a variable
// and end their chain before the call.
template <class T>
void FlatBorder(Publish<T>& p, TColor ColorDefault)
{
    p.Enum("BorderStyle", "TZQBorderStyle", ZQBorderStyleNames, &T::BorderStyle, &T::SetBorderStyle).Default(ZQBrevan2::bsSingle)
        .Int("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(1)
        .Color("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(ColorDefault);
}

// Publishes mainly classes whose objects other classes hold as properties: TZQColorInfo for the
// ticker and the TZQHogaGrid, TZQRect for a label panel's Padding, TZQRectProp for MedoRect and
// MesuRect, TZQPanelEdge for Edge, TNumberFormat for the currency edit and TZQReservedData for the
// image button. The same type names appear in those Object calls, so a rename has to be made in
// both places.
void PublishValueClasses()
{
    Publish<TZQColorInfo>("TZQColorInfo", "TPersistent")
        .Color("RiseColor", &TZQColorInfo::RiseColor, &TZQColorInfo::SetRiseColor).Default(0x000100DB)
        .Color("NormColor", &TZQColorInfo::NormColor, &TZQColorInfo::SetNormColor).Default(0x00327800)
        .Color("DropColor", &TZQColorInfo::DropColor, &TZQColorInfo::SetDropColor).Default(0x00C70103);
    Publish<ZQBrevan2::TZQRect>("TZQRect", "TPersistent")
        .Int("Left", &ZQBrevan2::TZQRect::Left, &ZQBrevan2::TZQRect::SetLeft).Default(0)
        .Int("Top", &ZQBrevan2::TZQRect::Top, &ZQBrevan2::TZQRect::SetTop).Default(0)
        .Int("Right", &ZQBrevan2::TZQRect::Right, &ZQBrevan2::TZQRect::SetRight).Default(0)
        .Int("Bottom", &ZQBrevan2::TZQRect::Bottom, &ZQBrevan2::TZQRect::SetBottom).Default(0);
    Publish<TZQRectProp>("TZQRectProp", "TZQRect");
    // The values are plain data members, so small lambdas stand in for the getter and setter
    // methods that the other classes have. The integers are left out of the file at 0; String1
    // declares no default.
    Publish<TZQReservedData>("TZQReservedData", "TPersistent")
        .Str("String1", [](TZQReservedData& r) { return r.String1; }, [](TZQReservedData& r, const std::string& v) { r.String1 = v; })
        .Int("Integer1", [](TZQReservedData& r) { return r.Integer1; }, [](TZQReservedData& r, int v) { r.Integer1 = v; }).Default(0)
        .Int("Integer2", [](TZQReservedData& r) { return r.Integer2; }, [](TZQReservedData& r, int v) { r.Integer2 = v; }).Default(0)
        .Int("Integer3", [](TZQReservedData& r) { return r.Integer3; }, [](TZQReservedData& r, int v) { r.Integer3 = v; }).Default(0)
        .Int("Integer4", [](TZQReservedData& r) { return r.Integer4; }, [](TZQReservedData& r, int v) { r.Integer4 = v; }).Default(0)
        .Int("Integer5", [](TZQReservedData& r) { return r.Integer5; }, [](TZQReservedData& r, int v) { r.Integer5 = v; }).Default(0);
    Publish<TZQDefaultFont>("TZQDefaultFont", "TFont");
    Publish<TZQPanelEdge>("TZQPanelEdge", "TPersistent")
        .Bool("Left", &TZQPanelEdge::Left, &TZQPanelEdge::SetLeft).Default(false)
        .Bool("Right", &TZQPanelEdge::Right, &TZQPanelEdge::SetRight).Default(false)
        .Bool("Top", &TZQPanelEdge::Top, &TZQPanelEdge::SetTop).Default(false)
        .Bool("Bottom", &TZQPanelEdge::Bottom, &TZQPanelEdge::SetBottom).Default(false);
    Publish<TNumberFormat>("TNumberFormat", "TPersistent")
        .Str("Format", &TNumberFormat::Format).NotStored()
        .Str("CurrencyStr", &TNumberFormat::CurrencyStr).NotStored()
        .Int("DecPrec", &TNumberFormat::DecPrec, &TNumberFormat::SetDecPrec).Default(0)
        .Enum("CurrencySign", "TCurrencySign", CurrencySignNames, &TNumberFormat::CurrencySign, &TNumberFormat::SetCurrencySign)
        .Default(ZQBrevan2::csNone)
        .Bool("SignPos", &TNumberFormat::SignPos, &TNumberFormat::SetSignPos).Default(true)
        .Bool("ThousandComma", &TNumberFormat::ThousandComma, &TNumberFormat::SetThousandComma).Default(true)
        .Bool("FixedComma", &TNumberFormat::FixedComma, &TNumberFormat::SetFixedComma).Default(false);
}

void PublishEditsAndButtons()
{
    auto edit = Versioned<TZQCustomEdit>("TZQCustomEdit", "TCustomEdit");
    edit.Bool("Silent", &TZQCustomEdit::Silent, &TZQCustomEdit::SetSilent).Default(false)
        .Enum("Alignment", "TAlignment", AlignmentNames, &TZQCustomEdit::Alignment, &TZQCustomEdit::SetAlignment)
        .Default(taLeftJustify);
    FlatBorder(edit, kFlatBorder);
    Publish<TZQEdit>("TZQEdit", "TZQCustomEdit")
        .Enum("EditGuard", "TEditGuard", EditGuardNames, &TZQEdit::EditGuard, &TZQEdit::SetEditGuard).Default(egNone);

    // NumberFormat has a getter only: with no setter, what a file holds can go nowhere but into
    // the object that the getter returns. StringControl, by contrast, is a reference to another
    // control, so it is published as a component with a setter. The declared MaxValue of 1.7E308
    // lies just below the largest double, about 1.797E308, so in effect it sets no upper bound.
    Publish<TZQCurrencyEdit>("TZQCurrencyEdit", "TZQCustomEdit")
        .Bool("AcceptMinus", &TZQCurrencyEdit::AcceptMinus, &TZQCurrencyEdit::SetAcceptMinus).Default(false)
        .Object("NumberFormat", "TNumberFormat", &TZQCurrencyEdit::NumberFormat)
        .Float("MinValue", &TZQCurrencyEdit::MinValue, &TZQCurrencyEdit::SetMinValue).Default(0.0)
        .Float("MaxValue", &TZQCurrencyEdit::MaxValue, &TZQCurrencyEdit::SetMaxValue).Default(1.7E308)
        .Float("Value", &TZQCurrencyEdit::Value, &TZQCurrencyEdit::SetValue).Default(0.0)
        // Value carries the amount; a stored whole-number copy read after it would cut it.
        .Int("AsInteger", &TZQCurrencyEdit::AsInteger, &TZQCurrencyEdit::SetAsInteger).NotStored()
        .Component<TControl>("StringControl", "TControl", &TZQCurrencyEdit::StringControl, &TZQCurrencyEdit::SetStringControl)
        .Event("OnChangeValue", &TZQCurrencyEdit::OnChangeValue)
        .Event("OnValueKeyPress", &TZQCurrencyEdit::OnValueKeyPress, "TValueKeyPressEvent");

    // Publishes the four colours that the check box and the radio button have in common. The
    // second argument is a null pointer that is never followed: it only carries the class, which T
    // takes from its type so that the getters and setters can be named.
    auto checkColours = [](auto& p, auto* probe) {
        using T = std::remove_pointer_t<decltype(probe)>;
        p.Color("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(clGray)
            .Color("ColorBoxEnabled", &T::ColorBoxEnabled, &T::SetColorBoxEnabled).Default(clWindow)
            .Color("ColorBoxDisabled", &T::ColorBoxDisabled, &T::SetColorBoxDisabled).Default(clBtnFace)
            .Color("ColorCheckChecked", &T::ColorCheckChecked, &T::SetColorCheckChecked).Default(clBlack);
    };
    auto check = Versioned<TZQCheckBox>("TZQCheckBox", "TCustomCheckBox");
    checkColours(check, static_cast<TZQCheckBox*>(nullptr));
    check.Color("ColorCheckUnchecked", &TZQCheckBox::ColorCheckUnchecked, &TZQCheckBox::SetColorCheckUnchecked).Default(clGray)
        .Color("ColorCheckDisabled", &TZQCheckBox::ColorCheckDisabled, &TZQCheckBox::SetColorCheckDisabled).Default(clGray);
    auto radio = Versioned<TZQRadioButton>("TZQRadioButton", "TRadioButton");
    checkColours(radio, static_cast<TZQRadioButton*>(nullptr));
    radio.Color("ColorCheckDisabled", &TZQRadioButton::ColorCheckDisabled, &TZQRadioButton::SetColorCheckDisabled).Default(clGray);

    auto list = Versioned<TZQListBox>("TZQListBox", "TCustomListBox");
    // BeforeIndex and SelText have no setter and follow the selection at run time, so there is
    // nothing in them for a form file to restore.
    list.Int("BeforeIndex", &TZQListBox::BeforeIndex).NotStored()
        .Str("SelText", &TZQListBox::SelText).NotStored();
    FlatBorder(list, 0);
    list.Event("OnChange", &TZQListBox::OnChange);

    Publish<TZQCustomImgButton>("TZQCustomImgButton", "TGraphicControl")
        .Bool("Down", &TZQCustomImgButton::Down, &TZQCustomImgButton::SetDown).Default(false)
        .Str("Caption", &TZQCustomImgButton::Caption, &TZQCustomImgButton::SetCaption)
        .Color("DownFontColor", &TZQCustomImgButton::DownFontColor, &TZQCustomImgButton::SetDownFontColor).Default(clBlack)
        .Color("TransparentColor", &TZQCustomImgButton::TransparentColor, &TZQCustomImgButton::SetTransparentColor).Default(0)
        .Object("ButtonImage", "TBitmap", &TZQCustomImgButton::ButtonImage)
        .Object("MouseDownImage", "TBitmap", &TZQCustomImgButton::MouseDownImage)
        .Object("MouseOverImage", "TBitmap", &TZQCustomImgButton::MouseOverImage)
        .Object("ButtonDisabledImage", "TBitmap", &TZQCustomImgButton::ButtonDisabledImage)
        .Component<TPopupMenu>("DropdownMenu", "TPopupMenu", &TZQCustomImgButton::DropdownMenu, &TZQCustomImgButton::SetDropdownMenu)
        .Bool("Transparent", &TZQCustomImgButton::Transparent, &TZQCustomImgButton::SetTransparent).Default(false)
        .Bool("Stretch", &TZQCustomImgButton::Stretch, &TZQCustomImgButton::SetStretch).Default(false)
        .Event("OnEnabledChanged", &TZQCustomImgButton::OnEnabledChanged, "TZQEnabledChangedEvent")
        .Event("OnImageChange", &TZQCustomImgButton::OnImageChange)
        .Object("Reserved", "TZQReservedData", &TZQCustomImgButton::Reserved);
    Versioned<TZQImgButton>("TZQImgButton", "TZQCustomImgButton")
        .Bool("ShowClickArea", &TZQImgButton::ShowClickArea, &TZQImgButton::SetShowClickArea).Default(false)
        .Color("ShowClickAreaColor", &TZQImgButton::ShowClickAreaColor, &TZQImgButton::SetShowClickAreaColor).Default(clBlack)
        .Enum("PopupDirection", "TZQDirection", DirectionNames, &TZQImgButton::PopupDirection, &TZQImgButton::SetPopupDirection)
        .Default(dtBottom)
        // Declared default true: a button placed at design time turns it on and the
        // file leaves it out; one made at run time starts with it off, written False.
        .Bool("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);

    Versioned<TZQColorButton>("TZQColorButton", "TCustomButton")
        .Int("PaddingLeft", &TZQColorButton::PaddingLeft, &TZQColorButton::SetPaddingLeft).Default(2)
        .Int("PaddingRight", &TZQColorButton::PaddingRight, &TZQColorButton::SetPaddingRight).Default(2)
        .Enum("Alignment", "TAlignment", AlignmentNames, &TZQColorButton::Alignment, &TZQColorButton::SetAlignment).Default(taCenter)
        .Bool("AutoSize", &TZQColorButton::AutoSize, &TZQColorButton::SetAutoSize).Default(false)
        .Bool("CaptionView", &TZQColorButton::CaptionView, &TZQColorButton::SetCaptionView).Default(false)
        .Bool("HideFocus", &TZQColorButton::HideFocus, &TZQColorButton::SetHideFocus).Default(false)
        .Color("Color", &TZQColorButton::GetColor, &TZQColorButton::SetColor).Default(clBtnFace)
        .Str("Caption", &TZQColorButton::Caption, &TZQColorButton::SetCaption)
        .Event("OnColorChange", &TZQColorButton::OnColorChange)
        .Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(false);
}

void PublishCombos()
{
    // The bit combo box family hangs from this class: TZQBitComboBox and TZQLinePickerBase name it
    // as parent, TZQSubComboBox sits under the former and the two line pickers under the latter.
    // It does not publish the version text; its two direct children do, so their own children need
    // not.
    auto custom = Publish<TZQCustomBitComboBox>("TZQCustomBitComboBox", "TCustomComboBox");
    FlatBorder(custom, kFlatBorder);
    // Three cases show the rule for this property and FitToWidth. Width 0 with the flag on writes
    // neither. Width 200 with the flag off writes both. Width 200 with the flag switched back on
    // also writes both, and because FitToWidth is read second, the flag ends up on again. Swapping
    // the two properties would lose that last case.
    custom.Int("DropDownWidth", &TZQCustomBitComboBox::DropDownWidth, &TZQCustomBitComboBox::SetDropDownWidth).Default(0)
        // Setting DropDownWidth turns FitToWidth off, so once a width is set the flag
        // is written after it whatever its value.
        .Bool("FitToWidth", &TZQCustomBitComboBox::FitToWidth, &TZQCustomBitComboBox::SetFitToWidth)
        .StoredIf([](TZQCustomBitComboBox& c) { return c.DropDownWidth() != 0 || !c.FitToWidth(); })
        .Bool("ImageUse", &TZQCustomBitComboBox::ImageUse, &TZQCustomBitComboBox::SetImageUse).Default(true)
        .Object("ImageDown", "TPicture", &TZQCustomBitComboBox::ImageDown)
        .Object("ImageUp", "TPicture", &TZQCustomBitComboBox::ImageUp)
        .Bool("ScrollLock", &TZQCustomBitComboBox::ScrollLock, &TZQCustomBitComboBox::SetScrollLock).Default(true)
        .Event("OnMouseWheel", &TZQCustomBitComboBox::OnMouseWheel, "TMouseWheelEvent")
        .Event("OnMouseWheelDown", &TZQCustomBitComboBox::OnMouseWheelDown, "TMouseWheelUpDownEvent")
        .Event("OnMouseWheelUp", &TZQCustomBitComboBox::OnMouseWheelUp, "TMouseWheelUpDownEvent");
    Versioned<TZQBitComboBox>("TZQBitComboBox", "TZQCustomBitComboBox");
    // Index and ItemIndex give the same number, since GetIndex returns ItemIndex; storing one of
    // them is enough, and Index is the one whose setter belongs to the picker. No default is
    // declared for Index, so even 0 is written.
    Versioned<TZQLinePickerBase>("TZQLinePickerBase", "TZQCustomBitComboBox")
        // The pickers fill their own items: the file keeps the chosen index only.
        .Strings("Items", &TZQLinePickerBase::Items).NotStored()
        .Int("ItemIndex", &TZQLinePickerBase::ItemIndex, &TZQLinePickerBase::SetItemIndex).NotStored()
        .Int("Index", &TZQLinePickerBase::GetIndex, &TZQLinePickerBase::SetIndex)
        .Enum("Style", "TComboBoxStyle", ComboBoxStyleNames, &TZQLinePickerBase::Style, &TZQLinePickerBase::SetStyle)
        .Default(csDropDown);
    // The two pickers differ in their item count, 4 and 7, and in how they draw a sample, which is
    // nothing a form file has to know, so both come without properties of their own.
    Publish<TZQLineTypeComboBox>("TZQLineTypeComboBox", "TZQLinePickerBase");
    Publish<TZQLineWidthComboBox>("TZQLineWidthComboBox", "TZQLinePickerBase");
    Publish<TZQSubComboBox>("TZQSubComboBox", "TZQBitComboBox");
}

void PublishLabels()
{
    // AutoSize is read through TControl but written through TZQCustomLabel::SetAutoSize, so
    // loading a file runs the label's own setter. Transparent has no fixed default: whether it is
    // written depends on TransparentSet alone, so a value of false can be stored as well.
    Publish<TZQCustomLabel>("TZQCustomLabel", "TGraphicControl")
        .Str("Caption", &TControl::Caption, &TControl::SetCaption)
        .Enum("Alignment", "TAlignment", AlignmentNames, &TZQCustomLabel::Alignment, &TZQCustomLabel::SetAlignment)
        .Default(taLeftJustify)
        .Enum("Layout", "TTextLayout", TextLayoutNames, &TZQCustomLabel::Layout, &TZQCustomLabel::SetLayout).Default(tlTop)
        .Bool("Transparent", &TZQCustomLabel::Transparent, &TZQCustomLabel::SetTransparent)
        .StoredIf([](TZQCustomLabel& l) { return l.TransparentSet(); })
        .Bool("WordWrap", &TZQCustomLabel::WordWrap, &TZQCustomLabel::SetWordWrap).Default(false)
        .Bool("AutoSize", &TControl::AutoSize, &TZQCustomLabel::SetAutoSize).Default(true);
    // Publishes the border properties one by one instead of through FlatBorder, with the same
    // defaults as the edits. Color is skipped while ParentColor is on: a stored colour would be
    // set on loading, and setting a control's colour ends its following of the parent.
    auto label = Versioned<TZQLabel>("TZQLabel", "TZQCustomLabel");
    label.Int("BorderWidth", &TZQLabel::BorderWidth, &TZQLabel::SetBorderWidth).Default(1)
        .Color("BorderColor", &TZQLabel::BorderColor, &TZQLabel::SetBorderColor).Default(kFlatBorder)
        .Enum("BorderStyle", "TZQBorderStyle", ZQBorderStyleNames, &TZQLabel::BorderStyle, &TZQLabel::SetBorderStyle)
        .Default(ZQBrevan2::bsSingle)
        .Object("Picture", "TPicture", &TZQLabel::Picture)
        .Bool("Stretch", &TZQLabel::Stretch, &TZQLabel::SetStretch).Default(false)
        // Starts white against the declared clWindow, so files carry it.
        .Color("Color", &TControl::Color, &TControl::SetColor).Default(clWindow)
        .StoredIf([](TZQLabel& l) { return !l.ParentColor(); });

    Publish<TZQCustomLabelPanel>("TZQCustomLabelPanel", "TCustomControl")
        .Str("Caption", &TControl::Caption, &TControl::SetCaption)
        .Object("Edge", "TZQPanelEdge", &TZQCustomLabelPanel::Edge)
        .Object("Padding", "TZQRect", &TZQCustomLabelPanel::Padding)
        .Bool("ShowCaption", &TZQCustomLabelPanel::ShowCaption, &TZQCustomLabelPanel::SetShowCaption).Default(false)
        .Color("BorderColor", &TZQCustomLabelPanel::BorderColor, &TZQCustomLabelPanel::SetBorderColor).Default(0)
        .Color("FontColor", &TZQCustomLabelPanel::FontColor, &TZQCustomLabelPanel::SetFontColor).Default(clBlack)
        .Enum("Alignment", "TAlignment", AlignmentNames, &TZQCustomLabelPanel::Alignment, &TZQCustomLabelPanel::SetAlignment)
        .Default(taLeftJustify)
        .Enum("ThemeStyle", "TThemeStyle", {"LabelTheme", "PanelTheme"}, &TZQCustomLabelPanel::ThemeStyle,
              &TZQCustomLabelPanel::SetThemeStyle).Default(LabelTheme)
        .Color("Color", &TControl::Color, &TControl::SetColor).Default(clSilver)
        .StoredIf([](TZQCustomLabelPanel& l) { return !l.ParentColor(); })
        .Event("OnBeforePaint", &TZQCustomLabelPanel::OnBeforePaint, "TZQBeforePaintEvent")
        .Event("OnPaint", &TZQCustomLabelPanel::OnPaint, "TZQPaintEvent");
    Versioned<TZQLabelPanel>("TZQLabelPanel", "TZQCustomLabelPanel");
}

// The tab strips' bitmaps in slot order, as they are published.
const char* const kTabBitmapNames[] = {
    "ActiveLeftTabBitmap", "ActiveCenterTabBitmap", "ActiveRightTabBitmap", "DeactiveLeftTabBitmap",
    "DeactiveCenterTabBitmap", "DeactiveRightTabBitmap", "ActiveCloseBtnBitmap", "DeactiveCloseBtnBitmap",
};
// Runs parallel to kTabBitmapNames: entry 3, for example, pairs DeactiveLeftTabBitmap with
// DeactiveLeft. A new bitmap needs an entry at the same position in both arrays and a higher bound
// in the loop of PublishTabs, which is a plain 8. Entries out of step would publish a bitmap under
// another slot's name, and nothing here would notice.
const TZQCustomTabControl::TBitmapSlot kTabBitmapSlots[] = {
    TZQCustomTabControl::ActiveLeft, TZQCustomTabControl::ActiveCenter, TZQCustomTabControl::ActiveRight,
    TZQCustomTabControl::DeactiveLeft, TZQCustomTabControl::DeactiveCenter, TZQCustomTabControl::DeactiveRight,
    TZQCustomTabControl::ActiveCloseBtn, TZQCustomTabControl::DeactiveCloseBtn,
};

void PublishTabs()
{
    auto tabs = Publish<TZQCustomTabControl>("TZQCustomTabControl", "TCustomControl");
    // The style is streamed as TabStyleVar below, so loading never reloads the skin
    // over the streamed bitmaps.
    tabs.Enum("TabStyle", "ETabStyle", {"tsStyle1", "tsStyle2"}, &TZQCustomTabControl::TabStyle,
              &TZQCustomTabControl::SetTabStyle).NotStored()
        .Int("TabIndex", &TZQCustomTabControl::TabIndex, &TZQCustomTabControl::SetTabIndex).Default(0)
        .Int("TabLeftMargin", &TZQCustomTabControl::TabLeftMargin, &TZQCustomTabControl::SetTabLeftMargin).Default(2)
        .Int("TabMargin", &TZQCustomTabControl::TabMargin, &TZQCustomTabControl::SetTabMargin).Default(1)
        .Int("TabCaptionMargin", &TZQCustomTabControl::TabCaptionMargin, &TZQCustomTabControl::SetTabCaptionMargin).Default(6)
        .Bool("Transparent", &TZQCustomTabControl::Transparent, &TZQCustomTabControl::SetTransparent).Default(true)
        .Bool("ShowCloseBtn", &TZQCustomTabControl::ShowCloseBtn, &TZQCustomTabControl::SetShowCloseBtn).Default(false)
        .Color("BorderColor", &TZQCustomTabControl::BorderColor, &TZQCustomTabControl::SetBorderColor).Default(RGB(116, 116, 116))
        .Color("ActiveFontColor", &TZQCustomTabControl::ActiveFontColor, &TZQCustomTabControl::SetActiveFontColor).Default(clWhite)
        .Color("DeactiveFontColor", &TZQCustomTabControl::DeactiveFontColor, &TZQCustomTabControl::SetDeactiveFontColor).Default(clBlack)
        .Color("TransparentColor", &TZQCustomTabControl::TransparentColor, &TZQCustomTabControl::SetTransparentColor)
        .Default(RGB(255, 0, 255))
        .Strings("Tabs", &TZQCustomTabControl::Tabs, &TZQCustomTabControl::SetStrTabs);
    for (int i = 0; i < 8; ++i) {
        const auto slot = kTabBitmapSlots[i];
        // The getter is kept and called when a form is saved or loaded, long after this loop, so
        // it holds its own copy of slot.
        tabs.Object(kTabBitmapNames[i], "TBitmap", [slot](TZQCustomTabControl& t) { return t.Bitmap(slot); });
    }
    tabs.Event("OnChanging", &TZQCustomTabControl::OnChanging, "TZQTabChangingEvent")
        .Event("OnChange", &TZQCustomTabControl::OnChange, "TZQTabChangeEvent")
        .Event("OnClickCloseBtn", &TZQCustomTabControl::OnClickCloseBtn, "TZQClickCloseBtnEvent")
        .Event("OnPaint", &TZQCustomTabControl::OnPaint, "TZQPaintCanvasEvent")
        .Define([](TZQCustomTabControl& t, TFiler& f) {
            // InitCount and TabStyleVar are not published properties but extra named values that
            // are read and written by these functions. The last argument, true, says that there is
            // data to write in any case, so both are written whatever their value. The inner
            // lambdas can refer to t because they run while the filer call for this control is
            // under way.
            f.DefineProperty("InitCount", [&t](TReader& r) { t.SetInitCount(int(r.ReadInteger())); },
                             [&t](TWriter& w) { w.WriteInteger(t.InitCount()); }, true);
            f.DefineProperty("TabStyleVar", [&t](TReader& r) { t.SetTabStyleVar(int(r.ReadInteger())); },
                             [&t](TWriter& w) { w.WriteInteger(t.TabStyleVar()); }, true);
        });
    Versioned<TZQTabControl>("TZQTabControl", "TZQCustomTabControl");
    // Its client panel and pages are its own, rebuilt from Tabs.
    Versioned<TZQPageControl>("TZQPageControl", "TZQCustomTabControl").ChildrenNotStored();

    // Tabs stands before TabIndex, so that on loading the strings are there before an index into
    // them is set. The declared index is -1, the usual value for no selection, while
    // TZQCustomTabControl declares 0.
    Versioned<TZQVTabControl>("TZQVTabControl", "TCustomControl")
        .Strings("Tabs", &TZQVTabControl::Tabs, &TZQVTabControl::SetStrTabs)
        .Int("TabIndex", &TZQVTabControl::TabIndex, &TZQVTabControl::SetTabIndex).Default(-1)
        .Int("TabBtnHeight", &TZQVTabControl::TabBtnHeight, &TZQVTabControl::SetTabBtnHeight).Default(30)
        .Color("BorderColor", &TZQVTabControl::BorderColor, &TZQVTabControl::SetBorderColor).Default(clBlack)
        .Color("ActiveTabColor", &TZQVTabControl::ActiveTabColor, &TZQVTabControl::SetActiveTabColor).Default(RGB(206, 224, 255))
        .Color("DeactiveTabColor", &TZQVTabControl::DeactiveTabColor, &TZQVTabControl::SetDeactiveTabColor).Default(RGB(226, 226, 230))
        .Bool("OwnerDraw", &TZQVTabControl::OwnerDraw, &TZQVTabControl::SetOwnerDraw).Default(false)
        .Event("OnOwnerDraw", &TZQVTabControl::OnOwnerDraw, "TZQVTabOwnerDrawEvent")
        .Event("OnChanging", &TZQVTabControl::OnChanging, "TZQTabChangingEvent")
        .Event("OnChange", &TZQVTabControl::OnChange, "TZQTabChangeEvent");
}

void PublishPickersAndBars()
{
    // Hour and Min are left out separately at 0: a picker set to 00:00 writes neither, one at
    // 09:00 writes just Hour and one at 09:30 writes both. Color uses TControl's own methods and
    // only gets a default of white here.
    Versioned<TZQTimePicker>("TZQTimePicker", "TCustomControl")
        .Color("BorderColor", &TZQTimePicker::BorderColor, &TZQTimePicker::SetBorderColor).Default(RGB(116, 116, 116))
        .Int("Hour", &TZQTimePicker::Hour, &TZQTimePicker::SetHour).Default(0)
        .Int("Min", &TZQTimePicker::Min, &TZQTimePicker::SetMin).Default(0)
        .Event("OnChange", &TZQTimePicker::OnChange)
        .Event("OnCloseUp", &TZQTimePicker::OnCloseUp)
        .Event("OnDropDown", &TZQTimePicker::OnDropDown)
        .Object("ButtonImage", "TBitmap", &TZQTimePicker::ButtonImage)
        .Object("ButtonDisabledImage", "TBitmap", &TZQTimePicker::ButtonDisabledImage)
        .Object("MouseDownImage", "TBitmap", &TZQTimePicker::MouseDownImage)
        .Object("MouseOverImage", "TBitmap", &TZQTimePicker::MouseOverImage)
        .Color("Color", &TControl::Color, &TControl::SetColor).Default(clWhite);

    // Every property of the bar is always written (no declared defaults).
    using Zqprogressbar::TColorScheme;
    // The order matters on loading. SetColors turns the scheme to csCustom, so ColorScheme comes
    // after the five colours: a file saved with csSky ends with csSky, and one saved with csCustom
    // keeps the colours just read. Max stands before Min because a new bar runs from 0 to 100 and
    // SetMin refuses a value above Max: for a range of 200 to 300, Min read first would be
    // dropped. Position follows Min since SetPosition refuses anything below it: with Min -50, a
    // position of -20 read earlier would be dropped.
    Publish<TZQProgressBar>("TZQProgressBar", "TGraphicControl")
        .Color("ColorBorder", &TZQProgressBar::ColorBorder, &TZQProgressBar::SetColorBorder)
        .Color("BackColorFace", &TZQProgressBar::BackColorFace, &TZQProgressBar::SetBackColorFace)
        .Color("BackColorGrad", &TZQProgressBar::BackColorGrad, &TZQProgressBar::SetBackColorGrad)
        .Color("ForeColorFace", &TZQProgressBar::ForeColorFace, &TZQProgressBar::SetForeColorFace)
        .Color("ForeColorGrad", &TZQProgressBar::ForeColorGrad, &TZQProgressBar::SetForeColorGrad)
        .Enum("ColorScheme", "TColorScheme",
              {"csCustom", "csDesert", "csGrass", "csSilver", "csSky", "csRose", "csSun", "csHackers", "csNight",
               "csVelvet", "csMetal", "csViolet", "csToxic"},
              &TZQProgressBar::ColorScheme, &TZQProgressBar::SetColorScheme)
        .Int("Max", &TZQProgressBar::Max, &TZQProgressBar::SetMax)
        .Int("Min", &TZQProgressBar::Min, &TZQProgressBar::SetMin)
        .Int("Position", &TZQProgressBar::Position, &TZQProgressBar::SetPosition)
        .Int("Step", &TZQProgressBar::Step, &TZQProgressBar::SetStep)
        .Enum("Orientation", "TProgressBarOrientation", {"pbHorizontal", "pbVertical"}, &TZQProgressBar::Orientation,
              &TZQProgressBar::SetOrientation);

    auto track = Publish<TZQTrackBar>("TZQTrackBar", "TCustomControl");
    // The second number is the index that the bar's GetColors and SetColors take. The indexes have
    // gaps, 0 to 2, 10 to 18, 20 to 22, 30 to 32 and 40 to 42, so each name is paired with its
    // number instead of being counted. The array goes away with the function, but the names are
    // string literals and stay valid.
    const std::pair<const char*, int> colours[] = {
        {"BackColor", 0}, {"TickColor", 1}, {"DisabledTickColor", 2}, {"SlideBorderColor", 10},
        {"SlideFaceColor", 11}, {"SlideGradColor", 12}, {"DisabledSlideBorderColor", 13},
        {"DisabledSlideFaceColor", 14}, {"DisabledSlideGradColor", 15}, {"DisabledThumbBorderColor", 16},
        {"DisabledThumbFaceColor", 17}, {"DisabledThumbGradColor", 18}, {"ThumbBorderColor", 20},
        {"ThumbFaceColor", 21}, {"ThumbGradColor", 22}, {"OverThumbBorderColor", 30}, {"OverThumbFaceColor", 31},
        {"OverThumbGradColor", 32}, {"DownThumbBorderColor", 40}, {"DownThumbFaceColor", 41}, {"DownThumbGradColor", 42},
    };
    for (const auto& [name, index] : colours) {
        // A plain copy for the lambdas, which outlive the loop; a reference to index would point
        // into an array that is gone when a form is read or written.
        const int i = index;
        track.Color(name, [i](TZQTrackBar& t) { return t.GetColors(i); }, [i](TZQTrackBar& t, TColor c) { t.SetColors(i, c); });
    }
    // Min, Max, Position and the other values without a default are written each time, while
    // ThumbLength and ThumbWidth are left out at 20 and 10. A new property that depends on another
    // has to be chained after it, because the chain order is the order in which a file is read.
    track.Bool("SmoothCorners", &TZQTrackBar::SmoothCorners, &TZQTrackBar::SetSmoothCorners)
        .Int("ThumbLength", &TZQTrackBar::ThumbLength, &TZQTrackBar::SetThumbLength).Default(20)
        .Int("ThumbWidth", &TZQTrackBar::ThumbWidth, &TZQTrackBar::SetThumbWidth).Default(10)
        .Enum("ColorScheme", "TColorScheme", {"csCustom", "csDesert", "csGrass", "csSilver", "csSky", "csRose", "csSun"},
              &TZQTrackBar::ColorScheme, &TZQTrackBar::SetColorScheme)
        // Min and Max before Position: a position read first would be cut to the old range.
        .Int("Min", &TZQTrackBar::Min, &TZQTrackBar::SetMin)
        .Int("Max", &TZQTrackBar::Max, &TZQTrackBar::SetMax)
        .Int("Position", &TZQTrackBar::Position, &TZQTrackBar::SetPosition)
        .Int("Frequency", &TZQTrackBar::Frequency, &TZQTrackBar::SetFrequency)
        .Enum("TickStyle", "TTickStyle", {"tsNone", "tsAuto", "tsManual"}, &TZQTrackBar::TickStyle, &TZQTrackBar::SetTickStyle)
        .Enum("TickMarks", "TTickMark", {"tmBottomRight", "tmTopLeft", "tmBoth"}, &TZQTrackBar::TickMarks, &TZQTrackBar::SetTickMarks)
        .Enum("Orientation", "TTrackBarOrientation", {"trHorizontal", "trVertical"}, &TZQTrackBar::Orientation,
              &TZQTrackBar::SetOrientation)
        .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true)
        // BackColor is the bar's colour; painting makes Color follow it.
        .Color("Color", &TControl::Color, &TControl::SetColor).NotStored()
        .Event("OnChange", &TZQTrackBar::OnChange);
}

void PublishMarketControls()
{
    // The numbers from PrevClose to Today declare no default, so they are written even at 0,
    // unlike TextAreaWidth, which is left out at 100. ColorInfo is an object with its own three
    // colours, each left out separately when it equals the default set in PublishValueClasses.
    Versioned<TZQTickerControl>("TZQTickerControl", "TCustomControl")
        .Str("Caption", &TControl::Caption, &TControl::SetCaption)
        .Int("PrevClose", &TZQTickerControl::PrevClose, &TZQTickerControl::SetPrevClose)
        .Int("Close", &TZQTickerControl::Close, &TZQTickerControl::SetClose)
        .Int("Daebi", &TZQTickerControl::Daebi, &TZQTickerControl::SetDaebi)
        .Int("Daebi_Rate", &TZQTickerControl::Daebi_Rate, &TZQTickerControl::SetDaebi_Rate)
        .Int("Daebi_Tag", &TZQTickerControl::Daebi_Tag, &TZQTickerControl::SetDaebi_Tag)
        .Int("Today", &TZQTickerControl::Today, &TZQTickerControl::SetToday)
        .Color("BorderColor", &TZQTickerControl::BorderColor, &TZQTickerControl::SetBorderColor).Default(RGB(124, 124, 124))
        .Color("InnerColor", &TZQTickerControl::InnerColor, &TZQTickerControl::SetInnerColor).Default(RGB(215, 215, 215))
        .Enum("Step", "EStep", {"step1", "step2"}, &TZQTickerControl::Step, &TZQTickerControl::SetStep).Default(step2)
        .Enum("JongmokGubun", "EJonmokGugun", {"jgJisu", "jgFuture"}, &TZQTickerControl::JongmokGubun,
              &TZQTickerControl::SetJongmokGubun).Default(jgJisu)
        .Object("ColorInfo", "TZQColorInfo", &TZQTickerControl::ColorInfo)
        .Event("OnTextClick", &TZQTickerControl::OnTextClick)
        .Event("OnGraphClick", &TZQTickerControl::OnGraphClick)
        .Int("TextAreaWidth", &TZQTickerControl::TextAreaWidth, &TZQTickerControl::SetTextAreaWidth).Default(100)
        .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);

    Publish<TZQHogaColItem>("TZQHogaColItem", "TPersistent")
        .Int("Width", &TZQHogaColItem::Width, &TZQHogaColItem::SetWidth).Default(60)
        .Enum("PreCalc", "TZQPreCalcType", PreCalcNames, &TZQHogaColItem::PreCalc, &TZQHogaColItem::SetPreCalc)
        .Default(ZQBrevan2::pctNone)
        .Str("Format", &TZQHogaColItem::Format, &TZQHogaColItem::SetFormat).Default("#,##0")
        .Enum("Alignment", "TAlignment", AlignmentNames, &TZQHogaColItem::Alignment, &TZQHogaColItem::SetAlignment).Default(taCenter)
        .Str("HeaderName", &TZQHogaColItem::HeaderName, &TZQHogaColItem::SetHeaderName)
        .Color("HeaderColor", &TZQHogaColItem::HeaderColor, &TZQHogaColItem::SetHeaderColor).Default(RGB(235, 235, 235))
        .Enum("ColType", "TColType", {"ctHoga", "ctCurrent", "ctETC"}, &TZQHogaColItem::ColType, &TZQHogaColItem::SetColType)
        .Default(ctHoga)
        .Enum("ZeroExpression", "TZeroExpression", {"zeZero", "zeBlank", "zeDash"}, &TZQHogaColItem::ZeroExpression,
              &TZQHogaColItem::SetZeroExpression).Default(zeZero);
    // Columns is published through three functions: one gives the count, one brings the collection
    // to a wanted count and one returns the item at an index. A reader can so make room first and
    // then fill the items one by one. The last lambda spells out its return type so that it yields
    // a TPersistent pointer and not one to the column class.
    Versioned<TZQHogaGrid>("TZQHogaGrid", "TCustomControl")
        .Collection("Columns", "TZQHogaColItem", [](TZQHogaGrid& g) { return g.Columns()->Count(); },
                    [](TZQHogaGrid& g, int n) {
                        TZQHogaCols* cols = g.Columns();
                        // BeginUpdate and EndUpdate enclose the whole resize so that the columns
                        // are handled as one change. Each BeginUpdate needs its EndUpdate, so an
                        // early return must not be put between them.
                        cols->BeginUpdate();
                        // Columns are taken off the end, so those that stay keep their index:
                        // going from 5 to 3 deletes 4 and then 3. Growing from 2 to 4 skips this
                        // loop and adds two columns; with an equal count neither loop runs.
                        while (cols->Count() > n)
                            cols->Delete(cols->Count() - 1);
                        while (cols->Count() < n)
                            cols->Add();
                        cols->EndUpdate();
                    },
                    [](TZQHogaGrid& g, int i) -> TPersistent* { return g.Columns()->Items(i); })
        .Object("ColorInfo", "TZQColorInfo", &TZQHogaGrid::ColorInfo)
        .Object("MedoRect", "TZQRectProp", &TZQHogaGrid::MedoRect)
        .Object("MesuRect", "TZQRectProp", &TZQHogaGrid::MesuRect)
        .Int("HogaNum", &TZQHogaGrid::HogaNum, &TZQHogaGrid::SetHogaNum)
        .Int("TotalNum", &TZQHogaGrid::TotalNum, &TZQHogaGrid::SetTotalNum).Default(1)
        .Int("CellHeight", &TZQHogaGrid::CellHeight, &TZQHogaGrid::SetCellHeight).Default(16)
        .Bool("DrawHeadFrame", &TZQHogaGrid::DrawHeadFrame, &TZQHogaGrid::SetDrawHeadFrame).Default(true)
        .Bool("DrawTailFrame", &TZQHogaGrid::DrawTailFrame, &TZQHogaGrid::SetDrawTailFrame).Default(true)
        .Bool("DrawBodyFrame", &TZQHogaGrid::DrawBodyFrame, &TZQHogaGrid::SetDrawBodyFrame).Default(false)
        .Bool("DrawIndexFrame", &TZQHogaGrid::DrawIndexFrame, &TZQHogaGrid::SetDrawIndexFrame).Default(true)
        .Color("ColorMedo", &TZQHogaGrid::ColorMedo, &TZQHogaGrid::SetColorMedo).Default(RGB(229, 238, 247))
        .Color("ColorMesu", &TZQHogaGrid::ColorMesu, &TZQHogaGrid::SetColorMesu).Default(RGB(243, 232, 230))
        .Color("ColorTotal", &TZQHogaGrid::ColorTotal, &TZQHogaGrid::SetColorTotal).Default(RGB(241, 241, 241))
        .Color("ColorFrameLine", &TZQHogaGrid::ColorFrameLine, &TZQHogaGrid::SetColorFrameLine).Default(RGB(176, 176, 176))
        .Color("Color", &TControl::Color, &TZQHogaGrid::SetColor).Default(clWhite)
        .Event("OnAfterConfig", &TZQHogaGrid::OnAfterConfig)
        .Event("OnCellConfig", &TZQHogaGrid::OnCellConfig, "TZQCellConfigEvent")
        .Event("OnSetHogaPosition", &TZQHogaGrid::OnSetHogaPosition, "TZQSetHogaPositionEvent")
        .Event("OnHogaClick", &TZQHogaGrid::OnHogaClick, "TZQHogaClickEvent")
        .Event("OnHogaPaint", &TZQHogaGrid::OnHogaPaint, "TZQHogaPaintEvent")
        .Event("OnSetCellDraw", &TZQHogaGrid::OnSetCellDraw, "TZQSetCellDrawEvent");

    // The drawn dots have no property, so a form file keeps the look of the grid and not the
    // pattern. A GridLineWidth below 1 in a file is refused by its setter, which leaves the
    // starting width of 8 in place.
    Versioned<TZQPatternGrid>("TZQPatternGrid", "TCustomControl")
        .Event("OnGridChange", &TZQPatternGrid::OnGridChange, "TZQGridChangeEvent")
        .Int("GridLineWidth", &TZQPatternGrid::GridLineWidth, &TZQPatternGrid::SetGridLineWidth)
        .Color("BkColor", &TZQPatternGrid::BkColor, &TZQPatternGrid::SetBkColor)
        .Color("GridColor", &TZQPatternGrid::GridColor, &TZQPatternGrid::SetGridColor)
        .Color("LineColor", &TZQPatternGrid::LineColor, &TZQPatternGrid::SetLineColor)
        .Color("UserDrawLineColor", &TZQPatternGrid::UserDrawLineColor, &TZQPatternGrid::SetUserDrawLineColor)
        .Color("CursorColor", &TZQPatternGrid::CursorColor, &TZQPatternGrid::SetCursorColor);

    Versioned<TZQSearchEdit>("TZQSearchEdit", "TWinControl")
        .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
        .Event("OnDblClick", &TZQSearchEdit::OnDblClick);
}

void PublishCaptionButtons()
{
    // An item is a TPersistent and not a component, so Name and Tag, which a component brings
    // along, are declared here as its own. Enabled is declared false: a button that is switched on
    // is written as such, one that is off is left out.
    Publish<TZQButtonItem>("TZQButtonItem", "TPersistent")
        .Object("PicDown", "TPicture", &TZQButtonItem::PicDown)
        .Object("PicUp", "TPicture", &TZQButtonItem::PicUp)
        .Enum("ButtonStyle", "TCapBtnStyle", {"cbsButton", "cbsCheck"}, &TZQButtonItem::ButtonStyle, &TZQButtonItem::SetButtonStyle)
        .Default(cbsButton)
        .Bool("Active", &TZQButtonItem::Active, &TZQButtonItem::SetActive).Default(false)
        .Bool("Enabled", &TZQButtonItem::Enabled, &TZQButtonItem::SetEnabled).Default(false)
        .Bool("Checked", &TZQButtonItem::Checked, &TZQButtonItem::SetChecked).Default(false)
        .Bool("Highlight", &TZQButtonItem::Highlight, &TZQButtonItem::SetHighlight).Default(false)
        .Event("OnClick", &TZQButtonItem::OnClick)
        .Str("Name", &TZQButtonItem::Name, &TZQButtonItem::SetName)
        .Int("Tag", &TZQButtonItem::Tag, &TZQButtonItem::SetTag).Default(0);
    // Published under TComponent and not under a control class, with its buttons streamed as a
    // collection instead of as child controls. The three functions play the same parts as those
    // for the Columns of TZQHogaGrid.
    Publish<TZQCaptionButton>("TZQCaptionButton", "TComponent")
        .Collection("ButtonList", "TZQButtonItem", [](TZQCaptionButton& c) { return c.ButtonList()->Count(); },
                    [](TZQCaptionButton& c, int n) {
                        TZQButtonList* list = c.ButtonList();
                        // Cuts surplus items from the end, so a list of 4 read with a count of 2
                        // keeps items 0 and 1; a count of 6 adds two items for the accessor below
                        // to hand out.
                        while (list->Count() > n)
                            list->Delete(list->Count() - 1);
                        while (list->Count() < n)
                            list->Add();
                    },
                    [](TZQCaptionButton& c, int i) -> TPersistent* { return c.ButtonList()->GetItem(i); })
        .Object("DefPicDown", "TPicture", &TZQCaptionButton::DefPicDown)
        .Object("DefPicUp", "TPicture", &TZQCaptionButton::DefPicUp);
}

void PublishAll()
{
    // The value classes come first, since later groups name them as the types of their Object
    // properties. Inside the groups, too, a class of this library stands after the parent it
    // names, and a collection's item class before the class that holds the collection. A new group
    // function has to be called from here, or its classes are not published.
    PublishValueClasses();
    PublishEditsAndButtons();
    PublishCombos();
    PublishLabels();
    PublishTabs();
    PublishPickersAndBars();
    PublishMarketControls();
    PublishCaptionButtons();
}

// Nothing reads this constant: it exists so that publishing runs during static initialisation. The
// comma operators fix the order, platform classes first because the classes here name them as
// parents. It stands last in the file so that the name lists above are ready. If this file goes
// into a static library, the linker has to be made to take it in, since no other file can refer to
// it by name.
const bool kPublished = (Published::RegisterPlatform(), PublishAll(), true);

} // namespace
