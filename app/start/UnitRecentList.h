#pragma once
// The list of the documents opened last, shown as items at the end of one submenu of the
// main menu and kept in the registry key "Software\<AppKey>\RecentFiles" between runs
// (values "Item" + index + menu index).

#include <QMetaObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class TElMainMenu;
class TElMenuItem;

class TRecentList {
public:
  using TSelectEvent = std::function<void(const std::string& fileName)>;

  // Adds a separator and MaxCount hidden file items to the submenu MenuIndex of Menu and
  // reads the stored entries. REQUIRES: Menu outlives the list.
  TRecentList(const std::string& appKey, int maxCount, int menuIndex, TElMainMenu* menu,
              TSelectEvent onSelect);
  // Writes the entries to the registry unless Save did; a failure there goes unseen.
  ~TRecentList();
  // Writes the entries to the registry. Raises EIniFileException naming the file and the
  // system's reason when it cannot be written; the registry file then stays as it was.
  void Save();
  TRecentList(const TRecentList&) = delete;
  TRecentList& operator=(const TRecentList&) = delete;

  // Puts path first (once); an empty path only refreshes the menu.
  void AddFile(const std::string& path);

  const std::vector<std::string>& Files() const { return FFiles; }

  // The click handler of every file item: opens the entry the item shows, by its full
  // path.
  void ItemClick(TElMenuItem* sender);

private:
  void UpdateMenu();
  bool FSaved = false;
  TElMenuItem* SubMenu() const;

  std::string FAppKey;
  int FMaxCount;
  TElMainMenu* FMenu;
  std::vector<std::string> FFiles;
  int FFirstItem;
  TSelectEvent FOnSelect;
  int FMenuIndex;
  // The file items outlive the list: their clicks must stop reaching it when it goes.
  std::vector<QMetaObject::Connection> FConnections;
};
