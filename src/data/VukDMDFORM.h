#pragma once
// The data module: the program's one database context. It decides between the embedded engine and a
// server ("server.txt"), holds the connections to the accounting database (Cnn, with its shared
// transaction Trans), the menu database (CnnNam) and the backup history (bkcnn), turns every
// database error into one message, keeps the server logins in line with the users, and offers the
// small services every form calls: transactions, system parameters, generators, voucher numbers and
// account balance sides. Year-bound queries take the working year M_Nam as their parameter PNAM.
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "data/InstallSettings.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Transaction.h"

class TVukDMDCatalogs;

class TVukDMDFORM : public QObject {
    Q_OBJECT
public:
    // appPath: the program folder with a trailing "/" (the executable's folder by default).
    explicit TVukDMDFORM(const QString& appPath = QString(), QObject* parent = nullptr);
    ~TVukDMDFORM() override;

    // Creation: defaults, mode, connections. False when the program must end (the message was shown).
    bool DataModuleCreate();
    // Reads "server.txt"; false (after the message) when it names no usable server and folder.
    bool GetserverParmeter();
    void CnnBeforeConnect(fb::Connection& connection);
    void CnnAfterConnect(fb::Connection& connection);
    // Brings the server logins in line with USERS (server mode, connected as SYSDBA only).
    void CreateSysUser();
    // The same on a connection of its own, whoever the main connection's user is: after the
    // accounting database was replaced on the server (a restore), its role and logins get their rights
    // back. Throws when it could not.
    void grantServerRights();
    void CnnError(const fb::Error& error);

    // Services.
    void StartTrans();
    void CommitTrans();
    void GetSysvar(const QString& Value, QString& TraLai);
    void GetSysvar(const QString& Value, int& TraLai);
    void GetSysvar(const QString& Value, double& TraLai);
    QString GetSysvarString(const QString& name);
    QVariant GetSysvarX(const QString& Value, const QString& varType);
    qint64 GetAutoInc(const QString& seq);
    qint64 GetMaxSoCt(const QString& tblnam, const QString& lma_ct);
    QString GetDangDu(const QString& lTk);
    // (group, code) is a code of the working year; with postingOnly a posting code (CHITIET 'C').
    // The loaded list is asked first, then the database, for a code added meanwhile elsewhere.
    bool IsCatalogCode(const QString& group, const QString& code, bool postingOnly = false);
    // The shared lists a code picker reads, fresh from the database: qDm holding posting codes only,
    // qDmct the voucher types the user may use, and the accounts, groups, codes, currencies, payees and
    // posting vouchers.
    void RefreshPickerCatalogs();
    // The name (TEN_HIEU) of (group, code) in the loaded list qDmFull; null when either is blank or
    // the list has no such code.
    fb::Value CodeName(const QString& group, const QString& code);

    // Queries of the module that carry the working year; the main window and the year choice rebind
    // them through SetPNAM.
    void registerYearQuery(ds::Query* q);
    const std::vector<ds::Query*>& yearQueries() const { return yearQueries_; }
    void SetPNAM();

    // Runs the structure check (the administration window); set by the program's start-up so that
    // this module does not depend on the window. Without it the check is skipped.
    std::function<void()> runStructureCheck;
    // Brings the working database up to the program's structure before the first connect (set by the
    // program's start-up, like runStructureCheck); false, after its message, when the start must end.
    std::function<bool()> upgradeStructure;
    // Runs the full backup (brtype 1) or restore (2) window on folder (trailing "/"); true when the
    // job succeeded, else error says why. Set by the program's start-up, like runStructureCheck.
    std::function<bool(const QString& folder, int brtype, QString& error)> runBackupForm;
    // Makes the code (procedures, functions, triggers, views) of a database from outside that of the
    // program's own file of its kind (programFile, e.g. the program folder's CHUAN.FDB): what differs
    // takes the program's text, what the program lacks is dropped, no row is touched. Returns what of
    // the file's code was not taken ("thủ tục PNAMMOI"); throws fb::Error when it could not. Set by the
    // program's start-up; without it a received file is refused.
    std::function<QStringList(fb::Connection& received, const QString& programFile)> takeProgramCode;
    // What the last successful job adds to its closing message (the restore, the standard database
    // received: the code that was not taken).
    QString adminNote;

    // Full backup into / restore from the folder's "VUKBK.ZIP" (checkErr is not used). Backup is true
    // only when this run's archive was written and read back; Restore only when the restored database
    // is open. Both leave Cnn open; adminError says why they failed.
    bool Backup(const QString& path, bool checkErr);
    bool Restore(const QString& path, bool checkErr);
    // The standard database "DATA/CHUAN.FDB" packed into / taken from the folder's "CHUANVUK.ZIP".
    // RestoreChuan replaces the program's copy only by one that opens and holds the template chart.
    bool BackupChuan(const QString& path);
    bool RestoreChuan(const QString& path);
    QString adminError;

    // The main connection's credentials in server mode for a user ("UD_" + name, or SYSDBA).
    void setServerUser(const QString& userName, bool developer);
    // Puts back a login the main connection had before (its password from the settings).
    void restoreServerUser(const QString& login, const QString& role);
    // Opens Cnn, then runs a structure check the after-connect step asked for.
    void openMain();

    // Installation and mode.
    QString appPath, serverip, serverpath, fbClient, M_Tmp;
    bool localhost = true;
    bool M_CAP1 = false;
    InstallSettings settings;

    // Working state.
    qint16 M_Nam = 0;
    qint16 M_THANG_HT = 1;
    qint16 M_LOAI_DV = 2;
    QString M_UserName, M_HO_TEN;
    bool M_UserAdmin = false;
    bool M_UserDev = false;
    QString sNHOM_NKP;

    // Connections and the shared transaction.
    fb::Connection Cnn, CnnNam, bkcnn;
    fb::Transaction& Trans;
    fb::Transaction& TransNam;
    fb::Transaction& bktran;

    // Datasets of this module.
    ds::Query qSysvar, qUSERS, qSYSUSER, qCheckObj, qNtn;
    ds::MemTable mSysUser;

    // The shared catalogs (their rules: data/VukDMDCatalogs.h).
    ds::Query qDmtk{Cnn}, qDmTkEdit{Cnn}, qDmnh{Cnn}, qDmnh0{Cnn}, qDm{Cnn}, qDm0{Cnn}, qDmFull{Cnn};
    ds::Query qDmdttt{Cnn}, qDmdv{Cnn}, qDmtte{Cnn}, qDmct{Cnn}, qDmbt{Cnn}, qDmctgs{Cnn}, qCheckCTGSCTU{Cnn};
    ds::Query qDmkc{Cnn}, qDMKC2{Cnn}, qDk008{Cnn}, qNTNN{Cnn}, qdmnmuc{Cnn}, Qkbnkp{Cnn};
    ds::Query qDmpb{Cnn}, qDmLTs{Cnn}, qDmMauBc{Cnn}, qDmMau{Cnn}, qDMMAUBC2{Cnn}, qMF021{Cnn}, qB03H0{Cnn};
    ds::Query qUSERGROUPS{Cnn}, qUMenu{Cnn}, qUDMCT{Cnn};
    ds::Query qMenu{CnnNam};
    ds::Query bkHistory{bkcnn};

    // Recomputes the journal's index statistics when they are due (data/JournalStatistics.h), on a
    // connection and thread of their own as the program's administrator, so the window never waits
    // for it; a refresh still running is left to finish. Run each time the main database opens.
    void refreshStatisticsInBackground();
    // Until a refresh started has ended.
    void waitForStatistics();

private:
    void setupConnection(fb::Connection& c);
    std::thread statistics_;
    std::atomic<bool> statisticsRunning_{false};
    bool lCheckStru = false;
    bool checkPending_ = false;
    bool quietErrors_ = false;
    QString lNHOM_NTN;
    std::vector<ds::Query*> yearQueries_;
    std::unique_ptr<TVukDMDCatalogs> catalogs_;
};

// The text a database error shows, the one table of them: an exception raised by our own stored
// procedures its Vietnamese text alone; a foreign key in the way "Không thể xóa được"; a duplicate
// key "Mã đã có"; anything else "Lỗi:" with the code, and the engine's text on the next line, after a
// Vietnamese sentence on a line of its own for what typing can cause (a check or NOT NULL refused, a
// code missing from its catalogue, a duplicate, a row another user holds).
QString connectionErrorText(const fb::Error& error);
// A foreign key in the way (a master still used): the errors connectionErrorText shows as "Không
// thể xóa được".
bool isReferenceError(const fb::Error& error);
// A duplicate in one of the given unique indices shows the text made from the key value the engine
// names (the index's expression as text) instead of "Mã đã có"; for a row whose identity is several
// codes, so the message can say which.
void setDuplicateKeyText(const QString& index, std::function<QString(const QString& keyValue)> text);
// The text of a user exception (isc_except) without its number, name and place; empty for others.
QString userExceptionText(const fb::Error& error);

// A user name becomes the server login "UD_" + name, which goes into DDL: only letters A-Z, digits
// and "_" are allowed. loginNameRefusedText is the message for a name that breaks the rule.
bool isLoginName(const QString& name);
QString loginNameRefusedText(const QString& name);
// Whether a user other than `userName` holds the administrator flag.
bool otherAdministratorExists(TVukDMDFORM& dm, const QString& userName);

// The one data module of the program (null before start-up created it).
extern TVukDMDFORM* VukDMDFORM;
