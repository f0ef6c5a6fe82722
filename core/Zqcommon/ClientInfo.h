#pragma once
// The 1304-byte login record. Its first 1288 bytes come byte for byte from the login reply;
// the main program and the screen modules read it by these offsets, so it stays a byte
// record with accessors (little-endian integers, zero-terminated code page 949 texts).
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZQCommon {

struct CLIENT_INFO_CLIENT {
    static constexpr size_t Size = 1304;
    static constexpr size_t InfoSize = 1288; // the part that comes from the reply

    // Offsets and sizes of the fields the system reads or writes.
    static constexpr size_t ResultAt = 0;
    static constexpr size_t MessageAt = 4, MessageSize = 1024;
    static constexpr size_t UserKeyAt = 1028, UserKeySize = 32;
    static constexpr size_t Text2At = 1060, Text3At = 1092, TextSize = 32;
    static constexpr size_t TradeDateAt = 1124;
    static constexpr size_t CompanionNumber1At = 1128, CompanionNumber2At = 1132;
    static constexpr size_t UserLevelAt = 1156;
    static constexpr size_t RealHostAt = 1180, RealHostSize = 32;
    static constexpr size_t RealPortAt = 1212;
    static constexpr size_t QueryHost1At = 1216, QueryHost2At = 1232, HostSize = 16;
    static constexpr size_t QueryPortAt = 1248;
    static constexpr size_t ServiceHost1At = 1252, ServiceHost2At = 1268;
    static constexpr size_t ServicePortAt = 1284;
    static constexpr size_t LoginTimeAt = 1288;
    static constexpr size_t SiteNumberAt = 1296;

    uint8_t Bytes[Size] = {};

    int32_t Result() const { return Int(ResultAt); }
    // Texts decoded to UTF-8; never read past their field.
    std::string Message() const { return Text(MessageAt, MessageSize); }
    std::string UserKey() const { return Text(UserKeyAt, UserKeySize); }
    std::string Text2() const { return Text(Text2At, TextSize); }
    std::string Text3() const { return Text(Text3At, TextSize); }
    int32_t TradeDate() const { return Int(TradeDateAt); }
    int32_t CompanionNumber1() const { return Int(CompanionNumber1At); }
    int32_t CompanionNumber2() const { return Int(CompanionNumber2At); }
    int32_t UserLevel() const { return Int(UserLevelAt); }
    std::string RealHost() const { return Text(RealHostAt, RealHostSize); }
    int32_t RealPort() const { return Int(RealPortAt); }
    std::string QueryHost1() const { return Text(QueryHost1At, HostSize); }
    std::string QueryHost2() const { return Text(QueryHost2At, HostSize); }
    int32_t QueryPort() const { return Int(QueryPortAt); }
    std::string ServiceHost1() const { return Text(ServiceHost1At, HostSize); }
    std::string ServiceHost2() const { return Text(ServiceHost2At, HostSize); }
    int32_t ServicePort() const { return Int(ServicePortAt); }
    // Days since 1899-12-30.
    double LoginTime() const;
    int32_t SiteNumber() const { return Int(SiteNumberAt); }

    void SetLoginTime(double value);
    void SetSiteNumber(int32_t value) { SetInt(SiteNumberAt, value); }
    void ClearMessage();
    // Replaces the first 1288 bytes with those of a login reply.
    void StoreInfo(const uint8_t* info);

    // By offset; what lies outside the record reads as empty or 0 and is never written.
    // The raw code page 949 bytes of a text field, up to its terminator.
    std::string RawText(size_t at, size_t size) const;
    std::string Text(size_t at, size_t size) const;
    int32_t Int(size_t at) const;
    void SetInt(size_t at, int32_t value);
};

} // namespace ZQCommon
