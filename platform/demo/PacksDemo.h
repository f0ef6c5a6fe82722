// The component packs together, as the main frame places them: a menu bar and a tool
// bar in the top dock, a vertical toolbar in the left dock, a tool window hosting a
// check-box grid in the right dock and the news line on a toolbar in the bottom dock.
// Used by the packs demo program and its screenshot test.
#pragma once

#include "platform/CheckGrid.h"
#include "platform/Forms.h"
#include "platform/ImgList.h"
#include "platform/TextFader.h"
#include "platform/ToolPack.h"

struct TPacksDemo {
    TImageList* images = nullptr;
    TToolDock *top = nullptr, *left = nullptr, *right = nullptr, *bottom = nullptr;
    TDockToolbar *menu = nullptr, *tools = nullptr, *anal = nullptr, *newsBar = nullptr;
    TToolWindow* side = nullptr;
    TCheckGrid* grid = nullptr;
    TZQTextFader* news = nullptr;
};

inline TPacksDemo BuildPacksDemo(TForm* form)
{
    TPacksDemo d;
    auto dock = [&](TToolDockPosition p, const char* name) {
        auto* k = new TToolDock(form);
        k->SetName(name);
        k->SetParent(form);
        k->SetPosition(p);
        return k;
    };
    auto item = [&](const char* caption) {
        auto* it = new TToolItem(form);
        it->SetCaption(caption);
        return it;
    };
    d.images = new TImageList(form);
    d.images->SetWidth(16);
    d.images->SetHeight(16);
    for (TColor c : {RGB(40, 90, 170), RGB(40, 140, 90), RGB(170, 70, 40)}) {
        TBitmap b;
        b.SetSize(16, 16);
        FillRect(b.Canvas(), {0, 0, 16, 16}, RGB(241, 241, 241));
        FillRect(b.Canvas(), {2, 2, 14, 14}, c);
        d.images->Add(&b);
    }
    d.top = dock(dpTop, "TBDockTop");
    d.menu = new TDockToolbar(form);
    d.menu->SetMenuBar(true);
    for (const char* caption : {"설정", "보기", "도움말"}) {
        auto* s = new TToolSubmenuItem(form);
        s->SetCaption(caption);
        s->Add(item("환경설정"));
        d.menu->Items()->Add(s);
    }
    d.menu->SetCurrentDock(d.top);
    d.tools = new TDockToolbar(form);
    d.tools->SetImages(d.images);
    d.tools->SetDockRow(1);
    for (int i = 0; i < 3; ++i) {
        TToolItem* it = item(i == 0 ? "새차트" : "도구");
        it->SetImageIndex(i);
        it->SetDisplayMode(i == 0 ? tdmImageAndText : tdmDefault);
        it->SetChecked(i == 1);
        d.tools->Items()->Add(it);
        if (i == 0)
            d.tools->Items()->Add(new TToolSeparatorItem(form));
    }
    d.tools->SetCurrentDock(d.top);
    d.left = dock(dpLeft, "TBDockLeft");
    d.anal = new TDockToolbar(form);
    d.anal->SetImages(d.images);
    for (int i = 0; i < 3; ++i) {
        TToolItem* it = item("분석");
        it->SetImageIndex(2 - i);
        d.anal->Items()->Add(it);
    }
    d.anal->SetCurrentDock(d.left);
    d.bottom = dock(dpBottom, "TBDockBottom");
    d.news = new TZQTextFader(form);
    d.news->SetBounds(0, 0, 400, 20);
    d.news->Lines()->Add("[속보] 코스피 2,600선 회복");
    d.news->Lines()->Add("[공시] 한빛전자 분기 실적 발표");
    d.newsBar = new TDockToolbar(form);
    d.newsBar->AddControl(d.news);
    d.newsBar->SetCurrentDock(d.bottom);
    d.right = dock(dpRight, "TBDockRight");
    d.side = new TToolWindow(form);
    d.side->SetClientAreaSize(230, 200);
    auto* grid = d.grid = new TCheckGrid(form);
    grid->SetColCount(3);
    grid->SetRowCount(6);
    grid->SetColWidths(0, 24);
    grid->SetColWidths(1, 64);
    grid->SetColWidths(2, 130);
    grid->SetCells(1, 0, "코드");
    grid->SetCells(2, 0, "종목명");
    grid->SetFixedAlignment(1, taCenter);
    grid->SetFixedAlignment(2, taCenter);
    grid->SetColAlignment(1, taCenter);
    grid->AddCheckBox(0, 0, true);
    const char* rows[][2] = {{"005930", "한빛전자"}, {"000660", "가람반도체"}, {"035420", "누리포털"}};
    for (int r = 0; r < 3; ++r) {
        grid->AddCheckBox(0, r + 1, r != 1);
        grid->SetCells(1, r + 1, rows[r][0]);
        grid->SetCells(2, r + 1, rows[r][1]);
    }
    grid->SetRow(1);
    d.side->SetClient(grid);
    d.side->SetCurrentDock(d.right);
    return d;
}
