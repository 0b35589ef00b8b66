/*
 * Lists a search's matches that the desktop's icon provider has an icon for. Modes 2 and 3 cut
 * each name at its first dot, and modes 0 and 2 keep the icon.
 */
#include "app/dictimport/FileIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>

#include "app/core/FileUtils.h"

std::vector<TFileIconEntry> ListFilesWithIcons(const QString& Folder, const QString& Mask, int Mode) {
  std::vector<TFileIconEntry> entries;
  if (Mode < 0 || Mode > 3)
    return entries;
  const QFileIconProvider provider;
  for (const std::string& found : FindEntries(Folder.toStdString(), Mask.toStdString())) {
    const QString name = QString::fromStdString(found);
    // Folder and name are joined directly, so Folder must end with a separator.
    const QIcon icon = provider.icon(QFileInfo(Folder + name));
    if (icon.isNull())
      continue;
    TFileIconEntry entry;
    entry.Text = Mode >= 2 ? name.section(QLatin1Char('.'), 0, 0) : name;
    if (Mode == 0 || Mode == 2)
      entry.Icon = icon;
    entries.push_back(std::move(entry));
  }
  return entries;
}
