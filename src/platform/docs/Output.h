#pragma once
// Where merged documents go: a private folder of this run (only its owner may enter it), made on
// first use and removed with what is left in it when the program ends. Each document is a new file
// created exclusively under a fresh name, so no two prints share one and no other program can have
// placed a file under that name beforehand.
#include <QString>
#include <functional>

namespace docs {

// The folder; empty when it cannot be made.
QString privateFolder();

// Creates an empty file nextName() + "." + extension in the private folder, drawing a new name while
// one is taken; returns its path, or an empty string with *error.
QString createDocumentFile(const std::function<QString()>& nextName, const QString& extension,
                           QString* error);

}  // namespace docs
