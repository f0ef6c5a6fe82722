/*
 * Runs the login window from its first timer tick to the saved settings. The constructor builds
 * the controls and fills them from the settings file or, after a restart, from the account cache.
 * A login click checks the fields, runs the updater and then starts a timer; each later tick makes
 * one login attempt, alternating between the hosts, until a result ends the cycle or the tries run
 * out. The modal result together with RestartNeeded tells the caller whether the user logged in,
 * cancelled or needs the program restarted. Closing the window stores the settings and, after a
 * real login, clears old screen files and sends the logs.
 */
#include "app/Loginfrm.h"

#include <filesystem>

#include "app/Downloaderunit.h"
#include "app/Favoritesetup.h"
#include "app/Loginsetupfrm.h"
#include "app/Loginskin.h"
#include "app/Zqaccountcache.h"
#include "app/_fmlogsender.h"
#include "controls/Zqcheckbox.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "core/Zqglobal/Folders.h"
#include "platform/Dialogs.h"
#include "platform/FileOps.h"
#include "platform/IniFiles.h"
#include "platform/Process.h"

namespace fs = std::filesystem;

// The creator of the window sets this pointer and clears it after deleting the window;
// RunLoginOnly's exception handler tests it to see whether a window exists.
TfrmLogin* frmLogin = nullptr;

// The first two stand in for a missing Domain or AlterIP setting. The third is what StoreSettings
// writes to Domain outside debug mode, so later starts read that name instead of the first
// default.
const char* const TfrmLogin::DefaultDomain = "127.0.0.1";
const char* const TfrmLogin::DefaultAlterIP = "127.0.0.1";
const char* const TfrmLogin::DefaultLoginHostName = "localhost";

namespace {

// Ticks of one login cycle before giving up. With two hosts the seven tries go to index 0, 1, 0,
// 1, 0, 1, 0.
constexpr int kMaxTries = 7;
constexpr UINT kLoaderFirstTick = 500;
// Milliseconds between attempts. An attempt that takes longer is covered by FAttempting, which
// makes the ticks in between do nothing.
constexpr UINT kLoaderCycle = 10000;
const TColor kFuchsia = RGB(255, 0, 255);

// Every file below a folder (not into folders whose name begins with "."), listed once
// per process; later calls reuse the list.
const std::vector<fs::path>& UserTreeFiles(const std::string& Folder)
{
    // The list belongs to the folder of the first call; a later call with another folder still
    // gets the first list. Files may have been deleted since, so callers check that an entry still
    // exists.
    static std::vector<fs::path> files;
    static bool listed = false;
    if (!listed) {
        // Set before the walk, so a folder that cannot be opened gives an empty list and is not
        // tried again.
        listed = true;
        std::error_code ec;
        fs::recursive_directory_iterator it(ResolvePath(Folder), ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec) && it->path().filename().string().starts_with(".")) {
                // Applies to the entry just reached: the walk goes on beside this folder but not
                // into it. Plain files whose names begin with "." are still listed.
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec))
                files.push_back(it->path());
        }
    }
    return files;
}

// The field captions and the white frame are painted here at fixed positions, so they must be
// moved together with the controls that BuildControls places over them: the caption at y 262
// belongs to the edit at y 258.
class TBackground : public TGraphicControl {
public:
    explicit TBackground(TComponent* AOwner) : TGraphicControl(AOwner) {}
    std::string ClassName() const override { return "TImage"; }

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        int w = Width(), h = Height();
        // A dark band with the product's name, a light body for the fields.
        for (int y = 0; y < 150; ++y) {
            c->Pen()->SetColor(RGB(18, 40 + y / 5, 84 + y / 3));
            c->MoveTo(0, y);
            c->LineTo(w, y);
        }
        c->Brush()->SetColor(RGB(244, 246, 250));
        c->Pen()->SetColor(RGB(244, 246, 250));
        c->Rectangle(0, 150, w, h);
        c->Pen()->SetColor(RGB(200, 206, 216));
        c->Brush()->SetColor(clWhite);
        c->Rectangle(170, 200, 530, 400);
        // A clear brush keeps the text from painting a box over the band; the solid style is put
        // back at the end for the next paint.
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetName("굴림");
        c->Font()->SetSize(28);
        c->Font()->SetStyle(TFontStyles{fsBold});
        c->Font()->SetColor(clWhite);
        c->TextOut(40, 42, "도반트릭스");
        c->Font()->SetSize(10);
        c->Font()->SetStyle(TFontStyles{});
        c->Font()->SetColor(RGB(190, 210, 240));
        c->TextOut(44, 96, "차트와 기술적 분석");
        c->Font()->SetColor(RGB(60, 60, 60));
        c->Font()->SetSize(9);
        c->TextOut(196, 262, "아이디");
        c->TextOut(196, 296, "비밀번호");
        c->Brush()->SetStyle(bsSolid);
    }
};

// The site's mark beside the fields.
class TSiteMark : public TGraphicControl {
public:
    TSiteMark(TComponent* AOwner, const std::string& Text, TColor Face)
        : TGraphicControl(AOwner), FText(Text), FFace(Face)
    {
    }
    std::string ClassName() const override { return "TImage"; }

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(FFace);
        c->Pen()->SetColor(FFace);
        c->Rectangle(0, 0, Width(), Height());
        c->Font()->SetColor(clWhite);
        c->Font()->SetStyle(TFontStyles{fsBold});
        c->Brush()->SetStyle(bsClear);
        TRect r{0, 0, Width(), Height()};
        c->DrawText(FText, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Brush()->SetStyle(bsSolid);
    }

private:
    std::string FText;
    TColor FFace;
};

// A panel of the transparent colour: filling the window it hides all of it.
class TRestartPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::string ClassName() const override { return "TPanel"; }

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(kFuchsia);
        Canvas()->FillRect(TRect{0, 0, Width(), Height()});
    }
};

} // namespace

// Returns the value from before the clearing. The older autologin entry counts when Restart is
// false or missing, and Clear resets Restart alone, so a true autologin keeps answering true.
bool ReadRestartFlag(const std::string& SettingsFile, bool Clear)
{
    TIniFile ini(SettingsFile);
    bool result = ini.ReadBool("Login", "Restart", false);
    if (!result)
        result = ini.ReadBool("Login", "autologin", false);
    if (Clear)
        ini.WriteBool("Login", "Restart", false);
    return result;
}

void ShowNetworkError(const std::string& Text, int Kind)
{
    std::string text = Text.empty() ? "Unknown" : Text;
    MessageBox("네트워크 통신이 원활하지 않습니다. 잠시 후 다시 시도 해 주세요. (" + text + ")",
               Kind == 1 ? "접속알림" : "패치알림", MB_OK | MB_ICONINFORMATION);
}

bool IsIPv4Address(const std::string& Text)
{
    int parts = 0;
    std::size_t start = 0;
    // The test is <= so that the part after a trailing dot is looked at too: "1.2.3." has size 6,
    // start becomes 6, and the empty part is refused. Empty text fails the same way.
    while (start <= Text.size()) {
        std::size_t end = Text.find('.', start);
        if (end == std::string::npos)
            end = Text.size();
        std::string part = Text.substr(start, end - start);
        // The length and digit tests come before the conversion, so stoi gets one to three digits
        // and cannot throw.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

std::string UserFolderName(const std::string& Key) { return TZQFolders::UserFolderName(Key); }

// The order of the steps matters: the controls must exist before anything is filled in, the
// account cache before the restart step and before the saved password is opened with its key file,
// and the restart step before the settings, which must not overwrite what it filled in.
TfrmLogin::TfrmLogin(TComponent* AOwner, const std::string& ProgramFile, const std::vector<std::string>& Args)
    : TForm(AOwner), FProgramFile(ProgramFile), FSettingsFile(ChangeFileExt(ProgramFile, ".ini")), FArgs(Args)
{
    BuildControls();
    // The older favourites file of the program's own name is the fallback source.
    OnSetupFavorites = [this](const std::string& UserPath, int Set) {
        SetupFavorites(UserPath, Set, ChangeFileExt(ExtractFileName(FProgramFile), ""));
    };

    // 1. Help pages, login component, the user tree's attributes.
    HelpLinks.Add("질문답변=https://localhost/help/qna");
    HelpLinks.Add("공지사항=https://localhost/help/notice");
    HelpLinks.Add("원격지원=https://localhost/help/remote");
    // The site number becomes the four-digit prefix of user names and keys, here "0100";
    // CheckUserFolder compares the server's key with it.
    LoginCom->SetSite(100);
    const auto& files = UserTreeFiles(UserRoot());
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (fs::exists(*it))
            FileSetAttr(it->string(), faArchive);
    LoginCom->SetPort(14000);

    // 2. The account cache in the program's ".alt" copy.
    std::string alt = ChangeFileExt(ProgramFile, ".alt");
    // Copied only when missing: the account cache lives in this copy, and a fresh copy would lose
    // the account saved just before a restart.
    if (!FileExists(ResolvePath(alt)))
        CopyFile(ProgramFile, alt, false);
    AccountCache = new TZQAccountCache(this);
    AccountCache->SetFileName(alt);
    AccountCache->SetMarker(AccountCacheMarker());

    // 3. After a restart: the window stays invisible and logs in from the cache.
    if (ReadRestartFlag(FSettingsFile, false)) {
        try {
            // Loads before the panel is shown. If it throws, AutoMode stays false, so the settings
            // below fill the fields as on a normal start, and the cleared mark keeps the first
            // tick from clicking the login button.
            AccountCache->Load();
            PnRestart->SetBounds(0, 0, Width(), Height());
            PnRestart->SetVisible(true);
            PnRestart->BringToFront();
            edtID->SetText(AccountCache->Id());
            edtPW->SetText(AccountCache->Password());
        } catch (const Exception&) {
            // An unreadable cache must not stop every start: the user logs in by hand.
            ReadRestartFlag(FSettingsFile, true);
        }
    }

    // 4. Settings.
    TIniFile ini(FSettingsFile);
    FDebug = ini.ReadBool("Main", "Debug", false);
    PatchSkipCheckBox->SetVisible(FDebug);
    int siteNum = ini.ReadInteger("Login", "SiteNum", 0);
    // SKind decides when present; otherwise a nonzero SiteNum means 2 and zero means 1. Any value
    // but 2 falls back to 1, so SelectSite gets a kind that LoginId knows.
    SelectSite(ini.ReadInteger("Login", "SKind", siteNum != 0 ? 2 : 1) == 2 ? 2 : 1);
    auto applySaveId = [&](bool saveId) {
        cbSaveID->SetChecked(saveId);
        // In auto mode the id from the cache stays; the stored one may belong to another account.
        if (saveId && !AutoMode()) {
            edtID->SetText(ini.ReadString("Login", "id", ""));
            if (!edtID->Text().empty())
                SetActiveControl(edtPW);
        }
    };
    applySaveId(ini.ReadBool("Login", "Save_id", false));
    cbPWID->SetChecked(ini.ReadBool("Login", "Save_pw", false));
    if (cbPWID->Checked() && !AutoMode()) {
        // A secret that cannot be opened leaves the field empty, and the user types the password.
        std::string pw;
        if (OpenSealedSecret(ini.ReadString("Login", "pw", ""), pw, AccountCache->KeyFile()))
            edtPW->SetText(pw);
    }
    if (FDebug) {
        PatchSkipCheckBox->SetChecked(ini.ReadBool("Login", "Patch_skip", false));
        // Differs from the first call only when Save_id is missing: in debug mode the box then
        // starts ticked.
        applySaveId(ini.ReadBool("Login", "Save_id", true));
    }
}

TfrmLogin::~TfrmLogin()
{
    // Stops the ticks before the rest of the window is torn down, as the handler uses the edits,
    // the hosts and LoginCom.
    TmLoader->SetEnabled(false);
}

// Creates every control and wires its events between BeginLoading and EndLoading. The form is the
// owner of the controls, so they are freed with it.
void TfrmLogin::BuildControls()
{
    BeginLoading();
    SetName("frmLogin");
    SetCaption("도반트릭스");
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetBounds(0, 0, 700, 448);
    SetColor(RGB(232, 232, 232));

    ImgBackground = new TBackground(this);
    ImgBackground->SetName("ImgBackground");
    ImgBackground->SetParent(this);
    ImgBackground->SetBounds(0, 0, 700, 448);
    Label2 = new TZQLabel(this);
    Label2->SetName("Label2");
    Label2->SetParent(this);
    Label2->SetCaption("Version. 1.0.3.2.");
    Label2->SetVisible(false);
    laVersion = new TZQLabel(this);
    laVersion->SetName("laVersion");
    laVersion->SetParent(this);
    laVersion->SetCaption("ZQ_17070701");
    laVersion->SetVisible(false);

    const TColor blue = RGB(28, 86, 160), grey = RGB(150, 156, 166);
    // The Live and Die faces of a site share one rectangle; SelectSite shows one of each pair.
    // Both faces have the same click handler, so clicking the chosen site again changes nothing.
    btnZQLive = NewSkinButton(this, "btnZQLive", 196, 214, 150, 30, "ZQ", blue);
    btnZQDie = NewSkinButton(this, "btnZQDie", 196, 214, 150, 30, "ZQ", grey);
    btnXVLive = NewSkinButton(this, "btnXVLive", 354, 214, 150, 30, "XV", blue);
    btnXVDie = NewSkinButton(this, "btnXVDie", 354, 214, 150, 30, "XV", grey);
    imgZQ = new TSiteMark(this, "ZQ", blue);
    imgXV = new TSiteMark(this, "XV", RGB(30, 130, 90));
    for (TGraphicControl* mark : {imgZQ, imgXV}) {
        mark->SetParent(this);
        mark->SetBounds(560, 200, 110, 40);
    }
    imgZQ->SetName("imgZQ");
    imgXV->SetName("imgXV");

    edtID = new TZQEdit(this);
    edtID->SetName("edtID");
    edtID->SetParent(this);
    edtID->SetBounds(262, 258, 170, 22);
    // Leaves room for the two letters that LoginId puts in front, so the full id still fits the
    // login component's limit.
    edtID->SetMaxLength(TZQLoginCom::MaxUserIdBytes - 2);
    edtPW = new TZQEdit(this);
    edtPW->SetName("edtPW");
    edtPW->SetParent(this);
    edtPW->SetBounds(262, 292, 170, 22);
    edtPW->SetPasswordChar(U'*');
    edtPW->SetMaxLength(TZQLoginCom::MaxPasswordBytes);
    // This is the button the user sees. BtnLogin lies hidden in the same place, and its Enabled
    // state is the lock that keeps a second login from starting while one runs.
    btnLoginNew = NewSkinButton(this, "btnLoginNew", 442, 258, 72, 56, "로그인", RGB(220, 80, 40));
    BtnLogin = NewSkinButton(this, "BtnLogin", 442, 258, 72, 56, "로그인", RGB(220, 80, 40));
    BtnLogin->SetVisible(false);
    cbSaveID = new TZQCheckBox(this);
    cbSaveID->SetName("cbSaveID");
    cbSaveID->SetParent(this);
    cbSaveID->SetBounds(262, 326, 90, 17);
    cbSaveID->SetCaption("아이디 저장");
    cbPWID = new TZQCheckBox(this);
    cbPWID->SetName("cbPWID");
    cbPWID->SetParent(this);
    cbPWID->SetBounds(356, 326, 100, 17);
    cbPWID->SetCaption("비밀번호 저장");
    PatchSkipCheckBox = new TZQCheckBox(this);
    PatchSkipCheckBox->SetName("PatchSkipCheckBox");
    PatchSkipCheckBox->SetParent(this);
    PatchSkipCheckBox->SetBounds(262, 352, 90, 17);
    PatchSkipCheckBox->SetCaption("패치 스킵");
    PatchSkipCheckBox->SetVisible(false);

    BtnSetup = NewSkinButton(this, "BtnSetup", 442, 360, 72, 24, "설정", grey);
    ImgBtn4 = NewSkinButton(this, "ImgBtn4", 540, 410, 72, 24, "원격지원", grey);
    BtnClose = NewSkinButton(this, "BtnClose", 664, 8, 28, 24, "X", RGB(60, 70, 90));

    PnRestart = new TRestartPanel(this);
    PnRestart->SetName("PnRestart");
    PnRestart->SetParent(this);
    PnRestart->SetVisible(false);

    LoginCom = new TZQLoginCom(this);
    LoginCom->SetName("LoginCom");
    // Login raises this event in the middle of an attempt when it needs a yes or no from the user.
    LoginCom->OnLoginQuery = [this](TObject* S, const std::string& M, bool& F) { LoginComLoginQuery(S, M, F); };
    TmLoader = new TTimer(this);
    TmLoader->SetName("TmLoader");
    // This interval serves the first tick; TmLoaderTimer and StopLoader set the later ones.
    TmLoader->SetInterval(kLoaderFirstTick);
    TmLoader->SetEnabled(true);
    TmLoader->OnTimer = [this](TObject* S) { TmLoaderTimer(S); };

    btnLoginNew->OnClick = [this](TObject* S) { BtnLoginClick(S); };
    BtnLogin->OnClick = [this](TObject* S) { BtnLoginClick(S); };
    BtnSetup->OnClick = [this](TObject* S) { BtnSetupClick(S); };
    BtnClose->OnClick = [this](TObject* S) { BtnCloseClick(S); };
    ImgBtn4->OnClick = [this](TObject*) { OpenHelpLink("원격지원"); };
    btnZQDie->OnClick = btnZQLive->OnClick = [this](TObject* S) { btnZQDieClick(S); };
    btnXVDie->OnClick = btnXVLive->OnClick = [this](TObject* S) { btnXVDieClick(S); };
    edtID->OnKeyPress = [this](TObject* S, char32_t& K) { edtIDKeyPress(S, K); };
    edtPW->OnKeyPress = [this](TObject* S, char32_t& K) { edtPWKeyPress(S, K); };
    edtID->OnEnter = edtPW->OnEnter = [this](TObject* S) { EditEnter(S); };
    OnKeyPress = [this](TObject* S, char32_t& K) { FormKeyPress(S, K); };
    SetActiveControl(edtID);
    EndLoading();
}

bool TfrmLogin::AutoMode() const { return PnRestart->Visible(); }

// Puts the site's letters before the typed id: "kim" becomes "ZQkim" for kind 1 and "XVkim" for
// kind 2. A blank field still gives the two letters, so the result does not show whether an id was
// typed.
std::string TfrmLogin::LoginId() const
{
    if (SiteKind == 1)
        return "ZQ" + edtID->Text();
    if (SiteKind == 2)
        return "XV" + edtID->Text();
    return {};
}

std::string TfrmLogin::UserRoot() const { return InstallRoot(FProgramFile) + "User/"; }

// Built from what is typed and chosen now, not from the server's answer: site 100, kind 1 and
// "kim" give "0100ZQkim", which is then turned into a folder name.
std::string TfrmLogin::UserName() const
{
    return UserFolderName(Trim(Format("%04d%s", LoginCom->Site(), LoginId().c_str())));
}

void TfrmLogin::SelectSite(int Kind)
{
    SiteKind = Kind;
    btnZQLive->SetVisible(Kind == 1);
    btnXVDie->SetVisible(Kind == 1);
    imgZQ->SetVisible(Kind == 1);
    btnZQDie->SetVisible(Kind != 1);
    btnXVLive->SetVisible(Kind != 1);
    imgXV->SetVisible(Kind != 1);
}

void TfrmLogin::btnZQDieClick(TObject*) { SelectSite(1); }
void TfrmLogin::btnXVDieClick(TObject*) { SelectSite(2); }

void TfrmLogin::DoShow()
{
    TForm::DoShow();
    FormShow(this);
}

// Leaves exactly two hosts: the main one at index 0, which the setup window may replace, and the
// alternate at index 1. LoginCom gets the main one at once because the updater takes its host from
// there.
void TfrmLogin::FormShow(TObject*)
{
    TIniFile ini(FSettingsFile);
    Hosts.Clear();
    // The address on the command line is a developer's switch: debug mode only.
    std::string arg = FArgs.empty() ? std::string() : Trim(FArgs[0]);
    if (FDebug && IsIPv4Address(arg))
        Hosts.Add(arg);
    else
        Hosts.Add(ini.ReadString("Login", "Domain", DefaultDomain));
    Hosts.Add(ini.ReadString("Login", "AlterIP", DefaultAlterIP));
    LoginCom->SetHost(Hosts.Strings(0));
}

void TfrmLogin::FocusId()
{
    if (edtID->CanFocus())
        edtID->SetFocus();
}

// Ends the cycle and readies the next: the count restarts, the lock opens, and the interval of 1
// makes the first attempt follow the next click almost at once. LoginAttempt calls it before its
// message boxes, so that no tick can start another attempt while a box is open.
void TfrmLogin::StopLoader()
{
    TmLoader->SetEnabled(false);
    TryCount = 0;
    BtnLogin->SetEnabled(true);
    TmLoader->SetInterval(1);
}

void TfrmLogin::TmLoaderTimer(TObject*)
{
    // A tick already on its way when the timer was switched off must not start an attempt.
    if (!TmLoader->Enabled())
        return;
    // The first tick makes no attempt. It marks the start-up as done and, after a restart, presses
    // the login button for the user.
    if (FLoaderTag == 0) {
        // The start-up notice page would be shown here; this build has no browser control.
        FLoaderTag = 1;
        // Must come before the click below, since BtnLoginClick waits until the timer is off
        // before it starts the attempts.
        TmLoader->SetEnabled(false);
        TmLoader->SetInterval(1);
        if (ReadRestartFlag(FSettingsFile, false))
            BtnLogin->Click();
        return;
    }
    // A tick that comes while an attempt waits for its answer starts nothing.
    if (FAttempting)
        return;
    TmLoader->SetInterval(kLoaderCycle);
    // TryCount is used before it is raised, so a cycle begins with host 0, and the remainder
    // brings it back to 0 after the last host.
    if (Hosts.Count() > 0)
        LoginCom->SetHost(Hosts.Strings(TryCount % Hosts.Count()));
    ++TryCount;
    LoginAttempt();
}

// Prepares the login and leaves the attempts to the timer. When it gets through, the button stays
// locked after it returns, until StopLoader opens it; a path that leaves the window open without
// starting the timer unlocks it itself.
void TfrmLogin::BtnLoginClick(TObject*)
{
    if (!BtnLogin->Enabled())
        return;
    BtnLogin->SetEnabled(false);
    if (edtID->Text().empty()) {
        MessageBox("아이디를 입력해주십시오", "알림", MB_OK);
        FocusId();
        BtnLogin->SetEnabled(true);
        return;
    }
    if (edtPW->Text().empty()) {
        MessageBox("비밀번호를 입력해주십시오", "알림", MB_OK);
        if (edtPW->CanFocus())
            edtPW->SetFocus();
        BtnLogin->SetEnabled(true);
        return;
    }
    try {
        // A restart mark means the updater has just replaced files, so it is not run again.
        // Reading the mark here also clears it.
        if (!PatchSkipCheckBox->Checked() && !ReadRestartFlag(FSettingsFile, true)) {
            DownLoaderForm = new TDownLoaderForm(this, FProgramFile);
            // Frees the updater window at the end of this block, so its restart flag has to be
            // copied into RestartNeeded before then.
            TFreeOnExit<TDownLoaderForm> freeIt(DownLoaderForm);
            DownLoaderForm->Host = LoginCom->Host();
            DownLoaderForm->Port1 = LoginCom->Port();
            // Site numbers 0 and 1 are passed to the updater as 0, others as they are.
            DownLoaderForm->SiteNumber = LoginCom->Site() > 1 ? LoginCom->Site() : 0;
            if (!LoginId().empty()) {
                std::string folder = UserRoot() + UserName() + "/Log/";
                ForceDirectories(folder);
                DownLoaderForm->LogPath = folder + ChangeFileExt(ExtractFileName(FProgramFile), ".log");
            }
            TModalResult updated = DownLoaderForm->ShowModal();
            if (updated == mrOk)
                RestartNeeded = DownLoaderForm->RestartFlag();
            // The updater ended the application (no connection on any port, a firewall).
            if (updated == mrAbort || Application->Terminated()) {
                SetModalResult(mrCancel);
                return;
            }
        }
        if (RestartNeeded) {
            // The id is saved without the site's letters, because the restarted window puts it
            // back into the edit. The site itself comes back through SKind, which StoreSettings
            // writes on closing.
            AccountCache->SetId(edtID->Text());
            AccountCache->SetPassword(edtPW->Text());
            AccountCache->Save();
            // mrOk with RestartNeeded set means "start again", not "logged in"; a caller has to
            // look at both before it uses the login record.
            SetModalResult(mrOk);
            return;
        }
    } catch (const Exception& e) {
        // Unlocks the button and uncovers the window, so that a failed automatic login can be
        // repeated by hand.
        BtnLogin->SetEnabled(true);
        PnRestart->SetVisible(false);
        ShowNetworkError(e.Message, 0);
        return;
    }
    // The first tick may still be due: the attempts start after it.
    while (TmLoader->Enabled() && !Application->Terminated()) {
        // The pending tick is delivered by this message loop; sleeping alone would wait for ever.
        Application->ProcessMessages();
        Sleep(1, false);
    }
    TmLoader->SetEnabled(true);
}

// Compares the first four characters of the server's key with the site number, "0100" for site
// 100. A shorter or empty key simply fails the comparison.
bool TfrmLogin::CheckUserFolder()
{
    std::string key = LoginCom->ClientInfo->UserKey();
    if (key.substr(0, 4) != Format("%04d", LoginCom->Site())) {
        MessageBox("로그인 과정에 문제가 발생하였습니다. 다시 시도 해 주시고, 반복 발생 시 고객센터로 문의 바랍니다.",
                   "알림", MB_OK);
        FocusId();
        return false;
    }
    return true;
}

// Makes one attempt at the current host. A final result stops the timer before anything is shown;
// any other result returns with the timer still running, so that the next tick tries the next
// host.
void TfrmLogin::LoginAttempt()
{
    FAttempting = true;
    TIniFile ini(FSettingsFile);
    // Tells Login whether a server after the first was picked in the setup window. A missing
    // IPIndex reads as -1 and counts as not picked.
    bool chosen = ini.ReadInteger("Login", "IPIndex", -1) > 0;
    int result = LoginCom->Login(LoginId(), edtPW->Text(), chosen, SiteKind);
    FAttempting = false;
    // Only these results come with a reply of this attempt; the others leave the
    // record of an earlier one, whose message must not be shown again.
    bool replied = result == LOGIN_OK || result == LOGIN_ELSEWHERE || result == LOGIN_REFUSED ||
                   result == LOGIN_OTHER_SITE || result >= 2;
    std::string message = replied ? LoginCom->ClientInfo->Message() : std::string();

    if (result == LOGIN_OK) {
        StopLoader();
        if (!CheckUserFolder())
            return;
        if (!message.empty())
            MessageBox(message, "서버알림", MB_OK);
        // Uses the key the server returned, while UserName works from the typed id.
        std::string userPath = InstallRoot(FProgramFile) + "User/" + UserFolderName(LoginCom->ClientInfo->UserKey());
        if (OnSetupFavorites) {
            // Both calls must finish before the modal result is set, as the window closes after
            // that.
            OnSetupFavorites(userPath, 1);
            OnSetupFavorites(userPath, 0);
        }
        SetModalResult(mrOk);
        return;
    }
    // Ends the cycle without showing the reply's message and leaves the window open for another
    // try.
    if (result == LOGIN_ELSEWHERE) {
        StopLoader();
        if (CheckUserFolder())
            PnRestart->SetVisible(false);
        return;
    }
    if (result == LOGIN_BAD_INPUT) {
        StopLoader();
        PnRestart->SetVisible(false);
        MessageBox("아이디 또는 비밀번호가 너무 길거나 쓸 수 없는 문자가 있습니다.", "알림", MB_OK);
        FocusId();
        return;
    }
    // A reply with a message is taken as final and shown. Result 5, or a result without a message,
    // counts as a failed connection and goes on to the next try.
    if (result != 5 && !message.empty()) {
        StopLoader();
        PnRestart->SetVisible(false);
        MessageBox(message, "서버알림", MB_OK);
        FocusId();
        return;
    }
    // TryCount already includes this attempt: after the sixth, 6 < 7 keeps the timer running;
    // after the seventh the cycle ends with a message.
    if (TryCount < kMaxTries)
        return;
    StopLoader();
    PnRestart->SetVisible(false);
    MessageBox("네트워크 상태가 좋지않아 접속되지 않았습니다. 확인 후 다시 시도 해 주세요.", "알림", MB_OK);
}

// The cycle ends before the question, so whatever the answer, no further attempt starts by itself.
// Login reads the answer from AForceLogin and finishes the current attempt with it.
void TfrmLogin::LoginComLoginQuery(TObject*, const std::string& AMessage, bool& AForceLogin)
{
    StopLoader();
    AForceLogin = MessageBox(AMessage, Application->Title(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Replaces just the main host and keeps the alternate. A cancelled setup changes neither the hosts
// nor the settings.
void TfrmLogin::BtnSetupClick(TObject*)
{
    frmLoginSetup = new TfrmLoginSetup(this, FProgramFile);
    TFreeOnExit<TfrmLoginSetup> freeIt(frmLoginSetup);
    frmLoginSetup->SelectedServer = Hosts.Count() > 0 ? Hosts.Strings(0) : std::string();
    if (frmLoginSetup->Execute() == mrOk) {
        // LoginAttempt reads this index again for each attempt, so the choice counts from the next
        // one.
        TIniFile(FSettingsFile).WriteString("Login", "IPIndex", std::to_string(frmLoginSetup->SelectedIndex()));
        if (Hosts.Count() == 0)
            Hosts.Add(frmLoginSetup->SelectedServer);
        else
            Hosts.Put(0, frmLoginSetup->SelectedServer);
        LoginCom->SetHost(frmLoginSetup->SelectedServer);
    }
}

void TfrmLogin::BtnCloseClick(TObject*) { SetModalResult(mrCancel); }

// The name must match the text before "=" in HelpLinks exactly, as the ImgBtn4 handler's does.
void TfrmLogin::OpenHelpLink(const std::string& Name)
{
    OpenWebPage(HelpLinks.Values(Name));
}

// Escape closes the window; Enter moves from the id to the password and anywhere else starts the
// login if the lock is open. Setting Key to 0 marks the key as used, so that the focused control
// does not handle it too.
void TfrmLogin::FormKeyPress(TObject*, char32_t& Key)
{
    if (Key == 27) {
        Key = 0;
        BtnClose->Click();
    } else if (Key == 13) {
        Key = 0;
        if (edtID->Focused() && edtPW->CanFocus())
            edtPW->SetFocus();
        else if (BtnLogin->Enabled())
            BtnLoginClick(this);
    }
}

void TfrmLogin::edtIDKeyPress(TObject*, char32_t& Key)
{
    if (Key == 13) {
        Key = 0;
        if (edtPW->CanFocus())
            edtPW->SetFocus();
    }
}

void TfrmLogin::edtPWKeyPress(TObject*, char32_t& Key)
{
    if (Key == 13) {
        Key = 0;
        if (BtnLogin->Enabled())
            BtnLogin->Click();
    }
}

void TfrmLogin::EditEnter(TObject* Sender)
{
    // Selects the old text on entry, so typing replaces it. A sender that is not an edit is
    // ignored.
    if (auto* e = dynamic_cast<TCustomEdit*>(Sender))
        e->SelectAll();
}

void TfrmLogin::DoClose(TCloseAction& Action)
{
    // Runs before the base class, while the edits and check boxes can still be read.
    FormClose(this, Action);
    TForm::DoClose(Action);
}

// The check boxes and the site are stored on every close, the id and password only after mrOk,
// which includes a restart. Cancelling therefore leaves the stored account as it was.
void TfrmLogin::StoreSettings()
{
    TIniFile ini(FSettingsFile);
    ini.WriteBool("Login", "Save_id", cbSaveID->Checked());
    ini.WriteBool("Login", "Save_pw", cbPWID->Checked());
    if (ModalResult() == mrOk) {
        if (cbSaveID->Checked())
            ini.WriteString("Login", "id", edtID->Text());
        // The password is kept only sealed, and only while the user asks for it.
        if (cbPWID->Checked())
            ini.WriteString("Login", "pw", SealSecret(edtPW->Text(), AccountCache->KeyFile()));
        else
            ini.DeleteKey("Login", "pw");
    }
    // In debug mode the current main host, even one picked in setup, becomes the next start's
    // Domain. Otherwise the default name is written, so a host picked in setup lasts for this run
    // only.
    if (FDebug) {
        ini.WriteBool("Login", "Patch_skip", PatchSkipCheckBox->Checked());
        if (Hosts.Count() > 0)
            ini.WriteString("Login", "Domain", Hosts.Strings(0));
    } else {
        ini.WriteString("Login", "Domain", DefaultLoginHostName);
    }
    ini.WriteString("Login", "id_temp", LoginId());
    ini.WriteInteger("Login", "SKind", SiteKind);
}

void TfrmLogin::FormClose(TObject*, TCloseAction&)
{
    try {
        StoreSettings();
    } catch (const Exception&) {
        // A settings file that cannot be written must not keep the user from the program.
    }
    // A restart skips this work; it is done when the restarted program has logged in.
    if (ModalResult() == mrOk && !RestartNeeded) {
        ClearScreenFolder();
        UploadLogs();
    }
    // Clears a mark left from earlier. RunLoginOnly writes the new one after ShowModal has
    // returned, so this does not remove it.
    if (RestartNeeded)
        ReadRestartFlag(FSettingsFile, true);
}

void TfrmLogin::ClearScreenFolder()
{
    std::string user = UserName();
    // With an empty name the path would lead into the root shared by all users.
    if (user.empty())
        return;
    std::string folder = UserRoot() + user + "/분석툴/화면/";
    std::error_code ec;
    // Takes the files and links directly in the folder and leaves subfolders alone. A missing
    // folder sets ec and gives no entries, and a file that cannot be removed is skipped.
    for (const auto& e : fs::directory_iterator(ResolvePath(folder), ec))
        if (e.is_regular_file(ec) || e.is_symlink(ec)) {
            FileSetAttr(e.path().string(), faArchive);
            fs::remove(e.path(), ec);
        }
}

void TfrmLogin::UploadLogs()
{
    std::string user = UserName();
    // An empty name would make the whole user tree the source of the upload.
    if (user.empty())
        return;
    std::string logFolder = UserRoot() + user + "/Log/";
    ForceDirectories(logFolder);
    // Holds the files present before sending. Only these are deleted afterwards, so a log created
    // during the upload is kept.
    std::vector<fs::path> listed;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ResolvePath(logFolder), ec))
        if (e.is_regular_file(ec))
            listed.push_back(e.path());
    if (!listed.empty()) {
        auto* sender = new TfmLogSender(this);
        sender->ProgramFile = FProgramFile;
        sender->UserId = user;
        sender->SourcePath = UserRoot() + user;
        sender->TargetPath = InstallRoot(FProgramFile) + "Temp/";
        sender->Host = LoginCom->Host();
        sender->Port = LoginCom->Port();
        sender->Site = LoginCom->Site();
        TModalResult r = mrCancel;
        try {
            r = sender->ShowModal();
        } catch (const Exception&) {
            // A failed upload counts as cancelled: the logs stay for the next login, and the login
            // itself goes on.
            r = mrCancel;
        }
        // Deleted here because the window would otherwise stay with its owner until the login
        // window goes.
        delete sender;
        if (r == mrOk)
            for (auto it = listed.rbegin(); it != listed.rend(); ++it)
                if (fs::exists(*it, ec))
                    fs::remove(*it, ec);
    }
    fs::remove(ResolvePath(logFolder), ec); // only when empty
}
