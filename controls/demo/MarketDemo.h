// The market controls of the demo window: an order book, a ticker, a formula editor
// and a pattern grid, filled with made-up data, placed right of the other controls.
#pragma once

#include "controls/Zqhogagrid.h"
#include "platform/Forms.h"

#include <algorithm>
#include <vector>

inline void AddMarketDemo(TForm* form)
{
    const int x0 = 470;
    form->SetBounds(form->Left(), form->Top(), std::max(form->Width(), x0 + 520), std::max(form->Height(), 300));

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
}
