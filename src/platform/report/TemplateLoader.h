#pragma once
// Reads a template from our XML format into the model. Any fault (XML syntax, an unknown
// element or attribute, a bad number, an expression that does not parse, a missing picture)
// stops the load with a message naming the file, line and column.
#include <QByteArray>
#include <QString>

#include "platform/report/Template.h"

namespace rpt {

// Shared blocks (<include>) are read from blockDir, the templates folder.
bool loadTemplate(const QByteArray& xml, const QString& fileName, Template* out, QString* error,
                  const QString& blockDir);

}  // namespace rpt
