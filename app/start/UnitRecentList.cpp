/*
 * Keeps the recently opened documents as a newest-first list of at most FMaxCount paths, without
 * duplicates, and mirrors it in the file items of one submenu. The constructor adds a separator
 * and loads the stored entries through AddFile. UpdateMenu, run after each change, creates the
 * items on its first call and then resets captions and visibility. ItemClick maps a clicked item
 * back to its path for the select callback.
 */
#include "app/start/UnitRecentList.h"

#include <algorithm>

#include "app/text/WideStrUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/ElMenus.h"

namespace {

constexpr const char* kSection = "RecentFiles";

std::string ValueName(int index, int menuIndex) {
  // Index and menu index are joined with no separator: index 1 in menu 2 gives "Item12".
  return "Item" + std::to_string(index) + std::to_string(menuIndex);
}

QString FileNameOf(const std::string& path) { return ExtractFileName(QString::fromStdString(path)); }

}  // namespace

TRecentList::TRecentList(const std::string& appKey, int maxCount, int menuIndex, TElMainMenu* menu,
                         TSelectEvent onSelect)
    : FAppKey(appKey), FMaxCount(maxCount), FMenu(menu), FOnSelect(std::move(onSelect)), FMenuIndex(menuIndex) {
  FFirstItem = SubMenu()->Count() + 1;
  SubMenu()->Add("-");
  const TMemIniFile registry = OpenRegistryKey(FAppKey);
  // Read from the last index down, because each AddFile puts its path first; this leaves Item0 at
  // the front.
  for (int i = FMaxCount - 1; i >= 0; --i)
    AddFile(registry.ReadString(kSection, ValueName(i, FMenuIndex), ""));
}

TRecentList::~TRecentList() {
  for (const auto& c : FConnections) QObject::disconnect(c);
  if (FSaved) return;
  try {
    Save();
  } catch (const Exception&) {
    // A destructor cannot report: the owner calls Save first where it can show the error.
  }
}

void TRecentList::Save() {
  // Set before writing, so the destructor does not write again after a failed Save.
  FSaved = true;
  // Opened afresh: values written meanwhile by others (the last document) must survive.
  TMemIniFile registry = OpenRegistryKey(FAppKey);
  for (size_t i = 0; i < FFiles.size(); ++i)
    registry.WriteString(kSection, ValueName(static_cast<int>(i), FMenuIndex), FFiles[i]);
  registry.UpdateFile();
}

TElMenuItem* TRecentList::SubMenu() const { return FMenu->Items()->Items(FMenuIndex); }

void TRecentList::AddFile(const std::string& path) {
  if (!path.empty()) {
    // With FMaxCount 3, adding b to [a,b,c] gives [b,a,c], and adding d then gives [d,b,a].
    if (auto it = std::find(FFiles.begin(), FFiles.end(), path); it != FFiles.end()) FFiles.erase(it);
    FFiles.insert(FFiles.begin(), path);
    if (static_cast<int>(FFiles.size()) > FMaxCount) FFiles.pop_back();
  }
  UpdateMenu();
}

void TRecentList::UpdateMenu() {
  TElMenuItem* sub = SubMenu();
  // This holds only on the first call, right after the separator was added, so the items are made
  // once.
  if (sub->Count() == FFirstItem) {
    for (int i = 0; i < FMaxCount; ++i) {
      TElMenuItem* item = sub->Add();
      FConnections.push_back(
          QObject::connect(item, &TElMenuItem::Clicked, [this, item] { ItemClick(item); }));
    }
  }
  for (size_t i = 0; i < FFiles.size(); ++i) {
    TElMenuItem* item = sub->Items(FFirstItem + static_cast<int>(i));
    item->SetCaption(FileNameOf(FFiles[i]));
    // Two documents of one name tell apart by their folders.
    item->SetHint(QString::fromStdString(FFiles[i]));
  }
  for (int i = 0; i < FMaxCount; ++i) {
    TElMenuItem* item = sub->Items(FFirstItem + i);
    item->SetVisible(!item->Caption().isEmpty());
  }
  sub->Items(FFirstItem - 1)->SetVisible(!FFiles.empty());
}

void TRecentList::ItemClick(TElMenuItem* sender) {
  // Item i shows entry i: two documents of one name in different folders stay apart.
  const int index = SubMenu()->IndexOf(sender) - FFirstItem;
  if (index >= 0 && index < static_cast<int>(FFiles.size()) && FOnSelect)
    FOnSelect(FFiles[static_cast<size_t>(index)]);
}
