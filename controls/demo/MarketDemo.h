// The market controls of the demo window: an order book, a ticker, a formula editor
// and a pattern grid, filled with made-up data, placed right of the other controls
// (the demo form is made wide enough for them).
#pragma once

#include "controls/Zqhogagrid.h"
#include "controls/Zqpatterngrid.h"
#include "controls/Zqsearchedit.h"
#include "controls/Zqtickercontrol.h"
#include "platform/Forms.h"

#include <cstdlib>
#include <vector>

inline void AddMarketDemo(TForm* form)
{
    const int x0 = 470;

    auto* book = new TZQHogaGrid(form);
    book->SetParent(form);
    book->SetLeft(x0);
    book->SetTop(12);
    book->OnSetHogaPosition = [book](TObject*, int i, HOGA_STRUCT* h) {
        if (i < 0)
            return;
        int n = book->HogaNum();
        h->side[0].field[0] = {0, 1, n - i, {}};
        h->side[0].field[1] = {0, 0, n - i, {}};
        h->side[1].field[0] = {0, 1, n + 1 + i, {}};
        h->side[1].field[1] = {0, 2, n + 1 + i, {}};
    };
    for (const char* name : {"매도잔량", "호가", "매수잔량"})
        book->Columns()->Add()->SetHeaderName(name);
    book->Columns()->Items(1)->SetColType(ctCurrent);
    std::vector<_com_sise_hoga> levels(10);
    for (int i = 0; i < 10; ++i)
        levels[size_t(i)] = {{51200 - 100 * i, 51300 + 100 * i, 1200 + 370 * i, 800 + 510 * (i % 4), 0, 0}};
    book->SetPrevCloseValue(51000);
    book->SetJongmokSiseData(51300, levels.data());
    book->SetCellInfo(1, 11, "총잔량", clBlack);

    auto* ticker = new TZQTickerControl(form);
    ticker->SetParent(form);
    ticker->SetBounds(x0 + 200, 12, 240, 55);
    ticker->SetCaption("가상지수");
    const int today = 20261221;
    ticker->SetToday(today);
    ticker->SetPrevClose(26500);
    // A made-up day that rises through the close and falls back below it.
    for (int i = 0; i < ticker->PointCount(); ++i)
        ticker->AddNewData(today, 90000 + (i / 60) * 10000 + (i % 60) * 100,
                           26500 + (i < 200 ? 2 * i - 120 : 280 - 3 * (i - 200)));
    ticker->SetClose(26520);
    ticker->SetDaebi(20);
    ticker->SetDaebi_Rate(8);
    ticker->SetDaebi_Tag('2');

    auto* formula = new TZQSearchEdit(form);
    formula->SetParent(form);
    formula->SetLeft(x0 + 200);
    formula->SetTop(80);
    formula->OnDblClick = [formula](TObject* s) { formula->Event_DblClick(s); };
    for (int i = 0; i < 4; ++i)
        formula->Add(i);
    formula->SetSelStart(6);
    formula->SetSelLength(7); // "B and C"
    formula->Set_Not();
    formula->SetSelLength(0);

    auto* pattern = new TZQPatternGrid(form);
    pattern->SetParent(form);
    pattern->SetBounds(x0 + 200, 115, 160, 104);
    TZQGridList dots;
    for (int i = 0, x = 8; x < 152; x += 8, ++i) // a made-up double bottom
        dots.push_back({x, 86 - (x < 80 ? std::abs(x - 40) : std::abs(x - 112)) + (x >= 80 ? 10 : 0), i});
    pattern->SetDotList(dots);
}
