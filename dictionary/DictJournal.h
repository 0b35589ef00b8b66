#pragma once
// The rollback journal of a dictionary change. Before a change touches the pair, the
// journal saves both files' sizes and every byte the change may overwrite (each file from
// the first offset the change writes to, up to its end), flushes it and puts it in place
// under its own name in one rename. The change then runs; Commit flushes the pair and
// removes the journal, Rollback puts the saved bytes and sizes back. A journal found at
// open belongs to a change that was cut off; Recover rolls it back.
//
// File layout, little-endian:
//   0   8  magic "OrvJnl01"
//   8  32  store size, index size, store offset, index offset (Int64 each, before the change)
//  40   *  the store's bytes from its offset to its size, then the index's likewise
//   *   4  checksum of everything before it
// The journal is written under a temporary name of its own first, so a journal under Path is whole unless
// the medium damaged it.

#include <cstdint>
#include <memory>
#include <string>

#include "dictionary/DictFile.h"

class TDictJournal {
public:
  // Path: the journal's name; Folder: the folder that holds it and the pair.
  TDictJournal(TDictEnv& Env, std::string Path, std::string Folder);
  ~TDictJournal();
  TDictJournal(const TDictJournal&) = delete;
  TDictJournal& operator=(const TDictJournal&) = delete;

  // Saves what a change from StoreFrom / IndexFrom on may overwrite; when it returns the
  // journal is on the device and held locked, so no other process rolls it back meanwhile.
  // A failure leaves the pair untouched and no journal in place.
  void Begin(TDictFile& Store, TDictFile& Index, int64_t StoreFrom, int64_t IndexFrom);
  // The change is complete: flushes the pair, then removes the journal.
  void Commit(TDictFile& Store, TDictFile& Index);
  // Puts the pair back as Begin found it, flushes it and removes the journal. When this
  // fails the journal stays for the next open.
  void Rollback(TDictFile& Store, TDictFile& Index);

  // At open, before the pair is used: when a journal is in place and no live process holds
  // it, rolls the pair back from it and removes it. True when it rolled back. Raises
  // EDBQuarrinError naming the journal and the pair when the journal is damaged, and when
  // the pair is read-only (it cannot be repaired then).
  static bool Recover(TDictEnv& Env, const std::string& Path, const std::string& Folder, TDictFile& Store,
                      TDictFile& Index, const std::string& StorePath, const std::string& IndexPath, bool ReadOnly);

private:
  struct Header;
  static void WriteJournal(TDictFile& File, TDictFile& Store, TDictFile& Index, const Header& H);
  static void Restore(TDictFile& Journal, TDictFile& Store, TDictFile& Index, const std::string& What);
  void Remove();

  TDictEnv& FEnv;
  std::string FPath;
  std::string FFolder;
  std::unique_ptr<TDictFile> FFile;
};
