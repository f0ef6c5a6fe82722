/*
 * Edits several lines of text, held both as FLines and as the document of a QPlainTextEdit. Typing
 * goes from the widget's textChanged to FLines and then to Change; a change of FLines by the
 * program goes through LinesChanged to the widget and then to Change. FSyncing is set during
 * either copy, so that one side's notification does not start the copy back. Without a widget
 * FLines alone holds the text, and InitializePeer loads it when the widget is made.
 */
#include "platform/qt/StdCtrls/Shared.h"

#include "platform/Classes.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>

using namespace stdctrls;

// ---------------------------------------------------------------- memo

namespace {

// The widget's text holds plain line feeds; the class library's text has CR LF.
std::string WidgetTextOf(const TStrings& Lines)
{
    std::string out;
    // The line feed goes before each line but the first, so there is none at the end: "a" and "b"
    // give "a\nb". No lines and one empty line both give an empty text.
    for (int i = 0; i < Lines.Count(); ++i)
        out += (i ? "\n" : "") + Lines.Strings(i);
    return out;
}

std::string WithCrLf(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    // Expects plain line feeds: "a\nb" grows from 3 to 4 characters, but a CR LF already in the
    // text would come out as CR CR LF.
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

class TMemoPeer : public TControlPeer {
public:
    TMemoPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* e = static_cast<QPlainTextEdit*>(w);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] {
            auto* memo = static_cast<TCustomMemo*>(Control());
            if (!memo || memo->FSyncing)
                return;
            // Typed: the lines follow the widget.
            memo->FModified = true;
            // Without the flag, SetText would run LinesChanged, which clears FModified again.
            memo->FSyncing = true;
            memo->FLines->SetText(FromQString(static_cast<QPlainTextEdit*>(FWidget)->toPlainText()));
            memo->FSyncing = false;
            // Runs after FSyncing is down, so a handler that changes the lines still has its
            // change shown in the widget.
            CallProtected(memo, [memo] { memo->Change(); });
        });
    }
    QWidget* PaintWidget() const override { return static_cast<QPlainTextEdit*>(FWidget)->viewport(); }
};

TCustomMemo::TCustomMemo(TComponent* AOwner) : TWinControl(AOwner), FLines(std::make_unique<TStringList>())
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
    ControlStyle() >> csSetCaption;
    FLines->OnChange = [this](TObject*) { LinesChanged(); };
}

// Unhooked before the members go, so that the list cannot call LinesChanged on a memo being
// destroyed.
TCustomMemo::~TCustomMemo() { FLines->OnChange = nullptr; }

TStrings* TCustomMemo::Lines() const { return FLines.get(); }

void TCustomMemo::SetLines(TStrings* v)
{
    if (v)
        FLines->Assign(v);
    else
        FLines->Clear();
}

void TCustomMemo::LinesChanged()
{
    // The text came from the widget; the peer's handler calls Change itself.
    if (FSyncing)
        return;
    // Text set by the program counts as unmodified; only typing sets the flag.
    FModified = false;
    auto* e = WidgetAs<QPlainTextEdit>(this);
    if (!e)
        return Change();
    const QString text = ToQString(WidgetTextOf(*FLines));
    // setPlainText would drop the caret position and the undo history, so a text already shown is
    // left alone, and Change is not called for it.
    if (e->toPlainText() == text)
        return;
    // Keeps textChanged from marking the memo as modified and from calling Change a second time.
    FSyncing = true;
    e->setPlainText(text);
    FSyncing = false;
    Change();
}

void TCustomMemo::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.WinClassName = "EDIT";
    p.Style |= ES_MULTILINE;
    if (FReadOnly)
        p.Style |= ES_READONLY;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        p.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        p.Style |= WS_HSCROLL;
    if (FBorderStyle == bsSingle)
        p.ExStyle |= WS_EX_CLIENTEDGE;
}

TControlPeer* TCustomMemo::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QPlainTextEdit, TMemoPeer>(this, parentPeer);
}

void TCustomMemo::InitializePeer()
{
    auto* e = WidgetAs<QPlainTextEdit>(this);
    // Loading the stored text into a new widget is no edit: the flag keeps FModified as it was and
    // Change silent.
    FSyncing = true;
    e->setPlainText(ToQString(WidgetTextOf(*FLines)));
    FSyncing = false;
    e->setReadOnly(FReadOnly);
    e->setFrameShape(FBorderStyle == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
    e->viewport()->setMouseTracking(true);
    // Tab moves on to the next control instead of typing a tab character.
    e->setTabChangesFocus(true);
    ApplyScrollBars();
    SetAlignment(FAlignment);
    // Needs the text in place, since the position is limited to the document's length.
    SetSelStart(FSelStart);
}

void TCustomMemo::ApplyScrollBars()
{
    auto* e = WidgetAs<QPlainTextEdit>(this);
    if (!e)
        return;
    // Both settings are worked out together because word wrap decides about the horizontal bar
    // too: ssBoth shows both bars without wrapping and only the vertical one with it.
    // SetScrollBars and SetWordWrap therefore both end here.
    const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A wrapped memo has nothing to scroll sideways.
    e->setHorizontalScrollBarPolicy(h && !FWordWrap ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle v)
{
    FScrollBars = v;
    ApplyScrollBars();
}

void TCustomMemo::SetWordWrap(bool v)
{
    FWordWrap = v;
    ApplyScrollBars();
}

void TCustomMemo::SetReadOnly(bool v)
{
    FReadOnly = v;
    if (auto* e = WidgetAs<QPlainTextEdit>(this))
        e->setReadOnly(v);
}

void TCustomMemo::SetAlignment(TAlignment v)
{
    FAlignment = v;
    if (auto* e = WidgetAs<QPlainTextEdit>(this)) {
        // defaultTextOption returns a copy; changing that and setting it back keeps the document's
        // other text options.
        QTextOption o = e->document()->defaultTextOption();
        o.setAlignment(v == taRightJustify ? Qt::AlignRight : v == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
        e->document()->setDefaultTextOption(o);
    }
}

void TCustomMemo::SetBorderStyle(TBorderStyle v)
{
    FBorderStyle = v;
    if (auto* e = WidgetAs<QPlainTextEdit>(this))
        e->setFrameShape(v == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

std::string TCustomMemo::GetText() const
{
    if (auto* e = WidgetAs<QPlainTextEdit>(this))
        return WithCrLf(FromQString(e->toPlainText()));
    return WithCrLf(WidgetTextOf(*FLines));
}

void TCustomMemo::TextStored()
{
    // The lines take the text; their change shows it.
    FLines->SetText(FText);
}

void TCustomMemo::WndProc(TMessage& m)
{
    // Enter types a line break here; Escape still reaches the form's cancel button.
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_RETURN && FWantReturns && !ControlStyle().Contains(csHandlesDialogKeys)) {
        // The style is added for this one message. The condition skips a memo that has it already,
        // so that TBack does not remove a style set elsewhere.
        ControlStyle() << csHandlesDialogKeys;
        auto life = LifeToken();
        // A destructor does the removal, so it happens on a normal return and on an exception
        // alike. M is touched only while Life has not expired.
        struct TBack {
            TCustomMemo* M;
            std::weak_ptr<void> Life;
            ~TBack()
            {
                if (!Life.expired())
                    M->ControlStyle() >> csHandlesDialogKeys;
            }
        } back{this, life};
        return TWinControl::WndProc(m);
    }
    TWinControl::WndProc(m);
}

void TCustomMemo::DestroyWnd()
{
    // The caret is lost with the widget, so it is saved before the base class destroys that;
    // InitializePeer puts it back. The text needs no saving, as FLines follows each edit.
    if (auto* e = WidgetAs<QPlainTextEdit>(this))
        FSelStart = e->textCursor().position();
    TWinControl::DestroyWnd();
}

void TCustomMemo::Change()
{
    if (OnChange)
        OnChange(this);
}

// Counts positions in the widget's text, where a line break is one character; GetText returns two
// for it.
int TCustomMemo::SelStart() const
{
    if (auto* e = WidgetAs<QPlainTextEdit>(this))
        return e->textCursor().position();
    return FSelStart;
}

void TCustomMemo::SetSelStart(int v)
{
    FSelStart = std::max(0, v);
    if (auto* e = WidgetAs<QPlainTextEdit>(this)) {
        QTextCursor c = e->textCursor();
        // characterCount includes the closing paragraph mark, so the last valid position is one
        // less: "abc" counts 4, and a request for 10 lands on 3. FSelStart itself keeps the 10.
        c.setPosition(std::min(FSelStart, int(e->document()->characterCount()) - 1));
        e->setTextCursor(c);
    }
}

void TCustomMemo::SelectAll()
{
    if (auto* e = WidgetAs<QPlainTextEdit>(this))
        e->selectAll();
}
