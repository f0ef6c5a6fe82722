#pragma once
// TZQReal: the real-time data component of the forms. It keeps the symbols it wants and
// passes their registration texts to the runtime; every packet routed to it is offered to
// its data links and raised with OnReceivePacket. For its kind it carries the built-in
// body and data-row layouts, and DoParser fills them from a packet body.
#include "core/Zqdataset/Common.h"

#include <functional>
#include <memory>
#include <string>

// Sender, the registration text (null: everything of the sender), register, force.
using TZQRegistEvent =
    std::function<void(TObject* Sender, const char* AText, bool ARegist, bool AForce)>;

class TZQReal : public TZQComponent {
public:
    explicit TZQReal(TComponent* AOwner = nullptr);
    ~TZQReal() override;
    std::string ClassName() const override { return "TZQReal"; }

    void Loaded() override;
    void WndProc(TMessage& Message) override;

    void AppendJongmok(int ACode, int ADetail);
    void DeleteJongmok(int ACode, int ADetail);
    void AppendJongmokList(std::string_view AList, int ADetail);
    void DeleteJongmokList(std::string_view AList, int ADetail);
    void DeleteJongmokAll();
    void RefreshJongmokList();

    // Delivers one packet to the data links and OnReceivePacket.
    void SetData(const uint8_t* ABytes, int ALength);
    TZQDataLink* AddDataLink() { return FDataLinks.AddLink(); }
    // Fills BodySet and DataSet from a body of `ALength` bytes; fields whose bytes did
    // not arrive stay empty. Returns 1.
    int DoParser(int ACode, int ABCode, const uint8_t* ABody, int ALength);
    static void ApplySchema(TZQRecordSet* ASet, const TStrings& ALines);
    static std::string GetBodySchemaText(ZQCommon::ERealTR AKind);
    static std::string GetDataSchemaText(ZQCommon::ERealTR AKind);
    bool IsBusy() const { return FQueue.Busy; }

    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string&) {}
    ZQCommon::ERealTR TR() const { return FTR; }
    void SetTR(ZQCommon::ERealTR AKind);
    TStrings* BodySchema() { return FBodySet->Schema(); }
    void SetBodySchema(std::string_view AText);
    TStrings* DataSchema() { return FDataSet->Schema(); }
    void SetDataSchema(std::string_view AText);
    bool Calculated = true;
    bool Filtered = true;

    TZQRecordSet* BodySet() const { return FBodySet; }
    TZQRecordSet* DataSet() const { return FDataSet; }
    TZQRealReg* Registrations() { return &FRegs; }
    TSockQueue* Queue() { return &FQueue; }
    TSockQueueData* CurrentPacket() const { return FCurrentPacket.get(); }

    TNotifyEvent OnNewTR; // never raised here
    TNotifyEvent OnCalcTR;
    TNotifyEvent OnFilterTR;
    TZQPacketEvent OnReceivePacket;
    TZQRegistEvent OnRegist;

private:
    void Deliver(TSockQueueData* APacket, const uint8_t* ABytes, int ALength);
    void Regist(const std::string& AText, bool ARegist, bool AForce);
    void ApplyLayouts();

    ZQCommon::ERealTR FTR = ZQCommon::REAL_NO;
    std::string FVersion = "1.0.0.1.";
    TSockQueue FQueue;
    std::unique_ptr<TSockQueueData> FCurrentPacket;
    TZQDataLink FDataLinks;
    TZQRecordSet* FBodySet;
    TZQRecordSet* FDataSet;
    TZQRealReg FRegs;
};
