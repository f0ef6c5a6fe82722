/*
 * Shows a string list in a QListWidget and keeps the selected index in step with it. FItems and
 * FItemIndex hold the state, so the control works before a widget exists; InitializePeer then
 * sends both to the new widget through SyncItems. Changes made by the program are written to the
 * widget with FSyncing set, which keeps the peer's currentRowChanged handler quiet. A change made
 * by the user passes that handler, reaches NativeSelectionChanged and ends in Click.
 */
#include "platform/qt/StdCtrls/Shared.h"

#include <QListWidget>
#include <QScrollBar>

using namespace stdctrls;

// ---------------------------------------------------------------- list box

class TListPeer : public TControlPeer {
public:
    TListPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* l = static_cast<QListWidget*>(w);
        auto* box = static_cast<TCustomListBox*>(c);
        // The delegate is a child of the list widget, so Qt deletes it together with the widget.
        l->setItemDelegate(new TListDelegate(box, l));
        // Rows may differ in height, since the delegate can ask the control to measure each item.
        l->setUniformItemSizes(false);
        QObject::connect(l, &QListWidget::currentRowChanged, l, [this] {
            // FSyncing is set while SyncItems or SetItemIndex moves the current row; without this
            // test, filling the list would raise Click for rows nobody picked.
            if (auto* b = static_cast<TCustomListBox*>(Control()); b && !b->FSyncing)
                CallProtected(b, [b] { b->NativeSelectionChanged(); });
        });
        auto scrolled = [this](uint32_t msg) {
            if (auto* b = Control())
                CallProtected(b, [b, msg] { b->Perform(msg, 0, 0); });
        };
        QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, l, [scrolled] { scrolled(WM_VSCROLL); });
        QObject::connect(l->horizontalScrollBar(), &QScrollBar::valueChanged, l, [scrolled] { scrolled(WM_HSCROLL); });
    }
    // The items are painted on the viewport, a child widget inside the frame and scroll bars, so
    // painting must go there and not to the list widget itself.
    QWidget* PaintWidget() const override { return static_cast<QListWidget*>(FWidget)->viewport(); }
};

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    // Click is raised by NativeSelectionChanged when the row changes; a mouse click must not raise
    // it a second time.
    ControlStyle() >> csClickEvents;
}

void TCustomListBox::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.WinClassName = "LISTBOX";
    p.Style |= WS_VSCROLL;
    if (FBorderStyle == bsSingle)
        p.ExStyle |= WS_EX_CLIENTEDGE;
}

TControlPeer* TCustomListBox::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QListWidget, TListPeer>(this, parentPeer);
}

void TCustomListBox::InitializePeer()
{
    auto* l = WidgetAs<QListWidget>(this);
    l->setFrameShape(FBorderStyle == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
    l->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    l->viewport()->setMouseTracking(true);
    l->viewport()->setAutoFillBackground(true);
    // Comes last: it fills the new, empty widget and selects FItemIndex in it, which the program
    // may have set before there was a widget.
    SyncItems();
}

void TCustomListBox::SyncItems()
{
    auto* l = WidgetAs<QListWidget>(this);
    // Sorts before FSyncing is set, because SortIfNeeded does nothing while the flag is up.
    SortIfNeeded();
    // The list may have become shorter: with index 4 and 3 items left, nothing is selected any
    // more. This runs without a widget too, so FItemIndex does not point past the end.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    if (!l)
        return;
    // clear, addItem and setCurrentRow can each move the current row, and the peer would take
    // those signals for the user's choice.
    FSyncing = true;
    l->clear();
    for (int i = 0; i < FItems->Count(); ++i)
        l->addItem(ToQString(FItems->Strings(i)));
    l->setCurrentRow(FItemIndex);
    FSyncing = false;
    Invalidate();
}

int TCustomListBox::Count() const { return FItems->Count(); }

void TCustomListBox::SetItemIndex(int v)
{
    // An index outside the list means no selection here and raises no exception, unlike Selected
    // and SetSelected.
    if (v < -1 || v >= Count())
        v = -1;
    FItemIndex = v;
    if (auto* l = WidgetAs<QListWidget>(this)) {
        FSyncing = true;
        l->setCurrentRow(v);
        // Qt keeps the current row and the selected rows apart, so having no current row is
        // followed by an explicit clearing of the selection.
        if (v < 0)
            l->clearSelection();
        FSyncing = false;
    }
    Invalidate();
}

void TCustomListBox::NativeSelectionChanged()
{
    auto* l = WidgetAs<QListWidget>(this);
    // The widget has already moved when this runs, so its row is copied and not set again.
    FItemIndex = l ? l->currentRow() : -1;
    Click();
}

void TCustomListBox::SetItemHeight(int v)
{
    // Zero and negative heights are ignored and the old height stays.
    if (v <= 0 || v == FItemHeight)
        return;
    FItemHeight = v;
    // A new layout makes Qt ask the delegate's sizeHint again, which is where FItemHeight takes
    // effect for owner-drawn items.
    if (auto* l = WidgetAs<QListWidget>(this))
        l->doItemsLayout();
}

void TCustomListBox::SetStyle(TListBoxStyle v)
{
    if (FStyle == v)
        return;
    FStyle = v;
    if (auto* l = WidgetAs<QListWidget>(this))
        l->doItemsLayout();
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool v)
{
    FMultiSelect = v;
    if (auto* l = WidgetAs<QListWidget>(this))
        l->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    // The widget knows about several selected rows; before it exists, FItemIndex is the one
    // selection recorded.
    if (auto* l = WidgetAs<QListWidget>(this))
        return l->item(index)->isSelected();
    return index == FItemIndex;
}

void TCustomListBox::SetSelected(int index, bool v)
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    if (auto* l = WidgetAs<QListWidget>(this))
        l->item(index)->setSelected(v);
    else if (v)
        FItemIndex = index;
}

void TCustomListBox::SetBorderStyle(TBorderStyle v)
{
    if (FBorderStyle == v)
        return;
    FBorderStyle = v;
    if (auto* l = WidgetAs<QListWidget>(this))
        l->setFrameShape(v == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

int TCustomListBox::TopIndex() const
{
    auto* l = WidgetAs<QListWidget>(this);
    if (!l)
        return 0;
    // Asks for the row under a point just inside the viewport's top left corner; an empty list has
    // none there and gives 0.
    QModelIndex i = l->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

TRect TCustomListBox::ItemRect(int index) const
{
    auto* l = WidgetAs<QListWidget>(this);
    if (!l || index < 0 || index >= Count())
        return {};
    QRect r = l->visualItemRect(l->item(index));
    // QRect's right and bottom are the last pixels inside, TRect's lie one past them: an item at
    // top 20 with height 16 has bottom() 35 and gives 36.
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
    // With 5 items, a point that hits no item gives -1 if an existing item is wanted, otherwise 5,
    // the position after the last.
    return existing ? -1 : Count();
}

void TCustomListBox::Clear()
{
    // Reset before the items go, since emptying the list can run SyncItems through OnChange.
    FItemIndex = -1;
    FItems->Clear();
}

void TCustomListBox::WndProc(TMessage& m)
{
    if (m.Msg == WM_PAINT) {
        // The list asks for its colours before it paints, as the native list box does.
        Perform(CN_CTLCOLORLISTBOX, 0, 0);
    }
    TWinControl::WndProc(m);
}
