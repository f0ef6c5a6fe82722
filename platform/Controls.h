// Controls of the class library on Qt widgets. A windowed control owns a Qt widget (its
// peer) and a window handle in the platform's handle table, so SendMessage and
// PostMessage reach its WindowProc. Qt events arrive as the control messages below; what
// a message does natively (the widget's own painting, key and mouse handling) runs when
// the message reaches the control's DefaultHandler, so an override can act before and
// after it, or swallow it.
#pragma once

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TWinControl;
class TPopupMenu;
class TControlPeer;
class TCustomForm;

// ---------------------------------------------------------------- messages

constexpr uint32_t WM_CREATE = 0x0001, WM_MOVE = 0x0003,
                   WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007,
                   WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A, WM_SETTEXT = 0x000C,
                   WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F,
                   WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018,
                   WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021, WM_DRAWITEM = 0x002B,
                   WM_MEASUREITEM = 0x002C, WM_WINDOWPOSCHANGED = 0x0047, WM_CONTEXTMENU = 0x007B,
                   WM_NCPAINT = 0x0085, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
                   WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_COMMAND = 0x0111,
                   WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_CTLCOLOREDIT = 0x0133,
                   WM_CTLCOLORLISTBOX = 0x0134, WM_CTLCOLORBTN = 0x0135, WM_MOUSEMOVE = 0x0200,
                   WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
                   WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
                   WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
                   WM_MOUSEWHEEL = 0x020A;

// Button, combo-box and list-box messages of the native controls.
constexpr uint32_t BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2,
                   BM_SETSTATE = 0x00F3, BM_CLICK = 0x00F5, CB_SHOWDROPDOWN = 0x014F,
                   CB_GETDROPPEDWIDTH = 0x015F, CB_SETDROPPEDWIDTH = 0x0160,
                   CB_GETDROPPEDSTATE = 0x0157, LB_GETCURSEL = 0x0188, LB_SETCURSEL = 0x0186;
constexpr int BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;

// The class library's control messages and the messages reflected back to a control.
constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
                   CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4,
                   CM_DIALOGKEY = CM_BASE + 5, CM_DIALOGCHAR = CM_BASE + 6,
                   CM_FOCUSCHANGED = CM_BASE + 7, CM_PARENTFONTCHANGED = CM_BASE + 8,
                   CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_HITTEST = CM_BASE + 10,
                   CM_VISIBLECHANGED = CM_BASE + 11, CM_ENABLEDCHANGED = CM_BASE + 12,
                   CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
                   CM_CURSORCHANGED = CM_BASE + 15, CM_CTL3DCHANGED = CM_BASE + 16,
                   CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19,
                   CM_MOUSELEAVE = CM_BASE + 20, CM_SHOWINGCHANGED = CM_BASE + 21,
                   CM_BORDERCHANGED = CM_BASE + 22, CM_RECREATEWND = CM_BASE + 23,
                   CM_ENTER = CM_BASE + 24, CM_EXIT = CM_BASE + 25;
constexpr uint32_t CN_BASE = 0xBC00;
constexpr uint32_t CN_COMMAND = CN_BASE + WM_COMMAND, CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
                   CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT, CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
                   CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM, CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
                   CN_CHAR = CN_BASE + WM_CHAR;

// Key flags of mouse messages.
constexpr unsigned MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08,
                   MK_MBUTTON = 0x10;

// Virtual key codes.
constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
                   VK_MENU = 18, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
                   VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
                   VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 0x70, VK_F12 = 0x7B;

// Window styles of CreateParams.
constexpr uint32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                   WS_TABSTOP = 0x00010000, WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000,
                   WS_HSCROLL = 0x00100000, WS_EX_CLIENTEDGE = 0x00000200;
// A window of its own above the others (a drop-down panel): its bounds are screen
// coordinates even when it has a parent control.
constexpr uint32_t WS_POPUP = 0x80000000, WS_EX_TOPMOST = 0x00000008, WS_EX_TOOLWINDOW = 0x00000080;
constexpr uint32_t CS_SAVEBITS = 0x0800;
constexpr uint32_t ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
                   ES_PASSWORD = 0x0020, ES_AUTOHSCROLL = 0x0080, ES_READONLY = 0x0800;
constexpr uint32_t BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_AUTOCHECKBOX = 0x3,
                   BS_AUTORADIOBUTTON = 0x9, BS_3STATE = 0x5, BS_OWNERDRAW = 0xB, BS_LEFTTEXT = 0x20;
constexpr uint32_t ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8,
                   ODS_FOCUS = 0x10, ODS_COMBOBOXEDIT = 0x1000;

// Packed coordinates of mouse messages: x in the low word, y in the high word.
constexpr LPARAM MakeLParam(int lo, int hi)
{
    return LPARAM(uint32_t((uint32_t(uint16_t(lo))) | (uint32_t(uint16_t(hi)) << 16)));
}
constexpr uint16_t LoWord(uintptr_t v) { return uint16_t(v & 0xFFFF); }
constexpr uint16_t HiWord(uintptr_t v) { return uint16_t((v >> 16) & 0xFFFF); }
constexpr int16_t SignedLo(uintptr_t v) { return int16_t(v & 0xFFFF); }
constexpr int16_t SignedHi(uintptr_t v) { return int16_t((v >> 16) & 0xFFFF); }

// The drawing record of owner-drawn controls (CN_DRAWITEM); LParam points to it.
struct TDrawItemStruct {
    unsigned CtlType = 0;
    int itemID = -1;
    unsigned itemAction = 0;
    unsigned itemState = 0;
    TCanvas* canvas = nullptr; // the surface to draw on, in place of a device context
    TRect rcItem;
};
struct TMeasureItemStruct {
    int itemID = -1;
    int itemWidth = 0;
    int itemHeight = 0;
};

// ---------------------------------------------------------------- enums and events

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TLeftRight { lrLeft = taLeftJustify, lrRight = taRightJustify };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

enum TControlStyleItem {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
    csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
    csNoStdEvents, csReflector, csParentBackground,
    // Takes Enter and Escape itself (a push button): no CM_DIALOGKEY for them.
    csHandlesDialogKeys
};
using TControlStyle = TSet<TControlStyleItem>;
enum TControlStateItem {
    csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
    csPaintCopy, csCustomPaint, csDestroyingHandle
};
using TControlState = TSet<TControlStateItem>;

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crNo = -18, crHandPoint = -21, crSizeAll = -22;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// Shift state of a mouse message's key flags.
TShiftState KeysToShiftState(unsigned keys);

// The component state tests the controls need.
bool IsDesigning(const TComponent* c);
bool IsLoading(const TComponent* c);
bool IsDestroying(const TComponent* c);

// ---------------------------------------------------------------- TControl

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    std::string ClassName() const override { return "TControl"; }

    // Messages.
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& Message);
    void DefaultHandler(TMessage& Message) override;
    LRESULT Perform(uint32_t Msg, WPARAM WParam = 0, LPARAM LParam = 0);

    // Placement.
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign v);
    bool AutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool v);

    // Appearance and state.
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a shown form.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor v);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* v) { FFont->Assign(v); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool v);
    // Caption and Text are the same text (WM_SETTEXT / WM_GETTEXT).
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& v) { SetText(v); }
    std::string Text() const { return GetText(); }
    void SetText(const std::string& v);
    const std::string& Hint() const { return FHint; }
    virtual void SetHint(const std::string& v);
    bool ShowHint() const { return FShowHint; }
    virtual void SetShowHint(bool v);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* v);
    TCursor Cursor() const { return FCursor; }
    virtual void SetCursor(TCursor v);
    TControlStyle& ControlStyle() { return FControlStyle; }
    const TControlStyle& ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle v) { FControlStyle = v; }
    TControlState& ControlState() { return FControlState; }
    const TControlState& ControlState() const { return FControlState; }
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode v) { FBiDiMode = v; }
    bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
    bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight && FBiDiMode != bdRightToLeftNoAlign; }

    // Painting.
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

    virtual void Click();
    virtual void DblClick();

protected:
    virtual std::string GetText() const { return FText; }
    // The text after WM_SETTEXT reached the default handler.
    virtual void TextStored() {}
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void AdjustSize() {}
    virtual void Resize();
    virtual void Changed() {}
    virtual void BoundsChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged();
    // Popup menu on a right click, at a point in client coordinates.
    virtual bool DoContextPopup(TPoint p);
    void InvalidateParentArea();

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    std::string FText;

private:
    friend class TWinControl;
    friend class TControlPeer;
    void FontObjectChanged();
    void HandleMouse(TMessage& m, TMouseButton b, bool down, bool dbl);
    void UpdateParentFont();
    void UpdateParentColor();

    TAlign FAlign = alNone;
    bool FAutoSize = false;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    std::string FHint;
    bool FShowHint = false;
    TPopupMenu* FPopupMenu = nullptr;
    TCursor FCursor = crDefault;
    TControlStyle FControlStyle;
    TControlState FControlState;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FUpdatingFont = false;
};

// ---------------------------------------------------------------- the control canvas

class TControlDevice;

// A canvas bound to a control. Inside the control's paint cycle it draws on the
// control's surface; outside it asks the control to repaint, so overlays drawn from a
// setter show on the next paint.
class TControlCanvas : public TCanvas {
public:
    TControlCanvas();
    ~TControlCanvas() override;
    std::string ClassName() const override { return "TControlCanvas"; }
    TControl* Control() const { return FControl; }
    void SetControl(TControl* c);
private:
    TControl* FControl = nullptr;
    std::unique_ptr<TControlDevice> FDevice;
};

// ---------------------------------------------------------------- TWinControl

struct TCreateParams {
    std::string Caption;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::string WinClassName;
    uint32_t WindowClassStyle = 0;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    std::string ClassName() const override { return "TWinControl"; }

    // The window handle; created on first use.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded();
    void RecreateWnd();

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int i) const { return FControls.at(size_t(i)); }
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    // The child under a point of the client area (graphic controls included), or null.
    TControl* ControlAtPos(TPoint p, bool allowDisabled = false) const;

    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);
    int TabOrder() const;
    void SetTabOrder(int v);
    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool v);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool v) { FParentCtl3D = v; }
    void Realign();

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetParent(TWinControl* AParent) override;
    void SetVisible(bool v) override;
    void SetEnabled(bool v) override;
    void SetCursor(TCursor v) override;
    void SetHint(const std::string& v) override;
    void SetShowHint(bool v) override;
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    void DefaultHandler(TMessage& Message) override;
    void WndProc(TMessage& Message) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // Platform use.
    // The peer of the platform's native side (opaque here).
    TControlPeer* Peer() const { return FPeer; }
    // Invalidates a rectangle of the client area; with erase false the background stays.
    void InvalidateRect(const TRect& r, bool erase = true);
    // Renders the control and its children into a new bitmap (for screenshots and tests).
    void PaintTo(TBitmap* target);

protected:
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // The native side of this control, created in the parent's peer (null: none); the
    // base gives a plain widget.
    virtual TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params);
    // Copies the control's state into a freshly created peer.
    virtual void InitializePeer() {}
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    void FontChanged() override;
    void ColorChanged() override;
    // The widget state that follows the control's font and colour.
    virtual void ApplyPeerAppearance();
    void NotifyControls(uint32_t msg);
    const TCreateParams& LastParams() const { return FParams; }

private:
    friend class TControl;
    friend class TControlPeer;
    bool DoKeyDown(TMessage& m);
    bool DoKeyPress(TMessage& m);
    bool DoKeyUp(TMessage& m);
    void UpdateTabOrder();

    HWND FHandle = 0;
    TControlPeer* FPeer = nullptr; // owned by its widget
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    TCreateParams FParams;
    bool FAligning = false;
};

// A control with a canvas of its own, whose Paint answers WM_PAINT.
template <class Base>
class TCanvasControl : public Base {
public:
    explicit TCanvasControl(TComponent* AOwner) : Base(AOwner), FCanvas(std::make_unique<TControlCanvas>())
    {
        FCanvas->SetControl(this);
    }
    TCanvas* Canvas() const { return FCanvas.get(); }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg != WM_PAINT)
            return Base::WndProc(Message);
        FCanvas->Font()->Assign(this->Font());
        FCanvas->Brush()->SetColor(this->Color());
        Paint();
    }
protected:
    virtual void Paint() {}
private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

// A windowed control that paints itself on its own canvas.
class TCustomControl : public TCanvasControl<TWinControl> {
public:
    using TCanvasControl::TCanvasControl;
    std::string ClassName() const override { return "TCustomControl"; }
};

// A windowless control, painted on its parent's surface.
class TGraphicControl : public TCanvasControl<TControl> {
public:
    using TCanvasControl::TCanvasControl;
    std::string ClassName() const override { return "TGraphicControl"; }
};

// The form a control stands on, or null.
TCustomForm* GetParentForm(const TControl* c);
// The control whose window has the handle, or null.
TWinControl* FindControl(HWND h);
// The control under the mouse, tracked for CM_MOUSEENTER and CM_MOUSELEAVE.
TControl* MouseControl();
// The control that holds the mouse captured between a press and its release, or null;
// ReleaseCapture lets it go.
TControl* GetCaptureControl();
void ReleaseCapture();
// The windowed control that has the keyboard focus, or null.
TWinControl* FindFocusedControl();
// The form of the window that is active now, or null.
TCustomForm* FindActiveForm();
// The application's shortcut event: a key press reaches it once, before the focused
// control and its form see it; setting Handled takes the key. Null: none.
using TShortCutEvent = std::function<void(uint16_t Key, TShiftState Shift, bool& Handled)>;
void SetApplicationShortCut(TShortCutEvent Event);
// Current mouse position in screen coordinates (settable for tests).
TPoint CursorPos();
void SetCursorPosOverride(const TPoint* p);

// Keys travel as UTF-32 characters; texts stay UTF-8.
std::u32string Utf8ToUtf32(const std::string& Text);
std::string Utf32ToUtf8(std::u32string_view Text);

// Raises EInvalidOperation unless the application object (and with it Qt) exists.
void EnsureGuiApplication();
// Runs pending Qt events, so posted repaints and input reach the controls.
void ProcessGuiEvents();
