#pragma once
// The file copy behind the dictionary's backups.

#include <cstdint>
#include <string>

// Copies Source to Dest byte for byte, creating or emptying Dest (paths in the system
// code page). A failure is reported to the user through ShowMessageDlg as
// "File transfer failed!\rError code = N" with a negative N (-1: a file could not be
// opened, -3: reading failed, -4: writing failed); nothing is raised. True when the whole
// file was copied.
bool TransferFile(const std::string& Source, const std::string& Dest);

// Makes Dest, an older copy of Source that differs from it only from offset From on, equal
// to it: copies that part and gives Dest Source's size. Reports nothing; false on failure.
bool TransferTail(const std::string& Source, const std::string& Dest, int64_t From);
