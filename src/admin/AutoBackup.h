#pragma once
// The automatic backup offered when the main window closes. Up to three backup roots (the
// settings BACKUP_C, BACKUP_D and BACKUP_E; the first defaults to the home folder) each get
// "DLVUKUNI/" with their own history database "BKHIS.FDB" (a copy of the program's "DATA/BKHIS.FDB")
// and a dated archive "DLVUKUNI/<year>/<yyyymmdd>/VUKBK.ZIP" whenever that root's history shows no
// backup of the working year in the last 3 days. A root made absent or unwritable is skipped; one
// root's failure does not stop the next; a history row is written only for an archive that reads back.
// A history database already on a root runs none of its code and is refused when it carries code the
// program's template lacks.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

class TVukDMDFORM;

class AutoBackup {
public:
    explicit AutoBackup(TVukDMDFORM& dm);

    // Roots C, D, E (an empty one is absent); from the installation settings by default.
    std::array<QString, 3> roots;
    QDate today = QDate::currentDate();

    // Everything after the question: prepares the roots, backs up those that are due. False when the
    // history template is missing (its message was shown).
    bool run();
    // Day folders of due roots whose backup failed.
    const QStringList& failedFolders() const { return failed_; }
    // Why a root's history database was not used: it carries code that is not the program's.
    const QStringList& refusedHistories() const { return refused_; }

    // A root is due when its newest backup of the working year is more than 3 days old, or absent.
    static bool isDue(const QDate& lastBackup, const QDate& today);
    QString dayFolder(int root) const;

private:
    QString base(int root) const;  // root + "/DLVUKUNI/"
    void prepare(int root);
    bool backupRoot(int root);  // true when due and done, false when due and failed
    bool copyArchive(const QString& from, const QString& to);
    bool openHistory(const QString& history);

    TVukDMDFORM& dm_;
    QString template_;
    QStringList failed_, refused_;
};

// The main window's close query: asks "Có sao lưu dữ liệu tự động không?" and on "Có" runs the
// automatic backup, then tells of failed roots in one message. Never stops the window closing.
void FormCloseQueryBackup(TVukDMDFORM& dm);
