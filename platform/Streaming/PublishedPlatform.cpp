// The platform's published classes: components, controls, forms, fonts, bitmaps and the
// standard controls, with their declared storage defaults: the platform's initial
// values (a control that starts with TabStop on declares that default), so a value
// changed from them is always written.
#include "platform/ExtCtrls.h"
#include "platform/Filer.h"
#include "platform/Forms.h"
#include "platform/ImgList.h"
#include "platform/Menus.h"
#include "platform/Published.h"
#include "platform/StdCtrls.h"
#include "platform/TypInfo.h"
#include "platform/Zip.h"

#include "platform/qt/Graphics.h"

namespace Published {

// The name lists carry no values of their own, so a name's position is its only link to an
// enumerator: inserting or reordering names changes which value each one stands for.
// RegisterPlatform reads these vectors while statics are being initialized, so they must stay
// defined above kRegistered at the end.
const std::vector<std::string> AlignNames = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
const std::vector<std::string> AlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
// The first two entries of AlignmentNames, in the same positions, for buttons whose caption can
// stand left or right but not in the centre. taRightJustify is at index 1 in both lists.
const std::vector<std::string> LeftRightNames = {"taLeftJustify", "taRightJustify"};
// Shared by forms and by edits, memos and list boxes. The form publishes it under the type name
// TFormBorderStyle, the others under TBorderStyle, so a change here reaches all of them.
const std::vector<std::string> BorderStyleNames = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
// Members of a set rather than alternatives: a font can have several at once, and the default of 0
// given for Style is the empty set.
const std::vector<std::string> FontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const std::vector<std::string> FontPitchNames = {"fpDefault", "fpVariable", "fpFixed"};
const std::vector<std::string> ScrollStyleNames = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
const std::vector<std::string> EditCharCaseNames = {"ecNormal", "ecUpperCase", "ecLowerCase"};
const std::vector<std::string> CheckBoxStateNames = {"cbUnchecked", "cbChecked", "cbGrayed"};
const std::vector<std::string> ListBoxStyleNames = {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual"};
const std::vector<std::string> ComboBoxStyleNames = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"};
const std::vector<std::string> PositionNames = {"poDesigned", "poDefault", "poScreenCenter", "poMainFormCenter", "poOwnerFormCenter"};
const std::vector<std::string> FormStyleNames = {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
const std::vector<std::string> WindowStateNames = {"wsNormal", "wsMinimized", "wsMaximized"};

namespace {

// Pixels as form files keep them: rows top to bottom, three bytes a pixel in blue,
// green, red order.
void WritePixels(const TBitmap& b, TStream& s)
{
    // RGB32 makes every pixel one 32-bit QRgb, which the cast on the scan line below depends on,
    // whatever format the bitmap had. Alpha is not kept. A null image stays null, with no rows,
    // and nothing is written.
    const QImage img = BitmapImage(b).convertToFormat(QImage::Format_RGB32);
    // One packed row, reused for each line. Rows are not padded: a width of 3 gives 9 bytes, not
    // 12, and the size checks in the readers count on exactly width * height * 3.
    std::vector<unsigned char> row(std::size_t(img.width()) * 3);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // A pixel with red 0x10, green 0x20 and blue 0x30 goes out as the bytes 30 20 10.
            row[std::size_t(x) * 3] = static_cast<unsigned char>(qBlue(line[x]));
            row[std::size_t(x) * 3 + 1] = static_cast<unsigned char>(qGreen(line[x]));
            row[std::size_t(x) * 3 + 2] = static_cast<unsigned char>(qRed(line[x]));
        }
        // An empty vector may have no data pointer, so a zero-length row is not passed to the
        // stream.
        if (!row.empty())
            s.WriteBuffer(row.data(), int(row.size()));
    }
}

// Reads w x h pixels into the bitmap; the caller checked that the stream holds them.
void ReadPixels(TBitmap& b, std::uint32_t w, std::uint32_t h, TStream& s)
{
    // The casts to int rely on the callers: ReadBitmapData caps both sides at kMaxSide, and
    // ReadImages passes sides that were positive ints to begin with.
    QImage img(int(w), int(h), QImage::Format_RGB32);
    std::vector<unsigned char> row(std::size_t(w) * 3);
    for (std::uint32_t y = 0; y < h; ++y) {
        // With a width of 0 the row is empty and there is nothing to read, matching the same test
        // in WritePixels.
        if (w > 0)
            s.ReadBuffer(row.data(), int(row.size()));
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
        // Turns the file's order round again: the bytes 30 20 10 become qRgb(0x10, 0x20, 0x30),
        // red first.
        for (std::uint32_t x = 0; x < w; ++x)
            line[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    }
    // The bitmap gets its new picture only after all rows have been read, so an exception from the
    // stream halfway leaves its old content in place.
    LoadBitmapImage(b, img);
}

// Shifting takes the low byte first whatever the machine's own byte order: 300 is 0x012C and is
// written as 2C 01 00 00.
void WriteU32(TStream& s, std::uint32_t v)
{
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    s.WriteBuffer(b, 4);
}

// The inverse of WriteU32: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 44 + 256 = 300. Each byte is
// widened to uint32 before its shift, because an unsigned char would promote to int and a top byte
// of 0x80 or more would run into the sign bit.
std::uint32_t ReadU32(TStream& s)
{
    unsigned char b[4];
    s.ReadBuffer(b, 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// Largest width or height accepted from a file, itself included. At the limit the pixels take
// 32768 * 32768 * 3 = 3221225472 bytes, too many for 32 bits but well within 64. Without a cap,
// two full uint32 sides times 3 could overflow even the 64-bit product in the size check.
constexpr std::uint32_t kMaxSide = 32768;

// A bitmap's Data: width and height (uint32, little-endian), then its pixels. The
// size must match the bytes that came, checked before anything is allocated.
void WriteBitmapData(TBitmap& b, TStream& s)
{
    // The header takes 8 bytes, so a 2 x 2 bitmap gives 8 + 2 * 2 * 3 = 20 bytes in all. Width
    // must come before height, as ReadBitmapData takes them in that order.
    WriteU32(s, std::uint32_t(b.Width()));
    WriteU32(s, std::uint32_t(b.Height()));
    WritePixels(b, s);
}

void ReadBitmapData(TBitmap& b, TStream& s)
{
    // Declarators in one declaration are initialized left to right, so w takes the first four
    // bytes and h the next four.
    const std::uint32_t w = ReadU32(s), h = ReadU32(s);
    // The side limits are tested first, so the product is only formed from values that cannot
    // overflow it. What remains after the header must match exactly: a 2 x 2 bitmap needs 12 more
    // bytes, and 11 or 13 are both refused. A size of 0 x 0 with nothing after it passes.
    if (w > kMaxSide || h > kMaxSide || std::int64_t(w) * h * 3 != s.Size() - s.Position())
        throw EReadError("the bitmap's size does not match its data");
    ReadPixels(b, w, h, s);
}

// An image list's Bitmap: the image count (uint32), then the pictures' pixels at the
// list's Width and Height, which the file gives before it.
void WriteImages(TCustomImageList& l, TStream& s)
{
    // Only the count is written, not the size of a picture, so the data can be split into pictures
    // again only by a list that already has the same Width and Height.
    WriteU32(s, std::uint32_t(l.Count()));
    // One bitmap of the list's size serves for every picture. WritePixels goes by the bitmap's own
    // size, so each picture must stay at Width x Height for the total to be what ReadImages
    // expects.
    TBitmap b(l.Width(), l.Height());
    for (int i = 0; i < l.Count(); ++i) {
        l.GetBitmap(i, &b);
        WritePixels(b, s);
    }
}

void ReadImages(TCustomImageList& l, TStream& s)
{
    const std::uint32_t count = ReadU32(s);
    // Bytes per picture, multiplied in 64 bits: a 16 x 16 list needs 768 for each, so three
    // pictures must leave exactly 2304 bytes after the count.
    const std::int64_t each = std::int64_t(l.Width()) * l.Height() * 3;
    // Sides of zero or less are refused before the sizes are compared. With a zero side each
    // picture would take no bytes, and any count at all would match an empty remainder and set the
    // loop below running that many times.
    if (l.Width() <= 0 || l.Height() <= 0 || std::int64_t(count) * each != s.Size() - s.Position())
        throw EReadError("the image list's size does not match its data");
    // Cleared only once the size is accepted, so data that is refused leaves the list's present
    // pictures alone.
    l.Clear();
    TBitmap b;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The pictures follow each other with no separator. Each call consumes exactly one
        // picture's bytes and leaves the stream at the start of the next, so pictures are added in
        // the order of the file.
        ReadPixels(b, std::uint32_t(l.Width()), std::uint32_t(l.Height()), s);
        l.Add(&b);
    }
}

} // namespace

// Publishes each class after the parent it names, then registers the classes that forms can hold
// by name. In each chain Default, NotStored and StoredIf qualify the property just before them, so
// a property inserted between one and its qualifier would take that qualifier over. A class that
// redeclares an inherited property does so to give it another default.
void RegisterPlatform()
{
    // TComponent stands as the mark for the whole set. Once it is published a further call does
    // nothing, so calling this again after the static initializer at the end of the file does not
    // publish anything twice.
    if (GetClassInfo("TComponent"))
        return;

    Publish<TPersistent>("TPersistent", "");
    Publish<TComponent>("TComponent", "TPersistent")
        .Str("Name", &TComponent::Name, &TComponent::SetName).NotStored()   // in the object line
        .Int64("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);

    // Size and Height describe the same thing, and storing both would give a file two values that
    // could disagree. Color, Height and Name declare no default.
    Publish<TFont>("TFont", "TPersistent")
        .Int("Charset", &TFont::Charset, &TFont::SetCharset).Default(DEFAULT_CHARSET)
        .Color("Color", &TFont::Color, &TFont::SetColor)
        .Int("Height", &TFont::Height, &TFont::SetHeight)
        .Str("Name", &TFont::Name, &TFont::SetName)
        .Enum("Pitch", "TFontPitch", FontPitchNames, &TFont::Pitch, &TFont::SetPitch).Default(fpDefault)
        .Int("Size", &TFont::Size, &TFont::SetSize).NotStored()   // Height carries it
        .Set<TFontStyle>("Style", "TFontStyles", FontStyleNames, &TFont::Style, &TFont::SetStyle).Default(0);

    // An empty bitmap writes nothing; a full one writes its transparency always (its
    // owner may have set it at construction), then its pixels.
    Publish<TBitmap>("TBitmap", "TPersistent")
        .Bool("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent)
        .StoredIf([](TBitmap& b) { return !b.Empty(); })
        .Enum("TransparentMode", "TTransparentMode", {"tmAuto", "tmFixed"}, &TBitmap::TransparentMode,
              &TBitmap::SetTransparentMode)
        .StoredIf([](TBitmap& b) { return !b.Empty(); })
        .Color("TransparentColor", &TBitmap::TransparentColor, &TBitmap::SetTransparentColor)
        .StoredIf([](TBitmap& b) { return !b.Empty() && b.TransparentMode() == tmFixed; })
        .Define([](TBitmap& b, TFiler& f) {
            // The last argument says whether there is anything to write, and it is the same test
            // the transparency properties use, so an empty bitmap leaves out Data along with them.
            // The reader is passed in any case, since a bitmap about to be loaded may well be
            // empty.
            f.DefineBinaryProperty("Data", [&b](TStream& s) { ReadBitmapData(b, s); },
                                   [&b](TStream& s) { WriteBitmapData(b, s); }, !b.Empty());
        });
    // Bitmap has a getter and no setter: the picture's own bitmap object is worked on in place,
    // through what TBitmap publishes.
    Publish<TPicture>("TPicture", "TPersistent")
        .Object("Bitmap", "TBitmap", &TPicture::Bitmap);

    // Color and Font are left out while the control takes them from its parent, so a form file
    // does not pin down a value that was merely inherited. The position and size declare no
    // default. Caption and Text are not published here, though their accessors belong to TControl:
    // the classes that use them do so themselves.
    Publish<TControl>("TControl", "TComponent")
        .Int("Left", &TControl::Left, &TControl::SetLeft)
        .Int("Top", &TControl::Top, &TControl::SetTop)
        .Int("Width", &TControl::Width, &TControl::SetWidth)
        .Int("Height", &TControl::Height, &TControl::SetHeight)
        .Enum("Align", "TAlign", AlignNames, &TControl::Align, &TControl::SetAlign).Default(alNone)
        .Bool("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false)
        .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true)
        .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false)
        .Color("Color", &TControl::Color, &TControl::SetColor).Default(clWindow)
        .StoredIf([](TControl& c) { return !c.ParentColor(); })
        .Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true)
        .Object("Font", "TFont", &TControl::Font)
        .StoredIf([](TControl& c) { return !c.ParentFont(); })
        .Str("Hint", &TControl::Hint, &TControl::SetHint)
        .Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false)
        .Int("Cursor", &TControl::Cursor, &TControl::SetCursor, "TCursor").Default(crDefault)
        .Component<TPopupMenu>("PopupMenu", "TPopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
        .Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(true)
        .Event("OnClick", &TControl::OnClick)
        .Event("OnDblClick", &TControl::OnDblClick)
        .Event("OnMouseDown", &TControl::OnMouseDown, "TMouseEvent")
        .Event("OnMouseMove", &TControl::OnMouseMove, "TMouseMoveEvent")
        .Event("OnMouseUp", &TControl::OnMouseUp, "TMouseEvent")
        .Event("OnMouseEnter", &TControl::OnMouseEnter)
        .Event("OnMouseLeave", &TControl::OnMouseLeave)
        .Event("OnResize", &TControl::OnResize);
    // TabStop is off by default here, and edits, memos, buttons, list boxes and combo boxes
    // redeclare it as on. Were TEdit left with this default, an edit with TabStop switched off
    // would equal it and not be written, and would come back with TabStop on.
    Publish<TWinControl>("TWinControl", "TControl")
        .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false)
        .Event("OnEnter", &TWinControl::OnEnter)
        .Event("OnExit", &TWinControl::OnExit)
        .Event("OnKeyDown", &TWinControl::OnKeyDown, "TKeyEvent")
        .Event("OnKeyPress", &TWinControl::OnKeyPress, "TKeyPressEvent")
        .Event("OnKeyUp", &TWinControl::OnKeyUp, "TKeyEvent");
    Publish<TCustomControl>("TCustomControl", "TWinControl");
    // Descends from TControl directly, so its classes publish neither TabStop nor the focus and
    // key events of TWinControl.
    Publish<TGraphicControl>("TGraphicControl", "TControl");

    // Visible is declared again because a form starts hidden where other controls start shown.
    // With the inherited default of true, a visible form would be left unwritten and load as
    // hidden.
    Publish<TCustomForm>("TCustomForm", "TWinControl")
        .Str("Caption", &TControl::Caption, &TControl::SetCaption)
        .Enum("BorderStyle", "TFormBorderStyle", BorderStyleNames, &TCustomForm::BorderStyle,
              &TCustomForm::SetBorderStyle).Default(bsSizeable)
        .Enum("Position", "TPosition", PositionNames, &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned)
        .Enum("FormStyle", "TFormStyle", FormStyleNames, &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal)
        .Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false)
        .Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(false)
        .Event("OnShow", &TCustomForm::OnShow)
        .Event("OnHide", &TCustomForm::OnHide)
        .Event("OnActivate", &TCustomForm::OnActivate)
        .Event("OnDeactivate", &TCustomForm::OnDeactivate)
        .Event("OnClose", &TCustomForm::OnClose, "TCloseEvent")
        .Event("OnCloseQuery", &TCustomForm::OnCloseQuery, "TCloseQueryEvent")
        .Event("OnDestroy", &TCustomForm::OnDestroy);
    Publish<TForm>("TForm", "TCustomForm");

    // PasswordChar goes through the integer accessors but is declared with the type name Char; the
    // last argument of Int names the type.
    Publish<TCustomEdit>("TCustomEdit", "TWinControl")
        .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
        .Str("Text", &TControl::Text, &TControl::SetText)
        .Enum("BorderStyle", "TBorderStyle", BorderStyleNames, &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle)
        .Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0)
        .Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false)
        .Int("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, "Char").Default(0)
        .Enum("CharCase", "TEditCharCase", EditCharCaseNames, &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal)
        .Bool("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true)
        .Bool("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true)
        .Event("OnChange", &TCustomEdit::OnChange);
    Publish<TEdit>("TEdit", "TCustomEdit");
    // The lines carry the text: Text itself is not stored.
    Publish<TCustomMemo>("TCustomMemo", "TWinControl")
        .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
        .Enum("Alignment", "TAlignment", AlignmentNames, &TCustomMemo::Alignment, &TCustomMemo::SetAlignment).Default(taLeftJustify)
        .Enum("BorderStyle", "TBorderStyle", BorderStyleNames, &TCustomMemo::BorderStyle, &TCustomMemo::SetBorderStyle).Default(bsSingle)
        .Strings("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines)
        .Bool("ReadOnly", &TCustomMemo::ReadOnly, &TCustomMemo::SetReadOnly).Default(false)
        .Enum("ScrollBars", "TScrollStyle", ScrollStyleNames, &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone)
        .Bool("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true)
        .Bool("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true)
        .Event("OnChange", &TCustomMemo::OnChange);
    Publish<TMemo>("TMemo", "TCustomMemo");

    // Common base of push buttons, check boxes and radio buttons, so the TabStop default and
    // Caption are given once for all three.
    Publish<TButtonControl>("TButtonControl", "TWinControl")
        .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
        .Str("Caption", &TControl::Caption, &TControl::SetCaption);
    // The quoted "Default" is a property of the button. The call .Default(false) after it declares
    // that property's stored default.
    Publish<TCustomButton>("TCustomButton", "TButtonControl")
        .Bool("Default", &TCustomButton::Default, &TCustomButton::SetDefault).Default(false)
        .Bool("Cancel", &TCustomButton::Cancel, &TCustomButton::SetCancel).Default(false)
        .Int("ModalResult", &TCustomButton::ModalResult, &TCustomButton::SetModalResult, "TModalResult").Default(0);
    Publish<TButton>("TButton", "TCustomButton");
    Publish<TCheckableButton>("TCheckableButton", "TButtonControl")
        .Enum("Alignment", "TLeftRight", LeftRightNames, &TCheckableButton::Alignment, &TCheckableButton::SetAlignment)
        .Default(taRightJustify);
    // State has three values and Checked only two, so a grayed box could not be restored from
    // Checked. Only State is written.
    Publish<TCustomCheckBox>("TCustomCheckBox", "TCheckableButton")
        .Bool("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(false)
        .Enum("State", "TCheckBoxState", CheckBoxStateNames, &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked)
        .Bool("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).NotStored();   // State carries it
    Publish<TCheckBox>("TCheckBox", "TCustomCheckBox");
    // There is no State here to carry the value, so Checked itself is stored, unlike in the check
    // box.
    Publish<TRadioButton>("TRadioButton", "TCheckableButton")
        .Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);

    Publish<TCustomListControl>("TCustomListControl", "TWinControl")
        .Strings("Items", &TCustomListControl::Items, &TCustomListControl::SetItems)
        .Bool("Sorted", &TCustomListControl::Sorted, &TCustomListControl::SetSorted).Default(false);
    // The two drawing events are members of TCustomListControl but are published at this level, so
    // the combo box branch does not inherit them.
    Publish<TCustomListBox>("TCustomListBox", "TCustomListControl")
        .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
        .Enum("Style", "TListBoxStyle", ListBoxStyleNames, &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard)
        .Int("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight)
        .Bool("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false)
        .Enum("BorderStyle", "TBorderStyle", BorderStyleNames, &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle).Default(bsSingle)
        .Event("OnDrawItem", &TCustomListControl::OnDrawItem, "TDrawItemEvent")
        .Event("OnMeasureItem", &TCustomListControl::OnMeasureItem, "TMeasureItemEvent");
    Publish<TListBox>("TListBox", "TCustomListBox");
    // ItemIndex defaults to -1, no item chosen. Index 0 is the first item and a real choice, so it
    // differs from the default and is written.
    Publish<TCustomComboBox>("TCustomComboBox", "TCustomListControl")
        .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true)
        .Enum("Style", "TComboBoxStyle", ComboBoxStyleNames, &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown)
        .Int("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight)
        .Int("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8)
        .Int("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0)
        .Enum("CharCase", "TEditCharCase", EditCharCaseNames, &TCustomComboBox::CharCase, &TCustomComboBox::SetCharCase).Default(ecNormal)
        .Int("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1)
        .Str("Text", &TControl::Text, &TControl::SetText)
        .Event("OnChange", &TCustomComboBox::OnChange)
        .Event("OnSelect", &TCustomComboBox::OnSelect)
        .Event("OnDropDown", &TCustomComboBox::OnDropDown)
        .Event("OnCloseUp", &TCustomComboBox::OnCloseUp);
    Publish<TComboBox>("TComboBox", "TCustomComboBox");

    // Only a changed value is stored: an Interval of 1000 is left out, one of 250 is written.
    Publish<TTimer>("TTimer", "TComponent")
        .Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true)
        .Int("Interval", &TTimer::Interval, &TTimer::SetInterval, "Cardinal").Default(1000)
        .Event("OnTimer", &TTimer::OnTimer);
    // Menu items of the form are written inside their menu and parent item.
    auto items = [](TMenuItem* parent) {
        // Direct children only, in menu order. Deeper levels follow because each item, as a
        // TMenuItem, lists its own children through the same function.
        std::vector<TComponent*> out;
        for (int i = 0; i < parent->Count(); ++i)
            out.push_back(parent->Items(i));
        return out;
    };
    auto addItem = [](TMenuItem* parent, TComponent& child) {
        // A child of another class gives null here: nothing is added, and the false result tells
        // the caller that the child was not taken.
        auto* item = dynamic_cast<TMenuItem*>(&child);
        if (item)
            parent->Add(item);
        return item != nullptr;
    };
    // Children takes a function that lists the children and one that takes in a new child. The
    // outer lambdas capture items and addItem by copy because both are locals of RegisterPlatform,
    // while the published entries outlive the call; a capture by reference would dangle.
    Publish<TMenuItem>("TMenuItem", "TComponent")
        .Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
        .Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false)
        .Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true)
        .Int("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0)
        .Bool("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false)
        .Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true)
        .Event("OnClick", &TMenuItem::OnClick)
        .Children([items](TMenuItem& m) { return items(&m); }, [addItem](TMenuItem& m, TComponent& c) { return addItem(&m, c); });
    // Items() without an index is the menu's root item. Its children are passed off as the menu's
    // own, so the root never appears as an object of its own: a popup with two entries lists just
    // those two.
    Publish<TPopupMenu>("TPopupMenu", "TComponent")
        .Enum("Alignment", "TPopupAlignment", {"paLeft", "paRight", "paCenter"}, &TPopupMenu::Alignment,
              &TPopupMenu::SetAlignment).Default(paLeft)
        .Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true)
        .Event("OnPopup", &TPopupMenu::OnPopup)
        .Children([items](TPopupMenu& m) { return items(m.Items()); },
                  [addItem](TPopupMenu& m, TComponent& c) { return addItem(m.Items(), c); });
    Publish<TMainMenu>("TMainMenu", "TComponent")
        .Children([items](TMainMenu& m) { return items(m.Items()); },
                  [addItem](TMainMenu& m, TComponent& c) { return addItem(m.Items(), c); });

    // The size first: a new size clears the pictures, which follow as Bitmap.
    Publish<TCustomImageList>("TCustomImageList", "TComponent")
        .Int("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16)
        .Int("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16)
        .Define([](TCustomImageList& l, TFiler& f) {
            // ReadImages splits the data by the list's current size. At 16 x 16 neither side is
            // written, so loading then depends on a new list starting at that size. With no
            // pictures, Bitmap is left out altogether.
            f.DefineBinaryProperty("Bitmap", [&l](TStream& s) { ReadImages(l, s); },
                                   [&l](TStream& s) { WriteImages(l, s); }, l.Count() > 0);
        });
    Publish<TImageList>("TImageList", "TCustomImageList");

    // The properties are plain data members, so small lambdas stand in for getters and setters.
    // FSpecArgs hands out the address of the live list, to be filled in place, and so needs no
    // setter.
    Publish<TZipBuilder>("TZipBuilder", "TComponent")
        .Str("ZipFileName", [](TZipBuilder& z) { return z.ZipFileName; }, [](TZipBuilder& z, const std::string& v) { z.ZipFileName = v; })
        .Str("ExtrBaseDir", [](TZipBuilder& z) { return z.ExtrBaseDir; }, [](TZipBuilder& z, const std::string& v) { z.ExtrBaseDir = v; })
        .Bool("ExtrOverwrite", [](TZipBuilder& z) { return z.ExtrOverwrite; }, [](TZipBuilder& z, bool v) { z.ExtrOverwrite = v; })
        .Default(true)
        .Strings("FSpecArgs", [](TZipBuilder& z) { return &z.FSpecArgs; })
        .Str("AddRootDir", [](TZipBuilder& z) { return z.AddRootDir; }, [](TZipBuilder& z, const std::string& v) { z.AddRootDir = v; })
        .Bool("AddIncludeHidden", [](TZipBuilder& z) { return z.AddIncludeHidden; }, [](TZipBuilder& z, bool v) { z.AddIncludeHidden = v; })
        .Default(true)
        .Event("OnMessage", &TZipBuilder::OnMessage, "TZipMessageEvent")
        .Event("OnExtractSkipped", &TZipBuilder::OnExtractSkipped, "TZipExtractSkippedEvent");

    // Ties a class name to the type itself. The abstract steps of the hierarchy, such as TControl
    // or TCustomEdit, are published for their properties but not registered, and neither are
    // TFont, TBitmap and TPicture, which occur as values of properties. A new component needs its
    // entry here as well as its Publish chain.
    RegisterComponentClass<TForm>("TForm");
    RegisterComponentClass<TZipBuilder>("TZipBuilder");
    RegisterComponentClass<TImageList>("TImageList");
    RegisterComponentClass<TEdit>("TEdit");
    RegisterComponentClass<TMemo>("TMemo");
    RegisterComponentClass<TButton>("TButton");
    RegisterComponentClass<TCheckBox>("TCheckBox");
    RegisterComponentClass<TRadioButton>("TRadioButton");
    RegisterComponentClass<TListBox>("TListBox");
    RegisterComponentClass<TComboBox>("TComboBox");
    RegisterComponentClass<TTimer>("TTimer");
    RegisterComponentClass<TPopupMenu>("TPopupMenu");
    RegisterComponentClass<TMainMenu>("TMainMenu");
    // Menu items are registered like the menus, since they are written as child objects with a
    // class name of their own.
    RegisterComponentClass<TMenuItem>("TMenuItem");
}

namespace {
// The comma operator runs RegisterPlatform and then yields true, so the classes are published
// during static initialization. Statics in one file are initialized in the order they are defined:
// moved above the name lists, this would publish enums from vectors not yet constructed.
const bool kRegistered = (RegisterPlatform(), true);
}

} // namespace Published
