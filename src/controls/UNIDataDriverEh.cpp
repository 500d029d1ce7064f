/*
 * Runs the driver's commands as statements on one connection, which the reading and writing paths
 * get from db(). OpenCursor chooses the SQL text, fills the parameters and hands over an executed
 * cursor. WriteRecord takes one row through generator draw, command and read-back, in that order
 * and in the caller's transaction, and leaves commit and rollback to the caller. Execute runs a
 * single command apart from any table row, and its update branch does commit, through a scope.
 */
#include "controls/UNIDataDriverEh.h"

#include "platform/data/Query.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"

// tr matters only to the update branch; a select statement is built without it.
long long TUNICommandEh::Execute(std::unique_ptr<fb::Statement>& Cursor, fb::Transaction* tr)
{
    fb::Connection& db = driver_->db();
    switch (CommandType) {
        case TUNICommandType::SelectQuery:
        case TUNICommandType::Table: {
            if (!db.isOpen()) db.open();
            auto st = std::make_unique<fb::Statement>(db, CommandText);
            for (const QString& p : st->paramNames())
                if (Params.contains(p)) st->setParam(p, Params.value(p));
            st->execute();
            // Handed over only after execute() has returned, so when it throws the caller's Cursor
            // still holds what it held.
            Cursor = std::move(st);
            return -1;
        }
        case TUNICommandType::UpdateQuery: {
            if (!db.isOpen()) db.open();
            // Without tr this may still be the transaction bound by setTransaction, since
            // transaction() prefers that one to the driver's own.
            fb::Transaction& t = tr ? *tr : driver_->transaction();
            fb::TransactionScope scope(t);
            fb::Statement st(db, CommandText, &t);
            for (const QString& p : st.paramNames())
                if (Params.contains(p)) st.setParam(p, Params.value(p));
            st.execute();
            const long long n = st.rowsAffected();
            scope.commit();
            return n;
        }
        // StoredProc lands here and gives the same -1 as a select, so the result alone does not
        // show that a cursor was opened.
        default:
            return -1;
    }
}

TUNIDataDriverEh::TUNIDataDriverEh(fb::Connection* database) : Database(database) {}

TUNIDataDriverEh::~TUNIDataDriverEh() = default;

fb::Connection& TUNIDataDriverEh::db() const
{
    if (!Database) throw std::logic_error("TUNIDataDriverEh: no Database");
    return *Database;
}

fb::Transaction& TUNIDataDriverEh::transaction() const
{
    if (external_) return *external_;
    // Made on first use, and made again when Database points to another connection. That destroys
    // the former object, so do not keep the returned reference across a change of Database.
    if (!own_ || &own_->connection() != &db()) own_ = std::make_unique<fb::Transaction>(db());
    return *own_;
}

QString TUNIDataDriverEh::SpecParam(const QString& name) const
{
    for (const QString& line : SpecParams) {
        const int eq = line.indexOf(u'=');
        // Above 0 skips lines with no = (-1) and lines starting with it (0). The cut is at the
        // first =, so "generator = G=1" gives "G=1" for GENERATOR, and the first matching line
        // wins.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

std::unique_ptr<TUNIDataDriverEh> TUNIDataDriverEh::CreateDesignCopy() const
{
    auto copy = std::make_unique<TUNIDataDriverEh>(Database);
    const std::pair<const TUNICommandEh*, TUNICommandEh*> cmds[] = {{&SelectCommand, &copy->SelectCommand},
                                                                    {&InsertCommand, &copy->InsertCommand},
                                                                    {&UpdateCommand, &copy->UpdateCommand},
                                                                    {&DeleteCommand, &copy->DeleteCommand},
                                                                    {&GetrecCommand, &copy->GetrecCommand}};
    // Copied field by field because assigning a whole command would also copy its driver_ pointer,
    // and the copy's commands would then run on this driver.
    for (const auto& [from, to] : cmds) {
        to->CommandText = from->CommandText;
        to->Params = from->Params;
        to->ParamCheck = from->ParamCheck;
        to->CommandType = from->CommandType;
    }
    copy->KeyFields = KeyFields;
    copy->SpecParams = SpecParams;
    copy->ProviderDataSet = ProviderDataSet;
    return copy;
}

void TUNIDataDriverEh::AssignCommands(const ds::Query& query)
{
    SelectCommand.CommandText = query.sql();
    InsertCommand.CommandText = query.updateSql(ds::UpdateSql::Insert);
    UpdateCommand.CommandText = query.updateSql(ds::UpdateSql::Update);
    DeleteCommand.CommandText = query.updateSql(ds::UpdateSql::Delete);
    GetrecCommand.CommandText = query.updateSql(ds::UpdateSql::Refresh);
    if (KeyFields.isEmpty()) KeyFields = query.keyFields().join(u';');
}

std::unique_ptr<fb::Statement> TUNIDataDriverEh::OpenCursor(const fb::Params& values)
{
    fb::Connection& c = db();
    if (!c.isOpen()) c.open();
    auto cursor = std::make_unique<fb::Statement>(
        c, ProviderDataSet ? ProviderDataSet->sql() : SelectCommand.CommandText);
    // values wins, then the provider query, then the select command's own parameters. With a
    // provider set, SelectCommand.Params is not consulted.
    for (const QString& p : cursor->paramNames()) {
        if (values.contains(p))
            cursor->setParam(p, values.value(p));
        else if (ProviderDataSet)
            cursor->setParam(p, ProviderDataSet->param(p));
        else if (SelectCommand.Params.contains(p))
            cursor->setParam(p, SelectCommand.Params.value(p));
    }
    cursor->execute();
    return cursor;
}

void TUNIDataDriverEh::DoServerSpecOperations(ds::Dataset& table, ds::UpdateKind kind,
                                              ds::detail::Record& row, fb::Transaction& tr)
{
    if (kind != ds::UpdateKind::Insert) return;
    const QString gen = SpecParam(QStringLiteral("GENERATOR"));
    const ds::Field* f = table.findField(SpecParam(QStringLiteral("GENERATOR_FIELD")));
    // A row that already has a value draws nothing, so a key assigned beforehand is kept and no
    // number is used up.
    if (gen.isEmpty() || !f || !ds::RowWriter::value(table, row, f->index()).isNull()) return;
    ds::RowWriter::setValue(table, row, f->index(), fb::Value(db().nextValue(gen, 1, &tr)));
}

void TUNIDataDriverEh::GetBackUpdatedValues(ds::Dataset& table, ds::UpdateKind kind, ds::detail::Record& row,
                                            fb::Transaction& tr)
{
    if (kind == ds::UpdateKind::Delete || GetrecCommand.CommandText.trimmed().isEmpty()) return;
    // The row is found by the values just written.
    writer_.readBack(GetrecCommand.CommandText, table, row, ds::RowWriter::Old::AfterWrite, tr,
                     &GetrecCommand.Params);
}

void TUNIDataDriverEh::WriteRecord(ds::Dataset& table, ds::detail::Record& row, ds::UpdateKind kind,
                                   fb::Transaction& tr)
{
    // Fetched before the try because the last handler needs the connection to raise its error.
    fb::Connection& c = db();
    const TUNICommandEh& cmd = kind == ds::UpdateKind::Insert   ? InsertCommand
                               : kind == ds::UpdateKind::Delete ? DeleteCommand
                                                                : UpdateCommand;
    // The row takes the drawn key and the values read back only once its statement has run.
    auto before = row.values;
    try {
        if (cmd.CommandText.trimmed().isEmpty()) {
            // Indexed by the numeric value of ds::UpdateKind (0 edit, 1 add, 2 delete), so the
            // order here must follow that enum.
            static const char* names[] = {"sửa", "thêm", "xóa"};
            c.raise(
                fb::Error(QStringLiteral("Chưa có câu lệnh %1 dữ liệu của bảng %2")
                              .arg(QString::fromUtf8(names[static_cast<int>(kind)]), table.objectName())));
        }
        // The draw must come first: the insert takes its parameters from the row, so the new key
        // has to be there already.
        DoServerSpecOperations(table, kind, row, tr);
        writer_.write(kind, cmd.CommandText, table, row, tr, &cmd.Params);
        GetBackUpdatedValues(table, kind, row, tr);
    } catch (const fb::Error&) {
        // Undoes a drawn key or values read back in memory; the bare throw then passes on the same
        // exception without another call to raise().
        row.values = std::move(before);
        throw;
    } catch (const fb::Abort&) {
        row.values = std::move(before);
        throw;
    } catch (const std::exception& e) {
        row.values = std::move(before);
        // Shown like a database error, so no failed save passes unseen.
        c.raise(fb::Error(QString::fromUtf8(e.what())));
    }
}
