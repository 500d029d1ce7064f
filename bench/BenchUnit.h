// The program folder every bench of a window runs in: the built databases copied into a temporary
// folder (DATA/VUK.FDB from the standard database) and the data module opened on it. Message boxes
// answer themselves. A bench may start from a database it kept earlier (journal: its path) in place of
// the standard one. VUK_BENCH_KEEP=1 keeps the folder (its path printed) for a look with isql.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "BenchClock.h"
#include "data/VukDMDFORM.h"

struct BenchUnit {
    explicit BenchUnit(const QString& journal = {}) : dir(QDir::tempPath() + "/vukbench-XXXXXX")
    {
        const QString bin = QStringLiteral(VUK_BIN_DIR);
        QDir(dir.path()).mkdir("DATA");
        for (auto [from, to] : {std::pair{"CHUAN.FDB", "CHUAN.FDB"},
                                {"CHUAN.FDB", "DATA/CHUAN.FDB"},
                                {"CHUAN.FDB", "DATA/VUK.FDB"},
                                {"NAM.FDB", "DATA/NAM.FDB"},
                                {"BKHIS.FDB", "DATA/BKHIS.FDB"}}) {
            QFile::copy(bin + "/" + from, dir.filePath(to));
            QFile::setPermissions(dir.filePath(to), QFile::ReadOwner | QFile::WriteOwner);
        }
        if (!journal.isEmpty()) {
            QFile::remove(dir.filePath("DATA/VUK.FDB"));
            if (!QFile::copy(journal, dir.filePath("DATA/VUK.FDB")))
                throw std::runtime_error("no kept database");
            QFile::setPermissions(dir.filePath("DATA/VUK.FDB"), QFile::ReadOwner | QFile::WriteOwner);
        }
        if (qEnvironmentVariableIsSet("VUK_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "bench folder kept: %s\n", qPrintable(dir.path()));
        }
        qputenv("VUK_MSGBOX_AUTO", "1");
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        if (!dm->DataModuleCreate()) throw std::runtime_error("no database");
    }
    QTemporaryDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};
