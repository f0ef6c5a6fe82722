/*
 * Draws a form's caption bar and frame into a bitmap kept per form, and answers the metrics, style
 * bits and window rectangle that go with it. Bitmap and active flag share one table entry, made on
 * first request and dropped when the form is removed. DefWindowProc leads to the painting, and
 * RedrawFrame reaches it by sending WM_NCPAINT through the form. Painting takes its canvas from
 * GetWindowCanvas, which first fits the bitmap to the window.
 */
#include "platform/NonClient.h"

#include <map>
#include <memory>

namespace {

struct TFrameState {
    std::unique_ptr<TBitmap> image = std::make_unique<TBitmap>();
    bool active = true;
};

// Frames live as long as their form: the free notification of a small guard drops them.
class TFrameGuard : public TComponent {
public:
    TFrameGuard() : TComponent(nullptr) {}
    std::map<const TComponent*, TFrameState> frames;
    TFrameState& Of(TCustomForm* f)
    {
        // The key is the TComponent pointer because Notification receives that type and erases by
        // it.
        const TComponent* key = f;
        auto it = frames.find(key);
        if (it == frames.end()) {
            it = frames.emplace(key, TFrameState{}).first;
            // Asked for once, when the entry is made. Without it the entry would outlive the form,
            // and a new form at the same address would inherit its image and flag.
            f->FreeNotification(this);
        }
        return it->second;
    }
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove)
            frames.erase(c);
    }
};

TFrameGuard& Guard()
{
    static TFrameGuard* guard = new TFrameGuard; // stays to the end of the process
    return *guard;
}

bool ToolWindow(const TCustomForm* f) { return f->BorderStyle() == bsToolWindow || f->BorderStyle() == bsSizeToolWin; }

int CaptionHeight(const TCustomForm* f)
{
    if (f->BorderStyle() == bsNone)
        return 0;
    return GetSystemMetrics(ToolWindow(f) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

int FrameWidth(const TCustomForm* f) { return f->BorderStyle() == bsNone ? 0 : GetSystemMetrics(SM_CYFRAME); }

void PaintFrame(TCustomForm* f)
{
    TCanvas* c = GetWindowCanvas(f);
    TRect w = GetWindowRect(f);
    int fw = FrameWidth(f), ch = CaptionHeight(f);
    bool active = Guard().Of(f).active;
    FillRect(c, Rect(0, 0, w.Width(), w.Height()), ColorToRGB(active ? clActiveBorder : clInactiveBorder));
    FillRect(c, Rect(fw, fw, w.Width() - fw, fw + ch), ColorToRGB(active ? clActiveCaption : clInactiveCaption));
    // A clear brush keeps the text from filling its background over the caption colour. It is set
    // solid again below for the next user of the canvas.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(ColorToRGB(active ? clCaptionText : clInactiveCaptionText));
    TRect text = Rect(fw + 4, fw, w.Width() - fw, fw + ch);
    // DT_NOPREFIX shows an '&' in the caption as it is instead of underlining the next letter.
    c->DrawText(f->Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    c->Brush()->SetStyle(bsSolid);
}

} // namespace

int GetSystemMetrics(int Index)
{
    switch (Index) {
    case SM_CYCAPTION: return 19;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CYFRAME: return 4;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 15;
    case SM_CXHTHUMB: return 16;
    case SM_CXFRAME: return 4;
    case SM_CXEDGE: return 2;
    case SM_CYEDGE: return 2;
    case SM_CXMINIMIZED: return 160;
    default: return 0;
    }
}

uint32_t FormWindowStyle(const TCustomForm* f)
{
    uint32_t s = 0;
    switch (f->BorderStyle()) {
    case bsNone: break;
    case bsSingle: s = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case bsSizeable: s = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case bsDialog: s = WS_CAPTION | WS_SYSMENU; break;
    case bsToolWindow: s = WS_CAPTION | WS_SYSMENU; break;
    case bsSizeToolWin: s = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
    }
    if (f->Visible())
        s |= WS_VISIBLE;
    if (!f->Enabled())
        s |= WS_DISABLED;
    return s;
}

uint32_t FormWindowExStyle(const TCustomForm* f) { return ToolWindow(f) ? WS_EX_TOOLWINDOW : 0; }

TRect GetWindowRect(const TCustomForm* f)
{
    // Width and Height count as the client size here. A sizeable 300 x 200 form with its client
    // origin at (100, 100) has frame 4 and caption 19, which gives (96, 77) to (404, 304), or 308
    // x 227.
    TPoint origin = f->ClientToScreen({0, 0});
    int fw = FrameWidth(f), ch = CaptionHeight(f);
    return Rect(origin.X - fw, origin.Y - fw - ch, origin.X + f->Width() + fw, origin.Y + f->Height() + fw);
}

TBitmap* WindowFrame(TCustomForm* f) { return Guard().Of(f).image.get(); }

TCanvas* GetWindowCanvas(TCustomForm* f)
{
    TBitmap* b = WindowFrame(f);
    TRect w = GetWindowRect(f);
    // The size is set only when it differs, so asking for the canvas again leaves the painted
    // frame alone.
    if (b->Width() != w.Width() || b->Height() != w.Height())
        b->SetSize(w.Width(), w.Height());
    return b->Canvas();
}

bool IsWindowActiveCaption(TCustomForm* f) { return Guard().Of(f).active; }

LRESULT DefWindowProc(TCustomForm* f, TMessage& m)
{
    switch (m.Msg) {
    case WM_NCPAINT:
        PaintFrame(f);
        m.Result = 0;
        return 0;
    case WM_NCACTIVATE:
        // The flag is stored first because PaintFrame picks its colours from it.
        Guard().Of(f).active = m.WParam != 0;
        PaintFrame(f);
        m.Result = 1;
        return 1;
    default:
        f->DefaultHandler(m);
        return m.Result;
    }
}

void RedrawFrame(TCustomForm* f) { f->Perform(WM_NCPAINT, 1, 0); }
