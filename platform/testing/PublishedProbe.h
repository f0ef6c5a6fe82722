// Helpers of the form-file tests of every package: change every published value of an
// object away from its current and default value, and show how two texts differ.
#pragma once

#include "platform/FormFile.h"
#include "platform/TypInfo.h"

#include <algorithm>
#include <string>
#include <vector>

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of one text that the other lacks, for a readable failure.
inline std::string LineDiff(const std::string& a, const std::string& b)
{
    auto lines = [](const std::string& t) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t nl; (nl = t.find('\n', start)) != std::string::npos; start = nl + 1)
            out.push_back(t.substr(start, nl - start));
        return out;
    };
    const auto la = lines(a), lb = lines(b);
    std::string out;
    for (const auto& l : la)
        if (std::find(lb.begin(), lb.end(), l) == lb.end())
            out += "- " + l + "\n";
    for (const auto& l : lb)
        if (std::find(la.begin(), la.end(), l) == la.end())
            out += "+ " + l + "\n";
    return out;
}

// Changes every writable simple property of an object (and of its nested objects and
// collection items) away from its value; setters that refuse a value are skipped.
inline void Mutate(TPersistent& obj, int salt, int depth = 0)
{
    if (depth > 4)
        return;
    if (auto* b = dynamic_cast<TBitmap*>(&obj); b && b->Empty())
        return;   // an empty bitmap stores nothing
    // Non-default values only: a value equal to the declared default is not written.
    auto put = [&obj](const TPropInfo* p, TPropValue v) {
        if (!p->Default || v != *p->Default)
            p->Set(obj, v);
    };
    for (const TPropInfo* p : GetPropList(ClassInfoOf(&obj))) {
        if (p->NeverStored || p->Name == "Name" || p->Name == "Left" || p->Name == "Top")
            continue;
        try {
            switch (p->Kind) {
            case tkClass:
                if (TPersistent* sub = p->GetObject(obj))
                    Mutate(*sub, salt + 1, depth + 1);
                break;
            case tkCollection:
                p->SetItemCount(obj, 2);
                for (int i = 0; i < p->ItemCount(obj); ++i)
                    Mutate(*p->Item(obj, i), salt + i + 1, depth + 1);
                break;
            case tkInteger:
            case tkInt64:
                if (p->Set)
                    put(p, std::get<std::int64_t>(p->Get(obj)) + (p->TypeName == "TColor" ? 0x10203 : 1 + salt % 3));
                break;
            case tkBoolean:
                if (p->Set)
                    put(p, std::int64_t(!std::get<std::int64_t>(p->Get(obj))));
                break;
            case tkEnumeration:
                if (p->Set)
                    put(p, (std::get<std::int64_t>(p->Get(obj)) + 1) % std::int64_t(p->ValueNames.size()));
                break;
            case tkSet:
                if (p->Set)
                    put(p, std::get<std::int64_t>(p->Get(obj)) ^ 1);
                break;
            case tkFloat:
                if (p->Set)
                    put(p, std::get<double>(p->Get(obj)) / 2 + 2.5);
                break;
            case tkString:
                if (p->Set)
                    put(p, std::string("값 ") + p->Name);
                break;
            case tkStrings:
                if (p->Set)
                    put(p, std::vector<std::string>{"하나", "two"});
                break;
            default: break;
            }
        } catch (const Exception&) {
        }
    }
}
