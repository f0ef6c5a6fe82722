// The frame's saved screen sets: "LastScene" saved at the close and loaded after the first
// show, and the manager's inter-data of the sets (15010 list, 15011 save, 15012 delete).
#include "app/Mainfrm.h"

#include "app/Rotationunit.h"
#include "app/Userscreen.h"

UserScreen::TUserScreenHost TfrmAMain::UserScreenHost()
{
    UserScreen::TUserScreenHost host;
    host.Global = Global;
    host.MainForm = this;
    host.RestartFlag = &RestartFlag;
    host.WriteLog = [this](const std::string& line) { WriteLog(line); };
    host.ReportException = [this](const std::string& source, const std::string& message) {
        ReportException(this, Exception(message), source);
    };
    // A restored chart joins the frame as a new one does, with the adjustment list.
    host.ChartRestored = [this](TScene* scene) { AdoptChart(scene); };
    // The rotation window follows the top chart's code list after a load.
    host.Loaded = [this] {
        TScene* top = Global->SceneList->TopChart();
        if (RotationForm && top)
            RotationForm->SetCodeList(top->BCode, top->CodeList.get());
    };
    return host;
}

void TfrmAMain::BindUserScreens()
{
    if (!OnSaveUserScreen)
        OnSaveUserScreen = [](TfrmAMain* f, const std::string& name) {
            UserScreen::TUserScreenHost host = f->UserScreenHost();
            UserScreen::SaveUserScreen(host, name);
        };
    if (!OnLoadUserScreen)
        OnLoadUserScreen = [](TfrmAMain* f, const std::string& name) {
            UserScreen::TUserScreenHost host = f->UserScreenHost();
            UserScreen::LoadUserScreen(host, name);
        };
    // The sets' inter-data first; everything else to the handler the frame had.
    TZQInterDataEvent previous = Manager->OnInterData;
    Manager->OnInterData = [this, previous](TObject* S, int C, int A, int B, void* P, void* Q) {
        UserScreen::TUserScreenHost host = UserScreenHost();
        if (!UserScreen::UserScreenInterData(host, C, P, Q) && previous)
            previous(S, C, A, B, P, Q);
    };
}

bool TfrmAMain::ShowRotationForm()
{
    // The window walks the top chart's code list; without a chart it is not made at all.
    if (TScene* top = TopChart())
        GetRotationForm(Manager)->SetCodeList(top->BCode, top->CodeList.get());
    return ::ShowRotationForm(Manager);
}
