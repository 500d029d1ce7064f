#pragma once
// Reads an RTF document back: checks that its groups balance and that it uses only control words
// the merge and the common word processors write, and decodes its text (\uN, \'hh, escapes) into
// paragraphs and table cells. Used to check merged documents without a word processor.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace docs {

struct RtfDocument {
    QString text;               // every paragraph, "\n" between them; cells end with "\t"
    QVector<QStringList> rows;  // table rows, each its cells' texts (trimmed)
};

bool readRtf(const QByteArray& rtf, RtfDocument* doc, QString* error);

}  // namespace docs
