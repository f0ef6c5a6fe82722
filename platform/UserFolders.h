#pragma once
// The user's own folders: settings that outlive a run (config) and the window
// station's sockets (runtime). Both are created with mode 0700 and refused when they
// belong to someone else.

#include <string>

// $DOVANTRIX_CONFIG_DIR, else $XDG_CONFIG_HOME/dovantrix, else ~/.config/dovantrix.
// Empty (and Error set) when it cannot be made the user's private folder.
std::string UserConfigFolder(std::string* Error = nullptr);

// $DOVANTRIX_STATION_DIR, else $XDG_RUNTIME_DIR/dovantrix-station, else
// /tmp/dovantrix-station-<uid>. Empty (and Error set) as above.
std::string UserRuntimeFolder(std::string* Error = nullptr);

// Creates Folder (and its parents) when missing, the last step with mode 0700. Refuses
// a symbolic link, something that is not a folder, a folder owned by another user and
// one that others may open.
bool PreparePrivateFolder(const std::string& Folder, std::string& Error);
