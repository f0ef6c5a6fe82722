#include "platform/Dialogs.h"

#include "platform/qt/ControlPeer.h"

#include "platform/qt/Graphics.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QInputDialog>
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

namespace {

// A value dialog's answer: OK from either numbering.
bool Accepted(int Result) { return Result == IDOK || Result == mrOk; }

// The real input, colour and font dialogs: IDOK with the chosen value in r.Value.
int RealValueDialog(const TDialogRequest& r)
{
    EnsureGuiApplication();
    bool ok = false;
    if (r.Kind == "InputQuery") {
        const QString t = QInputDialog::getText(nullptr, ToQString(r.Caption), ToQString(r.Text), QLineEdit::Normal,
                                                ToQString(r.Value), &ok);
        if (ok)
            r.Value = FromQString(t);
    } else if (r.Kind == "ColorDialog") {
        const QColor c = QColorDialog::getColor(ToQtColor(StringToColor(r.Value)));
        ok = c.isValid();
        if (ok)
            r.Value = ColorToString(RGB(c.red(), c.green(), c.blue()));
    } else if (r.Kind == "FontDialog") {
        TFont f;
        FontFromDialogText(f, r.Value);
        const QFont q = QFontDialog::getFont(&ok, ToQFont(f));
        if (ok) {
            f.SetName(FromQString(q.family()));
            f.SetSize(q.pointSize() > 0 ? q.pointSize() : f.Size());
            TFontStyles st;
            if (q.bold()) st << fsBold;
            if (q.italic()) st << fsItalic;
            if (q.underline()) st << fsUnderline;
            if (q.strikeOut()) st << fsStrikeOut;
            f.SetStyle(st);
            r.Value = FontDialogText(f);
        }
    }
    return ok ? IDOK : IDCANCEL;
}

} // namespace

int TDialogService::Show(const TDialogRequest& r)
{
    if (CurrentAnswer()) {
        Log().push_back(r);
        return (*CurrentAnswer())(r);
    }
    if (r.Kind == "InputQuery" || r.Kind == "ColorDialog" || r.Kind == "FontDialog")
        return RealValueDialog(r);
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

bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value)
{
    TDialogRequest r;
    r.Kind = "InputQuery";
    r.Caption = ACaption;
    r.Text = APrompt;
    r.Buttons = {mbOK, mbCancel};
    r.Value = Value;
    if (!Accepted(TDialogService::Show(r)))
        return false;
    Value = r.Value;
    return true;
}

std::string FontDialogText(const TFont& Font)
{
    std::string styles;
    const char letters[] = {'B', 'I', 'U', 'S'};
    for (int i = 0; i < 4; ++i)
        if (Font.Style().Contains(TFontStyle(i)))
            styles += letters[i];
    return Font.Name() + ";" + std::to_string(Font.Size()) + ";" + styles + ";" + ColorToString(Font.Color());
}

void FontFromDialogText(TFont& Font, const std::string& Text)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = Text.find(';', at);
        parts.push_back(Text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    if (parts.size() != 4 || parts[0].empty())
        throw EConvertError("'" + Text + "' is not a valid font");
    const int size = StrToInt(parts[1]);
    TFontStyles styles;
    for (char c : parts[2]) {
        const std::string letters = "BIUS";
        const auto i = letters.find(c);
        if (i == std::string::npos)
            throw EConvertError("'" + Text + "' is not a valid font");
        styles << TFontStyle(i);
    }
    const TColor color = StringToColor(parts[3]);
    Font.SetName(parts[0]);
    Font.SetSize(size);
    Font.SetStyle(styles);
    Font.SetColor(color);
}

bool TColorDialog::Execute()
{
    TDialogRequest r;
    r.Kind = "ColorDialog";
    r.Buttons = {mbOK, mbCancel};
    r.Value = ColorToString(FColor);
    if (!Accepted(TDialogService::Show(r)))
        return false;
    FColor = StringToColor(r.Value);
    return true;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    TDialogRequest r;
    r.Kind = "FontDialog";
    r.Buttons = {mbOK, mbCancel};
    r.Value = FontDialogText(*FFont);
    if (!Accepted(TDialogService::Show(r)))
        return false;
    FontFromDialogText(*FFont, r.Value);
    return true;
}
