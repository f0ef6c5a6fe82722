/*
 * Registers the library's controls by class name and keeps those names in palette order. The
 * initialiser of kRegistered calls Register during static initialisation, Add records each class
 * in both places, and PaletteClasses exposes the resulting list.
 */
#include "controls/Zqbrevan2vclreg.h"

#include "controls/Zqbitcombobox.h"
#include "controls/Zqcaptionbutton.h"
#include "controls/Zqcheckbox.h"
#include "controls/Zqcolorbutton.h"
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
#include "controls/Zqsearchedit.h"
#include "controls/Zqtabcontrol.h"
#include "controls/Zqtickercontrol.h"
#include "controls/Zqvtabcontrol.h"
#include "controls/Zqtimepicker.h"
#include "controls/Zqtrackbar.h"

TZQSubComboBox::TZQSubComboBox(TComponent* AOwner) : TZQBitComboBox(AOwner)
{
    SetName("SubComboBox");
    // Asks for the owner to be notified when this box is destroyed; a box without an owner has
    // nobody to tell.
    if (AOwner)
        FreeNotification(AOwner);
}

namespace Zqbrevan2vclreg {

namespace {

// A function-local static is built on first use, so the list exists whenever static initialisation
// first asks for it.
std::vector<std::string>& Palette()
{
    static std::vector<std::string> names;
    return names;
}

template <class T>
void Add(const char* name)
{
    // Registration comes first, so a class whose registration throws is not listed.
    RegisterComponentClass<T>(name);
    Palette().push_back(name);
}

} // namespace

void Register()
{
    // A filled list means registration already ran, so a later explicit call does nothing and no
    // name is listed twice. The order below is the order callers see: TZQEdit is at index 0,
    // TZQBitComboBox at 5.
    if (!Palette().empty())
        return;
    // In palette order; the controls that later parts of the library add join here.
    Add<TZQEdit>("TZQEdit");
    Add<TZQColorButton>("TZQColorButton");
    Add<TZQCheckBox>("TZQCheckBox");
    Add<TZQRadioButton>("TZQRadioButton");
    Add<TZQListBox>("TZQListBox");
    Add<TZQBitComboBox>("TZQBitComboBox");
    Add<TZQLineTypeComboBox>("TZQLineTypeComboBox");
    Add<TZQLineWidthComboBox>("TZQLineWidthComboBox");
    Add<TZQImgButton>("TZQImgButton");
    Add<TZQLabel>("TZQLabel");
    Add<TZQLabelPanel>("TZQLabelPanel");
    Add<TZQCurrencyEdit>("TZQCurrencyEdit");
    Add<TZQTabControl>("TZQTabControl");
    Add<TZQPageControl>("TZQPageControl");
    Add<TZQVTabControl>("TZQVTabControl");
    Add<TZQCaptionButton>("TZQCaptionButton");
    Add<TZQProgressBar>("TZQProgressBar");
    Add<TZQTrackBar>("TZQTrackBar");
    Add<TZQSearchEdit>("TZQSearchEdit");
    Add<TZQTimePicker>("TZQTimePicker");
    Add<TZQTickerControl>("TZQTickerControl");
    Add<TZQPatternGrid>("TZQPatternGrid");
    Add<TZQHogaGrid>("TZQHogaGrid");
}

// Returns the live list, not a copy. Static initialisers in other source files may run before
// kRegistered and would then find it empty.
const std::vector<std::string>& PaletteClasses() { return Palette(); }

namespace {
// The comma expression discards the void call and yields true, giving the constant a value to
// hold.
const bool kRegistered = (Register(), true);
}

} // namespace Zqbrevan2vclreg
