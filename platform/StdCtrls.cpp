/*
 * Implements the edit, button, check box, radio button, list box and combo box controls on top of
 * Qt widgets. A control keeps its state in its own fields, so properties work before a widget
 * exists; CreatePeer then makes the widget with a peer that turns Qt signals into control calls,
 * and InitializePeer pushes the stored state into it. Setters generally store the value and then
 * update the widget if there is one. Flags such as settingText_ and syncing_, or blocked signals,
 * keep changes made by code from being taken for the user's. List and combo boxes share an item
 * list whose change handler refills the widget.
 */
#include "platform/StdCtrls.h"

#include "platform/qt/ControlPeer.h"
#include "platform/FormsCtl.h"
#include "platform/Application.h"
#include "platform/Codec.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

// The cast is unchecked: W must be the class CreatePeer made or one of its bases. The result is
// null while the control has no widget, and callers then fall back on the stored fields.
template <class W>
W* WidgetAs(const TWinControl* c)
{
    return WidgetOf(c) ? static_cast<W*>(WidgetOf(c)) : nullptr;
}

// Goes through QString so that the mapping works on characters rather than on the bytes of the
// string, and letters outside ASCII change case too.
std::string ApplyCase(std::string s, TEditCharCase c)
{
    if (c == ecNormal)
        return s;
    QString q = ToQString(s);
    return FromQString(c == ecUpperCase ? q.toUpper() : q.toLower());
}

Qt::Alignment EditAlignment(uint32_t style)
{
    // The alignment is a number in the low two bits: ES_LEFT is 0, ES_CENTER 1 and ES_RIGHT 2. The
    // remaining value, 3, falls to left.
    switch (style & 0x3) {
    case ES_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case ES_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

TOwnerDrawState DrawState(const QStyleOptionViewItem& o)
{
    TOwnerDrawState s;
    if (o.state & QStyle::State_Selected) s << odSelected;
    // Qt flags the enabled state, so disabled is the absence of that flag.
    if (!(o.state & QStyle::State_Enabled)) s << odDisabled;
    if (o.state & QStyle::State_HasFocus) s << odFocused;
    return s;
}

// Lets the control draw one item with its canvas on the delegate's painter.
template <class Ctl>
void DrawThroughControl(Ctl* c, QPainter* painter, const QRect& r, int index, TOwnerDrawState state)
{
    TControlPeer* peer = c->Peer();
    if (!peer)
        return;
    // The drawing handler may change the painter's pen, font or clip; save and restore keep that
    // from reaching the items Qt paints next.
    painter->save();
    painter->setClipRect(r);
    peer->SetExternalPainter(painter);
    // An exception from the drawing code stops here, so the painter is still detached and restored
    // below.
    CallProtected(nullptr, [&] {
        // The font is assigned before the selection colours, because Assign would overwrite the
        // highlight text colour.
        c->Canvas()->Font()->Assign(c->Font());
        if (state.Contains(odSelected)) {
            c->Canvas()->Brush()->SetColor(clHighlight);
            c->Canvas()->Font()->SetColor(clHighlightText);
        } else {
            c->Canvas()->Brush()->SetColor(c->Color());
        }
        c->Canvas()->Brush()->SetStyle(bsSolid);
        // Qt's right() and bottom() name the last pixel inside, while a TRect ends one past it. A
        // row at left 0 with width 100 has right() 99 and gets Right 100.
        c->CallDrawItem(index, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, state);
    });
    peer->SetExternalPainter(nullptr);
    painter->restore();
}

// Sorts the items, their objects with them, as the user reads them.
void SortItems(TStringList* items)
{
    std::vector<std::pair<std::string, TObject*>> v;
    for (int i = 0; i < items->Count(); ++i)
        v.emplace_back(items->Strings(i), items->Objects(i));
    // The sort is stable and ignores case, so "b" and "B" count as equal and keep the order they
    // had.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return QString::compare(ToQString(a.first), ToQString(b.first), Qt::CaseInsensitive) < 0;
    });
    // The handler of a list or combo box runs SyncItems, which sorts again; left in place, Clear
    // and AddObject below would start the sort over without end.
    auto keep = items->OnChange;
    items->OnChange = nullptr;
    items->Clear();
    for (auto& [s, o] : v)
        items->AddObject(s, o);
    items->OnChange = keep;
}

} // namespace

// ---------------------------------------------------------------- edit

class TEditPeer : public TControlPeer {
public:
    TEditPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* e = static_cast<QLineEdit*>(w);
        // textChanged also fires when code sets the text. settingText_ mutes it while
        // InitializePeer fills a new widget, since showing the stored text is no change.
        QObject::connect(e, &QLineEdit::textChanged, e, [this] {
            if (auto* edit = static_cast<TCustomEdit*>(Control()); edit && !edit->settingText_)
                CallProtected(edit, [edit] { edit->Change(); });
        });
        // Qt sends textEdited for the user's edits but not for setText, so text set by code does
        // not mark the edit as modified.
        QObject::connect(e, &QLineEdit::textEdited, e, [this] {
            if (auto* edit = static_cast<TCustomEdit*>(Control()))
                edit->modified_ = true;
        });
    }
};

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
    ControlStyle() >> csSetCaption;
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.WinClassName = "EDIT";
    p.Style |= ES_AUTOHSCROLL;
    if (readOnly_)
        p.Style |= ES_READONLY;
    if (borderStyle_ == bsSingle)
        p.ExStyle |= WS_EX_CLIENTEDGE;
}

// The parameters are not used here; InitializePeer takes the style it needs from LastParams.
TControlPeer* TCustomEdit::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QLineEdit, TEditPeer>(this, parentPeer);
}

void TCustomEdit::InitializePeer()
{
    auto* e = WidgetAs<QLineEdit>(this);
    settingText_ = true;
    e->setText(ToQString(text_));
    settingText_ = false;
    e->setReadOnly(readOnly_);
    e->setEchoMode(passwordChar_ ? QLineEdit::Password : QLineEdit::Normal);
    // CreateParams above sets no alignment bits, so the text stays left unless ES_CENTER or
    // ES_RIGHT is added elsewhere.
    e->setAlignment(EditAlignment(LastParams().Style));
    e->setContextMenuPolicy(Qt::DefaultContextMenu);
    ApplyFrame();
    // The stored position may lie past the end, as SetSelStart accepts any non-negative value, so
    // it is cut to the text's length here.
    e->setCursorPosition(std::min(selStart_, int(e->text().size())));
}

void TCustomEdit::ApplyFrame()
{
    auto* e = WidgetAs<QLineEdit>(this);
    if (!e)
        return;
    // A flat (non-3D) edit draws no native frame; the flat controls draw their own.
    bool frame = borderStyle_ == bsSingle && Ctl3D();
    e->setFrame(frame);
    // Without a frame the text would touch the edge, so two pixels are kept free on the left and
    // right.
    e->setTextMargins(frame ? 0 : 2, 0, frame ? 0 : 2, 0);
}

void TCustomEdit::WndProc(TMessage& m)
{
    // The frame depends on Ctl3D as well as on the border style, so it is worked out again; the
    // base class still gets the message.
    if (m.Msg == CM_CTL3DCHANGED)
        ApplyFrame();
    TWinControl::WndProc(m);
}

// The widget's text comes first, because typing does not update text_. DestroyWnd copies it back
// before the widget goes.
std::string TCustomEdit::GetText() const
{
    if (auto* e = WidgetAs<QLineEdit>(this))
        return FromQString(e->text());
    return text_;
}

// Expects the new text in text_ already. The case is applied before anything is compared or shown,
// and the modified mark is cleared because this text did not come from typing.
void TCustomEdit::TextStored()
{
    text_ = ApplyCase(text_, charCase_);
    modified_ = false;
    auto* e = WidgetAs<QLineEdit>(this);
    // With no widget there is no textChanged signal to lead to Change, so it is called directly.
    if (!e) {
        Change();
        return;
    }
    if (e->text() != ToQString(text_))
        e->setText(ToQString(text_)); // raises OnChange through textChanged
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::DoEnter()
{
    // Selecting comes before the inherited call, so code run from there finds the text selected
    // and can still choose another selection.
    if (autoSelect_)
        SelectAll();
    TWinControl::DoEnter();
}

// Saves the text and cursor while the widget still exists, so InitializePeer can put them into the
// next one. After the inherited call it would be too late.
void TCustomEdit::DestroyWnd()
{
    if (auto* e = WidgetAs<QLineEdit>(this)) {
        text_ = FromQString(e->text());
        selStart_ = e->cursorPosition();
    }
    TWinControl::DestroyWnd();
}

// Zero means no limit in DefaultHandler, and negative values are stored as zero.
void TCustomEdit::SetMaxLength(int v) { maxLength_ = std::max(0, v); }

void TCustomEdit::DefaultHandler(TMessage& m)
{
    // Codes below 0x20 are control characters such as backspace (8) and pass through unchanged.
    if (m.Msg == WM_CHAR && charCase_ != ecNormal && m.WParam >= 0x20) {
        // Typed letters take the edit's case, as the native upper- and lower-case styles do.
        char32_t ch = char32_t(m.WParam);
        QString one = QString::fromUcs4(&ch, 1);
        one = charCase_ == ecUpperCase ? one.toUpper() : one.toLower();
        // A mapping may give more than one unit: the upper case of "ß" is "SS", which does not fit
        // in one message, so the character then stays as typed.
        if (one.size() == 1)
            m.WParam = one.at(0).unicode();
    }
    if (m.Msg == WM_CHAR && maxLength_ > 0 && m.WParam >= 0x20) {
        if (auto* e = WidgetAs<QLineEdit>(this)) {
            // The text as it would stand with the character in place of the selection.
            QString next = e->text();
            // With no selection the insertion point is the cursor, and the removal below takes out
            // nothing because the selected text is empty.
            int from = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            next.remove(from, int(e->selectedText().size()));
            char32_t ch = char32_t(m.WParam);
            next.insert(from, Peer()->PendingCommit() + QString::fromUcs4(&ch, 1));
            // The limit counts bytes in code page 949, not characters. With a limit of 4, two
            // Hangul syllables take 4 bytes and fit; one more Latin letter makes 5 and is refused
            // by not passing the message on.
            if (int(ToCp949Lossy(FromQString(next)).size()) > maxLength_)
                return; // refused, as the native edit refuses past its limit
        }
    }
    TWinControl::DefaultHandler(m);
}

void TCustomEdit::SetReadOnly(bool v)
{
    readOnly_ = v;
    if (auto* e = WidgetAs<QLineEdit>(this))
        e->setReadOnly(v);
}

void TCustomEdit::SetPasswordChar(char32_t v)
{
    passwordChar_ = v;
    // The character itself is not handed to Qt; a non-zero value just switches masking on, and Qt
    // picks the mask sign.
    if (auto* e = WidgetAs<QLineEdit>(this))
        e->setEchoMode(v ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetCharCase(TEditCharCase v)
{
    if (charCase_ == v)
        return;
    charCase_ = v;
    // Text already there is converted at once. Going back to ecNormal leaves it as it stands,
    // since the original case is not kept.
    if (v != ecNormal)
        SetText(ApplyCase(GetText(), v));
}

void TCustomEdit::SetBorderStyle(TBorderStyle v)
{
    if (borderStyle_ == v)
        return;
    borderStyle_ = v;
    // The frame can change on the live widget, so the window need not be made again.
    ApplyFrame();
    Invalidate();
}

int TCustomEdit::SelStart() const
{
    // Qt's cursor may sit at either end of a selection, so the start is asked for separately when
    // there is one.
    if (auto* e = WidgetAs<QLineEdit>(this))
        return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    return selStart_;
}

// Drops the current selection, so a caller that wants a range sets the start first and the length
// second. The stored value is not cut to the text, which may still be set later.
void TCustomEdit::SetSelStart(int v)
{
    selStart_ = std::max(0, v);
    selLength_ = 0;
    if (auto* e = WidgetAs<QLineEdit>(this)) {
        e->deselect();
        e->setCursorPosition(std::min(selStart_, int(e->text().size())));
    }
}

int TCustomEdit::SelLength() const
{
    if (auto* e = WidgetAs<QLineEdit>(this))
        return int(e->selectedText().size());
    return selLength_;
}

// Selects from the present SelStart. Setting the length and then the start would lose the
// selection again.
void TCustomEdit::SetSelLength(int v)
{
    selLength_ = std::max(0, v);
    if (auto* e = WidgetAs<QLineEdit>(this))
        e->setSelection(SelStart(), selLength_);
}

std::string TCustomEdit::SelText() const
{
    if (auto* e = WidgetAs<QLineEdit>(this))
        return FromQString(e->selectedText());
    return {};
}

void TCustomEdit::SelectAll()
{
    if (auto* e = WidgetAs<QLineEdit>(this))
        e->selectAll();
}

// ---------------------------------------------------------------- push button

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetColor(clBtnFace);
}

// Every signal handler below goes through CallProtected: Qt never sees our exceptions.

// A native button whose clicks reach the control.
class TClickPeer : public TControlPeer {
public:
    // The widget must be a QAbstractButton and the control a TButtonControl, as both casts are
    // unchecked. What a click does is left to the control's NativeClicked, so push, check and
    // radio buttons can share this peer.
    TClickPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* b = static_cast<QAbstractButton*>(w);
        QObject::connect(b, &QAbstractButton::clicked, b, [this] {
            if (auto* c = static_cast<TButtonControl*>(Control()))
                CallProtected(c, [c] { c->NativeClicked(); });
        });
    }
};

TCustomButton::TCustomButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
    ControlStyle() >> csClickEvents;
    ControlStyle() << csHandlesDialogKeys;
}

void TCustomButton::CreateParams(TCreateParams& p)
{
    TButtonControl::CreateParams(p);
    p.WinClassName = "BUTTON";
    p.Style |= default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

TControlPeer* TCustomButton::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QPushButton, TClickPeer>(this, parentPeer);
}

void TCustomButton::InitializePeer()
{
    auto* b = WidgetAs<QPushButton>(this);
    b->setText(ToQString(text_));
    b->setDefault(default_);
}

// Button types are numbers, not flags: BS_OWNERDRAW is 11 and shares a bit with BS_DEFPUSHBUTTON,
// which is 1. The low four bits are therefore compared as a whole.
bool TCustomButton::OwnerDrawn() const { return (LastParams().Style & 0xF) == BS_OWNERDRAW; }

void TCustomButton::TextStored()
{
    if (auto* b = WidgetAs<QPushButton>(this))
        b->setText(ToQString(text_));
    Invalidate();
}

void TCustomButton::SetDefault(bool v)
{
    default_ = v;
    if (auto* b = WidgetAs<QPushButton>(this))
        b->setDefault(v);
}

// WndProc calls this when focus comes or goes. The flag makes no difference here, as a repaint is
// asked for in both cases.
void TCustomButton::SetButtonStyle(bool) { Invalidate(); }

void TCustomButton::Click()
{
    // The form's result is set before the inherited Click, so code run from there can still change
    // it. A result of 0 leaves the form alone.
    if (modalResult_ != 0)
        if (TCustomForm* f = GetParentForm(this))
            f->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TCustomButton::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case CN_COMMAND:
        Click();
        return;
    case CM_DIALOGKEY:
        // Return presses the default button and Escape the cancel button. Result 1 marks the key
        // as used; for other keys it is left untouched.
        if ((m.WParam == VK_RETURN && default_) || (m.WParam == VK_ESCAPE && cancel_)) {
            Click();
            m.Result = 1;
        }
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TButtonControl::WndProc(m);
        SetButtonStyle(m.Msg == WM_SETFOCUS);
        return;
    case WM_PAINT:
        // Owner drawing ends with a return before the inherited handler, so the usual button
        // painting does not follow on top of it.
        if (OwnerDrawn()) {
            // The button asks itself to draw, as the platform does for owner-drawn buttons.
            TDrawItemStruct dis;
            dis.itemState = 0;
            auto* b = WidgetAs<QPushButton>(this);
            if (b && b->isDown())
                dis.itemState |= ODS_SELECTED;
            if (!Enabled())
                dis.itemState |= ODS_DISABLED;
            if (Focused())
                dis.itemState |= ODS_FOCUS;
            dis.rcItem = ClientRect();
            // The message carries the address of a local structure, so a handler may read it
            // during the call but must not keep the pointer.
            Perform(CN_DRAWITEM, 0, LPARAM(&dis));
            return;
        }
        break;
    default:
        break;
    }
    TButtonControl::WndProc(m);
}

// ---------------------------------------------------------------- check box and radio button

TCheckableButton::TCheckableButton(TComponent* AOwner) : TButtonControl(AOwner) { ControlStyle() >> csClickEvents; }

// Shared by check boxes and radio buttons, which pass their own button type as Style.
void TCheckableButton::CreateButtonParams(TCreateParams& p, uint32_t Style)
{
    TButtonControl::CreateParams(p);
    p.WinClassName = "BUTTON";
    p.Style |= Style;
    if (alignment_ == lrLeft)
        p.Style |= BS_LEFTTEXT;
}

void TCheckableButton::InitializePeer()
{
    auto* b = WidgetAs<QAbstractButton>(this);
    b->setText(ToQString(text_));
    // Text on the left of the mark is done by mirroring the layout: right-to-left puts the mark at
    // the right end.
    b->setLayoutDirection(alignment_ == lrLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckableButton::TextStored()
{
    if (auto* b = WidgetAs<QAbstractButton>(this))
        b->setText(ToQString(text_));
}

void TCheckableButton::SetAlignment(TLeftRight v)
{
    if (alignment_ == v)
        return;
    alignment_ = v;
    if (auto* b = WidgetAs<QAbstractButton>(this))
        b->setLayoutDirection(v == lrLeft ? Qt::RightToLeft : Qt::LeftToRight);
    Invalidate();
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TCheckableButton(AOwner) { SetBounds(0, 0, 97, 17); }

// BS_3STATE is the type that does not advance by itself, which fits Toggle choosing the next
// state.
void TCustomCheckBox::CreateParams(TCreateParams& p) { CreateButtonParams(p, BS_3STATE); }

TControlPeer* TCustomCheckBox::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QCheckBox, TClickPeer>(this, parentPeer);
}

void TCustomCheckBox::InitializePeer()
{
    TCheckableButton::InitializePeer();
    auto* b = WidgetAs<QCheckBox>(this);
    // Three states stay enabled whatever AllowGrayed says, so a grayed state set by code can be
    // shown. Whether a click reaches it is decided in Toggle.
    b->setTristate(true);
    b->setCheckState(state_ == cbChecked ? Qt::Checked : state_ == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCustomCheckBox::SetAllowGrayed(bool v)
{
    allowGrayed_ = v;
    // A box may not stay grayed once that is disallowed. The switch goes through SetState, so it
    // raises Click like other changes unless clicks are disabled.
    if (!v && state_ == cbGrayed)
        SetState(cbUnchecked);
}

// The one place where the state changes, for code and user alike. Setting the present state again
// does nothing and raises no Click.
void TCustomCheckBox::SetState(TCheckBoxState v)
{
    if (state_ == v)
        return;
    state_ = v;
    // The enum value is sent as it is, so cbChecked and cbGrayed have to equal BST_CHECKED (1) and
    // BST_INDETERMINATE (2).
    Perform(BM_SETCHECK, WPARAM(v), 0);
    if (!clicksDisabled_)
        Click();
}

// BM_SETCHECK changes the look of the box and leaves state_ alone, while BM_GETCHECK answers from
// state_. Code that wants to change the state must therefore use SetState.
void TCustomCheckBox::DefaultHandler(TMessage& m)
{
    if (m.Msg == BM_SETCHECK) {
        if (auto* b = WidgetAs<QCheckBox>(this)) {
            // Blocking the signals keeps this change of look from being reported as a new event.
            QSignalBlocker block(b);
            b->setCheckState(m.WParam == BST_CHECKED ? Qt::Checked
                             : m.WParam == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        }
        return;
    }
    if (m.Msg == BM_GETCHECK) {
        m.Result = state_;
        return;
    }
    TButtonControl::DefaultHandler(m);
}

// With grayed allowed the order is unchecked, grayed, checked, unchecked; without it, the box goes
// between unchecked and checked.
void TCustomCheckBox::Toggle()
{
    switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCustomCheckBox::NativeClicked()
{
    // The native box changed its look already; our state decides what it shows.
    Toggle();
    // Qt steps through three states on its own: a click on an unchecked box shows it half checked,
    // while Toggle without AllowGrayed moves to cbChecked. This makes the box show state_ after
    // the click handlers have run.
    Perform(BM_SETCHECK, WPARAM(state_), 0);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TCheckableButton(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::CreateParams(TCreateParams& p) { CreateButtonParams(p, BS_AUTORADIOBUTTON); }

TControlPeer* TRadioButton::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    auto* peer = MakePeer<QRadioButton, TClickPeer>(this, parentPeer);
    // Siblings are turned off by the control, which knows the whole group.
    static_cast<QRadioButton*>(WidgetOf(peer))->setAutoExclusive(false);
    return peer;
}

void TRadioButton::InitializePeer()
{
    TCheckableButton::InitializePeer();
    // setChecked does not send clicked, the signal the peer listens to, so showing the stored
    // state raises no Click.
    WidgetAs<QRadioButton>(this)->setChecked(checked_);
}

void TRadioButton::SetChecked(bool v)
{
    if (checked_ == v)
        return;
    // Stored before the siblings are touched and before Click, so handlers see the new value.
    checked_ = v;
    Perform(BM_SETCHECK, WPARAM(v ? BST_CHECKED : BST_UNCHECKED), 0);
    if (v) {
        // The group is the radio buttons directly under the same parent. They are turned off
        // before Click is raised, so its handler finds this one alone checked; turning a button
        // off raises no Click itself.
        if (TWinControl* p = Parent())
            for (int i = 0; i < p->ControlCount(); ++i)
                if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this)
                    r->SetChecked(false);
        if (!clicksDisabled_)
            Click();
    }
}

// As with the check box, BM_SETCHECK changes the look and not checked_, and does not touch the
// siblings.
void TRadioButton::DefaultHandler(TMessage& m)
{
    if (m.Msg == BM_SETCHECK) {
        if (auto* b = WidgetAs<QRadioButton>(this)) {
            QSignalBlocker block(b);
            b->setChecked(m.WParam == BST_CHECKED);
        }
        return;
    }
    if (m.Msg == BM_GETCHECK) {
        m.Result = checked_ ? BST_CHECKED : BST_UNCHECKED;
        return;
    }
    TButtonControl::DefaultHandler(m);
}

void TRadioButton::NativeClicked()
{
    // With auto-exclusive off, Qt unchecks a checked button when it is clicked, so the mark is put
    // back. No Click is raised in that case.
    if (checked_)
        Perform(BM_SETCHECK, BST_CHECKED, 0); // a click on a checked button keeps it checked
    else
        SetChecked(true);
}

// ---------------------------------------------------------------- list box

// The item delegate of list and combo boxes: owner-drawn items go to the control.
template <class Ctl>
class TItemDelegate : public QStyledItemDelegate {
public:
    explicit TItemDelegate(Ctl* c, QObject* parent) : QStyledItemDelegate(parent), c_(c) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        if (!c_->OwnerDrawn())
            return QStyledItemDelegate::paint(p, o, i);
        // Passes the delegate itself as the control: the small accessors below forward to c_, so
        // DrawThroughControl needs no access of its own.
        DrawThroughControl(this, p, o.rect, i.row(), DrawState(o));
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        if (!c_->OwnerDrawn())
            return s;
        // Starts from the fixed item height, so an OnMeasureItem handler that leaves h alone keeps
        // it. The width stays as Qt measured it.
        int h = c_->ItemHeight();
        if (c_->VariableHeight() && c_->OnMeasureItem)
            CallProtected(c_, [&] { c_->OnMeasureItem(c_, i.row(), h); });
        s.setHeight(h);
        return s;
    }
    // For DrawThroughControl.
    TControlPeer* Peer() const { return c_->Peer(); }
    TCanvas* Canvas() const { return c_->Canvas(); }
    TFont* Font() const { return c_->Font(); }
    TColor Color() const { return c_->Color(); }
    void CallDrawItem(int index, TRect r, TOwnerDrawState s) const { c_->DrawItem(index, r, s); }
private:
    Ctl* c_;
};
using TListDelegate = TItemDelegate<TCustomListControl>;
using TComboDelegate = TItemDelegate<TCustomListControl>;

class TListPeer : public TControlPeer {
public:
    TListPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* l = static_cast<QListWidget*>(w);
        auto* box = static_cast<TCustomListBox*>(c);
        l->setItemDelegate(new TListDelegate(box, l));
        l->setUniformItemSizes(false);
        QObject::connect(l, &QListWidget::currentRowChanged, l, [this] {
            // SyncItems and SetItemIndex move the current row under syncing_. Without this test
            // such moves would raise Click as if the user had chosen an item.
            if (auto* b = static_cast<TCustomListBox*>(Control()); b && !b->syncing_)
                CallProtected(b, [b] { b->NativeSelectionChanged(); });
        });
        // The message just says that scrolling happened: its parameters are zero, so a handler has
        // to ask the list for its position. Scrolling done by code is reported as well.
        auto scrolled = [this](uint32_t msg) {
            if (auto* b = Control())
                CallProtected(b, [b, msg] { b->Perform(msg, 0, 0); });
        };
        QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, l, [scrolled] { scrolled(WM_VSCROLL); });
        QObject::connect(l->horizontalScrollBar(), &QScrollBar::valueChanged, l, [scrolled] { scrolled(WM_HSCROLL); });
    }
    // A list widget paints its items on its viewport, not on its own surface.
    QWidget* PaintWidget() const override { return static_cast<QListWidget*>(widget_)->viewport(); }
};

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<TStringList>()), canvas_(std::make_unique<TControlCanvas>())
{
    canvas_->SetControl(this);
    // Changes to the items, from outside or from this class, lead to SyncItems, so nobody has to
    // refresh the widget by hand.
    items_->OnChange = [this](TObject*) { SyncItems(); };
}

// The list is detached first, because the derived part whose SyncItems the handler needs is
// already gone when items_ is freed.
TCustomListControl::~TCustomListControl() { items_->OnChange = nullptr; }

void TCustomListControl::SetItems(TStringList* v) { items_->Assign(v); }

void TCustomListControl::SetSorted(bool v)
{
    if (sorted_ == v)
        return;
    sorted_ = v;
    // Switching sorting on sorts through SyncItems; switching it off leaves the items in their
    // sorted order.
    if (v)
        SyncItems();
}

void TCustomListControl::SortIfNeeded()
{
    // While the widget is being refilled the items must hold still, so no sort starts then.
    if (sorted_ && !syncing_)
        SortItems(items_.get());
}

// A handler replaces the default drawing entirely. Otherwise the row is filled with the brush that
// DrawThroughControl has set, and an index outside the list, such as -1, gets the fill without
// text.
void TCustomListControl::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    canvas_->FillRect(Rect);
    if (Index >= 0 && Index < items_->Count())
        canvas_->TextOut(Rect.Left + 2, Rect.Top, items_->Strings(Index));
}

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    ControlStyle() >> csClickEvents;
}

void TCustomListBox::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.WinClassName = "LISTBOX";
    p.Style |= WS_VSCROLL;
    if (borderStyle_ == bsSingle)
        p.ExStyle |= WS_EX_CLIENTEDGE;
}

TControlPeer* TCustomListBox::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QListWidget, TListPeer>(this, parentPeer);
}

void TCustomListBox::InitializePeer()
{
    auto* l = WidgetAs<QListWidget>(this);
    l->setFrameShape(borderStyle_ == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
    l->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Mouse moves are reported even with no button held down.
    l->viewport()->setMouseTracking(true);
    l->viewport()->setAutoFillBackground(true);
    // Comes last, so the selection is restored under the selection mode chosen above.
    SyncItems();
}

void TCustomListBox::SyncItems()
{
    auto* l = WidgetAs<QListWidget>(this);
    SortIfNeeded();
    // The index is checked even without a widget. If the list shrinks to 3 items, an old index of
    // 3 no longer exists and becomes -1.
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    if (!l)
        return;
    // Clearing and refilling move Qt's current row several times; the flag keeps those moves from
    // reaching NativeSelectionChanged.
    syncing_ = true;
    l->clear();
    for (int i = 0; i < items_->Count(); ++i)
        l->addItem(ToQString(items_->Strings(i)));
    l->setCurrentRow(itemIndex_);
    syncing_ = false;
    Invalidate();
}

int TCustomListBox::Count() const { return items_->Count(); }

void TCustomListBox::SetItemIndex(int v)
{
    // An index outside the list means no selection rather than an error, unlike in Selected and
    // SetSelected.
    if (v < -1 || v >= Count())
        v = -1;
    itemIndex_ = v;
    if (auto* l = WidgetAs<QListWidget>(this)) {
        syncing_ = true;
        l->setCurrentRow(v);
        // Moving the current row to -1 need not remove the highlight, so the selection is cleared
        // as well.
        if (v < 0)
            l->clearSelection();
        syncing_ = false;
    }
    Invalidate();
}

// Called for moves by mouse and keyboard alike, and raises Click for both once itemIndex_ is up to
// date.
void TCustomListBox::NativeSelectionChanged()
{
    auto* l = WidgetAs<QListWidget>(this);
    itemIndex_ = l ? l->currentRow() : -1;
    Click();
}

void TCustomListBox::SetItemHeight(int v)
{
    if (v <= 0 || v == itemHeight_)
        return;
    itemHeight_ = v;
    // A new layout makes Qt ask the delegate for the item sizes again, which is where the height
    // takes effect.
    if (auto* l = WidgetAs<QListWidget>(this))
        l->doItemsLayout();
}

void TCustomListBox::SetStyle(TListBoxStyle v)
{
    if (style_ == v)
        return;
    style_ = v;
    if (auto* l = WidgetAs<QListWidget>(this))
        l->doItemsLayout();
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool v)
{
    multiSelect_ = v;
    if (auto* l = WidgetAs<QListWidget>(this))
        l->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    if (auto* l = WidgetAs<QListWidget>(this))
        return l->item(index)->isSelected();
    // Without a widget there is a single remembered index, so at most one item counts as selected.
    return index == itemIndex_;
}

void TCustomListBox::SetSelected(int index, bool v)
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    if (auto* l = WidgetAs<QListWidget>(this))
        l->item(index)->setSelected(v);
    else if (v)
        itemIndex_ = index;
}

void TCustomListBox::SetBorderStyle(TBorderStyle v)
{
    if (borderStyle_ == v)
        return;
    borderStyle_ = v;
    if (auto* l = WidgetAs<QListWidget>(this))
        l->setFrameShape(v == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

int TCustomListBox::TopIndex() const
{
    auto* l = WidgetAs<QListWidget>(this);
    if (!l)
        return 0;
    // Looks one pixel inside the viewport's corner. An empty list has no item there and gives 0.
    QModelIndex i = l->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

// The rectangle is relative to the viewport. It is empty when there is no widget or the index is
// out of range.
TRect TCustomListBox::ItemRect(int index) const
{
    auto* l = WidgetAs<QListWidget>(this);
    if (!l || index < 0 || index >= Count())
        return {};
    QRect r = l->visualItemRect(l->item(index));
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

int TCustomListBox::ItemAtPos(TPoint p, bool existing) const
{
    auto* l = WidgetAs<QListWidget>(this);
    if (!l)
        return -1;
    QModelIndex i = l->indexAt(QPoint(p.X, p.Y));
    if (i.isValid())
        return i.row();
    // Below the last item the answer is -1, or the count when existing is false: with 3 items that
    // is 3, the place where a new one would be added.
    return existing ? -1 : Count();
}

void TCustomListBox::Clear()
{
    // Reset before the items go, so SyncItems, run by the list's change handler, already starts
    // from no selection.
    itemIndex_ = -1;
    items_->Clear();
}

void TCustomListBox::WndProc(TMessage& m)
{
    if (m.Msg == WM_PAINT) {
        // The list asks for its colours before it paints, as the native list box does.
        Perform(CN_CTLCOLORLISTBOX, 0, 0);
    }
    TWinControl::WndProc(m);
}



// ---------------------------------------------------------------- combo box

// The combo box widget: its pop-up opening and closing reach the control.
class TComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by TComboPeer and cleared in its destructor. While it is null the pop-up works without
    // calling a control.
    TCustomComboBox* control = nullptr;
    void showPopup() override;
    void hidePopup() override;
};

class TComboWidgetHooks {
public:
    static void Drop(TCustomComboBox* c) { c->DropDown(); }
    static void Close(TCustomComboBox* c) { c->CloseUp(); }
    static int Width(TCustomComboBox* c) { return c->droppedWidth_; }
};

void TComboWidget::showPopup()
{
    if (control) {
        // Runs before the list opens, so a handler can fill or change the items that will be
        // shown.
        CallProtected(control, [this] { TComboWidgetHooks::Drop(control); });
    }
    // Read after the handler, which may have set a new width. A dropped width of 200 on a 145 wide
    // box gives 200; one of 100 gives 145.
    int w = control ? std::max(TComboWidgetHooks::Width(control), width()) : width();
    QComboBox::showPopup();
    // The list is as wide as asked, never narrower than the box.
    view()->window()->resize(w, view()->window()->height());
}

void TComboWidget::hidePopup()
{
    // The list is closed first, so a CloseUp handler runs with the pop-up already gone.
    QComboBox::hidePopup();
    if (control) {
        CallProtected(control, [this] { TComboWidgetHooks::Close(control); });
    }
}

class TComboPeer : public TControlPeer {
public:
    TComboPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* cb = static_cast<TComboWidget*>(w);
        auto* box = static_cast<TCustomComboBox*>(c);
        cb->control = box;
        cb->setItemDelegate(new TComboDelegate(box, cb));
        // Qt sends activated when the user picks an item, even the one already chosen. The index
        // is stored first, so handlers reading ItemIndex get the new choice.
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), cb, [this](int i) {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->syncing_) {
                b->itemIndex_ = i;
                CallProtected(b, [b] { b->Select(); });
            }
        });
        // Also follows index changes that come without a pick from the list. It records the index
        // and raises no event.
        QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this](int i) {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->syncing_)
                b->itemIndex_ = i;
        });
        QObject::connect(cb, &QComboBox::editTextChanged, cb, [this] {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->syncing_)
                CallProtected(b, [b] { b->Change(); });
        });
    }
    // The widget may still exist when the peer goes, so its pointer back to the control is
    // cleared.
    ~TComboPeer() override
    {
        if (widget_)
            static_cast<TComboWidget*>(widget_)->control = nullptr;
    }
};

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    ControlStyle() >> csClickEvents;
}

void TCustomComboBox::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.WinClassName = "COMBOBOX";
}

TControlPeer* TCustomComboBox::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<TComboWidget, TComboPeer>(this, parentPeer);
}

void TCustomComboBox::InitializePeer()
{
    auto* cb = WidgetAs<QComboBox>(this);
    bool editable = style_ == csDropDown || style_ == csSimple;
    // Has to come before SyncItems, which asks the widget whether it is editable.
    cb->setEditable(editable);
    cb->setMaxVisibleItems(std::max(1, dropDownCount_));
    SyncItems();
    // With no item selected the text is something typed or set by code, so it is put back from
    // text_. The flag keeps this from raising Change.
    if (editable && itemIndex_ < 0) {
        syncing_ = true;
        cb->setEditText(ToQString(text_));
        syncing_ = false;
    }
}

void TCustomComboBox::SyncItems()
{
    SortIfNeeded();
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    auto* cb = WidgetAs<QComboBox>(this);
    if (!cb)
        return;
    syncing_ = true;
    // Clearing the box also empties its edit field, so typed text is kept aside and put back below
    // when no item is selected.
    QString edit = cb->isEditable() ? cb->currentText() : QString();
    cb->clear();
    for (int i = 0; i < items_->Count(); ++i)
        cb->addItem(ToQString(items_->Strings(i)));
    // Qt selects the first item by itself when one is added to an empty box, so the index is set
    // again even when it is -1.
    cb->setCurrentIndex(itemIndex_);
    if (cb->isEditable() && itemIndex_ < 0)
        cb->setEditText(edit);
    syncing_ = false;
    Invalidate();
}

void TCustomComboBox::SetItemIndex(int v)
{
    // As with the native box, selecting needs the window (a picker fills its items then).
    if (Parent())
        HandleNeeded();
    // Checked after the window was made, so items filled in at that moment count.
    if (v < -1 || v >= items_->Count())
        v = -1;
    if (v == itemIndex_)
        return;
    itemIndex_ = v;
    // Keeps the stored text in step with the item, for when the widget is made again. Selecting
    // nothing leaves the text as it was.
    if (v >= 0)
        text_ = items_->Strings(v);
    if (auto* cb = WidgetAs<QComboBox>(this)) {
        // A selection made by code raises neither Select nor Change.
        syncing_ = true;
        cb->setCurrentIndex(v);
        syncing_ = false;
    }
    Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle v)
{
    if (style_ == v)
        return;
    style_ = v;
    // Whether the box is editable is applied in InitializePeer, so a new style needs a new widget.
    RecreateWnd();
}

void TCustomComboBox::SetItemHeight(int v)
{
    if (v > 0)
        itemHeight_ = v;
}

void TCustomComboBox::SetDropDownCount(int v)
{
    dropDownCount_ = v;
    // The value is stored as given, and the widget gets at least one row.
    if (auto* cb = WidgetAs<QComboBox>(this))
        cb->setMaxVisibleItems(std::max(1, v));
}

bool TCustomComboBox::DroppedDown() const
{
    auto* cb = WidgetAs<QComboBox>(this);
    return cb && cb->view() && cb->view()->isVisible();
}

int TCustomComboBox::DroppedListWidth() const
{
    auto* cb = WidgetAs<QComboBox>(this);
    // A list can be down only when there is a widget, so cb is not null in the first branch.
    return DroppedDown() ? cb->view()->window()->width() : 0;
}

void TCustomComboBox::SetDroppedDown(bool v)
{
    auto* cb = WidgetAs<QComboBox>(this);
    if (!cb || v == DroppedDown())
        return;
    // These calls reach the TComboWidget overrides, so opening or closing by code raises the same
    // events as the user does.
    if (v)
        cb->showPopup();
    else
        cb->hidePopup();
}

void TCustomComboBox::Clear()
{
    itemIndex_ = -1;
    items_->Clear();
    SetText("");
}

// The widget's text comes first. Without a widget the selected item decides, and text_ counts when
// no item is selected.
std::string TCustomComboBox::GetText() const
{
    if (auto* cb = WidgetAs<QComboBox>(this))
        return FromQString(cb->currentText());
    if (itemIndex_ >= 0 && itemIndex_ < items_->Count())
        return items_->Strings(itemIndex_);
    return text_;
}

void TCustomComboBox::TextStored()
{
    auto* cb = WidgetAs<QComboBox>(this);
    int found = items_->IndexOf(text_);
    if (!cb) {
        // Without a widget just the index follows the text, and Change is not raised.
        itemIndex_ = found;
        return;
    }
    syncing_ = true;
    if (cb->isEditable()) {
        cb->setEditText(ToQString(text_));
        itemIndex_ = found;
        cb->setCurrentIndex(found);
        // Setting the index to -1 empties the edit field, so text that matches no item has to be
        // written a second time.
        if (found < 0)
            cb->setEditText(ToQString(text_));
    } else if (found >= 0) {
        itemIndex_ = found;
        cb->setCurrentIndex(found);
    }
    syncing_ = false;
    // The signals were muted above, so the change is reported here once.
    Change();
}

void TCustomComboBox::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    case CB_SETDROPPEDWIDTH:
        droppedWidth_ = int(m.WParam);
        // The answer is the width in effect, not the one asked for: the list is no narrower than
        // the control.
        m.Result = std::max(droppedWidth_, Width());
        return;
    case CB_GETDROPPEDWIDTH:
        m.Result = std::max(droppedWidth_, Width());
        return;
    case CB_GETDROPPEDSTATE:
        m.Result = DroppedDown() ? 1 : 0;
        return;
    case CB_SHOWDROPDOWN:
        SetDroppedDown(m.WParam != 0);
        return;
    default:
        TWinControl::DefaultHandler(m);
    }
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::Select()
{
    // A handler for OnSelect takes the place of the Change call made from here; Click follows in
    // both cases.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
    Click();
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}
