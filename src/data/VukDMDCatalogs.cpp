/*
 * Sets up the data module's catalog queries (SQL, update table and keys, labels, lookup columns,
 * events) and holds the handlers behind those events. A new row gets its defaults and the working
 * year, a post is checked first, and a failed check shows a message and throws fb::Abort, which
 * stops the post. The queries belong to TVukDMDFORM and the handlers capture this object, so it
 * must exist as long as they can fire. The TVukDMDFORM methods at the end reopen the catalogs for
 * picking and look codes up in them.
 */
#include "data/VukDMDCatalogs.h"

#include <QRegularExpression>
#include <QSet>
#include <utility>
#include <vector>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/Query.h"
#include "platform/fb/Error.h"

namespace {

using Labels = std::vector<std::pair<QString, QString>>;

// Fields of a query exist once it has opened; the labels are put on them every time it opens.
void setLabels(ds::Dataset& d, Labels labels)
{
    // findField() skips a name the query does not have, so one list can serve several queries:
    // qDm0 selects four columns yet takes the same labels as qDm. The list is moved into the
    // handler, which needs it long after this call.
    d.afterOpen.add([labels = std::move(labels)](ds::Dataset& ds) {
        for (const auto& [name, text] : labels)
            if (ds::Field* f = ds.findField(name)) f->setLabel(text);
    });
}

// Without a table no update table or key is set, which suits queries that are only read, such as
// qDm0. With cached true, edits are held in the dataset until they are saved together; otherwise
// each post goes out by itself.
void setupQuery(ds::Query& q, const char* name, const QString& sql, const QString& table = {},
                const QString& keys = {}, bool cached = false)
{
    q.setObjectName(QString::fromLatin1(name));
    q.setSql(sql);
    if (!table.isEmpty()) {
        q.setUpdateTable(table);
        q.setKeyFields(keys);
    }
    q.setCachedUpdates(cached);
}

// Opens the catalogs whose columns a query looks up before the query reads its rows.
void openFirst(ds::Dataset& d, std::vector<ds::Dataset*> sources)
{
    // A source that is already open is left as it is, not read again. The hooks chain: opening
    // qDmctgs opens qDmtk, whose own hook opens qDmnh, whose hook opens qDmnh0.
    d.beforeOpen.add([sources = std::move(sources)](ds::Dataset&) {
        for (ds::Dataset* s : sources)
            if (!s->isActive()) s->open();
    });
}

bool blank(const ds::Field& f)
{
    return f.isNull() || TrimStr(f.asString()).isEmpty();
}

// Does not return: after the message it throws fb::Abort, so callers need no else branch and
// nothing after a refusal is executed.
[[noreturn]] void refuse(const QString& text)
{
    QzMessageBox(mbOK, text, mtWarning, {mbOK}, kCaution);
    throw fb::Abort();
}

QString missing(const ds::Field& f)
{
    return QStringLiteral("Chưa vào ") + f.label();
}

QString missingFlag(const ds::Field& f)
{
    return missing(f) + u'\r' + f.label() + QStringLiteral(" phải là C hoặc K");
}

// The first of the fields that is blank gets "Chưa vào " + its label.
void requireFields(ds::Dataset& d, std::initializer_list<const char*> names)
{
    // The order of the names matters, because the first blank one ends the check and is the only
    // one the user is told about.
    for (const char* n : names) {
        const ds::Field& f = d.field(QString::fromLatin1(n));
        if (blank(f)) refuse(missing(f));
    }
}

// The current row of a catalog, when it has one.
bool hasRow(const ds::Dataset& d)
{
    return d.isActive() && !d.isEmpty();
}

bool isGroupCode(const QString& code)
{
    // Exactly two characters, digits or capital letters A to Z: "0A" passes, "0a", "7" and "100"
    // do not. qDmnhNewRecord relies on this to notice that NextCode2 has run out of codes.
    static const QRegularExpression re(QStringLiteral("^[0-9A-Z]{2}$"));
    return re.match(code).hasMatch();
}

}  // namespace

// Only keeps a reference to the data module, so the module's queries must already be constructed
// when this runs.
TVukDMDCatalogs::TVukDMDCatalogs(TVukDMDFORM& dm) : dm_(dm)
{
    // Details first: re-binding the year closes the queries in this order, so a detail is closed
    // before its master and does not reopen on the way.
    setupGroupsAndCodes();
    setupAccounts();
    setupOtherCatalogs();
    setupUsersAndReports();
}

// --- accounts ---

void TVukDMDCatalogs::setupAccounts()
{
    const Labels labels{
        {"MA_HIEU", "Số hiệu"},
        {"TEN_HIEU", "Tên tài khoản"},
        {"LOAI_TK", "Loại tài khoản"},
        {"BAC_TK", "Bậc tài khoản"},
        {"TK_DU_NCL", "Dạng số dư"},
        {"TDDT", "Theo dõi chi tiết thứ nhất"},
        {"NH_DT", "Nhóm chi tiết thứ nhất"},
        {"TDKM", "Theo dõi chi tiết thứ 2"},
        {"NH_KM", "Nhóm chi tiết thứ 2"},
        {"TDCTK", "Theo dõi chi tiết thứ 3"},
        {"NH_CTK", "Nhóm chi tiết thứ 3"},
        {"TK_NT", "Theo dõi ngoại tệ"},
        {"TDSL", "Theo dõi số lượng"},
        {"TINHTON", "Tính tồn"},
        {"TRONG_BANG", "Tài khoản trong bảng"},
        {"TSCD", "Là TK TSCĐ"},
        {"LK_DAU", "Có theo dõi lũy kế từ khởi đầu không?"},
        {"TK_VAT", "Có theo dõi VAT không?"},
    };
    // Two views of DMTK: qDmtk shows only rows with LOAI_TK 'C' and posts directly, while
    // qDmTkEdit shows every account of the year and caches its edits. They share handlers, so the
    // same defaults and checks apply in both.
    setupQuery(dm_.qDmtk, "qDmtk",
               QStringLiteral("SELECT * FROM DMTK WHERE NAM=:PNAM AND LOAI_TK='C' ORDER BY MA_HIEU"),
               QStringLiteral("DMTK"), QStringLiteral("NAM;MA_HIEU"));
    setupQuery(dm_.qDmTkEdit, "qDmTkEdit",
               QStringLiteral("SELECT * FROM DMTK WHERE NAM=:PNAM ORDER BY MA_HIEU"), QStringLiteral("DMTK"),
               QStringLiteral("NAM;MA_HIEU"), true);

    // What the three detail groups of an account are, from the group catalog.
    const char* groups[] = {"NH_DT", "NH_KM", "NH_CTK"};
    const char* names[] = {"TEN_NH_DT", "TEN_NH_KM", "TEN_NH_CTK"};
    // Each pass adds four lookup columns for one detail group. For i = 1 the key is NH_KM and the
    // columns are TEN_NH_KM, TEN_RG2, STT_ME2 and LOAI_NH2, all found in qDmnh by STT_NH. Only
    // qDmtk gets them; qDmTkEdit has no such fields and their labels are skipped there.
    for (int i = 0; i < 3; ++i) {
        const QString key = QString::fromLatin1(groups[i]);
        const QString n = QString::number(i + 1);
        dm_.qDmtk.addLookupField(QString::fromLatin1(names[i]), key, dm_.qDmnh, QStringLiteral("STT_NH"),
                                 QStringLiteral("TEN_NH"));
        dm_.qDmtk.addLookupField(QStringLiteral("TEN_RG") + n, key, dm_.qDmnh, QStringLiteral("STT_NH"),
                                 QStringLiteral("TEN_RG"));
        dm_.qDmtk.addLookupField(QStringLiteral("STT_ME") + n, key, dm_.qDmnh, QStringLiteral("STT_NH"),
                                 QStringLiteral("STT_ME"));
        dm_.qDmtk.addLookupField(QStringLiteral("LOAI_NH") + n, key, dm_.qDmnh, QStringLiteral("STT_NH"),
                                 QStringLiteral("LOAI_NH"));
    }
    // The lookups above read qDmnh, so it has to be open before the account rows are read.
    openFirst(dm_.qDmtk, {&dm_.qDmnh});
    Labels lookedUp{{"TEN_NH_DT", "Tên nhóm chi tiết thứ nhất"},
                    {"TEN_NH_KM", "Tên nhóm chi tiết thứ 2"},
                    {"TEN_NH_CTK", "Tên nhóm chi tiết thứ 3"}};

    Labels accountLabels = labels;
    accountLabels.insert(accountLabels.end(), lookedUp.begin(), lookedUp.end());
    for (ds::Query* q : {&dm_.qDmtk, &dm_.qDmTkEdit}) {
        setLabels(*q, accountLabels);
        q->onNewRecord = [this](ds::Dataset& d) { qDmtkNewRecord(d); };
        q->beforePost = [this](ds::Dataset& d) { qDmtkBeforePost(d); };
        dm_.registerYearQuery(q);
    }
}

// NAM is part of most catalogs' key and of their WHERE clause; a row without the working year
// would not show up in the list it was added to.
void TVukDMDCatalogs::YearNewRecord(ds::Dataset& DataSet)
{
    DataSet.field(QStringLiteral("NAM")).setInt(dm_.M_Nam);
}

// The flags start as "K" so that a new account passes the check for missing flags in
// qDmtkBeforePost without the user touching each one. TRONG_BANG and BAC_TK are not set here,
// because they are worked out from the code at every post.
void TVukDMDCatalogs::qDmtkNewRecord(ds::Dataset& DataSet)
{
    YearNewRecord(DataSet);
    DataSet.field(QStringLiteral("TK_DU_NCL")).setString(QStringLiteral("T"));
    DataSet.field(QStringLiteral("LOAI_TK")).setString(QStringLiteral("C"));
    for (const char* f : {"TDDT", "TDKM", "TDCTK", "TK_NT", "TDSL", "TINHTON", "TSCD", "LK_DAU", "TK_VAT"})
        DataSet.field(QString::fromLatin1(f)).setString(QStringLiteral("K"));
}

// Works in three steps: derive values from the code, fill three blank flags, then check. The
// derived values are written even when a later check refuses the row, which does no harm since
// they are computed again at the next post.
void TVukDMDCatalogs::qDmtkBeforePost(ds::Dataset& DataSet)
{
    auto F = [&](const char* n) -> ds::Field& { return DataSet.field(QString::fromLatin1(n)); };
    const QString tk = TrimStr(F("MA_HIEU").asString());
    // Accounts 0xx and Nxxx are kept off the balance sheet.
    F("TRONG_BANG").setInt(tk.startsWith(u'0') || tk.startsWith(u'N') ? 2 : 1);
    // The level follows from the length of the trimmed code: "111" gives 1, "1121" gives 2 and
    // "11211" gives 3. An empty code would give -2, but requireFields refuses that row below.
    F("BAC_TK").setInt(static_cast<int>(tk.size()) - 2);
    // These three may be blank in a row that did not come through qDmtkNewRecord; they are taken
    // as "K" instead of being refused.
    for (const char* n : {"TSCD", "LK_DAU", "TK_VAT"})
        if (blank(F(n))) F(n).setString(QStringLiteral("K"));

    if (blank(F("TK_DU_NCL")))
        refuse(F("TK_DU_NCL").label() +
               QStringLiteral(" phải là N-Dư nợ;C-Dư có,L-Lưỡng tính, T-Triệt tiêu hoặc K-Không có số dư"));
    requireFields(DataSet, {"MA_HIEU", "TEN_HIEU"});
    const std::pair<const char*, const char*> details[] = {
        {"TDDT", "NH_DT"}, {"TDKM", "NH_KM"}, {"TDCTK", "NH_CTK"}};
    // A detail flag must not be blank, and with "C" its group must be named as well. With TDDT "C"
    // and NH_DT blank the post is refused with NH_DT's label; with TDDT "K" the group may stay
    // blank.
    for (const auto& [flag, group] : details) {
        if (blank(F(flag))) refuse(missingFlag(F(flag)));
        if (F(flag).asString().trimmed() == QLatin1String("C") && blank(F(group))) refuse(missing(F(group)));
    }
    // TSCD, LK_DAU and TK_VAT were filled above, so in practice only TK_NT, TDSL and TINHTON can
    // be refused here.
    for (const char* n : {"TK_NT", "TDSL", "TINHTON", "TSCD", "LK_DAU", "TK_VAT"})
        if (blank(F(n))) refuse(missingFlag(F(n)));
}

// --- groups and codes ---

void TVukDMDCatalogs::setupGroupsAndCodes()
{
    const Labels codeLabels{
        {"STT_NH", "Mã nhóm"},
        {"MA_HIEU", "Mã hiệu"},
        {"TEN_HIEU", "Tên hiệu"},
        {"TEN_RG", "Tên rút gọn"},
        {"DVT", "ĐVT"},
        {"CHITIET", "Chi tiết"},
        {"NHOM_TN", "Thuộc nhóm, tiểu nhóm"},
        {"MA_HIEU1", "Thuộc đối tượng"},
        {"TEN_DV", "Tên ĐV"},
        {"TEN_HIEU1", "Tên"},
        {"MSNS", "Mã số ĐVSDNS"},
        {"KHONG_SD", "Không sử dụng"},
    };

    // qDm follows the current group of qDmnh; the filters apply only when they are not NULL.
    setupQuery(dm_.qDm, "qDm",
               QStringLiteral("SELECT * FROM DM WHERE NAM=:PNAM AND STT_NH=:STT_NH "
                              "AND (CAST(:MA_HIEU1 AS VARCHAR(20)) IS NULL OR MA_HIEU1=:MA_HIEU1) "
                              "AND (CAST(:CHITIET AS CHAR(1)) IS NULL OR CHITIET=:CHITIET) "
                              "ORDER BY STT_NH, MA_HIEU"),
               QStringLiteral("DM"), QStringLiteral("NAM;STT_NH;MA_HIEU"));
    // Binds :STT_NH to the current group, so moving to another row of qDmnh changes which codes
    // qDm shows.
    dm_.qDm.setMasterSource(&dm_.qDmnh, QStringLiteral("STT_NH"));
    // These two may stay without a value. The SQL then sees NULL and drops that filter; the CAST
    // gives the engine a type for a parameter that is only compared with NULL.
    dm_.qDm.setOptionalParam(QStringLiteral("MA_HIEU1"));
    dm_.qDm.setOptionalParam(QStringLiteral("CHITIET"));
    dm_.qDm.addLookupField(QStringLiteral("TEN_HIEU1"), QStringLiteral("MA_HIEU1"), dm_.qDm0,
                           QStringLiteral("MA_HIEU"), QStringLiteral("TEN_HIEU"));
    // The order counts: qDm0 takes its STT_ME from the current row of qDmnh, so the groups must be
    // open before it.
    openFirst(dm_.qDm, {&dm_.qDmnh, &dm_.qDm0});
    setLabels(dm_.qDm, codeLabels);
    dm_.qDm.onNewRecord.add([this](ds::Dataset& d) { qDmNewRecord(d); });
    dm_.qDm.beforePost.add([this](ds::Dataset& d) { qDmBeforePost(d); });
    // Repeats the post check when a row is written to the database, for inserts and changes alike.
    // A deletion is let through, since a row on its way out need not be complete.
    dm_.qDm.onUpdateRecord = [this](ds::Dataset& d, ds::UpdateKind kind, ds::UpdateAction&) {
        if (kind != ds::UpdateKind::Delete) qDmBeforePost(d);
    };
    dm_.qDm.afterPost.add([this](ds::Dataset& d) { qDmAfterPost(d); });
    dm_.qDm.beforeScroll.add([this](ds::Dataset& d) { qDmBeforeScroll(d); });

    // The codes of the parent group of the current group.
    setupQuery(
        dm_.qDm0, "qDm0",
        QStringLiteral("SELECT MA_HIEU, TEN_HIEU, TEN_RG, CHITIET FROM DM WHERE NAM=:PNAM AND STT_NH=:STT_ME "
                       "ORDER BY MA_HIEU"));
    // The parameter is the current group's STT_ME, not its own number: for a group 05 that belongs
    // to group 02, this query lists the codes of 02. Those are the values MA_HIEU1 may name, and
    // TEN_HIEU1 in qDm is looked up here.
    dm_.qDm0.setMasterSource(&dm_.qDmnh, QStringLiteral("STT_ME"));
    setLabels(dm_.qDm0, codeLabels);
    setLabels(dm_.qNtn, codeLabels);

    // Holds the codes of every group of the year without a master, so CodeName and IsCatalogCode
    // can search it whatever group is current in qDmnh. Its edits are cached, unlike those of qDm.
    setupQuery(dm_.qDmFull, "qDmFull",
               QStringLiteral("SELECT * FROM DM WHERE NAM=:PNAM ORDER BY STT_NH, MA_HIEU"),
               QStringLiteral("DM"), QStringLiteral("NAM;STT_NH;MA_HIEU"), true);
    setLabels(dm_.qDmFull, codeLabels);
    dm_.qDmFull.onNewRecord.add([this](ds::Dataset& d) { qDmNewRecord(d); });
    dm_.qDmFull.afterPost.add([this](ds::Dataset& d) { qDmAfterPost(d); });
    dm_.qDmFull.beforeScroll.add([this](ds::Dataset& d) { qDmBeforeScroll(d); });

    setupQuery(dm_.qDmnh, "qDmnh", QStringLiteral("SELECT * FROM DMNH WHERE NAM=:PNAM ORDER BY STT_NH"),
               QStringLiteral("DMNH"), QStringLiteral("NAM;STT_NH"));
    // A group's parent is itself a group, so the parent's name is looked up in qDmnh0, a second
    // list of the same table with its own cursor and its own rows.
    dm_.qDmnh.addLookupField(QStringLiteral("TEN_ME"), QStringLiteral("STT_ME"), dm_.qDmnh0,
                             QStringLiteral("STT_NH"), QStringLiteral("TEN_NH"));
    openFirst(dm_.qDmnh, {&dm_.qDmnh0});
    setLabels(dm_.qDmnh, {{"STT_NH", "Mã nhóm"},
                          {"STT_ME", "Thuộc nhóm"},
                          {"TEN_NH", "Tên nhóm"},
                          {"TEN_RG", "Tên rút gọn"},
                          {"LOAI_NH", "Loại nhóm"},
                          {"TEN_ME", "Thuộc tên nhóm"}});
    dm_.qDmnh.onNewRecord.add([this](ds::Dataset& d) { qDmnhNewRecord(d); });
    dm_.qDmnh.beforePost.add([this](ds::Dataset& d) { qDmnhBeforePost(d); });
    dm_.qDmnh.onDeleteError = [this](ds::Dataset& d, const std::exception& e, ds::ErrorAction& a) {
        qDmnhDeleteError(d, e, a);
    };

    setupQuery(dm_.qDmnh0, "qDmnh0",
               QStringLiteral("SELECT STT_NH, TEN_NH, TEN_RG FROM DMNH WHERE NAM=:PNAM ORDER BY STT_NH"));
    setLabels(dm_.qDmnh0, {{"STT_NH", "Mã nhóm"}, {"TEN_NH", "Tên nhóm"}, {"TEN_RG", "Tên rút gọn"}});
    // The helper lists serve lookups only; DM and DMNH are edited through the other queries.
    dm_.qDmnh0.setReadOnly(true);
    dm_.qDm0.setReadOnly(true);

    // Details stand before what they depend on: qDm and qDm0 before their master qDmnh, and that
    // before its lookup source qDmnh0. Keep this order when adding a query.
    for (ds::Query* q : {&dm_.qDm, &dm_.qDm0, &dm_.qDmFull, &dm_.qDmnh, &dm_.qDmnh0})
        dm_.registerYearQuery(q);
}

void TVukDMDCatalogs::qDmnhNewRecord(ds::Dataset& DataSet)
{
    YearNewRecord(DataSet);
    // The first free group number, read afresh: another form may have added groups meanwhile.
    dm_.qDmnh0.close();
    dm_.qDmnh0.open();
    QSet<QString> used;
    for (int r = 0; r < dm_.qDmnh0.recordCount(); ++r)
        used.insert(
            dm_.qDmnh0.valueAt(r, dm_.qDmnh0.field(QStringLiteral("STT_NH")).index()).toString().trimmed());
    // Starts at "00" and steps with NextCode2 until a code is not in the set. The loop also ends
    // when the next value is no longer a two-character code; STT_NH is then left unset for the
    // user to fill in.
    QString code = QStringLiteral("00");
    while (isGroupCode(code) && used.contains(code)) code = NextCode2(code);
    if (isGroupCode(code)) DataSet.field(QStringLiteral("STT_NH")).setString(code);
    DataSet.field(QStringLiteral("LOAI_NH")).setInt(3);
}

void TVukDMDCatalogs::qDmnhBeforePost(ds::Dataset& DataSet)
{
    requireFields(DataSet, {"TEN_NH", "TEN_RG"});
}

// An error that does not come from the database is left to the default handling, with Action
// untouched. Otherwise a message is shown here, with its own wording when details still refer to
// the group, and Action becomes Abort.
void TVukDMDCatalogs::qDmnhDeleteError(ds::Dataset&, const std::exception& E, ds::ErrorAction& Action)
{
    const auto* e = dynamic_cast<const fb::Error*>(&E);
    if (!e) return;
    const QString text = isReferenceError(*e) ? QStringLiteral("Không thể xóa được vì đã có chi tiết")
                                              : connectionErrorText(*e);
    QzMessageBox(mbOK, text, mtError, {mbOK}, kCaution);
    Action = ds::ErrorAction::Abort;
}

// The new code joins the group that is current in qDmnh. STT_NH1 is filled only when that group
// has a parent, so a code of a top group keeps it empty. Without a current group both stay unset.
void TVukDMDCatalogs::qDmNewRecord(ds::Dataset& DataSet)
{
    YearNewRecord(DataSet);
    if (hasRow(dm_.qDmnh)) {
        DataSet.field(QStringLiteral("STT_NH")).setValue(dm_.qDmnh.field(QStringLiteral("STT_NH")).value());
        const QString parent = TrimStr(dm_.qDmnh.field(QStringLiteral("STT_ME")).asString());
        if (!parent.isEmpty()) DataSet.field(QStringLiteral("STT_NH1")).setString(parent);
    }
    DataSet.field(QStringLiteral("CHITIET")).setString(QStringLiteral("C"));
}

void TVukDMDCatalogs::qDmBeforePost(ds::Dataset& DataSet)
{
    auto F = [&](const char* n) -> ds::Field& { return DataSet.field(QString::fromLatin1(n)); };
    requireFields(DataSet, {"MA_HIEU", "TEN_HIEU"});
    if (blank(F("CHITIET"))) refuse(missingFlag(F("CHITIET")));
    // A code ending in "0" is a heading and needs no parent code.
    const bool hasParentGroup = hasRow(dm_.qDmnh) && !blank(dm_.qDmnh.field(QStringLiteral("STT_ME")));
    // With a parent group, "011" and a blank MA_HIEU1 is refused, while "010" is accepted as a
    // heading. When the current group has no parent, or no group is current, the parent code is
    // not asked for.
    if (blank(F("MA_HIEU1")) && hasParentGroup && !TrimStr(F("MA_HIEU").asString()).endsWith(u'0'))
        refuse(QStringLiteral("Chưa vào thuộc đối tượng"));
}

void TVukDMDCatalogs::qDmAfterPost(ds::Dataset&)
{
    // Refreshing drops cached changes and posts an open edit, so the full list is refreshed only
    // when it holds nothing of the user's.
    ds::Query& full = dm_.qDmFull;
    // The handler is attached to qDmFull too. A post there leaves a cached change pending, so the
    // condition fails and the change is not lost to a refresh.
    if (full.isActive() && !full.isEditing() && !full.updatesPending()) full.refresh();
}

// Asks before the cursor leaves unsaved work. What counts as unsaved depends on the mode: without
// cached updates it is the row being edited, with them it is every pending change of the dataset.
// Answering no throws that work away.
void TVukDMDCatalogs::qDmBeforeScroll(ds::Dataset& DataSet)
{
    const QString question = QStringLiteral("Có ghi lại không");
    if (!DataSet.cachedUpdates()) {
        if (!DataSet.isEditing()) return;
        if (QzMessageBox(mbYes, question, mtConfirmation, {mbYes, mbNo}, kCaution) == mrYes)
            DataSet.post();
        else
            DataSet.cancel();
        return;
    }
    if (!DataSet.updatesPending()) return;
    // Uses the dataset's own write transaction when it has one and the module's Trans otherwise.
    // All pending rows are saved here, not just the row being left.
    if (QzMessageBox(mbYes, question, mtConfirmation, {mbYes, mbNo}, kCaution) == mrYes)
        ds::saveCached({&DataSet}, DataSet.writeTransaction() ? *DataSet.writeTransaction() : dm_.Trans);
    else
        DataSet.cancelUpdates();
}

// --- payees, units, currencies, voucher types, posting vouchers, closing templates ... ---

void TVukDMDCatalogs::DuplicatePostError(ds::Dataset&, const std::exception& E, ds::ErrorAction& Action,
                                         const QString& Text)
{
    const auto* e = dynamic_cast<const fb::Error*>(&E);
    // -803 is Firebird's code for a duplicate value in a primary or unique key. Other errors
    // return with Action untouched, so they are not reported as a duplicate.
    if (!e || e->sqlCode() != -803) return;
    QzMessageBox(mbOK, Text, mtError, {mbOK}, kCaution);
    Action = ds::ErrorAction::Abort;
}

void TVukDMDCatalogs::qDmtteBeforePost(ds::Dataset& DataSet)
{
    requireFields(DataSet, {"MA_HIEU", "TEN_HIEU"});
}

void TVukDMDCatalogs::qDmctgsBeforePost(ds::Dataset& DataSet)
{
    requireFields(DataSet, {"MA_HIEU", "TEN_HIEU", "NGAY_CTGS", "NOCO", "TK"});
}

// TY_LE starts at 100, the whole amount, so a new line is complete unless the user wants to carry
// over a part.
void TVukDMDCatalogs::qDmkcNewRecord(ds::Dataset& DataSet)
{
    YearNewRecord(DataSet);
    DataSet.field(QStringLiteral("TY_LE")).setInt(100);
}

void TVukDMDCatalogs::QkbnkpNewRecord(ds::Dataset& DataSet)
{
    YearNewRecord(DataSet);
    // KBNKP is keyed by ID alone, so the number has to come from the generator G_ID; the year set
    // above does not make the row unique.
    DataSet.field(QStringLiteral("ID")).setInt64(dm_.GetAutoInc(QStringLiteral("G_ID")));
}

void TVukDMDCatalogs::setupOtherCatalogs()
{
    auto year = [this](ds::Query& q) {
        // Adds the plain year handler only when the query has none yet. A query with its own
        // new-row handler must therefore set it before calling year(), as qDmkc, qDMKC2 and Qkbnkp
        // do, and that handler must call YearNewRecord itself.
        if (!q.onNewRecord) q.onNewRecord.add([this](ds::Dataset& d) { YearNewRecord(d); });
        dm_.registerYearQuery(&q);
    };
    auto duplicate = [this](ds::Query& q, const QString& text) {
        // The text is captured by value, because the handler runs long after setupOtherCatalogs
        // has returned and its local strings are gone.
        q.onPostError = [this, text](ds::Dataset& d, const std::exception& e, ds::ErrorAction& a) {
            DuplicatePostError(d, e, a, text);
        };
    };
    const QString unitDup = QStringLiteral("Mã đơn vị đã có");

    setupQuery(dm_.qDmdttt, "qDmdttt",
               QStringLiteral("SELECT * FROM DMDTTT WHERE NAM=:PNAM ORDER BY ma_hieu"),
               QStringLiteral("DMDTTT"), QStringLiteral("NAM;MA_HIEU"));
    setLabels(dm_.qDmdttt, {{"MA_HIEU", "Mã đối tượng thanh toán"},
                            {"TEN_HIEU", "Tên đối tượng thanh toán"},
                            {"DIA_CHI", "Địa chỉ"},
                            {"MA_DB", "Mã địa bàn"},
                            {"SO_TK", "Số tài khoản"},
                            {"TAI_NH", "Tại NH (KB)/Nơi cấp CMND"},
                            {"SO_CMND", "Số CMND/MS thuế"},
                            {"NGAY_CAP", "Ngày cấp"},
                            {"NOI_CAP", "Nơi cấp"},
                            {"MA_QHNS", "Mã số QHNS"},
                            {"MA_NDKT", "Mã NDKT"},
                            {"CHUONG", "Mã Chương"},
                            {"CQ_THU", "Cơ quan quản lý thu"},
                            {"MA_CQTHU", "Mã cơ quan thu"},
                            {"KBNN_HT", "KBNN hạch toán thu"},
                            {"MA_CTMTDT", "Mã CTMT"}});
    duplicate(dm_.qDmdttt, QStringLiteral("Mã đối tượng thanh toán đã có"));
    year(dm_.qDmdttt);

    setupQuery(dm_.qDmdv, "qDmdv", QStringLiteral("SELECT * FROM DMDV WHERE NAM=:PNAM ORDER BY MA_HIEU"),
               QStringLiteral("DMDV"), QStringLiteral("NAM;MA_HIEU"));
    setLabels(dm_.qDmdv, {{"MA_HIEU", "Mã đơn vị"}, {"TEN_HIEU", "Tên đơn vị"}});
    duplicate(dm_.qDmdv, unitDup);
    year(dm_.qDmdv);

    setupQuery(dm_.qDmtte, "qDmtte", QStringLiteral("SELECT * FROM DMTTE WHERE NAM=:PNAM ORDER BY MA_HIEU"),
               QStringLiteral("DMTTE"), QStringLiteral("NAM;MA_HIEU"));
    Labels currencyLabels{{"MA_HIEU", "Mã ngoại tệ"}, {"TEN_HIEU", "Tên ngoại tệ"}};
    // The number is padded in the field name but not in the label: month 3 gives the field
    // TY_GIA03 and a label ending in "3". Twelve columns follow the two fixed ones.
    for (int m = 1; m <= 12; ++m)
        currencyLabels.emplace_back(QStringLiteral("TY_GIA%1").arg(m, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("Tỷ giá tháng %1").arg(m));
    setLabels(dm_.qDmtte, currencyLabels);
    dm_.qDmtte.beforePost.add([this](ds::Dataset& d) { qDmtteBeforePost(d); });
    // The same two required fields are checked again when an insert or a change is written;
    // deletions are not checked.
    dm_.qDmtte.onUpdateRecord = [this](ds::Dataset& d, ds::UpdateKind kind, ds::UpdateAction&) {
        if (kind != ds::UpdateKind::Delete) qDmtteBeforePost(d);
    };
    duplicate(dm_.qDmtte, unitDup);
    year(dm_.qDmtte);

    // Voucher types the user may enter: all for an administrator (PUSERADMIN 1) or when no user is
    // named, else those UDMCT enables for the user. The generated vouchers' types are never offered.
    setupQuery(
        dm_.qDmct, "qDmct",
        QStringLiteral("SELECT * FROM DMCT WHERE NAM=:PNAM AND MA_CT NOT IN ('D08', 'KCP', 'KCQ') "
                       "AND (CAST(:PUSERADMIN AS INTEGER) = 1 OR CAST(:PUSERNAME AS VARCHAR(20)) IS NULL "
                       "OR EXISTS (SELECT 1 FROM UDMCT U WHERE U.USERNAME = :PUSERNAME "
                       "AND TRIM(U.MA_CT) = TRIM(DMCT.MA_CT) AND U.ENABLED = 1)) "
                       "ORDER BY STT"),
        QStringLiteral("DMCT"), QStringLiteral("NAM;MA_CT"));
    // Left without values, both are NULL and all enterable types are listed. RefreshPickerCatalogs
    // sets them for the logged-in user, which brings UDMCT into play for anyone but an
    // administrator.
    dm_.qDmct.setOptionalParam(QStringLiteral("PUSERADMIN"));
    dm_.qDmct.setOptionalParam(QStringLiteral("PUSERNAME"));
    setLabels(dm_.qDmct, {{"MA_CT", "Mã ctừ"}, {"TEN_CT", "Tên chứng từ"}, {"STT", "Sắp xếp"}});
    year(dm_.qDmct);

    setupQuery(dm_.qDmbt, "qDmbt", QStringLiteral("SELECT * FROM DMBT WHERE NAM=:PNAM ORDER BY MA_HIEU"),
               QStringLiteral("DMBT"), QStringLiteral("NAM;MA_HIEU"));
    setLabels(dm_.qDmbt,
              {{"MA_HIEU", "Mã BT"}, {"TEN_HIEU", "Tên bút toán"}, {"TK_NO", "TK nợ"}, {"TK_CO", "Tk có"}});
    year(dm_.qDmbt);

    setupQuery(dm_.qDmctgs, "qDmctgs",
               QStringLiteral("SELECT * FROM DMCTGS WHERE NAM=:PNAM ORDER BY MA_HIEU"),
               QStringLiteral("DMCTGS"), QStringLiteral("NAM;MA_HIEU"));
    dm_.qDmctgs.addLookupField(QStringLiteral("TEN_TK"), QStringLiteral("TK"), dm_.qDmtk,
                               QStringLiteral("MA_HIEU"), QStringLiteral("TEN_HIEU"));
    // TEN_TK is found in qDmtk, which must be open first. That query holds only accounts with
    // LOAI_TK 'C', so another account in TK gets no name.
    openFirst(dm_.qDmctgs, {&dm_.qDmtk});
    setLabels(dm_.qDmctgs, {{"MA_HIEU", "Số CTGS"},
                            {"TEN_HIEU", "Tên chứng từ ghi sổ"},
                            {"NGAY_CTGS", "Ngày CTGS"},
                            {"NOCO", "Ghi nợ hay có"},
                            {"TK", "Tài khoản"},
                            {"TEN_TK", "Tên tài khoản"},
                            {"QUI", "Quý"}});
    dm_.qDmctgs.beforePost.add([this](ds::Dataset& d) { qDmctgsBeforePost(d); });
    year(dm_.qDmctgs);

    // Selects from a stored procedure and is given no update table. The year is bound through the
    // registration below; whoever opens the query has to supply PSO_CTGS.
    setupQuery(dm_.qCheckCTGSCTU, "qCheckCTGSCTU",
               QStringLiteral("select CO_CTGS from CHECKCTGSCTU(:PNAM, :PSO_CTGS)"));
    dm_.registerYearQuery(&dm_.qCheckCTGSCTU);

    const Labels kcLabels{
        {"MA_HIEU", "Mã bút toán"},
        {"TEN_HIEU", "Tên bút toán"},
        {"STT", "Thứ tự KC"},
        {"TK_CHINH", "KC từ tài khoản"},
        {"TK_DKC", "Sang tài khoản"},
        {"TY_LE", "Tỷ lệ KC"},
        {"TC_KC", "Kết chuyển (N-Nợ, C-Có) "},
    };
    setupQuery(dm_.qDmkc, "qDmkc", QStringLiteral("SELECT * FROM DMKC WHERE NAM=:PNAM ORDER BY MA_HIEU"),
               QStringLiteral("DMKC"), QStringLiteral("NAM;MA_HIEU"), true);
    setupQuery(dm_.qDMKC2, "qDMKC2", QStringLiteral("SELECT * FROM DMKC2 WHERE NAM=:PNAM ORDER BY MA_HIEU"),
               QStringLiteral("DMKC2"), QStringLiteral("NAM;MA_HIEU"), true);
    // The two closing templates differ only in their table, so labels, the default rate, the
    // duplicate message and year handling are shared. The new-row handler is set before year() is
    // called, which would otherwise install the plain one.
    for (ds::Query* q : {&dm_.qDmkc, &dm_.qDMKC2}) {
        setLabels(*q, kcLabels);
        q->onNewRecord = [this](ds::Dataset& d) { qDmkcNewRecord(d); };
        duplicate(*q, unitDup);
        year(*q);
    }

    // The key takes in both accounts, so one TK_NGUON can be paired with several TK_HM in the same
    // year; only the same pair twice would be a duplicate. NTNN below is keyed in the same way.
    setupQuery(dm_.qDk008, "qDk008", QStringLiteral("SELECT * FROM DK008 WHERE NAM=:PNAM ORDER BY TK_NGUON"),
               QStringLiteral("DK008"), QStringLiteral("NAM;TK_NGUON;TK_HM"), true);
    setLabels(dm_.qDk008, {{"TK_NGUON", "TK Nguồn kinh phí"}, {"TK_HM", "Tài khoản dự toán"}});
    year(dm_.qDk008);

    setupQuery(dm_.qNTNN, "qNTNN", QStringLiteral("SELECT * FROM NTNN WHERE NAM=:PNAM ORDER BY TK_NN"),
               QStringLiteral("NTNN"), QStringLiteral("NAM;TK_NN;TK_NT"), true);
    setLabels(dm_.qNTNN, {{"TK_NN", "TK năm nay"}, {"TK_NT", "TK năm trước"}});
    year(dm_.qNTNN);

    setupQuery(dm_.qdmnmuc, "qdmnmuc",
               QStringLiteral("SELECT * FROM DMNMUC WHERE NAM=:PNAM ORDER BY MA_HIEU"),
               QStringLiteral("DMNMUC"), QStringLiteral("NAM;MA_HIEU"), true);
    setLabels(dm_.qdmnmuc, {{"MA_HIEU", "Mã nhóm"}, {"TEN_HIEU", "Tên nhóm"}, {"MUC", "Gồm các mục"}});
    year(dm_.qdmnmuc);

    setupQuery(dm_.Qkbnkp, "Qkbnkp", QStringLiteral("SELECT * FROM KBNKP WHERE NAM=:PNAM ORDER BY ID"),
               QStringLiteral("KBNKP"), QStringLiteral("ID"));
    setLabels(dm_.Qkbnkp, {{"MA1", "Ngân sách cấp bằng dự toán"},
                           {"MA2", "Ngân sách cấp bằng lệnh chi"},
                           {"MA3", "Viện trợ"},
                           {"MA4", "Nguồn khác"},
                           {"MA5", "Phí lệ phí phải ghi thu, ghi chi"},
                           {"MA6", "Phí lệ phí không phải ghi thu, ghi chi"}});
    dm_.Qkbnkp.onNewRecord.add([this](ds::Dataset& d) { QkbnkpNewRecord(d); });
    year(dm_.Qkbnkp);

    const Labels unitLabels{{"MA_HIEU", "Mã PB"}, {"TEN_HIEU", "Tên phòng ban"}};
    // DMPB and DMLTS have no year in their SQL or key. They are therefore not registered as year
    // queries and show the same rows whichever year is open.
    setupQuery(dm_.qDmpb, "qDmpb", QStringLiteral("select * from DMPB order by MA_HIEU"),
               QStringLiteral("DMPB"), QStringLiteral("MA_HIEU"));
    setLabels(dm_.qDmpb, unitLabels);
    setupQuery(dm_.qDmLTs, "qDmLTs", QStringLiteral("select * from DMLTS order by MA_HIEU"),
               QStringLiteral("DMLTS"), QStringLiteral("MA_HIEU"));
    setLabels(dm_.qDmLTs, {{"MA_HIEU", "Loại TS"}, {"TEN_HIEU", "Tên loại TS"}, {"SO_NAMSD", "Số năm SD"}});
}

// --- users, rights, menu, report catalogs, backup history ---

void TVukDMDCatalogs::bkHistoryNewRecord(ds::Dataset& DataSet)
{
    // The number is drawn through bkcnn and not through the main connection, so that connection
    // has to be open when a history row is added.
    DataSet.field(QStringLiteral("ID")).setInt64(dm_.bkcnn.nextValue(QStringLiteral("GEN_HISTORY_ID")));
}

void TVukDMDCatalogs::setupUsersAndReports()
{
    setupQuery(dm_.qUSERGROUPS, "qUSERGROUPS", QStringLiteral("SELECT * FROM USERGROUPS"),
               QStringLiteral("USERGROUPS"), QStringLiteral("MA_HIEU"));
    setLabels(dm_.qUSERGROUPS, {{"MA_HIEU", "Mã nhóm NSD"}, {"TEN_HIEU", "Tên nhóm NSD"}});

    // Only the lookup column, its source and the labels are set for qUSERS here; unlike the
    // queries around it, it gets no SQL in this method.
    dm_.qUSERS.addLookupField(QStringLiteral("TEN_NHOM"), QStringLiteral("USERGROUP"), dm_.qUSERGROUPS,
                              QStringLiteral("MA_HIEU"), QStringLiteral("TEN_HIEU"));
    openFirst(dm_.qUSERS, {&dm_.qUSERGROUPS});
    setLabels(dm_.qUSERS, {{"USERNAME", "Tên đăng nhập"},
                           {"HO_TEN", "Họ và tên "},
                           {"USERADMIN", "Là quản trị hệ thống"},
                           {"TEN_NHOM", "Thuộc nhóm"}});

    // Rights are read for one user at a time, and USERNAME is part of the key, so the same menu ID
    // can occur once per user. Both this query and qUDMCT cache their changes, so a set of rights
    // can be saved or dropped as a whole.
    setupQuery(dm_.qUMenu, "qUMenu", QStringLiteral("SELECT * FROM UMENU WHERE USERNAME=:USERNAME"),
               QStringLiteral("UMENU"), QStringLiteral("ID;USERNAME"), true);
    setLabels(dm_.qUMenu, {{"CAPTION", "Tên chức năng"}, {"ENABLED", "Quyền truy cập"}});
    setupQuery(dm_.qUDMCT, "qUDMCT",
               QStringLiteral("SELECT * FROM UDMCT WHERE USERNAME=:USERNAME ORDER BY MA_CT"),
               QStringLiteral("UDMCT"), QStringLiteral("USERNAME;MA_CT"), true);
    setLabels(dm_.qUDMCT, {{"MA_CT", "Mã CT"}, {"TEN_CT", "Tên chứng từ"}, {"ENABLED", "Quyền nhập"}});
    setupQuery(dm_.qMenu, "qMenu", QStringLiteral("SELECT * FROM MENU ORDER BY ID"), QStringLiteral("MENU"),
               QStringLiteral("ID"));
    setLabels(dm_.qMenu, {{"CAPTION", "Chức năng"}, {"ENABLED", "Quyền truy cập"}});

    setupQuery(dm_.bkHistory, "bkHistory",
               QStringLiteral("select * from HISTORY WHERE NAM=:PNAM order by NGAY DESC"),
               QStringLiteral("HISTORY"), QStringLiteral("ID"));
    dm_.bkHistory.onNewRecord.add([this](ds::Dataset& d) { bkHistoryNewRecord(d); });
    dm_.registerYearQuery(&dm_.bkHistory);

    // A row with DV 3 is listed for either kind of unit; the others only when DV equals PLOAI_DV.
    // For PLOAI_DV 1 that means rows with DV 1 and 3.
    setupQuery(
        dm_.qDmMauBc, "qDmMauBc",
        QStringLiteral("SELECT MA_BC, TEN_BC, TK FROM DMMAUBC WHERE LOAI=:PLOAI_BC AND ((DV=:PLOAI_DV) or "
                       "(DV=3)) order by stt"));
    dm_.qDmMauBc.setReadOnly(true);
    setupQuery(dm_.qDmMau, "qDmMau",
               QStringLiteral("SELECT * FROM DMMAUBC WHERE MA_BC STARTING WITH '5H' "
                              "OR MA_BC IN ('F021A', 'B07H1', '4H', '10H') order by ma_bc"));
    dm_.qDmMau.setReadOnly(true);
    setupQuery(
        dm_.qDMMAUBC2, "qDMMAUBC2",
        QStringLiteral("SELECT MA_BC, TEN_BC FROM DMMAUBC WHERE BCTC=1 AND DV IN (2, 3) ORDER BY MA_BC"),
        QStringLiteral("DMMAUBC"), QStringLiteral("MA_BC"));
    setupQuery(dm_.qMF021, "qMF021",
               QStringLiteral("SELECT ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC FROM MF021 "
                              "WHERE MA_BC=:MA_BC ORDER BY MA_COT"),
               QStringLiteral("MF021"), QStringLiteral("ID0"));
    // The lines shown belong to the report that is current in qDMMAUBC2, so that query is the one
    // to move in order to edit another report's lines.
    dm_.qMF021.setMasterSource(&dm_.qDMMAUBC2, QStringLiteral("MA_BC"));
    const Labels lineLabels{{"MA_COT", "MÃ CT"},     {"TEN_HIEU", "Tên chỉ tiêu"}, {"TK", "Tài khoản"},
                            {"TK_DU", "TK đối ứng"}, {"DT", "Đối tượng"},          {"CONGTHUC", "Công thức"}};
    setLabels(dm_.qMF021, lineLabels);

    setupQuery(dm_.qB03H0, "qB03H0", QStringLiteral("SELECT * FROM B03H0 WHERE NAM=:PNAM ORDER BY MA_COT"),
               QStringLiteral("B03H0"), QStringLiteral("NAM;MA_COT"), true);
    setLabels(dm_.qB03H0, {{"MA_COT", "MÃ CT"}, {"TEN_HIEU", "Tên chỉ tiêu"}, {"TIEN", "Số tiền"}});
    dm_.qB03H0.onNewRecord.add([this](ds::Dataset& d) { YearNewRecord(d); });
    dm_.registerYearQuery(&dm_.qB03H0);
}

// Reads the catalogs again for voucher entry and narrows two of them: qDm to codes with CHITIET
// "C", and qDmct to the types this user may enter. Queries are closed before their parameters
// change, so the new values take effect when they are opened. The parameters stay set afterwards.
void TVukDMDFORM::RefreshPickerCatalogs()
{
    qDmtk.close();
    qDm.close();
    qDm.setParam(QStringLiteral("CHITIET"), fb::Value(QStringLiteral("C")));
    qDmct.close();
    // For an ordinary user an empty value is passed, not 0. The comparison with 1 is then not
    // true, and the choice falls to the PUSERNAME conditions of the SQL.
    qDmct.setParam(QStringLiteral("PUSERADMIN"), M_UserAdmin ? fb::Value(1) : fb::Value());
    qDmct.setParam(QStringLiteral("PUSERNAME"), fb::Value(M_UserName));
    qDmct.open();
    // qDmnh0 and qDm0 are lookup sources, so they are read afresh before qDm opens and looks up in
    // them.
    for (ds::Query* q : {&qDmtte, &qDmnh0, &qDm0}) {
        q->close();
        q->open();
    }
    qDm.open();
    qDmtk.open();
    for (ds::Query* q : {&qDmnh, &qDmdttt, &qDmFull, &qDmctgs}) {
        q->close();
        q->open();
    }
}

// Answers from qDmFull, which is opened on first use and then kept, so repeated calls need no
// query each. Group and code are trimmed before the search, and a blank in either gives an empty
// value at once.
fb::Value TVukDMDFORM::CodeName(const QString& group, const QString& code)
{
    const QString g = group.trimmed(), c = code.trimmed();
    if (g.isEmpty() || c.isEmpty()) return {};
    if (!qDmFull.isActive()) qDmFull.open();
    return qDmFull.lookup(QStringList{QStringLiteral("STT_NH"), QStringLiteral("MA_HIEU")},
                          {fb::Value(g), fb::Value(c)}, QStringLiteral("TEN_HIEU"));
}

// Looks in the qDmFull list first and asks the database only when the list gives no answer. With
// postingOnly, a code that exists but whose CHITIET is not "C" is refused; without it, existing is
// enough.
bool TVukDMDFORM::IsCatalogCode(const QString& group, const QString& code, bool postingOnly)
{
    const QString g = group.trimmed(), c = code.trimmed();
    if (g.isEmpty() || c.isEmpty()) return false;
    auto posting = [](const fb::Value& chitiet) {
        return chitiet.toString().trimmed() == QLatin1String("C");
    };
    if (!qDmFull.isActive()) qDmFull.open();
    const fb::Value leaf = qDmFull.lookup(QStringList{QStringLiteral("STT_NH"), QStringLiteral("MA_HIEU")},
                                          {fb::Value(g), fb::Value(c)}, QStringLiteral("CHITIET"));
    // A NULL means that the list has no such code or no CHITIET for it, so the question goes on to
    // the table. A code found here is decided without a query.
    if (!leaf.isNull()) return !postingOnly || posting(leaf);
    // Finds codes added since qDmFull was last read, for instance by another user. The year has to
    // be given explicitly, because this statement runs directly on the connection and not through
    // a registered query.
    const auto row =
        Cnn.selectOne(QStringLiteral("SELECT CHITIET FROM DM WHERE NAM=:PNAM AND STT_NH=:G AND MA_HIEU=:M"),
                      {{QStringLiteral("PNAM"), fb::Value(static_cast<int>(M_Nam))},
                       {QStringLiteral("G"), fb::Value(g)},
                       {QStringLiteral("M"), fb::Value(c)}});
    // No row means the code does not exist in this year and gives false. A row with a NULL CHITIET
    // is accepted only when postingOnly is off.
    return row && (!postingOnly || posting(row->value(0)));
}
