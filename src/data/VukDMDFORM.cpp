/*
 * Opens the program's databases, gives every registered year query its year, and turns engine
 * errors into messages the user can act on. DataModuleCreate drives the start: it loads the
 * settings and the server location, prepares three connections, opens the main database through
 * openMain and then NAM.FDB. Connecting fires hooks: CnnBeforeConnect closes the year queries and
 * hands them M_Nam, and CnnAfterConnect either synchronises server logins or leaves a structure
 * check for openMain to run. The connections have no user or database before DataModuleCreate, and
 * a change of M_Nam reaches the queries only through SetPNAM.
 */
#include "data/VukDMDFORM.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <map>

#include "controls/Qzutility.h"
#include "data/JournalStatistics.h"
#include "data/Leftovers.h"
#include "data/ServerSettings.h"
#include "data/StartupChecks.h"
#include "data/VukDMDCatalogs.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "platform/fb/ServerUsers.h"
#include "platform/fb/Statement.h"
#include "platform/fb/TransactionScope.h"
#include "platform/ui/FileFolders.h"
#include "platform/ui/Format.h"

TVukDMDFORM* VukDMDFORM = nullptr;

namespace {

const QString kCaption = QStringLiteral("Chú ý");

void notice(const QString& text)
{
    QzMessageBox(mbOK, text, mtInformation, {mbOK}, kCaption);
}

}  // namespace

// The name becomes part of a server login ("UD_" plus the upper-cased name), so only ASCII
// letters, digits and "_" pass. "ketoan_1" is accepted; "kế toán" fails on its accents and its
// space, and an empty name fails because at least one character is needed.
bool isLoginName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(name).hasMatch();
}

QString loginNameRefusedText(const QString& name)
{
    return QStringLiteral(
               "Tên người sử dụng \"%1\" chỉ được gồm chữ cái, chữ số và dấu _: "
               "không tạo được tên đăng nhập trên máy chủ")
        .arg(name);
}

// False means that userName is the last administrator or that there is none at all, because the
// user named is left out of the count. The name is compared as given, without trimming or change
// of case.
bool otherAdministratorExists(TVukDMDFORM& dm, const QString& userName)
{
    const auto row =
        dm.Cnn.selectOne(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE USERADMIN = 1 AND USERNAME <> :U"),
                         {{QStringLiteral("U"), fb::Value(userName)}});
    return row && row->value(0).toInt64() > 0;
}

// The queries are only described here, none is opened: the connections get their database and user
// later, in DataModuleCreate. Queries with cached updates keep their edits in memory until
// CommitTrans applies them.
TVukDMDFORM::TVukDMDFORM(const QString& path, QObject* parent)
    : QObject(parent),
      appPath(path),
      Trans(Cnn.defaultTransaction()),
      TransNam(CnnNam.defaultTransaction()),
      bktran(bkcnn.defaultTransaction()),
      qSysvar(Cnn),
      qUSERS(Cnn),
      qSYSUSER(Cnn),
      qCheckObj(Cnn),
      qNtn(Cnn)
{
    // The first instance takes the global pointer and a later one leaves it alone; the destructor
    // clears it only if it still points to the instance being destroyed.
    if (!VukDMDFORM) VukDMDFORM = this;

    qSysvar.setObjectName(QStringLiteral("qSysvar"));
    // The order by NAME matters to locatePrefix, which takes the first row that matches.
    qSysvar.setSql(QStringLiteral("select * from SYSVAR WHERE NAM=:PNAM order by NAME"));
    qSysvar.setUpdateTable(QStringLiteral("SYSVAR"));
    qSysvar.setKeyFields(QStringLiteral("NAM;NAME"));
    qSysvar.setCachedUpdates(true);
    qSysvar.onNewRecord.add([this](ds::Dataset& d) { d.field(QStringLiteral("NAM")).setInt(M_Nam); });
    // A query with a :PNAM parameter has to be registered, otherwise SetPNAM neither closes it nor
    // gives it the new year.
    registerYearQuery(&qSysvar);

    qUSERS.setObjectName(QStringLiteral("qUSERS"));
    qUSERS.setSql(QStringLiteral("SELECT * FROM USERS"));
    qUSERS.setUpdateTable(QStringLiteral("USERS"));
    qUSERS.setKeyFields(QStringLiteral("USERNAME"));
    qUSERS.setCachedUpdates(true);

    qSYSUSER.setObjectName(QStringLiteral("qSYSUSER"));
    qSYSUSER.setSql(QStringLiteral("SELECT * FROM SYSUSER"));
    qSYSUSER.setUpdateTable(QStringLiteral("SYSUSER"));
    qSYSUSER.setKeyFields(QStringLiteral("USERNAME"));
    qSYSUSER.setCachedUpdates(true);

    qCheckObj.setObjectName(QStringLiteral("qCheckObj"));
    // One parameter tests for a table or a procedure of that name. The system tables hold unquoted
    // names in upper case, so the name must be passed in upper case.
    qCheckObj.setSql(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) AS TBLNAM FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :PTBLNAME "
        "UNION ALL SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
        ":PTBLNAME"));

    qNtn.setObjectName(QStringLiteral("qNtn"));
    qNtn.setSql(
        QStringLiteral("SELECT MA_HIEU, TEN_HIEU, TEN_RG, CHITIET FROM DM "
                       "WHERE NAM=:PNAM AND STT_NH=:NHOM_NTN ORDER BY MA_HIEU"));
    registerYearQuery(&qNtn);
    // The sub-group catalog is the one the year it opens for names: a parameter read once at connect
    // belongs to the year of that moment (on a first start, a year not created yet).
    qNtn.beforeOpen = [this](ds::Dataset&) {
        // The year is taken from qNtn's own parameter, not from M_Nam, so the sub-group and the
        // rows selected belong to the same year. Without a NHOM_NTN row the group is the empty
        // string.
        const auto row = Cnn.selectOne(
            QStringLiteral("SELECT VARVALUE FROM SYSVAR WHERE NAM = :PNAM AND NAME = 'NHOM_NTN'"),
            {{QStringLiteral("PNAM"), qNtn.param(QStringLiteral("PNAM"))}});
        lNHOM_NTN = row ? row->value(0).toString().trimmed() : QString();
        qNtn.setParam(QStringLiteral("NHOM_NTN"), fb::Value(lNHOM_NTN));
    };

    mSysUser.setObjectName(QStringLiteral("mSysUser"));
    mSysUser.addField(QStringLiteral("USERNAME"), fb::FieldType::String, 100);

    // Comes last because the catalogs receive the whole module, whose own queries are set up by
    // now.
    catalogs_ = std::make_unique<TVukDMDCatalogs>(*this);
}

// The statistics thread clears a flag of this object when it ends, and destroying a std::thread
// that is still joinable terminates the program, so the thread is joined before the members go.
TVukDMDFORM::~TVukDMDFORM()
{
    if (VukDMDFORM == this) VukDMDFORM = nullptr;
    waitForStatistics();
}

// Blocks until the background run has returned. Calling it again, or with no run started, does
// nothing, since a joined thread is no longer joinable.
void TVukDMDFORM::waitForStatistics()
{
    if (statistics_.joinable()) statistics_.join();
}

// At most one run exists at a time: a call during a run is dropped. A run that has finished but
// was not joined must be joined first, because assigning to a joinable std::thread terminates the
// program.
void TVukDMDFORM::refreshStatisticsInBackground()
{
    if (statistics_.joinable()) {
        if (statisticsRunning_) return;
        statistics_.join();
    }
    // Copied on the calling thread, so the background run works from its own values and does not
    // touch Cnn or settings.
    const StatisticsTarget target{Cnn.host(), Cnn.database(), settings.dbaPassword};
    // Set before the thread starts: set afterwards, it could overwrite the false of a run that had
    // already finished, and later calls would be dropped as if that run were still going.
    statisticsRunning_ = true;
    statistics_ = std::thread([this, target] {
        refreshJournalStatisticsQuietly(target);
        statisticsRunning_ = false;
    });
}

// Only the pointer is kept, so the query must live as long as SetPNAM may run.
void TVukDMDFORM::registerYearQuery(ds::Query* q)
{
    yearQueries_.push_back(q);
}

// Leaves the registered queries closed: whoever needs one opens it again and then gets the rows of
// M_Nam. It must run after each change of M_Nam.
void TVukDMDFORM::SetPNAM()
{
    for (ds::Query* q : yearQueries_) {
        q->close();
        q->setParam(QStringLiteral("PNAM"), fb::Value(static_cast<int>(M_Nam)));
    }
}

// Every connection starts as SYSDBA; setServerUser may later change that for Cnn. Errors from all
// three connections arrive at the same CnnError, so quietErrors_ silences them together.
void TVukDMDFORM::setupConnection(fb::Connection& c)
{
    c.setUser(QStringLiteral("SYSDBA"));
    c.setPassword(settings.dbaPassword);
    c.setCharset(QStringLiteral("UTF8"));
    c.setOnError([this](const fb::Error& e) { CnnError(e); });
}

// False means the start cannot go on. Apart from a refusal by upgradeStructure, the user has been
// told the reason by then.
bool TVukDMDFORM::DataModuleCreate()
{
    sNHOM_NKP = QStringLiteral("22");
    M_Nam = static_cast<qint16>(QDate::currentDate().year());
    M_Tmp = TempFolderPath();
    M_THANG_HT = 1;
    M_LOAI_DV = 2;
    M_CAP1 = false;
    if (appPath.isEmpty()) appPath = ExePath();
    ui::setProgramFolder(appPath);
    settings = InstallSettings::load(appPath);
    // A settings file the program will not trust is named with the reason, rather than leaving the
    // user with a failed login later.
    if (!settings.problem.isEmpty()) QzMessageBox(mbOK, settings.problem, mtWarning, {mbOK}, kCaption);

    // Must come before the connection setup, since localhost, serverip and serverpath decide every
    // host and path below except those of the backup history.
    if (!GetserverParmeter()) return false;
    if (localhost)
        if (const QString put = recoverInterruptedRestore(serverpath); !put.isEmpty())
            QzMessageBox(mbOK, put, mtWarning, {mbOK}, kCaption);
    removeLeftovers(M_Tmp, localhost ? serverpath : QString());

    for (fb::Connection* c : {&Cnn, &CnnNam, &bkcnn}) setupConnection(*c);
    // The hooks do not look at the connection they are passed, so opening bkcnn also resets the
    // year queries and runs the work of CnnAfterConnect on Cnn. CnnNam has no such hooks.
    Cnn.setBeforeConnect([this](fb::Connection& c) { CnnBeforeConnect(c); });
    Cnn.setAfterConnect([this](fb::Connection& c) { CnnAfterConnect(c); });
    bkcnn.setBeforeConnect([this](fb::Connection& c) { CnnBeforeConnect(c); });
    bkcnn.setAfterConnect([this](fb::Connection& c) { CnnAfterConnect(c); });

    CnnNam.setDatabase(serverpath + QStringLiteral("NAM.FDB"));
    // The backup history always lives on this machine, beside the program.
    bkcnn.setHost(QString());
    bkcnn.setDatabase(appPath + QStringLiteral("DATA/BKHIS.FDB"));
    if (localhost) {
        Cnn.setHost(QString());
        CnnNam.setHost(QString());
        fbClient = QStringLiteral("embedded");
    } else {
        Cnn.setHost(serverip);
        CnnNam.setHost(serverip);
        fbClient = QStringLiteral("libfbclient");
    }
    Cnn.setDatabase(serverpath + QStringLiteral("VUK.FDB"));
    // An optional callback, run once the host and database names are known but before Cnn is
    // opened for the first time; its false ends the start.
    if (upgradeStructure && !upgradeStructure()) return false;
    try {
        // A failed first connect is told by the one message below, not also by the error hook.
        quietErrors_ = true;
        openMain();
        // Reset on success and in the handler alike; left set, it would keep every later database
        // error from being shown.
        quietErrors_ = false;
    } catch (const std::exception& e) {
        quietErrors_ = false;
        QzMessageBox(
            mbOK,
            connectFailureText(e, Cnn.host(), Cnn.database(),
                               Cnn.user() == QLatin1String("SYSDBA") && settings.dbaPassword.isEmpty()),
            mtError, {mbOK}, kCaption);
        return false;
    }
    try {
        quietErrors_ = true;
        CnnNam.open();
        quietErrors_ = false;
    } catch (const std::exception& e) {
        quietErrors_ = false;
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        QzMessageBox(mbOK,
                     QStringLiteral("Không mở được cơ sở dữ liệu %1\r%2")
                         .arg(CnnNam.database(), fe ? fe->message() : QString::fromUtf8(e.what())),
                     mtError, {mbOK}, kCaption);
        // The main database is already open here, so it is closed again and a failed start does
        // not leave one of the two connected.
        Cnn.close();
        return false;
    }
    // Only the presence of the file counts; its content is not read.
    M_CAP1 = QFile::exists(appPath + QStringLiteral("CAP1.TXT"));
    return true;
}

// Cnn.open runs CnnAfterConnect before it returns, and that is where checkPending_ may be set.
void TVukDMDFORM::openMain()
{
    Cnn.open();
    // The structure check reconnects the main database itself, so it runs after the connect returned.
    if (checkPending_) {
        // Cleared before the check because the check reconnects and so fires CnnAfterConnect
        // again; lCheckStru, already true, keeps that from asking for a second check.
        checkPending_ = false;
        if (runStructureCheck) runStructureCheck();
        if (!Cnn.isOpen()) Cnn.open();
    }
    refreshStatisticsInBackground();
}

// On failure the earlier values stay as they were, because the three fields are assigned only
// after the settings have been read.
bool TVukDMDFORM::GetserverParmeter()
{
    const auto s = readServerSettings(appPath);
    if (!s) {
        QzMessageBox(mbOK,
                     QStringLiteral("Thông tin về máy chủ sai, bạn phải lấy lại thông tin máy chủ từ SERVER"),
                     mtError, {mbOK}, kCaption);
        return false;
    }
    localhost = s->localhost;
    serverip = s->serverip;
    serverpath = s->serverpath;
    return true;
}

// Runs before the connection is made, so that qNtn, opened by CnnAfterConnect, already carries the
// current year.
void TVukDMDFORM::CnnBeforeConnect(fb::Connection&)
{
    SetPNAM();
}

void TVukDMDFORM::CnnAfterConnect(fb::Connection&)
{
    qNtn.close();
    qNtn.open();

    qCheckObj.close();
    qCheckObj.setParam(QStringLiteral("PTBLNAME"), fb::Value(QStringLiteral("PGRANT")));
    qCheckObj.open();
    // A database that has PGRANT can have its logins synchronised at once. One without it gets a
    // structure check, asked for once per module: the first connect sets both flags, openMain runs
    // the check, and if PGRANT exists after the reconnect, the synchronisation runs then.
    if (!qCheckObj.isEmpty()) {
        CreateSysUser();
    } else if (!lCheckStru) {
        lCheckStru = true;
        checkPending_ = true;
    }
}

// Changes only the settings of Cnn and does not reconnect. The login must be built exactly as
// syncLogins builds it: user "lan" signs in as UD_LAN.
void TVukDMDFORM::setServerUser(const QString& userName, bool developer)
{
    if (developer) {
        Cnn.setUser(QStringLiteral("SYSDBA"));
        Cnn.setPassword(settings.dbaPassword);
        Cnn.setRole(QString());
    } else {
        Cnn.setUser(QStringLiteral("UD_") + userName.toUpper());
        Cnn.setPassword(settings.userPassword);
        // Per-user logins hold their rights through the role PGRANT fills.
        Cnn.setRole(QStringLiteral("VUK_USER"));
    }
}

// Undoes setServerUser from a saved login and role. The password need not be saved, because the
// login name tells which of the two stored passwords belongs to it.
void TVukDMDFORM::restoreServerUser(const QString& login, const QString& role)
{
    Cnn.setUser(login);
    Cnn.setRole(role);
    Cnn.setPassword(login == QLatin1String("SYSDBA") ? settings.dbaPassword : settings.userPassword);
}

namespace {
// One run of the login synchronisation on db (connected as SYSDBA); messages for the user go to notices.
void syncLogins(TVukDMDFORM& dm, fb::Connection& db, QStringList& notices)
{
    // A second connection, under the role RDB$ADMIN, serves to list and add server logins; the
    // tables and procedures are worked on through db.
    fb::Connection sec;
    sec.setHost(dm.serverip);
    sec.setDatabase(dm.serverpath + QStringLiteral("VUK.FDB"));
    sec.setUser(QStringLiteral("SYSDBA"));
    sec.setPassword(dm.settings.dbaPassword);
    sec.setRole(QStringLiteral("RDB$ADMIN"));
    sec.open();
    fb::ServerUsers users(sec);

    db.executeProcedure(QStringLiteral("PGRANT"));
    QSet<QString> logins;
    for (const fb::ServerUser& u : users.list()) logins.insert(u.name.trimmed());

    // Every user's login, made when missing (another workstation may make it at the same moment).
    QStringList names;
    {
        // The names are read to the end and the statement is closed before any login is added.
        fb::Statement st(db, QStringLiteral("SELECT USERNAME FROM USERS ORDER BY USERNAME"));
        st.execute();
        while (st.fetch()) names << st.value(0).toString().trimmed();
    }
    for (const QString& user : names) {
        // A refused name is reported and skipped, so one bad name does not keep the other users
        // from getting their logins.
        if (!isLoginName(user)) {
            notices << loginNameRefusedText(user);
            continue;
        }
        const QString login = QStringLiteral("UD_") + user.toUpper();
        if (logins.contains(login)) continue;
        try {
            users.add(login, dm.settings.userPassword);
            logins.insert(login);
        } catch (const fb::Error&) {
            // Adding may fail because another workstation was faster. If the login exists now, the
            // goal is reached and nothing is reported; otherwise the user gets a notice and the
            // loop goes on.
            if (users.exists(login))
                logins.insert(login);
            else
                notices << QStringLiteral("Lỗi thêm user");
        }
    }

    // SYSUSER lists the server's logins, the new ones included, so that PCHECKUSERS gives them their
    // role: in one transaction, only the names that changed are written.
    fb::Transaction tr(db);
    tr.start();
    // The names are kept as stored, untrimmed, since the DELETE has to match the stored value.
    // With UD_AN and UD_CU listed and UD_AN and UD_MOI on the server, UD_CU is deleted, UD_MOI is
    // added and UD_AN is not touched.
    QSet<QString> listed;
    {
        fb::Statement st(db, QStringLiteral("SELECT USERNAME FROM SYSUSER"), &tr);
        st.execute();
        while (st.fetch()) listed.insert(st.value(0).toString());
    }
    for (const QString& gone : listed)
        if (!logins.contains(gone.trimmed()))
            db.execute(QStringLiteral("DELETE FROM SYSUSER WHERE USERNAME = :U"),
                       {{QStringLiteral("U"), fb::Value(gone)}}, &tr);
    for (const QString& login : logins)
        if (!listed.contains(login))
            db.execute(
                QStringLiteral("UPDATE OR INSERT INTO SYSUSER (USERNAME) VALUES (:U) MATCHING (USERNAME)"),
                {{QStringLiteral("U"), fb::Value(login)}}, &tr);
    // Runs in the same transaction, so it sees the SYSUSER rows just written, and others see the
    // list and its effects only together at the commit.
    db.executeProcedure(QStringLiteral("PCHECKUSERS"), {}, &tr);
    tr.commit();
    sec.close();
}
}  // namespace

// Only a SYSDBA connection to a server does this work; per-user logins and the local database
// return at once.
void TVukDMDFORM::CreateSysUser()
{
    if (Cnn.user() != QLatin1String("SYSDBA") || localhost) return;
    if (!GetserverParmeter()) return;
    // Workstations that start at the same moment all run this: a run that collides with another's
    // is tried again a moment later, and one that keeps failing does not stop the start (the next
    // connect tries again).
    const bool quiet = quietErrors_;
    quietErrors_ = true;
    QStringList notices;
    QString failure;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Each attempt collects its notices afresh, so a repeated run does not show the same one
        // twice.
        notices.clear();
        try {
            syncLogins(*this, Cnn, notices);
            failure.clear();
            break;
        } catch (const fb::Error& e) {
            failure = e.message();
            // The random wait keeps colliding workstations from meeting again, and its range
            // doubles each time: 20 to 59 ms after the first failure, 20 to 99 ms after the
            // second, 20 to 1299 ms after the sixth.
            QThread::msleep(20 + QRandomGenerator::global()->bounded(40u << attempt));
        }
    }
    // Puts back the earlier value rather than false, since during the first connect
    // DataModuleCreate has already set it and still relies on it.
    quietErrors_ = quiet;
    for (const QString& n : notices) notice(n);
    if (!failure.isEmpty())
        notice(QStringLiteral(
                   "Chưa đồng bộ được tên đăng nhập trên máy chủ với danh sách người sử dụng, sẽ thử lại "
                   "ở lần kết nối sau:\r") +
               failure);
}

// Uses its own SYSDBA connection, so it works whichever login Cnn has. Unlike CreateSysUser it
// neither retries nor catches, so a failure reaches the caller as an exception.
void TVukDMDFORM::grantServerRights()
{
    if (localhost) return;
    fb::Connection db;
    db.setHost(serverip);
    db.setDatabase(serverpath + QStringLiteral("VUK.FDB"));
    db.setUser(QStringLiteral("SYSDBA"));
    db.setPassword(settings.dbaPassword);
    db.setCharset(QStringLiteral("UTF8"));
    db.open();
    QStringList notices;
    syncLogins(*this, db, notices);
    for (const QString& n : notices) notice(n);
}

// Goes from a server that does not answer, through a refused login, to a file that does not open;
// anything else gets the engine's own text. An empty host means the local database, and noPassword
// matters only for a login refused by a server.
QString connectFailureText(const std::exception& error, const QString& host, const QString& database,
                           bool noPassword)
{
    const auto* fe = dynamic_cast<const fb::Error*>(&error);
    const QString engine = fe ? fe->message() : QString::fromUtf8(error.what());
    const QString fromServer = QStringLiteral(
        "\rNếu thông tin máy chủ đã thay đổi, bạn phải lấy lại thông tin máy chủ "
        "(file server.txt) từ SERVER");
    if (fe && fe->hasCode(335544721))  // isc_network_error
        return QStringLiteral(
                   "Không kết nối được máy chủ %1: máy chủ không trả lời (máy chủ chưa bật, Firebird trên "
                   "máy chủ không chạy hoặc đường mạng bị ngắt)")
                   .arg(host) +
               fromServer;
    if (fe && fe->hasCode(335544472))  // isc_login
        return host.isEmpty()
                   ? QStringLiteral("Cơ sở dữ liệu kế toán %1 từ chối đăng nhập SYSDBA").arg(database)
               : noPassword
                   ? QStringLiteral(
                         "Máy chủ %1 từ chối đăng nhập SYSDBA: chưa có mật khẩu quản trị trong cài đặt của "
                         "chương trình (dòng DBA_PASSWORD=... trong file vuk.settings bên cạnh chương trình "
                         "hoặc biến môi trường VUK_DBA_PASSWORD)")
                         .arg(host)
                   : QStringLiteral(
                         "Máy chủ %1 từ chối đăng nhập SYSDBA: mật khẩu quản trị trong cài đặt của chương "
                         "trình "
                         "không khớp với máy chủ")
                         .arg(host);
    if (fe && (fe->hasCode(335544344) || fe->hasCode(335544734)))  // isc_io_error, isc_io_open_err
        return host.isEmpty() ? QStringLiteral(
                                    "Không mở được file cơ sở dữ liệu kế toán %1: file không có hoặc không "
                                    "đọc được\r%2")
                                    .arg(database, engine)
                              : QStringLiteral(
                                    "Trên máy chủ %1 không mở được cơ sở dữ liệu kế toán %2: file không có "
                                    "hoặc không đọc được")
                                        .arg(host, database) +
                                    fromServer;
    return QStringLiteral("Không kết nối được cơ sở dữ liệu kế toán %1\r%2").arg(database, engine);
}

// Returns the text of an exception raised in the database's own procedures or triggers, and an
// empty string for any other error, which lets the caller try its next rule.
QString userExceptionText(const fb::Error& error)
{
    if (!error.hasCode(335544517)) return {};
    // "exception 3", "-E_VUK", "-the text", "-At procedure 'P' line: 5, col: 9"
    QStringList lines = error.message().split(u'\n', Qt::SkipEmptyParts);
    for (QString& l : lines) {
        l = l.trimmed();
        if (l.startsWith(u'-')) l.remove(0, 1);
    }
    QStringList text;
    // In the sample above, index 0 is "exception 3" and index 1 the name E_VUK, so the text starts
    // at index 2 and stops at the "At " line: the result is "the text". An exception without a
    // text gives its name.
    for (int i = 2; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("At "))) break;
        text << lines[i];
    }
    if (text.isEmpty() && lines.size() > 1) text << lines[1];
    return text.join(u'\n');
}

namespace {
// The map is made at its first use, so a text can be registered at any moment, even during static
// initialisation elsewhere.
std::map<QString, std::function<QString(const QString&)>>& duplicateKeyTexts()
{
    static std::map<QString, std::function<QString(const QString&)>> texts;
    return texts;
}

// "... unique index "UX_X" ... Problematic key value is (<expression> = 'a|b')": the index's own text.
QString duplicateKeyText(const fb::Error& error)
{
    static const QRegularExpression index(QStringLiteral("unique index \"([A-Z0-9_$]+)\""));
    static const QRegularExpression key(QStringLiteral("Problematic key value is \\(.* = '(.*)'\\)"));
    const QString m = error.message();
    const auto i = index.match(m);
    if (!i.hasMatch()) return {};
    const auto it = duplicateKeyTexts().find(i.captured(1));
    // An index without a registered text yields an empty string, and connectionErrorText falls
    // back to its general wording.
    if (it == duplicateKeyTexts().end()) return {};
    const auto k = key.match(m);
    // The engine doubles quotes inside the value, so 'A''B' is handed on as A'B. A message without
    // a readable key value still gets the index's text, built from an empty string.
    return it->second(k.hasMatch() ? k.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))
                                   : QString());
}
}  // namespace

// A second registration for the same index replaces the first. The name must be in upper case, as
// duplicateKeyText reads it from the message.
void setDuplicateKeyText(const QString& index, std::function<QString(const QString& keyValue)> text)
{
    duplicateKeyTexts()[index] = std::move(text);
}

// Without the exclusion first, a mistyped code would be reported by connectionErrorText as a row
// that cannot be deleted.
bool isReferenceError(const fb::Error& error)
{
    // a foreign key whose master is missing is a code typed wrong, not a row in the way
    if (error.hasCode(335544838)) return false;  // isc_foreign_key_target_doesnt_exist
    return error.iscCode() == 335544466 || error.iscCode() == 335544530;
}

namespace {
// What a user did wrong, for the refusals typing can cause, or what failed beneath the work (the
// disk, the server's connection) and what to do; empty for the others.
QString typedRefusalText(const fb::Error& error)
{
    // isc_io_error's read / write detail (isc_io_read_err, isc_io_write_err): a full or read-only disk,
    // a failing one; a file that does not open is told by its caller
    if (error.hasCode(335544736) || error.hasCode(335544737))
        return QStringLiteral(
            "Không đọc ghi được file cơ sở dữ liệu (đĩa đầy, thư mục dữ liệu chỉ đọc hoặc đĩa bị lỗi): việc "
            "vừa làm chưa được ghi. Hãy giải phóng chỗ trống trên đĩa hoặc báo người quản trị kiểm tra thư "
            "mục dữ liệu rồi làm lại");
    // isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_lost_db_connection,
    // isc_shutdown, isc_att_shutdown
    for (const long code :
         {335544721L, 335544726L, 335544727L, 335544648L, 335544741L, 335544528L, 335544856L})
        if (error.hasCode(code))
            return QStringLiteral(
                "Mất kết nối với cơ sở dữ liệu trên máy chủ: việc vừa làm chưa được ghi. Hãy kiểm tra đường "
                "mạng và máy chủ rồi mở lại chương trình");
    // Gets this far because isReferenceError answers false for this code.
    if (error.hasCode(335544838))  // isc_foreign_key_target_doesnt_exist
        return QStringLiteral("Mã vừa nhập chưa có trong danh mục");
    // From here only the error's main code decides, while the tests above also accept a code found
    // deeper in the error.
    switch (error.iscCode()) {
        case 335544558:  // isc_check_constraint
            return QStringLiteral("Số liệu vừa nhập không hợp lệ: giá trị này không được phép");
        case 335544347:  // isc_not_valid: a domain or NOT NULL check
            return QStringLiteral("Số liệu vừa nhập không hợp lệ hoặc còn ô bắt buộc chưa nhập");
        case 335544349:  // isc_no_dup
            return QStringLiteral("Số liệu vừa nhập trùng với một dòng đã có");
        case 335544336:  // isc_deadlock, an update conflict among them
        case 335544345:  // isc_lock_conflict
        case 335544451:  // isc_update_conflict
        case 335544510:  // isc_lock_timeout
            return QStringLiteral("Số liệu này đang được người khác sửa, hãy thử lại sau");
        default:
            return {};
    }
}
}  // namespace

// The order runs from the most specific text to the most general. A duplicate key first looks for
// the text registered for its index and only then becomes "Mã đã có"; tested the other way round,
// the registered texts would never show.
QString connectionErrorText(const fb::Error& error)
{
    if (const QString own = userExceptionText(error); !own.isEmpty()) return own;
    if (error.hasCode(335544349) || error.hasCode(335544665))
        if (const QString dup = duplicateKeyText(error); !dup.isEmpty()) return dup;
    if (isReferenceError(error)) return QStringLiteral("Không thể xóa được");
    if (error.iscCode() == 335544665) return QStringLiteral("Mã đã có");
    // the code and the engine's text each on a line of their own, after what the user can act on
    const QString engine =
        QStringLiteral("Lỗi:") + QString::number(error.iscCode()) + u'\r' + error.message();
    const QString why = typedRefusalText(error);
    return why.isEmpty() ? engine : why + u'\r' + engine;
}

// Only the message is held back while quietErrors_ is set: the exception still reaches the caller,
// as DataModuleCreate and CreateSysUser expect.
void TVukDMDFORM::CnnError(const fb::Error& error)
{
    if (quietErrors_) return;
    QzMessageBox(mbOK, connectionErrorText(error), mtError, {mbOK}, kCaption);
}

// Joins a transaction that is already running, so calls may be repeated.
void TVukDMDFORM::StartTrans()
{
    if (!Trans.inTransaction()) Trans.start();
}

// The transaction is started first so that the cached edits are applied inside it and stored
// together. If applying them throws, the commit is not reached.
void TVukDMDFORM::CommitTrans()
{
    StartTrans();
    ds::applyAllCachedUpdates(Cnn);
    if (Trans.inTransaction()) Trans.commit();
}

// Reopens the query each time, so the value comes fresh from the database. The name must match in
// full, unlike in the numeric overloads, and a missing name gives the same empty string as an
// empty value.
void TVukDMDFORM::GetSysvar(const QString& Value, QString& TraLai)
{
    qSysvar.close();
    qSysvar.open();
    qSysvar.first();
    TraLai = qSysvar.locate(QStringList{QStringLiteral("NAME")}, {fb::Value(Value)})
                 ? qSysvar.field(QStringLiteral("VARVALUE")).asString()
                 : QString();
}

QString TVukDMDFORM::GetSysvarString(const QString& name)
{
    QString v;
    GetSysvar(name, v);
    return v;
}

namespace {
// The first row, in NAME order, whose NAME begins with the name asked for.
bool locatePrefix(ds::Query& q, const QString& name)
{
    // Works on the rows already loaded and leaves the cursor on the row found, where the callers
    // read VARVALUE. Asked for "AB", it takes "ABC" if there is no "AB"; if both exist, the
    // shorter sorts first.
    if (!q.isActive()) q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.field(QStringLiteral("NAME")).asString().startsWith(name)) return true;
    return false;
}
}  // namespace

// A missing row gives 0, but a stored text that is not a whole number throws std::invalid_argument
// with the text and the name asked for, leaving TraLai at 0.
void TVukDMDFORM::GetSysvar(const QString& Value, int& TraLai)
{
    TraLai = 0;
    if (!locatePrefix(qSysvar, Value)) return;
    const QString text = qSysvar.field(QStringLiteral("VARVALUE")).asString().trimmed();
    const std::optional<int> v = ui::parseStoredWhole(text);
    if (!v) throw std::invalid_argument(ui::invalidValueMessage(text, Value).toStdString());
    TraLai = *v;
}

void TVukDMDFORM::GetSysvar(const QString& Value, double& TraLai)
{
    TraLai = 0;
    if (!locatePrefix(qSysvar, Value)) return;
    // Stored with "." whatever the locale, or as a user types it; four decimals as a currency value.
    const QString text = qSysvar.field(QStringLiteral("VARVALUE")).asString().trimmed();
    const std::optional<fb::Decimal> v = ui::parseStoredNumber(text);
    if (!v) throw std::invalid_argument(ui::invalidValueMessage(text, Value).toStdString());
    TraLai = v->rescaled(4).toDouble();
}

// The type name is compared without regard to case. A missing row or blank text gives 0 for the
// numeric types, and an unknown type gives an invalid QVariant.
QVariant TVukDMDFORM::GetSysvarX(const QString& Value, const QString& varType)
{
    if (!qSysvar.isActive()) qSysvar.open();
    qSysvar.first();
    const bool found = qSysvar.locate(QStringList{QStringLiteral("NAME")}, {fb::Value(Value)});
    const QString text = found ? qSysvar.field(QStringLiteral("VARVALUE")).asString() : QString();
    const QString t = varType.toUpper();
    if (t == QLatin1String("STRING") || t == QLatin1String("WIDESTRING")) return text;
    // Handed on as the stored text, without the number check made below; the conversion is left to
    // the caller.
    if (t == QLatin1String("INT64")) return found ? QVariant(text) : QVariant(0);
    if (!found || text.trimmed().isEmpty()) {
        if (t == QLatin1String("INTEGER") || t == QLatin1String("CURRENCY") || t == QLatin1String("DOUBLE") ||
            t == QLatin1String("EXTENDED"))
            return 0;
        return {};
    }
    // a stored text that is no number is refused, never read as 0
    const std::optional<fb::Decimal> number = ui::parseStoredNumber(text);
    const std::optional<int> whole = ui::parseStoredWhole(text);
    if ((t == QLatin1String("INTEGER") && !whole) ||
        ((t == QLatin1String("CURRENCY") || t == QLatin1String("DOUBLE") || t == QLatin1String("EXTENDED")) &&
         !number))
        throw std::invalid_argument(ui::invalidValueMessage(text.trimmed(), Value).toStdString());
    if (t == QLatin1String("INTEGER")) return *whole;
    // Returned as text with four decimals, so the amount does not pass through a double.
    if (t == QLatin1String("CURRENCY")) return number->rescaled(4).toString();
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("EXTENDED")) return number->toDouble();
    return {};
}

// An empty sequence name gives 0 without asking the server; otherwise each call uses up a number.
qint64 TVukDMDFORM::GetAutoInc(const QString& seq)
{
    if (seq.isEmpty()) return 0;
    return Cnn.nextValue(seq, 1);
}

// Runs in Trans, so it also counts vouchers written there but not yet committed. A blank lma_ct is
// passed as NULL rather than as an empty code, and 0 means that no number was found.
qint64 TVukDMDFORM::GetMaxSoCt(const QString& tblnam, const QString& lma_ct)
{
    fb::Params p{{QStringLiteral("PNAM"), fb::Value(static_cast<int>(M_Nam))},
                 {QStringLiteral("PCT"), fb::Value(tblnam)},
                 {QStringLiteral("PMA_CT"), lma_ct.trimmed().isEmpty() ? fb::Value() : fb::Value(lma_ct)}};
    const auto row = Cnn.selectOne(
        QStringLiteral("select maxSo_Ct as maxsoCt from getmaxct(:pnam, :pct, :pma_ct)"), p, &Trans);
    if (!row || row->value(0).isNull()) return 0;
    return row->value(0).toInt64();
}

// Looks the account up in the year M_Nam. An empty result may mean an empty lTk, an account that
// year does not have, or a NULL in the column; callers cannot tell these apart.
QString TVukDMDFORM::GetDangDu(const QString& lTk)
{
    if (lTk.isEmpty()) return QString();
    const auto row =
        Cnn.selectOne(QStringLiteral("SELECT DMTK.tk_du_ncl FROM DMTK WHERE DMTK.MA_HIEU=:ptk and NAM=:PNAM"),
                      {{QStringLiteral("PTK"), fb::Value(lTk.trimmed())},
                       {QStringLiteral("PNAM"), fb::Value(static_cast<int>(M_Nam))}});
    if (!row || row->value(0).isNull()) return QString();
    return row->value(0).toString().trimmed();
}
