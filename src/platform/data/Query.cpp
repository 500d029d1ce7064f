/*
 * Builds the text of a SELECT, opens it into rows, and turns edits of those rows into statements
 * run through a shared row writer. Setters change the text or the parameters, and doOpen()
 * compares the text and the connection's DDL count with those of its last prepare to decide what
 * can be reused. Posts, deletes and cached changes meet in write(), which takes its text from
 * checkedSql(): the hand-written statement first, else one that generate() derives from the fields
 * bound at open. A row lock may start a transaction, which lockTr_ remembers until editEnded() or
 * the transaction's own end clears it. Changes of the master row come in through the two callbacks
 * given to link_.
 */
#include "platform/data/Query.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/fb/Error.h"
#include "platform/fb/SqlText.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"

namespace ds {

namespace {

// Doubles inner quotes, so A"B becomes "A""B". A quoted name is case-sensitive in Firebird, so it
// must be spelled as the metadata spells it.
QString quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// A field name has to pass this before it is put after a colon in a generated statement: LINE_2
// passes, while an alias with a space does not.
bool isParamName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

// Position of a top-level keyword (outside brackets and quotes), -1 when none; the last one when last.
int topLevel(const QString& sql, const QString& word, bool last)
{
    int depth = 0, found = -1;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            // A doubled quote needs no case of its own: in 'it''s' the first of the pair ends the
            // string and the second starts it again at once.
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
                 (i == 0 || !sql[i - 1].isLetterOrNumber()) &&
                 (i + word.size() >= sql.size() || !sql[i + word.size()].isLetterOrNumber())) {
            found = i;
            if (!last) return i;
        }
    }
    return found;
}

// With the condition A > 1, the text SELECT A FROM T ORDER BY A becomes SELECT A FROM T WHERE (A >
// 1) ORDER BY A. An ORDER BY in a subselect or window clause stands in brackets, so topLevel()
// passes over it; with none at the top level the condition goes at the end.
QString withCondition(const QString& sql, const QString& condition)
{
    int order = topLevel(sql, QStringLiteral("ORDER BY"), true);
    if (order < 0) order = static_cast<int>(sql.size());
    const bool hasWhere = topLevel(sql.left(order), QStringLiteral("WHERE"), false) >= 0;
    QString head = sql.left(order).trimmed();
    head += hasWhere ? QStringLiteral(" AND (") : QStringLiteral(" WHERE (");
    head += condition + QStringLiteral(") ");
    return head + sql.mid(order);
}

int sqlSlot(UpdateSql kind)
{
    return static_cast<int>(kind);
}

}  // namespace

// Registering as a client is what lets the connection call ddlStarting() and connectionClosing().
// Both callbacks of link_ capture this, so the object must stay where it was built.
Query::Query(fb::Connection& connection, fb::Transaction* transaction)
    : connection_(&connection), transaction_(transaction), link_([this] { masterChanged(); })
{
    link_.onLeaving = [this] { masterLeaving(); };
    connection_->addClient(this);
}

// Unlinks from the master before the members go, since the link's callbacks would reach into this
// object. The connection has to outlive the query, as it is still called here.
Query::~Query()
{
    link_.setMaster(nullptr, {});
    connection_->removeClient(this);
}

// Resolved at each call, so a later setTransaction() counts from the next use; code that needs the
// same transaction throughout, such as lockForEdit(), keeps the reference.
fb::Transaction& Query::transaction() const
{
    return transaction_ ? *transaction_ : connection_->defaultTransaction();
}

void Query::setSql(const QString& sql)
{
    // Setting the same text again still goes on when a filter is present, because the filter has
    // to be dropped.
    if (sql == sql_ && filterSql_.isEmpty()) return;
    close();
    sql_ = sql;
    filterSql_.clear();
    // Read after sql_ and filterSql_ have changed, so these are the names of the new text; values
    // for other names are left behind.
    const std::vector<QString>& names = textParams();
    fb::Params kept;
    for (const auto& [name, value] : params_)
        if (std::find(names.begin(), names.end(), name.toUpper()) != names.end()) kept.set(name, value);
    params_ = std::move(kept);
}

// Parses again only when the effective text differs from the last one scanned. The reference
// points into that cache, so a call after the text has changed overwrites what it shows.
const std::vector<QString>& Query::textParams() const
{
    const QString text = effectiveSql();
    if (text != scannedSql_) {
        scannedSql_ = text;
        scannedNames_.clear();
        for (const QString& n : fb::parseNamedParams(text).names)
            if (std::find(scannedNames_.begin(), scannedNames_.end(), n) == scannedNames_.end())
                scannedNames_.push_back(n);
    }
    return scannedNames_;
}

void Query::setFilterSql(const QString& condition)
{
    // A condition of blanks counts as none; otherwise withCondition() would add empty brackets to
    // the text.
    const QString c = condition.trimmed().isEmpty() ? QString() : condition;
    if (c == filterSql_) return;
    const bool wasOpen = isActive();
    close();
    filterSql_ = c;
    if (wasOpen) open();
}

QString Query::effectiveSql() const
{
    return filterSql_.isEmpty() ? sql_ : withCondition(sql_, filterSql_);
}

fb::Value Query::param(const QString& name) const
{
    const int i = params_.indexOf(name);
    return i < 0 ? fb::Value() : params_.value(i);
}

// The name is checked against the text with its filter, so a parameter used in the filter can be
// set only after setFilterSql(). While the text is empty any name is accepted, and setSql() later
// discards those the new text lacks.
void Query::setParam(const QString& name, const fb::Value& value)
{
    if (!sql_.isEmpty()) {
        const std::vector<QString>& names = textParams();
        if (std::find(names.begin(), names.end(), name.toUpper()) == names.end())
            fail(QStringLiteral("Câu truy vấn không có tham số %1").arg(name));
    }
    params_.set(name, value);
}

void Query::setOptionalParam(const QString& name)
{
    if (!optional_.contains(name.toUpper())) optional_ << name.toUpper();
}

void Query::setMasterSource(Dataset* master, const QString& masterFields)
{
    link_.setMaster(master, masterFields);
}

// An edit that was started but not modified does not count, so masterChanged() may cancel it
// without losing anything.
bool Query::holdsUnsaved() const
{
    if (!isActive()) return false;
    if (isEditing() && isModified()) return true;
    return cachedUpdates() && pendingCount() > 0;
}

void Query::masterLeaving()
{
    if (!holdsUnsaved()) return;
    if (!onMasterLeave)
        fail(QStringLiteral("Các dòng chi tiết chưa được ghi: hãy ghi hoặc hủy trước khi chuyển"));
    onMasterLeave(*this);
    // The handler is not taken at its word: if changes remain after it returns, the exception
    // stops the master's move.
    if (holdsUnsaved()) throw fb::Abort();
}

void Query::masterChanged()
{
    if (!isActive()) return;
    if (holdsUnsaved()) return;  // what was typed stays; the rows follow the master once saved
    // Only an unmodified edit can get this far, since holdsUnsaved() has returned for the others.
    if (isEditing()) cancel();
    // The controls stay disabled across the close and open, so they are not shown the closed state
    // between. Each path out must enable them again, including the one where the open fails.
    disableControls();
    try {
        close();
        open();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

void Query::setUpdateSql(UpdateSql kind, const QString& sql)
{
    handSql_[sqlSlot(kind)] = sql.trimmed();
}

// "ID; LINE" gives ID and LINE. The generated WHERE clauses are built from these names, so the
// statements made for the old keys are dropped.
void Query::setKeyFields(const QString& fields)
{
    keyFields_ = fields.split(u';', Qt::SkipEmptyParts);
    for (QString& f : keyFields_) f = f.trimmed();
    dropGenerated();
}

void Query::dropGenerated()
{
    generated_ = {};
    generatedOnce_ = false;
}

// Unlike checkedSql(), gives an empty text when there is no statement, which write() uses to ask
// whether a refresh is possible. It can still fail, through generate(), when the update table or a
// key field does not match the result.
QString Query::updateSql(UpdateSql kind) const
{
    if (!handSql_[sqlSlot(kind)].isEmpty()) return handSql_[sqlSlot(kind)];
    if (updateTable_.isEmpty()) return {};
    generate();
    return generated_[sqlSlot(kind)];
}

// Every identifier comes from the result's metadata: the table must be the source of one of the
// result's columns, the columns are the ones taken from it, the keys must be among them.
void Query::generate() const
{
    if (generatedOnce_) return;
    QString table;
    std::vector<const Field*> cols;
    for (const auto& f : fields_) {
        if (f->kind() != FieldKind::Data || f->originField().isEmpty()) continue;
        if (f->originRelation().compare(updateTable_, Qt::CaseInsensitive) != 0) continue;
        // Takes the table's spelling from the metadata. updateTable_ was matched without regard to
        // case, but the quoted name and the system table lookup below need the exact one.
        table = f->originRelation();
        cols.push_back(f.get());
    }
    if (table.isEmpty())
        fail(QStringLiteral("Bảng cập nhật %1 không phải là nguồn của kết quả truy vấn").arg(updateTable_));
    // Columns computed by the database cannot be written.
    QStringList computed;
    {
        fb::Statement st(
            *connection_,
            QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE RF.RDB$RELATION_NAME = :REL AND F.RDB$COMPUTED_BLR IS NOT NULL"),
            &transaction());
        // TRIM in the select matters too: system names may come padded with blanks, and contains()
        // below compares whole strings.
        st.setParam(QStringLiteral("REL"), table);
        st.execute();
        while (st.fetch()) computed << st.value(0).toString();
    }
    std::vector<const Field*> writable, keys;
    for (const Field* f : cols) {
        if (!isParamName(f->name()))
            fail(QStringLiteral("Cột %1 không dùng làm tham số được: cần câu lệnh ghi viết sẵn")
                     .arg(f->name()));
        if (!computed.contains(f->originField())) writable.push_back(f);
    }
    // Keys are looked up among all columns of the table, not just the writable ones, so a computed
    // column may still identify a row.
    for (const QString& k : keyFields_) {
        const Field* kf = nullptr;
        for (const Field* f : cols)
            if (f->name().compare(k, Qt::CaseInsensitive) == 0) kf = f;
        if (!kf) fail(QStringLiteral("Trường khóa %1 không phải là cột của bảng %2").arg(k, table));
        keys.push_back(kf);
    }
    QStringList colNames, newParams, sets, where, selectCols;
    // The column goes by its origin name and the parameter by the field name. For ID AS ORDER_ID
    // the insert lists "ID" with the value :ORDER_ID, and the key condition reads "ID" =
    // :OLD_ORDER_ID.
    for (const Field* f : writable) {
        colNames << quoted(f->originField());
        newParams << u':' + f->name();
        sets << quoted(f->originField()) + QStringLiteral(" = :") + f->name();
    }
    for (const Field* f : cols)
        selectCols << quoted(f->originField()) + QStringLiteral(" AS ") + quoted(f->name());
    for (const Field* k : keys) where << quoted(k->originField()) + QStringLiteral(" = :OLD_") + k->name();
    const QString t = quoted(table);
    const QString w = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    generated_[sqlSlot(UpdateSql::Insert)] =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(t, colNames.join(QStringLiteral(", ")), newParams.join(QStringLiteral(", ")));
    // Without keys the WHERE clause would be empty, so only the insert is generated. The other
    // slots stay empty and checkedSql() refuses them.
    if (!keys.empty()) {
        generated_[sqlSlot(UpdateSql::Update)] =
            QStringLiteral("UPDATE %1 SET %2").arg(t, sets.join(QStringLiteral(", "))) + w;
        generated_[sqlSlot(UpdateSql::Delete)] = QStringLiteral("DELETE FROM %1").arg(t) + w;
        generated_[sqlSlot(UpdateSql::Lock)] =
            QStringLiteral("SELECT NULL FROM %1").arg(t) + w + QStringLiteral(" FOR UPDATE WITH LOCK");
        generated_[sqlSlot(UpdateSql::Refresh)] =
            QStringLiteral("SELECT %1 FROM %2").arg(selectCols.join(QStringLiteral(", ")), t) + w;
    }
    // Set last, so a failure above is not remembered and the next call tries again.
    generatedOnce_ = true;
}

// The reference points into handSql_ or generated_ and holds until a setter or dropGenerated()
// changes that text.
const QString& Query::checkedSql(UpdateSql kind) const
{
    if (!handSql_[sqlSlot(kind)].isEmpty()) return handSql_[sqlSlot(kind)];
    if (!updateTable_.isEmpty()) {
        generate();
        if (!generated_[sqlSlot(kind)].isEmpty()) return generated_[sqlSlot(kind)];
    }
    // Indexed by sqlSlot(), so the order must follow the values of UpdateSql.
    static const char* names[] = {"thêm", "sửa", "xóa", "khóa", "đọc lại"};
    fail(QStringLiteral("Chưa có câu lệnh %1 bản ghi").arg(QString::fromUtf8(names[sqlSlot(kind)])));
}

bool Query::readBack(Record& row, RowWriter::Old old)
{
    return writer_.readBack(checkedSql(UpdateSql::Refresh), *this, row, old, transaction());
}

void Query::write(Record& row, UpdateKind kind)
{
    const UpdateSql sql = kind == UpdateKind::Insert   ? UpdateSql::Insert
                          : kind == UpdateKind::Delete ? UpdateSql::Delete
                                                       : UpdateSql::Update;
    writer_.write(kind, checkedSql(sql), *this, row, transaction());
    // A missing refresh statement is no error here, so a table without key fields still takes
    // inserts. The result of readBack() is ignored as well, whereas doRefreshRecord() fails when
    // the row is gone.
    if (kind != UpdateKind::Delete && refreshAfterPost_ && !updateSql(UpdateSql::Refresh).isEmpty())
        readBack(row, RowWriter::Old::AfterWrite);
}

void Query::doPost(Record& row, bool inserting)
{
    write(row, inserting ? UpdateKind::Insert : UpdateKind::Modify);
}

void Query::doDelete(Record& row)
{
    write(row, UpdateKind::Delete);
}

void Query::doApply(Record& row, UpdateKind kind)
{
    write(row, kind);
}

void Query::doRefreshRecord(Record& row)
{
    if (!readBack(row, RowWriter::Old::Current))
        fail(QStringLiteral("Bản ghi không còn trong cơ sở dữ liệu"));
}

void Query::lockForEdit(Record& row)
{
    if (!lockOnEdit_) return;
    fb::Transaction& tr = transaction();
    fb::TransactionScope scope(tr);  // a failed lock rolls back what it started
    fb::Statement& st = writer_.statement(UpdateSql::Lock, checkedSql(UpdateSql::Lock), tr);
    writer_.bind(st, *this, row, RowWriter::Old::Current);
    st.execute();
    // WITH LOCK takes the lock as the row is fetched, so executing alone would not be enough.
    st.fetch();
    st.close();
    // A transaction that was already active belongs to someone else and is not recorded, so
    // editEnded() will not end it.
    if (scope.startedHere()) {
        lockTr_ = &tr;
        // The transaction may outlive this query. The callback first checks the life token, then
        // that lockTr_ still means this transaction, before it touches the object.
        std::weak_ptr<void> alive = lifeToken();
        tr.onEnd([this, alive, &tr](bool) {
            if (!alive.expired() && lockTr_ == &tr) lockTr_ = nullptr;
        });
    }
    // Reached only once the lock is held; from here the transaction stays open beyond this
    // function.
    scope.release();
}

void Query::editEnded(bool posted)
{
    if (!lockTr_ || !lockTr_->inTransaction()) return;
    fb::Transaction& tr = *lockTr_;
    // Cached rows keep their lock until they are saved; a row written at once commits with its lock.
    if (posted && cachedUpdates()) return;
    // Cleared before the transaction ends, so the onEnd callback finds nothing left to do.
    lockTr_ = nullptr;
    if (posted)
        tr.commit();
    else
        tr.rollback();
}

void Query::lockRecord()
{
    checkActive();
    // lockForEdit() returns at once while lockOnEdit_ is off, so the flag is switched on for this
    // one call and put back on success and on failure alike.
    const bool was = lockOnEdit_;
    lockOnEdit_ = true;
    try {
        if (Record* r = currentRecord()) lockForEdit(*r);
    } catch (...) {
        lockOnEdit_ = was;
        throw;
    }
    lockOnEdit_ = was;
}

void Query::doOpen()
{
    const QString text = effectiveSql();
    const long long ddl = connection_->ddlCount();
    // Has to come before selectDdlAt_ is updated below, or a change of the tables would go
    // unnoticed here and the old generated statements would stay.
    if (text != boundSql_ || selectDdlAt_ != ddl) {
        // Another text (or changed tables) may bring other columns: the generated statements follow.
        dropGenerated();
        boundSql_ = text;
    }
    if (!select_ || !select_->isPrepared() || select_->sql() != text || selectDdlAt_ != ddl) {
        // Emptied first, so if the new statement cannot be made select_ stays null and the next
        // open prepares again.
        select_.reset();
        select_ = std::make_unique<fb::Statement>(*connection_, text, &transaction());
        selectDdlAt_ = ddl;
    }
    fb::Statement& st = *select_;
    // A reused statement still carries the transaction and values of its last run. Clearing them
    // is what makes an optional parameter NULL again when it had a value before.
    st.setTransaction(&transaction());
    st.clearParams();
    bindParams(st);
    st.execute();
    const auto& cols = st.columns();
    const int n = static_cast<int>(cols.size());
    for (int i = 0; i < n; ++i) bindDataField(cols[i], i);
    endBinding();
    while (st.fetch()) addFetchedRow(st);
    link_.remember();
}

// The master's value wins over one set by setParam(), and an optional name is the last resort,
// left unset. Names are matched to master fields without regard to case, and masterValues runs
// parallel to masterFields.
void Query::bindParams(fb::Statement& st) const
{
    const QStringList masterFields = link_.fields();
    const std::vector<fb::Value> masterValues = link_.currentValues();
    for (const QString& p : st.paramNames()) {
        int found = -1;
        for (int i = 0; i < masterFields.size() && found < 0; ++i)
            if (masterFields[i].compare(p, Qt::CaseInsensitive) == 0) found = i;
        if (found >= 0)
            st.setParam(p, masterValues[found]);
        else if (params_.contains(p))
            st.setParam(p, params_.value(p));
        else if (!optional_.contains(p))
            fail(QStringLiteral("Chưa đặt giá trị cho tham số %1").arg(p));
    }
    // A value whose name the statement lacks is refused, not ignored. setSql() prunes params_ but
    // setFilterSql() does not, so this also concerns values set for a condition since removed.
    for (const auto& [name, value] : params_)
        if (!st.hasParam(name)) fail(QStringLiteral("Câu truy vấn không có tham số %1").arg(name));
}

void Query::doClose()
{
    // the statements stay prepared for the next open
    if (select_) select_->close();
}

// A prepared statement keeps the tables it names in use, which can make Firebird refuse to alter
// them.
void Query::ddlStarting(fb::Connection&)
{
    // every row was fetched at open, so the select holds no cursor; both prepare again when needed
    select_.reset();
    writer_.release();
}

// Statements belong to the connection, so both the select and the writer's must be released while
// it still exists.
void Query::connectionClosing(fb::Connection&)
{
    try {
        close();
    } catch (...) {
        // the connection goes away regardless; a handler's complaint cannot stop it
    }
    select_.reset();
    writer_.release();
}

}  // namespace ds
