#pragma once
// What a run of the program cut off half-way (killed, power lost) leaves behind: its private
// temporary folders (the backup, restore, one-year copy, package and disc runs each make one under
// the temporary folder, holding whole copies of the books) and, beside an embedded database, the
// restored file not yet swapped in, the copy a restore set aside and the unpacked standard database.
// Each such name carries the process id of the run that made it ("vukbk-4711-Ab3xYz"), so the next
// start removes exactly the program's own leftovers of runs that no longer run, never a file of a copy
// of the program still working.
#include <QString>
#include <QStringList>

// The start of a leftover-prone name for this process: prefix + pid + "-".
QString runName(const QString& prefix);

// Removes the leftovers of ended runs under tempRoot and, when dataFolder is not empty (embedded),
// beside the working database; a copy set aside by a restore goes only when VUK.FDB is there (it is
// what puts a missing VUK.FDB back). Returns the names that went.
QStringList removeLeftovers(const QString& tempRoot, const QString& dataFolder);
