#include "platform/Dialogs.h"

#include "platform/qt/ControlPeer.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

namespace {

std::optional<TDialogService::Answer>& CurrentAnswer()
{
    static std::optional<TDialogService::Answer> a;
    return a;
}

std::vector<TDialogRequest>& Log()
{
    static std::vector<TDialogRequest> log;
    return log;
}

struct ButtonInfo {
    TMsgDlgBtn btn;
    const char* text;
    int result;
};

constexpr ButtonInfo kButtons[] = {
    {mbYes, "예(&Y)", mrYes}, {mbNo, "아니오(&N)", mrNo}, {mbOK, "확인", mrOk},
    {mbCancel, "취소", mrCancel}, {mbAbort, "중단(&A)", mrAbort}, {mbRetry, "재시도(&R)", mrRetry},
    {mbIgnore, "무시(&I)", mrIgnore}, {mbAll, "모두(&A)", mrAll}, {mbNoToAll, "모두 아니오", mrNoToAll},
    {mbYesToAll, "모두 예", mrYesToAll}, {mbHelp, "도움말(&H)", mrNone},
};

QMessageBox::Icon IconOf(TMsgDlgType t)
{
    switch (t) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

int RealBox(const TDialogRequest& r)
{
    EnsureGuiApplication();
    QMessageBox box(IconOf(r.Type), ToQString(r.Caption.empty() ? QApplication::applicationName().toStdString() : r.Caption),
                    ToQString(r.Text));
    std::vector<std::pair<QAbstractButton*, int>> map;
    for (const auto& b : kButtons)
        if (r.Buttons.Contains(b.btn))
            map.emplace_back(box.addButton(ToQString(b.text), QMessageBox::AcceptRole), b.result);
    box.exec();
    for (auto& [btn, res] : map)
        if (btn == box.clickedButton())
            return res;
    return mrCancel;
}

} // namespace

void TDialogService::SetAnswer(Answer a) { CurrentAnswer() = std::move(a); }
void TDialogService::ClearAnswer() { CurrentAnswer().reset(); }
const std::vector<TDialogRequest>& TDialogService::Requests() { return Log(); }
void TDialogService::ClearRequests() { Log().clear(); }

int TDialogService::Show(const TDialogRequest& r)
{
    if (CurrentAnswer()) {
        Log().push_back(r);
        return (*CurrentAnswer())(r);
    }
    return RealBox(r);
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    TDialogRequest r;
    r.Kind = "MessageDlg";
    r.Text = Msg;
    r.Type = DlgType;
    r.Buttons = Buttons;
    r.HelpContext = HelpCtx;
    return TDialogService::Show(r);
}

void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, {mbOK}, 0); }

int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags)
{
    TDialogRequest r;
    r.Kind = "MessageBox";
    r.Text = Text;
    r.Caption = Caption;
    switch (Flags & 0xF0) {
    case MB_ICONERROR: r.Type = mtError; break;
    case MB_ICONQUESTION: r.Type = mtConfirmation; break;
    case MB_ICONWARNING: r.Type = mtWarning; break;
    case MB_ICONINFORMATION: r.Type = mtInformation; break;
    default: r.Type = mtCustom; break;
    }
    switch (Flags & 0xF) {
    case MB_OKCANCEL: r.Buttons = {mbOK, mbCancel}; break;
    case MB_ABORTRETRYIGNORE: r.Buttons = {mbAbort, mbRetry, mbIgnore}; break;
    case MB_YESNOCANCEL: r.Buttons = {mbYes, mbNo, mbCancel}; break;
    case MB_YESNO: r.Buttons = {mbYes, mbNo}; break;
    case MB_RETRYCANCEL: r.Buttons = {mbRetry, mbCancel}; break;
    default: r.Buttons = {mbOK}; break;
    }
    // The modal results and the IDxxx values share their numbers.
    return TDialogService::Show(r);
}

bool SelectDirectory(const std::string& Caption, std::string& Directory)
{
    TDialogRequest r;
    r.Kind = "SelectDirectory";
    r.Text = Directory;
    r.Caption = Caption;
    r.Type = mtCustom;
    r.Buttons = {mbOK, mbCancel};
    std::string chosen;
    if (CurrentAnswer()) {
        if (TDialogService::Show(r) != mrOk)
            return false;
        chosen = r.Reply;
    } else {
        EnsureGuiApplication();
        chosen = QFileDialog::getExistingDirectory(nullptr, ToQString(Caption), ToQString(Directory)).toStdString();
    }
    if (chosen.empty())
        return false;
    Directory = chosen;
    return true;
}

bool ColorDialogExecute(int& Color, bool FullOpen)
{
    TDialogRequest r;
    r.Kind = "ColorDialog";
    r.Value = Color;
    r.FullOpen = FullOpen;
    r.Buttons = {mbOK, mbCancel};
    int chosen = -1;
    if (CurrentAnswer()) {
        chosen = TDialogService::Show(r);
    } else {
        EnsureGuiApplication();
        QColor start(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
        QColor c = QColorDialog::getColor(start);
        if (c.isValid())
            chosen = c.red() | (c.green() << 8) | (c.blue() << 16);
    }
    if (chosen < 0)
        return false;
    Color = chosen & 0xFFFFFF;
    return true;
}
