/*
 * Turns settings text into a list of sections, each holding a map from key to string, and answers
 * lookups on it. Load hands a file's whole text to Parse, which fills the sections in file order.
 * The lookups go through Find and convert the stored string only when asked, so a bad number
 * surfaces in GetInt and not while loading. Keys are lower-cased both when stored and when looked
 * up, while section names stay as written and are lower-cased for each comparison.
 */
#include "Settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace standin {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

static std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

Settings Settings::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read settings file " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

Settings Settings::Parse(const std::string& text, const std::string& origin)
{
    Settings s;
    s.origin_ = origin;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary mode, so this is also what removes the carriage return of a
        // CRLF line.
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                throw std::runtime_error(origin + ":" + std::to_string(number) + ": unclosed section");
            // A section name that occurs twice makes two entries; Find returns the first.
            s.sections_.push_back({Trim(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || s.sections_.empty())
            throw std::runtime_error(origin + ":" + std::to_string(number) + ": expected key = value");
        // The split is at the first '=', so "a = b=c" stores "b=c" under "a". A key repeated
        // within the section keeps its last value.
        s.sections_.back().values[Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
    }
    return s;
}

const Settings::Section* Settings::Find(const std::string& section) const
{
    std::string want = Lower(section);
    for (const Section& sec : sections_)
        if (Lower(sec.name) == want)
            return &sec;
    return nullptr;
}

bool Settings::Has(const std::string& section, const std::string& key) const
{
    const Section* sec = Find(section);
    return sec && sec->values.count(Lower(key));
}

std::string Settings::Get(const std::string& section, const std::string& key,
                          const std::string& fallback) const
{
    const Section* sec = Find(section);
    if (!sec)
        return fallback;
    auto it = sec->values.find(Lower(key));
    return it == sec->values.end() ? fallback : it->second;
}

long Settings::GetInt(const std::string& section, const std::string& key, long fallback) const
{
    if (!Has(section, key))
        return fallback;
    std::string v = Get(section, key);
    size_t used = 0;
    long n = 0;
    try {
        n = std::stol(v, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    // stol stops at the first character it can't use: "12ms" gives used 2 of 4 and is refused. An
    // empty value makes stol throw, which leaves used at 0 and is refused too.
    if (used == 0 || used != v.size())
        throw std::runtime_error(origin_ + ": [" + section + "] " + key + " is not a number: " + v);
    return n;
}

bool Settings::GetBool(const std::string& section, const std::string& key, bool fallback) const
{
    if (!Has(section, key))
        return fallback;
    std::string v = Lower(Get(section, key));
    // The fallback serves only an absent key; a present value outside these four words, even an
    // empty one, reads as false.
    return v == "1" || v == "yes" || v == "true" || v == "on";
}

std::vector<std::string> Settings::Sections(const std::string& prefix) const
{
    std::vector<std::string> out;
    std::string p = Lower(prefix);
    for (const Section& sec : sections_)
        if (Lower(sec.name).compare(0, p.size(), p) == 0)
            out.push_back(sec.name);
    return out;
}

} // namespace standin
