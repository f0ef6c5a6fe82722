/*
 * Runs single-line edits over a QLineEdit. While the widget exists it holds the text and selection
 * and the getters ask it; otherwise the control's fields answer. InitializePeer loads the widget
 * from those fields and DestroyWnd saves text and cursor before it goes. Changes return through
 * textChanged, which calls Change unless FSettingText is set. Typed characters arrive as WM_CHAR
 * in DefaultHandler, which applies case and length limit before the widget's own handling.
 */
#include "platform/qt/StdCtrls/Shared.h"

#include <QLineEdit>

using namespace stdctrls;

// ---------------------------------------------------------------- edit

class TEditPeer : public TControlPeer {
public:
    TEditPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* e = static_cast<QLineEdit*>(w);
        QObject::connect(e, &QLineEdit::textChanged, e, [this] {
            if (auto* edit = static_cast<TCustomEdit*>(Control()); edit && !edit->FSettingText)
                CallProtected(edit, [edit] { edit->Change(); });
        });
        // Unlike textChanged, this signal comes only from editing by the user, so text set from
        // code does not mark the edit as modified.
        QObject::connect(e, &QLineEdit::textEdited, e, [this] {
            if (auto* edit = static_cast<TCustomEdit*>(Control()))
                edit->FModified = true;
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
    if (FReadOnly)
        p.Style |= ES_READONLY;
    if (FBorderStyle == bsSingle)
        p.ExStyle |= WS_EX_CLIENTEDGE;
}

TControlPeer* TCustomEdit::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QLineEdit, TEditPeer>(this, parentPeer);
}

void TCustomEdit::InitializePeer()
{
    auto* e = WidgetAs<QLineEdit>(this);
    // Filling a new widget is no change of the text, so OnChange must stay quiet.
    FSettingText = true;
    e->setText(ToQString(FText));
    FSettingText = false;
    e->setReadOnly(FReadOnly);
    e->setEchoMode(FPasswordChar ? QLineEdit::Password : QLineEdit::Normal);
    e->setAlignment(EditAlignment(LastParams().Style));
    e->setContextMenuPolicy(Qt::DefaultContextMenu);
    ApplyFrame();
    // The kept position may lie beyond the text: 10 in a text of 4 characters puts the cursor at
    // 4.
    e->setCursorPosition(std::min(FSelStart, int(e->text().size())));
}

void TCustomEdit::ApplyFrame()
{
    auto* e = WidgetAs<QLineEdit>(this);
    if (!e)
        return;
    // A flat (non-3D) edit draws no native frame; the flat controls draw their own.
    bool frame = FBorderStyle == bsSingle && Ctl3D();
    e->setFrame(frame);
    // Without a frame, two pixels on each side keep the text off the edge.
    e->setTextMargins(frame ? 0 : 2, 0, frame ? 0 : 2, 0);
}

void TCustomEdit::WndProc(TMessage& m)
{
    if (m.Msg == CM_CTL3DCHANGED)
        ApplyFrame();
    TWinControl::WndProc(m);
}

std::string TCustomEdit::GetText() const
{
    if (auto* e = WidgetAs<QLineEdit>(this))
        return FromQString(e->text());
    return FText;
}

void TCustomEdit::TextStored()
{
    FText = ApplyCase(FText, FCharCase);
    FModified = false;
    auto* e = WidgetAs<QLineEdit>(this);
    // With no widget there is no textChanged signal, so Change is called directly, even if the
    // text is the same.
    if (!e) {
        Change();
        return;
    }
    // Writing equal text again would move the cursor to the end, so it is skipped, and OnChange is
    // then not raised.
    if (e->text() != ToQString(FText))
        e->setText(ToQString(FText)); // raises OnChange through textChanged
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::DoEnter()
{
    if (FAutoSelect)
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::DestroyWnd()
{
    if (auto* e = WidgetAs<QLineEdit>(this)) {
        // These must be read before the inherited call; the next InitializePeer puts them into the
        // new widget. The selection length is not kept.
        FText = FromQString(e->text());
        FSelStart = e->cursorPosition();
    }
    TWinControl::DestroyWnd();
}

// The limit applies to characters coming in as WM_CHAR; text set from code is not cut. Zero, or a
// negative value turned into zero, means no limit.
void TCustomEdit::SetMaxLength(int v) { FMaxLength = std::max(0, v); }

void TCustomEdit::DefaultHandler(TMessage& m)
{
    // Codes below 0x20 are control characters such as Backspace, so neither the case change nor
    // the limit touches them.
    if (m.Msg == WM_CHAR && FCharCase != ecNormal && m.WParam >= 0x20) {
        // Typed letters take the edit's case, as the native upper- and lower-case styles do.
        char32_t ch = char32_t(m.WParam);
        QString one = QString::fromUcs4(&ch, 1);
        one = FCharCase == ecUpperCase ? one.toUpper() : one.toLower();
        // Upper case can be longer than the letter: "ß" becomes "SS", which does not fit one
        // message, so the character then goes on unchanged.
        if (one.size() == 1)
            m.WParam = one.at(0).unicode();
    }
    if (m.Msg == WM_CHAR && FMaxLength > 0 && m.WParam >= 0x20) {
        if (auto* e = WidgetAs<QLineEdit>(this)) {
            // The text as it would stand with the character in place of the selection.
            QString next = e->text();
            // With "cd" selected in "abcde", from is 2, the removal leaves "abe" and a typed X
            // makes "abXe". Without a selection nothing is removed.
            int from = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            next.remove(from, int(e->selectedText().size()));
            char32_t ch = char32_t(m.WParam);
            // Characters already accepted from the same input-method commit are not in the
            // widget's text yet, so they are counted in front of this one.
            next.insert(from, Peer()->PendingCommit() + QString::fromUcs4(&ch, 1));
            // The limit counts CP949 bytes, not characters. A Hangul syllable takes two, so a
            // limit of 4 accepts "가나" and refuses a third syllable.
            if (int(ToCp949Lossy(FromQString(next)).size()) > FMaxLength)
                return; // refused, as the native edit refuses past its limit
        }
    }
    TWinControl::DefaultHandler(m);
}

void TCustomEdit::SetReadOnly(bool v)
{
    FReadOnly = v;
    if (auto* e = WidgetAs<QLineEdit>(this))
        e->setReadOnly(v);
}

void TCustomEdit::SetPasswordChar(char32_t v)
{
    FPasswordChar = v;
    if (auto* e = WidgetAs<QLineEdit>(this))
        e->setEchoMode(v ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetCharCase(TEditCharCase v)
{
    if (FCharCase == v)
        return;
    // The new case is stored first because TextStored applies FCharCase to whatever is set. Going
    // back to ecNormal leaves the text as it stands.
    FCharCase = v;
    if (v != ecNormal)
        SetText(ApplyCase(GetText(), v));
}

void TCustomEdit::SetBorderStyle(TBorderStyle v)
{
    if (FBorderStyle == v)
        return;
    FBorderStyle = v;
    ApplyFrame();
    Invalidate();
}

int TCustomEdit::SelStart() const
{
    // The cursor may stand at either end of a selection, so its start is asked for separately.
    if (auto* e = WidgetAs<QLineEdit>(this))
        return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    return FSelStart;
}

void TCustomEdit::SetSelStart(int v)
{
    FSelStart = std::max(0, v);
    // Setting the start drops the selection, so callers set SelStart first and SelLength after it.
    FSelLength = 0;
    if (auto* e = WidgetAs<QLineEdit>(this)) {
        e->deselect();
        e->setCursorPosition(std::min(FSelStart, int(e->text().size())));
    }
}

int TCustomEdit::SelLength() const
{
    if (auto* e = WidgetAs<QLineEdit>(this))
        return int(e->selectedText().size());
    return FSelLength;
}

void TCustomEdit::SetSelLength(int v)
{
    FSelLength = std::max(0, v);
    // The selection begins at the present SelStart: with the cursor at 3, a length of 2 selects
    // the characters at 3 and 4.
    if (auto* e = WidgetAs<QLineEdit>(this))
        e->setSelection(SelStart(), FSelLength);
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
