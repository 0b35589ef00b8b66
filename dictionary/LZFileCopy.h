#pragma once
// The file copy behind the dictionary's backups.

#include <string>

// Copies Source to Dest byte for byte, creating or emptying Dest (paths in the system
// code page). A failure is reported to the user through ShowMessageDlg as
// "File transfer failed!\rError code = N" with a negative N (-1: a file could not be
// opened, -3: reading failed, -4: writing failed); nothing is raised. True when the whole
// file was copied.
bool TransferFile(const std::string& Source, const std::string& Dest);
