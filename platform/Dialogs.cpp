/*
 * Asks the user through Qt dialogs, or lets an installed answer function reply in their place.
 * Message boxes fill a TDialogRequest and go through TDialogService::Show; the input, colour,
 * font, folder and printer dialogs go through AskValue, which carries their value in and out as
 * text. Both look at CurrentAnswer first: when it is set, the request is logged, the function's
 * result is used and no Qt dialog opens. The answer and the log are shared by the whole process
 * and stay until they are cleared.
 */
#include "platform/Dialogs.h"

#include "platform/qt/ControlPeer.h"

#include "platform/Graphics.h"
#include "platform/Printers.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>

#include <sstream>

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

// RealBox adds the buttons in table order, whatever order the caller named them in; where they
// appear is up to Qt.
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
    // Qt needs the application object before any widget is built, and the caption falls back to
    // the application's name.
    EnsureGuiApplication();
    QMessageBox box(IconOf(r.Type), ToQString(r.Caption.empty() ? QApplication::applicationName().toStdString() : r.Caption),
                    ToQString(r.Text));
    std::vector<std::pair<QAbstractButton*, int>> map;
    for (const auto& b : kButtons)
        if (r.Buttons.Contains(b.btn))
            map.emplace_back(box.addButton(ToQString(b.text), QMessageBox::AcceptRole), b.result);
    box.exec();
    // The buttons all share AcceptRole, so the clicked one is found by its pointer. Without a
    // match the result is mrCancel, even if the box offered no Cancel button.
    for (auto& [btn, res] : map)
        if (btn == box.clickedButton())
            return res;
    return mrCancel;
}

} // namespace

// An empty function still counts as an answer and throws when called; ClearAnswer is the way back
// to real dialogs.
void TDialogService::SetAnswer(Answer a) { CurrentAnswer() = std::move(a); }
void TDialogService::ClearAnswer() { CurrentAnswer().reset(); }
// This refers to the live log: a later request may move its elements, and ClearRequests destroys
// them.
const std::vector<TDialogRequest>& TDialogService::Requests() { return Log(); }
void TDialogService::ClearRequests() { Log().clear(); }

int TDialogService::Show(const TDialogRequest& r)
{
    if (CurrentAnswer()) {
        // Recorded before the call, so the answer function finds its own request last in
        // Requests().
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

// Shown without an icon, and logged with the Kind "MessageDlg".
void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, {mbOK}, 0); }

int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags)
{
    TDialogRequest r;
    r.Kind = "MessageBox";
    r.Text = Text;
    r.Caption = Caption;
    // The second hex digit of Flags selects the icon and the lowest one the buttons: 0x24 is 0x20,
    // a question, plus 0x4, Yes and No. Higher bits are ignored, and an unlisted button value
    // gives a single OK.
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

namespace {

// A dialog answered by the test's answer, or else shown; true on OK.
bool AskValue(const char* Kind, const std::string& Caption, const std::string& Text, std::string& Value,
              bool FullOpen, const std::function<bool(std::string&)>& Real)
{
    // Real works on Value itself. A Real that writes before it knows the outcome therefore needs a
    // caller that passes a copy.
    if (!CurrentAnswer()) {
        EnsureGuiApplication();
        return Real(Value);
    }
    // The answer edits a copy, so a result other than mrOk leaves Value as it was.
    std::string edited = Value;
    TDialogRequest r;
    r.Kind = Kind;
    r.Caption = Caption;
    r.Text = Text;
    r.Buttons = {mbOK, mbCancel};
    r.Value = &edited;
    r.FullOpen = FullOpen;
    Log().push_back(r);
    if ((*CurrentAnswer())(r) != mrOk)
        return false;
    Value = edited;
    return true;
}

int StyleBitsOf(TFontStyles s)
{
    int bits = 0;
    // A style takes the bit at its enum position. SetFontText tests the same bits, so the two must
    // change together.
    for (TFontStyle f : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        bits |= s.Contains(f) ? 1 << int(f) : 0;
    return bits;
}

} // namespace

bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value)
{
    return AskValue("InputQuery", ACaption, APrompt, Value, false, [&](std::string& v) {
        bool ok = false;
        const QString t = QInputDialog::getText(nullptr, ToQString(ACaption), ToQString(APrompt), QLineEdit::Normal,
                                                ToQString(v), &ok);
        // v is the caller's own string here, so it may be written only on OK.
        if (ok)
            v = t.toStdString();
        return ok;
    });
}

bool SelectColor(int32_t& Color, bool FullOpen)
{
    std::string v = std::to_string(Color);
    const bool ok = AskValue("ColorDialog", "", "", v, FullOpen, [&](std::string& t) {
        const QColor c = QColorDialog::getColor(ToQtColor(Color));
        if (!c.isValid())
            return false;
        t = std::to_string(RGB(c.red(), c.green(), c.blue()));
        return true;
    });
    if (!ok)
        return false;
    try {
        // stoi throws on text that does not start with a number and on one too large for int, such
        // as 3000000000. Color then keeps its old value.
        Color = std::stoi(v);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::string FontText(const TFont* Font)
{
    return Font->Name() + ";" + std::to_string(Font->Height()) + ";" + std::to_string(Font->Color()) + ";" +
           std::to_string(StyleBitsOf(Font->Style()));
}

void SetFontText(TFont* Font, const std::string& Text)
{
    std::vector<std::string> f;
    std::stringstream in(Text);
    for (std::string part; std::getline(in, part, ';');)
        f.push_back(part);
    if (f.size() != 4)
        return;
    try {
        // All three numbers are read before the first setter runs, so a bad one leaves the font
        // unchanged instead of half set.
        const int height = std::stoi(f[1]), color = std::stoi(f[2]), bits = std::stoi(f[3]);
        Font->SetName(f[0]);
        Font->SetHeight(height);
        Font->SetColor(color);
        TFontStyles s;
        for (TFontStyle st : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
            if (bits & (1 << int(st)))
                s.Include(st);
        Font->SetStyle(s);
    } catch (const std::exception&) {
    }
}

bool SelectFont(TFont* Font)
{
    std::string v = FontText(Font);
    const bool ok = AskValue("FontDialog", "", "", v, false, [&](std::string& t) {
        bool chosen = false;
        QFont start(ToQString(Font->Name()));
        // Qt wants a positive pixel size, while Height may be negative or zero: -12 becomes 12,
        // and 0 becomes 1.
        start.setPixelSize(std::max(1, Font->Height() < 0 ? -Font->Height() : Font->Height()));
        start.setBold(Font->Style().Contains(fsBold));
        start.setItalic(Font->Style().Contains(fsItalic));
        const QFont f = QFontDialog::getFont(&chosen, start);
        if (!chosen)
            return false;
        TFont out;
        // Starting from the current font supplies what is not set below, such as the colour.
        out.Assign(Font);
        out.SetName(f.family().toStdString());
        // pixelSize() is -1 for a font sized in points, which is then converted at 96 dots per
        // inch: 9 points give 9 * 96 / 72 = 12, stored as -12. The division drops fractions, so 10
        // points give 13.
        out.SetHeight(-std::max(1, f.pixelSize() > 0 ? f.pixelSize() : f.pointSize() * 96 / 72));
        TFontStyles s;
        if (f.bold())
            s.Include(fsBold);
        if (f.italic())
            s.Include(fsItalic);
        if (f.underline())
            s.Include(fsUnderline);
        if (f.strikeOut())
            s.Include(fsStrikeOut);
        out.SetStyle(s);
        t = FontText(&out);
        return true;
    });
    if (ok)
        SetFontText(Font, v);
    return ok;
}

bool SelectDirectory(const std::string& Caption, std::string& Directory)
{
    // The lambda overwrites its string even when the dialog is cancelled, so it gets a copy and
    // Directory changes only on success.
    std::string v = Directory;
    const bool ok = AskValue("SelectDirectory", Caption, Directory, v, false, [&](std::string& t) {
        t = QFileDialog::getExistingDirectory(nullptr, ToQString(Caption), ToQString(t)).toStdString();
        return !t.empty();
    });
    if (!ok || v.empty())
        return false;
    Directory = v;
    return true;
}

bool PrinterSetupExecute(TPrinter* APrinter)
{
    if (!APrinter)
        return false;
    std::string v = APrinter->Orientation() == poLandscape ? "landscape" : "portrait";
    const bool ok = AskValue("PrinterSetup", "", "", v, false, [&](std::string& t) {
        // This printer only holds a page layout for the dialog; the orientation is the one setting
        // read back from it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageOrientation(t == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPageSetupDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        t = printer.pageLayout().orientation() == QPageLayout::Landscape ? "landscape" : "portrait";
        return true;
    });
    // An answer has to leave exactly one of the two words; with other text the printer keeps its
    // orientation.
    if (!ok || (v != "landscape" && v != "portrait"))
        return false;
    APrinter->SetOrientation(v == "landscape" ? poLandscape : poPortrait);
    return true;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}
// Deleting through unique_ptr needs the complete TFont, which the header's forward declaration
// does not give, so the destructor is defined here.
TFontDialog::~TFontDialog() = default;
// The dialog keeps its own font object and does not hold on to v, so a pointer taken from Font()
// stays valid.
void TFontDialog::SetFont(TFont* v) { FFont->Assign(v); }
