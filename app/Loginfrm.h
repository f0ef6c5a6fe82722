#pragma once
// The login window: site, id and password, the login server, the updater before the
// login, the login itself cycling through the known hosts every 10 s, the settings it
// keeps, and the invisible automatic login from the account cache after a restart.
//
// The main frame creates it with the application as owner, keeps it in frmLogin while it
// exists and shows it modally; after mrOk it reads RestartNeeded and LoginCom's record.
//
// Settings: the program base with ".ini", section [Login]. The saved password ("pw") is
// only ever stored sealed with the user's own key (as the account cache is); a value that
// does not open is ignored. An IPv4 address as the first argument picks the host only in
// debug mode ([Main] Debug), the developer's switch.

#include <functional>
#include <string>
#include <vector>

#include "core/Zqcom.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

class TZQAccountCache;
class TZQCheckBox;
class TZQEdit;
class TZQImgButton;
class TZQLabel;
class TCustomControl;
class TGraphicControl;
class TDownLoaderForm;
class TfrmLoginSetup;

// Reads [Login] Restart (or, when that is false, autologin) of the settings file; with
// Clear it writes Restart = false.
bool ReadRestartFlag(const std::string& SettingsFile, bool Clear);
// "네트워크 통신이 원활하지 않습니다. ..." with the text; kind 1 a connection, else the update.
void ShowNetworkError(const std::string& Text, int Kind);
// Whether a text is a dotted IPv4 address (four parts, each 0 to 255).
bool IsIPv4Address(const std::string& Text);
// A user id or key as one folder name: the runtime's rule for its user folders.
std::string UserFolderName(const std::string& Key);

class TfrmLogin : public TForm {
public:
    // ProgramFile: the running program; its ".ini", ".alt", ".cms" and folders are used.
    // Args: the command line after the program name.
    explicit TfrmLogin(TComponent* AOwner, const std::string& ProgramFile = ParamStr0(),
                       const std::vector<std::string>& Args = {});
    ~TfrmLogin() override;
    std::string ClassName() const override { return "TfrmLogin"; }

    // "ZQ" or "XV" followed by the typed id; empty for another site kind.
    std::string LoginId() const;
    const std::string& SettingsFile() const { return FSettingsFile; }
    const std::string& ProgramFile() const { return FProgramFile; }
    bool DebugMode() const { return FDebug; }
    // Whether the window runs the invisible automatic login.
    bool AutoMode() const;

    // The built-in servers: the primary and alternate login server and the login
    // server's host name written back as Domain outside debug mode.
    static const char* const DefaultDomain;
    static const char* const DefaultAlterIP;
    static const char* const DefaultLoginHostName;

    TGraphicControl* ImgBackground;
    TZQLabel* Label2;
    TZQImgButton* btnLoginNew;
    TZQImgButton* BtnLogin;
    TZQImgButton* BtnSetup;
    TZQImgButton* BtnClose;
    TZQImgButton* ImgBtn4;
    TZQImgButton* btnZQLive;
    TZQImgButton* btnZQDie;
    TZQImgButton* btnXVLive;
    TZQImgButton* btnXVDie;
    TGraphicControl* imgZQ;
    TGraphicControl* imgXV;
    TZQCheckBox* PatchSkipCheckBox;
    TZQCheckBox* cbSaveID;
    TZQCheckBox* cbPWID;
    TZQEdit* edtID;
    TZQEdit* edtPW;
    TCustomControl* PnRestart;
    TZQLoginCom* LoginCom;
    TZQLabel* laVersion;
    TTimer* TmLoader;

    TZQAccountCache* AccountCache;
    TStringList Hosts;
    TStringList HelpLinks;
    int TryCount = 0;
    int SiteKind = 1;
    bool RestartNeeded = false;
    TDownLoaderForm* DownLoaderForm = nullptr;

    // Converts the older favourites of the user folder (UserPath) for a set (1 the
    // favourites, 0 the temporary set) after every login; bound by the favourites unit.
    std::function<void(const std::string& UserPath, int Set)> OnSetupFavorites;

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyPress(TObject* Sender, char32_t& Key);
    void BtnLoginClick(TObject* Sender);
    void BtnSetupClick(TObject* Sender);
    void BtnCloseClick(TObject* Sender);
    void btnZQDieClick(TObject* Sender);
    void btnXVDieClick(TObject* Sender);
    void edtIDKeyPress(TObject* Sender, char32_t& Key);
    void edtPWKeyPress(TObject* Sender, char32_t& Key);
    void EditEnter(TObject* Sender);
    void TmLoaderTimer(TObject* Sender);
    // Opens the page of a help link ("질문답변", "공지사항", "원격지원") in the browser.
    void OpenHelpLink(const std::string& Name);
    void LoginComLoginQuery(TObject* Sender, const std::string& AMessage, bool& AForceLogin);

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    void SelectSite(int Kind);
    void LoginAttempt();
    void StopLoader();
    // False (with the message shown) when the reply's user key is not of this site.
    bool CheckUserFolder();
    void FocusId();
    std::string UserRoot() const;
    std::string UserName() const;
    void ClearScreenFolder();
    void UploadLogs();
    void StoreSettings();
    void BuildControls();

    std::string FProgramFile;
    std::string FSettingsFile;
    std::vector<std::string> FArgs;
    bool FDebug = false;
    bool FAttempting = false;
    int FLoaderTag = 0;
};

// The login window while it exists (set and cleared by the main frame's login step).
extern TfrmLogin* frmLogin;
