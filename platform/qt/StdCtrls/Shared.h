// Inside the platform only: what the native controls' peers share (one control per
// file beside this header).
#pragma once

#include "platform/StdCtrls.h"
#include "platform/qt/ControlPeer.h"
#include "platform/qt/Graphics.h"
#include "platform/FormsCtl.h"
#include "platform/Application.h"
#include "platform/Codec.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QStyledItemDelegate>

#include <algorithm>

namespace stdctrls {


// Gives null while the control has no widget, which callers use to tell stored state from shown
// state. The cast is unchecked: W must fit the widget type that the control's CreatePeer made.
template <class W>
W* WidgetAs(const TWinControl* c)
{
    return WidgetOf(c) ? static_cast<W*>(WidgetOf(c)) : nullptr;
}

inline std::string ApplyCase(std::string s, TEditCharCase c)
{
    if (c == ecNormal)
        return s;
    // Goes through QString so that letters outside ASCII change case too; the result may differ in
    // length from the input.
    QString q = ToQString(s);
    return FromQString(c == ecUpperCase ? q.toUpper() : q.toLower());
}

inline Qt::Alignment EditAlignment(uint32_t style)
{
    // The alignment sits in the two lowest bits and other style bits are masked off: ES_RIGHT with
    // ES_READONLY is 0x802, which leaves 2, right. The unused value 3 counts as left.
    switch (style & 0x3) {
    case ES_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case ES_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

inline TOwnerDrawState DrawState(const QStyleOptionViewItem& o)
{
    TOwnerDrawState s;
    if (o.state & QStyle::State_Selected) s << odSelected;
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
    painter->save();
    painter->setClipRect(r);
    // From here until the reset below, the control's canvas draws on the delegate's painter, which
    // is valid only during this paint call.
    peer->SetExternalPainter(painter);
    // An exception from a drawing handler stops here, so the painter is still detached and
    // restored afterwards.
    CallProtected(nullptr, [&] {
        // Font and brush are set anew for each item, because the canvas is shared and the previous
        // item's handler may have changed them.
        c->Canvas()->Font()->Assign(c->Font());
        if (state.Contains(odSelected)) {
            c->Canvas()->Brush()->SetColor(clHighlight);
            c->Canvas()->Font()->SetColor(clHighlightText);
        } else {
            c->Canvas()->Brush()->SetColor(c->Color());
        }
        c->Canvas()->Brush()->SetStyle(bsSolid);
        c->CallDrawItem(index, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, state);
    });
    peer->SetExternalPainter(nullptr);
    painter->restore();
}

// Sorts the items, their objects with them, as the user reads them.
inline void SortItems(TStringList* items)
{
    // The strings and objects are copied out first, since the list is emptied before it is
    // refilled in order.
    std::vector<std::pair<std::string, TObject*>> v;
    for (int i = 0; i < items->Count(); ++i)
        v.emplace_back(items->Strings(i), items->Objects(i));
    // A stable sort keeps entries that differ only in case, such as "Apple" and "apple", in the
    // order they had.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return QString::compare(ToQString(a.first), ToQString(b.first), Qt::CaseInsensitive) < 0;
    });
    auto keep = items->OnChange;
    // With the handler off, clearing and refilling does not call SyncItems, which may be the very
    // caller of this sort.
    items->OnChange = nullptr;
    items->Clear();
    for (auto& [s, o] : v)
        items->AddObject(s, o);
    items->OnChange = keep;
}


} // namespace stdctrls

// Every signal handler of the peers goes through CallProtected: Qt never sees our
// exceptions.

// A native button whose clicks reach the control.
class TClickPeer : public TControlPeer {
public:
    TClickPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* b = static_cast<QAbstractButton*>(w);
        // clicked comes from the user's mouse or keyboard and not from setChecked, so setting a
        // state in code does not come back as a click.
        QObject::connect(b, &QAbstractButton::clicked, b, [this] {
            if (auto* c = static_cast<TButtonControl*>(Control()))
                CallProtected(c, [c] { c->NativeClicked(); });
        });
    }
};

// The item delegate of list and combo boxes: owner-drawn items go to the control.
template <class Ctl>
class TItemDelegate : public QStyledItemDelegate {
public:
    explicit TItemDelegate(Ctl* c, QObject* parent) : QStyledItemDelegate(parent), FC(c) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        if (!FC->OwnerDrawn())
            return QStyledItemDelegate::paint(p, o, i);
        // Passes the delegate itself as the control: its small forwarding methods below give
        // DrawThroughControl what it needs from FC.
        stdctrls::DrawThroughControl(this, p, o.rect, i.row(), stdctrls::DrawState(o));
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        if (!FC->OwnerDrawn())
            return s;
        // h starts as the fixed item height, which stands if there is no measuring handler or the
        // handler leaves it alone. The width stays the one Qt worked out.
        int h = FC->ItemHeight();
        if (FC->VariableHeight() && FC->OnMeasureItem)
            CallProtected(FC, [&] { FC->OnMeasureItem(FC, i.row(), h); });
        s.setHeight(h);
        return s;
    }
    // For DrawThroughControl.
    TControlPeer* Peer() const { return FC->Peer(); }
    TCanvas* Canvas() const { return FC->Canvas(); }
    TFont* Font() const { return FC->Font(); }
    TColor Color() const { return FC->Color(); }
    void CallDrawItem(int index, TRect r, TOwnerDrawState s) const { FC->DrawItem(index, r, s); }
private:
    Ctl* FC;
};
using TListDelegate = TItemDelegate<TCustomListControl>;
using TComboDelegate = TItemDelegate<TCustomListControl>;
