// Unit Mainfrm, the chart windows: a new chart joins the frame with the adjustment list,
// the arrangements of the chart windows, charts opened from a list, the top chart's code
// list given to the other charts and to the rotation window, and the two files read at
// start-up (the adjustment list and the history of recently used codes).
#include "app/Mainfrm.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "app/Rotationunit.h"
#include "core/Zqhtsctrls.h"
#include "core/Zqutils.h"
#include "platform/Dialogs.h"
#include "platform/FileOps.h"
#include "platform/NonClient.h"

namespace {

constexpr int ChartCommand = 101001;

} // namespace

// --- the two files of the start-up ------------------------------------------------------

std::vector<TfrmAMain::TModifyRecord> TfrmAMain::ParseModifyList(std::string_view Bytes)
{
    std::vector<TModifyRecord> records;
    TStringList fields;
    fields.SetDelimiter('|');
    while (!Bytes.empty()) {
        const size_t end = Bytes.find('\n');
        std::string_view line = Bytes.substr(0, end);
        Bytes.remove_prefix(end == std::string_view::npos ? Bytes.size() : end + 1);
        // Split at "|" and, as delimited text is, at blanks, fields in quotes kept whole.
        fields.SetDelimitedText(line);
        if (fields.Count() <= 4)
            continue;
        TModifyRecord record;
        for (int i = 0; i < 5; ++i)
            record.Values[i] = StrToIntDef(fields.Strings(i), 0);
        records.push_back(record);
    }
    return records;
}

int TfrmAMain::LoadModifyListFrom(const std::string& Bytes)
{
    ModifyList.Clear();
    ModifyRecords = ParseModifyList(Bytes);
    // Each line goes in front: the list holds the lines in reverse file order.
    std::reverse(ModifyRecords.begin(), ModifyRecords.end());
    ModifyList.SetCapacity(static_cast<int>(ModifyRecords.size()));
    for (TModifyRecord& record : ModifyRecords)
        ModifyList.Add(&record);
    return ModifyList.Count();
}

void TfrmAMain::LoadModifyList()
{
    const char* data = Global ? Global->DataPath() : nullptr;
    std::string bytes;
    if (data && *data) {
        std::ifstream in(std::string(data) + "/Master/Modify.dat", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    LoadModifyListFrom(bytes);
}

void TfrmAMain::LoadHistory()
{
    if (!Global || !Global->History)
        return;
    const char* folder = Global->UserPath();
    if (!folder || !*folder)
        return;
    TZQNode* history = Global->History.get();
    const std::string file = std::string(folder) + "/History.dat";
    if (FileExists(file)) {
        try {
            history->LoadFromFile(file);
        } catch (const Exception& e) {
            ReportException(this, e, "history");
            history->Clear();
        }
    }
    static const std::string prefix = "코스피200 ";
    for (int i = history->GetCount() - 1; i >= 0; --i) {
        TZQNode* entry = history->GetNodes(i);
        const char* name = Global->MasterList->JCodeToJName(entry->Call());
        if (!name) {
            history->DeleteItem(i);
            continue;
        }
        std::string text = name;
        if (size_t at = text.find(prefix); at != std::string::npos)
            text.erase(0, at + prefix.size());
        entry->SetNick(text);
        entry->Data1 = ZQUtils::ZQGetMarketKind(entry->Value);
    }
    // The code boxes keep at most this many codes; an older, longer file is cut.
    while (history->GetCount() > TZQJongmokComboBox::MaxHistory)
        history->DeleteItem(history->GetCount() - 1);
}

// --- chart windows ----------------------------------------------------------------------

TRect TfrmAMain::ChartClientRect() const
{
    const int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
    return Rect(0, 0, std::max(0, ClientWidth() - 2 * cx), std::max(0, ClientHeight() - 2 * cy));
}

bool TfrmAMain::ChartLimitReached(int Open)
{
    if (!Global || Open < Global->MaxChartCount)
        return false;
    MessageBox(Format("복수차트는 %d개까지 사용하실 수 있습니다.", Global->MaxChartCount), "정보",
               MB_OK | MB_ICONINFORMATION);
    return true;
}

void TfrmAMain::AdoptChart(TScene* Scene)
{
    TCustomForm* form = Scene ? Scene->ParentForm() : nullptr;
    if (!form)
        return;
    if (form->Owner() != this) {
        if (form->Owner())
            form->Owner()->RemoveComponent(form);
        InsertComponent(form);
    }
    form->SetFormStyle(fsMDIChild);
    const TRect r = ChartClientRect();
    form->SetBounds(0, 0, r.Width(), r.Height());
    form->Show();
    Scene->InterData(this, 30046, 0, 0, &ModifyList, nullptr);
}

void TfrmAMain::ArrangeCharts(int Mode)
{
    if (Mode < 0 || Mode > 3)
        return;
    const TRect r = ChartClientRect();
    std::vector<TCustomForm*> forms;
    TSceneList* scenes = Global ? Global->SceneList.get() : nullptr;
    for (int i = 0; scenes && i < scenes->GetCount(); ++i)
        if (TScene* s = scenes->GetScenes(i); s && s->Chart && s->ParentForm())
            forms.push_back(s->ParentForm());
    if (forms.empty())
        return;
    for (TCustomForm* f : forms)
        if (f->WindowState() != wsNormal)
            f->SetWindowState(wsNormal);
    const int c = static_cast<int>(forms.size());
    if (Mode == 0) {
        // The cascade: each window one caption lower and to the right, all of one size,
        // starting again at the top left when the next would leave the area.
        const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        const int w = std::max(r.Width() - (c - 1) * step, r.Width() / 2);
        const int h = std::max(r.Height() - (c - 1) * step, r.Height() / 2);
        int at = 0;
        for (TCustomForm* f : forms) {
            if (at * step + w > r.Width() || at * step + h > r.Height())
                at = 0;
            f->SetBounds(r.Left + at * step, r.Top + at * step, w, h);
            if (f->Visible())
                f->BringToFront();
            ++at;
        }
        return;
    }
    if (c == 1) {
        forms[0]->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        return;
    }
    const int n = Mode == 3 ? 1 : static_cast<int>(std::sqrt(static_cast<double>(c)));
    size_t next = 0;
    if (Mode == 1 || Mode == 3) {
        // Rows from the top; the last row takes every form left, sharing the width.
        const int perRow = c / n;
        int width = r.Width() / perRow;
        const int height = r.Height() / n;
        if (Mode == 3 && width < GetSystemMetrics(SM_CXMINIMIZED)) {
            MessageBox("열려진 차트의 갯수가 많아서 세로 정렬을 할 수 없습니다. 수직정렬을 이용해주십시오", "알림",
                       MB_OK | MB_ICONINFORMATION);
            return;
        }
        int top = r.Top;
        for (int row = 0; row < n && next < forms.size(); ++row) {
            int inRow = perRow;
            const int left = c - static_cast<int>(next);
            if (row == n - 1) {
                inRow = left;
                if (r.Width() != width * left)
                    width = r.Width() / left;
            }
            for (int k = 0; k < inRow && next < forms.size(); ++k)
                forms[next++]->SetBounds(r.Left + k * width, top, width, height);
            top += height;
        }
        return;
    }
    // Columns from the left; the last column takes every form left, sharing the height
    // when they do not fit at the height of the others.
    const int perColumn = c / n;
    int height = r.Height() / perColumn;
    const int width = r.Width() / n;
    int left = r.Left;
    for (int column = 0; column < n && next < forms.size(); ++column) {
        int inColumn = perColumn;
        const int rest = c - static_cast<int>(next);
        if (column == n - 1) {
            inColumn = rest;
            if (r.Height() < height * rest)
                height = r.Height() / rest;
        }
        for (int k = 0; k < inColumn && next < forms.size(); ++k)
            forms[next++]->SetBounds(left, r.Top + k * height, width, height);
        left += width;
    }
}

void TfrmAMain::CloseAllChildren()
{
    // The windows are collected first: a closing window may leave the list at once.
    std::vector<std::pair<TCustomForm*, std::weak_ptr<void>>> children;
    for (int i = MDIChildCount() - 1; i >= 0; --i)
        if (TCustomForm* f = MDIChildren(i))
            children.emplace_back(f, f->LifeToken());
    for (auto& [form, life] : children)
        if (!life.expired())
            form->Close();
}

void TfrmAMain::OpenChartList(int Mode, TStrings* List)
{
    if (!List || !Global)
        return;
    for (int i = 0; i < List->Count(); ++i) {
        if (ChartLimitReached(MDIChildCount()))
            break;
        const int code = StrToIntDef(Trim(List->Strings(i)), 0);
        if (code > 0) {
            ShowAnalysisTools();
            OpenChartByCode(code, false);
        }
    }
    // The arrange buttons: cascade, "수직정렬" (rows), "수평정렬" (columns).
    if (Mode >= 1 && Mode <= 3)
        ArrangeCharts(Mode - 1);
}

void TfrmAMain::CopyCodeListToCharts()
{
    TScene* top = TopChart();
    if (!top || top->Fixed || !top->CodeList)
        return;
    // The codes joined by CR LF whatever separator the top chart's own list uses, so that
    // every chart reads the same codes.
    std::string text;
    for (int i = 0; i < top->CodeList->GetCount(); ++i)
        text.append(top->CodeList->GetNodes(i)->Call()).append("\r\n");
    TSceneList* scenes = Global->SceneList.get();
    for (int i = 0; i < scenes->GetCount(); ++i) {
        TScene* s = scenes->GetScenes(i);
        if (!s || s == top || !s->Chart || s->Fixed || !s->CodeList)
            continue;
        s->CodeList->SetLimiter("\r\n");
        s->CodeList->SetCallText(text);
    }
}

void TfrmAMain::SyncRotationCode(TZQNode* List, int Code, int Term, int TimeUnit, const char* Text, bool Flag)
{
    TScene* top = TopChart();
    if (!top)
        return;
    TRotationForm* rotation = GetRotationForm(Manager);
    if (!rotation)
        return;
    TZQNode* list = List ? List : top->CodeList.get();
    if (Code == 0)
        Code = top->BCode;
    rotation->SetCodeList(Code, list);
    if (List)
        return;
    if (CodeLink && !top->Fixed)
        SendMessage(rotation->Handle(), WM_ROTATION_CODE, static_cast<WPARAM>(Code), Flag ? 1 : 0);
    else if (Code != top->BCode)
        top->CodeChange(top, Code, Term, TimeUnit, Text);
}

void TfrmAMain::ManagerCodeChange(TObject*, int)
{
    // A new chart of the last chart state's period; the chart limit holds here too and
    // the chart becomes a window of the frame like every other.
    if (!Global)
        return;
    if (ChartLimitReached(CountCharts()))
        return;
    if (TScene* scene = Global->CreateScene(ChartCommand, nullptr, -1, LastChartState[1], LastChartState[2]))
        AdoptChart(scene);
}
