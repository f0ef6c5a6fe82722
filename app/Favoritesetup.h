// The conversion of a user's favourites from the older single-file form into the group
// list and item files of the runtime, run after every successful login (favourites set
// first, then the temporary set). A set that already has its group list is left alone.
//
// Older form: code page 949 lines; ">>name;field;...;" starts a group, the lines after
// it up to the next group line are its items, fields ended by ";".
#pragma once

#include <string>

// set non-zero: the favourites set, from "<user>/Favorite.dat" or, when that is missing,
// "<user>/../../Data/관심종목/Favorite_<program>.dat"; 0: the temporary set, from
// "<user>/TempFavorite.dat". File errors raise the class library's file exceptions.
void SetupFavorites(const std::string& userPath, int set);
// The same with the program name (without extension) of the fallback source given.
void SetupFavorites(const std::string& userPath, int set, const std::string& programName);
