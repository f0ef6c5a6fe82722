#pragma once
// The stand-in's own settings file: "[section]" lines, "key = value" lines, ';' or '#'
// comments. Sections and keys compare without case; the file is UTF-8.
#include <map>
#include <string>
#include <vector>

namespace standin {

class Settings {
public:
    // Throws std::runtime_error with the file name and line on a malformed file.
    static Settings Load(const std::string& path);
    static Settings Parse(const std::string& text, const std::string& origin = "settings");

    bool Has(const std::string& section, const std::string& key) const;
    std::string Get(const std::string& section, const std::string& key,
                    const std::string& fallback = "") const;
    // Throws std::runtime_error when the value is present but not a whole number.
    long GetInt(const std::string& section, const std::string& key, long fallback) const;
    bool GetBool(const std::string& section, const std::string& key, bool fallback) const;

    // Section names (as written) that start with the given prefix, without case.
    std::vector<std::string> Sections(const std::string& prefix = "") const;

private:
    struct Section {
        std::string name;
        std::map<std::string, std::string> values; // key lower-cased
    };
    const Section* Find(const std::string& section) const;
    std::vector<Section> sections_;
    std::string origin_;
};

std::string Lower(std::string s);

} // namespace standin
