#include "platform/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

std::string Env(const char* Name)
{
    const char* v = std::getenv(Name);
    return v ? std::string(v) : std::string();
}

std::string Prepared(const std::string& Folder, std::string* Error)
{
    std::string error;
    if (PreparePrivateFolder(Folder, error))
        return Folder;
    if (Error)
        *Error = error;
    return {};
}

} // namespace

bool PreparePrivateFolder(const std::string& Folder, std::string& Error)
{
    if (Folder.empty()) {
        Error = "No folder given";
        return false;
    }
    std::filesystem::path path(Folder);
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Error = Folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(Folder.c_str(), &st) != 0) {
        Error = Folder + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
        Error = Folder + " is not a folder";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        Error = Folder + " belongs to another user";
        return false;
    }
    // Made here, it is 0700 whatever the umask; wider, someone else made it so, and
    // it is not changed behind their back.
    if ((st.st_mode & 077) != 0) {
        Error = Folder + " is open to other users";
        return false;
    }
    return true;
}

std::string UserConfigFolder(std::string* Error)
{
    std::string folder = Env("DOVANTRIX_CONFIG_DIR");
    if (folder.empty()) {
        std::string base = Env("XDG_CONFIG_HOME");
        if (base.empty()) {
            std::string home = Env("HOME");
            if (home.empty()) {
                if (Error)
                    *Error = "No home folder";
                return {};
            }
            base = home + "/.config";
        }
        folder = base + "/dovantrix";
    }
    return Prepared(folder, Error);
}

std::string UserRuntimeFolder(std::string* Error)
{
    std::string folder = Env("DOVANTRIX_STATION_DIR");
    if (folder.empty()) {
        std::string base = Env("XDG_RUNTIME_DIR");
        struct stat st {};
        // The system's runtime folder only when it really is the user's own.
        if (!base.empty() && ::lstat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
            folder = base + "/dovantrix-station";
        else
            folder = "/tmp/dovantrix-station-" + std::to_string(::geteuid());
    }
    return Prepared(folder, Error);
}
