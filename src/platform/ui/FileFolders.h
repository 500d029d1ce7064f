#pragma once
// The folder a file dialog starts in: the one last used for that kind of file ("backup", "document",
// "disc-image" ...), kept with the installation (rememberedSettings), so the next backup or saved copy
// goes where the last one went. A kind never used, or a folder gone since, starts in the home folder.
//
//   const QString path = ui::askSaveFile(this, "document", "Lưu file", "BAOCAO.xls");
#include <QFileDialog>
#include <QString>
#include <memory>

class QSettings;

namespace ui {

// What the program remembers between runs (these folders, the preview's zoom and printer) is kept in
// one file of its installation, "vuk.ini" in the program folder, never in the settings of the
// operating-system user, which every installation of that user would share. The data module names
// its program folder; until then the folder of the program file.
void setProgramFolder(const QString& folder);
std::unique_ptr<QSettings> rememberedSettings();

QString lastFolder(const QString& kind);
// Remembers the folder of `path` for `kind`: `path` itself when it is a folder, else the folder
// holding it; nothing for an empty path.
void rememberFolder(const QString& kind, const QString& path);

// The file dialogs of the program: each starts in the last folder of its kind (a file name alone is
// proposed there) and remembers the folder chosen. Empty when the user cancelled.
QString askSaveFile(QWidget* parent, const QString& kind, const QString& caption, const QString& fileName,
                    const QString& filter = QString(), QFileDialog::Options options = {});
// A folder: the dialog starts in `start` when it is an existing folder (one the user typed), else
// in the last folder of its kind.
QString askFolder(QWidget* parent, const QString& kind, const QString& caption,
                  const QString& start = QString());

}  // namespace ui
