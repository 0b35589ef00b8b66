#pragma once
// ListFilesWithIcons: the entries of a directory search (FileUtils.h) that the desktop
// gives a small icon for, as names or names up to their first ".", with or without the icon.

#include <QIcon>
#include <QString>

#include <vector>

struct TFileIconEntry {
  QString Text;
  QIcon Icon;  // null in the modes without icons
};

// One entry per name that a search for Folder + Mask finds (in its order) and that has an
// icon: mode 0 the name with its icon, 1 the name, 2 the name up to its first "." with its
// icon, 3 that part alone; any other mode gives no entries.
std::vector<TFileIconEntry> ListFilesWithIcons(const QString& Folder, const QString& Mask, int Mode);
