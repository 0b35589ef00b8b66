#pragma once
// FileUtils: file-system routines on paths in the system code page (UTF-8 here, "/" as the
// separator): the long and short forms of a path, and directory searches with a mask.
//
// A directory search takes a folder and a mask whose last component may hold the wildcards
// "*" (any run of characters) and "?" (one character); names are compared with case, as the
// file system does. Every entry counts (files, folders, hidden names) except "." and "..".
// Entries come in name order (code units compared without regard to ASCII case, ties by the
// exact name), so the order does not depend on the file system.
//
// This file system has no 8.3 names: the short name of an entry is its long name.
// The argument is never changed.

#include <string>
#include <vector>

// The names that a search for Folder + Mask finds, in the order above. Mask may hold
// folders of its own ("sub/*.dbf"); an empty last component finds nothing.
std::vector<std::string> FindEntries(const std::string& Folder, const std::string& Mask);

// True when a search for Folder + Mask finds at least one entry.
bool FileExistsIn(const std::string& Folder, const std::string& Mask);

// The last component of Path when an entry of that name exists (any kind); empty when
// none does. "*" and "?" are taken literally, as the file system allows them in names.
std::string LongNameOf(const std::string& Path);
// The same: the short name of an entry is its long name here.
std::string ShortNameOf(const std::string& Path);

// The path rebuilt component by component from its last "/" back to its first, each
// component replaced by LongNameOf of the path up to it; what stands before the first "/"
// is kept. A component that cannot be found becomes empty; a path without "/" comes back
// unchanged.
std::string LongPathOf(const std::string& Path);
// The same with ShortNameOf.
std::string ShortPathOf(const std::string& Path);
