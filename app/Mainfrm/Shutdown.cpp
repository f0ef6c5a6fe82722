// Closing the frame: the saves, the withdrawal of the frame's registrations, the screens
// saved as "LastScene" and closed; the restart by relaunch.
#include "app/Mainfrm.h"

#include "app/Framemarket.h"
#include "app/Userscreen.h"
#include "platform/Dialogs.h"

void TfrmAMain::FormClose(TObject*, TCloseAction& Action)
{
    if (FClosing)
        return;
    FClosing = true;
    Action = caHide;
    SaveHistory();
    // 2. The settings go back only once the last screens were reloaded.
    if (OnSaveSettings && Ready)
        OnSaveSettings(this);
    SaveSettings();
    // 3. The frame's own registrations; a link that is down has none left to withdraw
    // (the runtime refuses registrations then).
    if (Global->LinkInfo.LoggedIn()) {
        rlNews->DeleteJongmok(11180, 0);
        Market->UnregisterTickers();
    }
    // 4.
    CloseAll();
}

bool TfrmAMain::SaveSettings()
{
    // Written only once the frame got ready: a close during the start-up keeps the file.
    if (!Ready || SettingsFile.empty())
        return false;
    TakeMainSettings(*Global, Settings);
    TakeFrameBounds();
    Settings.DebugMode = DebugMode ? 1 : 0;
    return SaveMainSettings(SettingsFile, Settings, Ready);
}

void TfrmAMain::CloseAll()
{
    try {
        if (OnSaveUserScreen && !RestartFlag)
            OnSaveUserScreen(this, "LastScene");
        CloseScenes(true);
    } catch (const Exception& e) {
        WriteLog("CloseAll: " + e.Message);
    } catch (...) {
        WriteLog("CloseAll: Unknown");
    }
}

void TfrmAMain::CloseScenes(bool All)
{
    // Without All only the screens a saved screen set can hold.
    if (!All) {
        UserScreen::TUserScreenHost host = UserScreenHost();
        UserScreen::CloseUserScenes(host);
        return;
    }
    TSceneList* scenes = Global->SceneList.get();
    for (int i = scenes->GetCount() - 1; i >= 0; --i) {
        if (i >= scenes->GetCount())
            continue;
        TScene* scene = scenes->GetScenes(i);
        if (!scene)
            continue;
        if (TCustomForm* form = scene->ParentForm())
            form->Close();
    }
}

void TfrmAMain::RestartProgram()
{
    for (int i = 0; i < 10; ++i) {
        Sleep(100);
        Application->ProcessMessages();
    }
    RestartFlag = true;
    Close();
}

void TfrmAMain::btn_closeClick(TObject*) { Close(); }
