// TZQLastCode: the last symbol code per market kind, with a change event.
#pragma once

#include "platform/Classes.h"

namespace ZQCommon {

class TZQLastCode : public TPersistent {
public:
    std::string ClassName() const override { return "TZQLastCode"; }

    // Kind 0 is the kind of the last change; 1 stock, 2 index, 3 and 4 futures/options.
    int GetCode(int kind) const;
    // Kinds other than 1..4 are ignored; the same kind and code change nothing.
    void SetCode(int kind, int code);
    void Change();

    int StockCode = 0;
    int JisuCode = 0;
    int FutureCode = 0;
    int LastKind = 0;
    TNotifyEvent OnChange;
};

} // namespace ZQCommon
