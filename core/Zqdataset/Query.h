#pragma once
// TZQQuery: the query data component of the forms. For its kind it carries the parameter,
// head and row layouts; Request builds the fixed-size request from the parameter record,
// with the component's window handle as routing key, and hands it to OnRequest. A reply
// routed back by that handle is checked against the kind, parsed into HeadSet and BodySet,
// offered to the data links and raised with OnReceivePacket.
#include "core/Zqdataset/Common.h"

#include <functional>
#include <memory>
#include <string>

// Sender, the request's bytes and their count.
using TZQRequestEvent = std::function<void(TObject* Sender, const uint8_t* ABytes, int ALength)>;

class TZQQuery : public TZQComponent {
public:
    explicit TZQQuery(TComponent* AOwner = nullptr);
    ~TZQQuery() override;
    std::string ClassName() const override { return "TZQQuery"; }

    void Loaded() override;
    void WndProc(TMessage& Message) override;

    static constexpr int MaxRequest = 10000;

    void Request();
    // Delivers one reply; raises "Can't devide Data size" when its rows do not fit.
    void SetData(const uint8_t* ABytes, int ALength);
    // 1 when parsed, -1 when a chart reply is for another symbol.
    int DoParser(TSockQueueData* AReply);
    TZQDataLink* AddDataLink() { return FDataLinks.AddLink(); }
    static std::string GetParamSchemaText(ZQCommon::EQueryTR AKind);
    static std::string GetHeadSchemaText(ZQCommon::EQueryTR AKind);
    static std::string GetBodySchemaText(ZQCommon::EQueryTR AKind);
    bool IsBusy() const { return FQueue.Busy; }

    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string&) {}
    ZQCommon::EQueryTR TR() const { return FTR; }
    void SetTR(ZQCommon::EQueryTR AKind);
    int Site = 0;
    bool Calculated = true;
    bool Filtered = true;
    bool TRCheck = true;
    TStrings* ParamSchema() { return FParamSet->Schema(); }
    void SetParamSchema(std::string_view AText);
    TStrings* HeadSchema() { return FHeadSet->Schema(); }
    void SetHeadSchema(std::string_view AText);
    TStrings* BodySchema() { return FBodySet->Schema(); }
    void SetBodySchema(std::string_view AText);

    TZQRecordSet* ParamSet() const { return FParamSet; }
    TZQRecordSet* HeadSet() const { return FHeadSet; }
    TZQRecordSet* BodySet() const { return FBodySet; }
    TSockQueue* Queue() { return &FQueue; }

    TNotifyEvent OnNewTR;
    TNotifyEvent OnCalcTR;
    TNotifyEvent OnFilterTR;
    TZQPacketEvent OnReceivePacket;
    TZQRequestEvent OnRequest;

private:
    void ApplyLayouts();
    void Parse(TSockQueueData* AReply);

    ZQCommon::EQueryTR FTR = ZQCommon::QUERY_NO;
    std::string FVersion = "1.0.0.1.";
    TSockQueue FQueue;
    TZQDataLink FDataLinks;
    TZQRecordSet* FParamSet;
    TZQRecordSet* FHeadSet;
    TZQRecordSet* FBodySet;
};
