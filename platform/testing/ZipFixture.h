#pragma once
// Archives for tests, made with libzip directly, so that they can hold what the zip
// component refuses to make or to unpack: names that climb out, absolute names, links.

#include <ctime>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace zipfixture {

struct Entry {
    std::string Name; // bytes as stored (code page 949 or ASCII)
    std::string Data;
    bool Link = false;  // a Unix symbolic link whose target is Data
    std::time_t Time = 0;
    bool Store = false; // no compression
};

inline void Make(const std::string& Path, const std::vector<Entry>& Entries)
{
    int err = 0;
    zip_t* z = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        throw std::runtime_error("zip_open " + Path);
    for (const Entry& e : Entries) {
        zip_source_t* src = zip_source_buffer(z, e.Data.data(), e.Data.size(), 0);
        zip_int64_t i = zip_file_add(z, e.Name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
        if (i < 0)
            throw std::runtime_error("zip_file_add " + e.Name);
        if (e.Link)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        if (e.Time)
            zip_file_set_mtime(z, zip_uint64_t(i), e.Time, 0);
        if (e.Store)
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0)
        throw std::runtime_error("zip_close " + Path);
}

} // namespace zipfixture
