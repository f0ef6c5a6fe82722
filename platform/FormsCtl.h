// Forms: top-level windows with modal showing, closing with an action, key preview and
// border styles. Forms are built in code: the constructor creates the controls between
// BeginLoading and EndLoading, as reading a form file would (csLoading set while the
// properties are assigned, then Loaded for every component).
#pragma once

#include "platform/Controls.h"
#include "platform/FormState.h"

enum TModalResultValue {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};
using TModalResult = int;
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl, public IFormState {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    std::string ClassName() const override { return "TCustomForm"; }

    // Shows the form and runs a nested loop until ModalResult is set; the form is then
    // hidden and the result returned. An exception raised inside ends the loop and
    // leaves ShowModal.
    virtual TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v) { FModalResult = v; }
    bool Modal() const { return FModal; }
    void Close();
    bool CloseQuery();
    void Release();

    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool v) { FKeyPreview = v; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle v);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition v) { FPosition = v; }
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle v);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState v);
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* c);
    void SetClientWidth(int w) { SetWidth(w); }
    void SetClientHeight(int h) { SetHeight(h); }
    bool Active() const;
    // In the middle of Show or ShowModal.
    bool FormShowing() const override { return FShowing; }
    // The form's window is being taken down.
    bool FormDestroyingHandle() const override
    {
        return FDestroyingHandle || ControlState().Contains(csDestroyingHandle);
    }

    void SetVisible(bool v) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The smallest size the window takes, from code, the user or the window manager
    // (0: no limit).
    void SetMinimumSize(int AWidth, int AHeight);
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    void BringToFront();

    // The chart windows of a frame: the fsMDIChild forms it owns, in creation order.
    int MDIChildCount() const;
    TCustomForm* MDIChildren(int Index) const;
    // The chart window last shown or brought to the front; the newest one when none was,
    // null without chart windows.
    TCustomForm* ActiveMDIChild() const;

    // Saves the form as it stands on screen as a PNG or BMP file.
    void SaveScreenshot(const std::string& path);

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;

    // Called by the controls when the focus moved inside the form.
    void FocusChanged(TWinControl* c);

protected:
    void CreateParams(TCreateParams& Params) override;
    TControlPeer* CreatePeer(TControlPeer* parentPeer, const TCreateParams& params) override;
    void InitializePeer() override;
    virtual void DoClose(TCloseAction& Action);
    virtual void DoShow();
    virtual void DoHide();
    void WndProc(TMessage& Message) override;

private:
    void ApplyWindowFlags();
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FKeyPreview = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    TWinControl* FActiveControl = nullptr;
    bool FDestroyingHandle = false;
    bool FReleasing = false;
    bool FShowing = false;
    int FMinWidth = 0, FMinHeight = 0;
    TCustomForm* FActiveMDIChild = nullptr;
    std::weak_ptr<void> FActiveMDIChildLife;
    void MarkActiveMDIChild();
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
    std::string ClassName() const override { return "TForm"; }
};

// The forms that exist now, in the order they were created (what the class library's
// screen object lists), and the size of the primary screen (800 x 600 without one).
int ScreenFormCount();
TCustomForm* ScreenForms(int Index);
TSize ScreenSize();
