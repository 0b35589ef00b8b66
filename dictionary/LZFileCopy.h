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

class TDictEnv;
class TDictFile;

// Copies the open file Source whole to Dest (created, or emptied) through Env, and flushes
// Dest to the device. Returns 0, or TransferFile's code of the failure with Failure saying
// which file failed and why (the system's reason). Reports nothing; Dest may be left cut
// short after a failure.
int TransferDictFile(TDictEnv& Env, TDictFile& Source, const std::string& Dest, std::string& Failure);
