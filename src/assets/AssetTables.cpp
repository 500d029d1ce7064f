/*
 * Builds the SQL that writes the asset tables from one column list per table. tableColumns gives
 * the list for a table name, and setWriteStatements turns it into the insert, update, delete, lock
 * and refresh statements of a query. Each column name doubles as its parameter name, so a column
 * added to a list reaches both the insert and the update.
 */
#include "assets/AssetTables.h"

#include "platform/data/Query.h"

namespace vuk::assets {

// Names are matched exactly, case included. The order within a list does not matter to the
// statements, because columns and parameters are taken from the same list in step.
QStringList tableColumns(const QString& table)
{
    static const QStringList areas{"DIEN_TICH", "TRU_SO",   "HD_SN",     "NHA_O",
                                   "CHO_THUE",  "BO_TRONG", "LAN_CHIEM", "KHAC"};
    if (table == QLatin1String("THETS"))
        return {"ID", "SO_CT", "NGAY_CT", "NGAY_HT", "MA_PB", "MA_TS", "TEN_TS", "LOAI_TS", "MA_LTS"};
    if (table == QLatin1String("DAT"))
        return QStringList{"ID_THE"} + areas +
               QStringList{"NGUYEN_GIA", "GIAY_TO", "TO_CHUC", "NGAY_CNQSDD", "SO_CNQSDD"};
    if (table == QLatin1String("NHA"))
        return QStringList{"ID_THE"} + areas + QStringList{"NGUON_NS",  "NGUON_KHAC", "GIAY_TO", "ID_DAT",
                                                           "CAP_HANG",  "SO_TANG",    "NAM_SD",  "TONG_DTSAN",
                                                           "GT_CONLAI", "NAM_XD",     "NGAY_SD", "SO_NAMSD"};
    if (table == QLatin1String("OTO"))
        return {"ID_THE",     "DUNG_CHO",  "NHAN_HIEU",  "NUOC_SX",   "BIEN_SO",   "SO_KHUNG",    "SO_MAY",
                "SO_CHO",     "NAM_SX",    "NAM_SD",     "NGAY_SD",   "CONG_SUAT", "CHUC_DANHSD", "NGUON_NS",
                "NGUON_KHAC", "GT_CONLAI", "HIEN_TRANG", "NGUON_GOC", "SO_NAMSD"};
    if (table == QLatin1String("TSKHAC"))
        return {"ID_THE",     "KY_HIEU",   "NUOC_SX",    "NAM_SX",  "NAM_SD",  "NGUON_NS",
                "NGUON_KHAC", "GT_CONLAI", "HIEN_TRANG", "NGAY_SD", "SO_NAMSD"};
    if (table == QLatin1String("DCTS")) return {"ID0", "ID_THE", "SO_CT", "NGAY_CT", "DIEN_GIAI", "MA_PB"};
    if (table == QLatin1String("TGTSKHAC"))
        return {"ID0",      "ID_THE",     "SO_CT",     "NGAY_CT",    "DIEN_GIAI",
                "NGUON_NS", "NGUON_KHAC", "GT_CONLAI", "HIEN_TRANG", "SO_NAMSD"};
    if (table == QLatin1String("TLTS")) return {"ID0", "ID_THE", "SO_CT", "NGAY_CT", "DIEN_GIAI"};
    if (table == QLatin1String("HAOMON")) return {"ID_THE", "NAM", "SO_HM", "ID0"};
    return {};
}

// table must be a name tableColumns knows: an empty list would give an INSERT without columns. key
// must be one of the table's columns.
void setWriteStatements(ds::Query& q, const QString& table, const QString& key)
{
    const QStringList cols = tableColumns(table);
    QStringList params, sets;
    for (const QString& c : cols) {
        params << u':' + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    q.setKeyFields(key);
    q.setUpdateSql(ds::UpdateSql::Insert,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    // For HAOMON with key ID0 this gives "UPDATE HAOMON SET ID_THE = :ID_THE, NAM = :NAM, SO_HM =
    // :SO_HM, ID0 = :ID0 WHERE ID0 = :OLD_ID0". The key is itself among the columns set, so the
    // row has to be found by its old value.
    q.setUpdateSql(ds::UpdateSql::Update, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3")
                                              .arg(table, sets.join(QStringLiteral(", ")), key));
    q.setUpdateSql(ds::UpdateSql::Delete,
                   QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(table, key));
    q.setUpdateSql(
        ds::UpdateSql::Lock,
        QStringLiteral("SELECT %2 FROM %1 WHERE %2 = :OLD_%2 FOR UPDATE WITH LOCK").arg(table, key));
    // Reads by the current key, since after an insert or a changed key the row is stored under
    // that value.
    q.setUpdateSql(ds::UpdateSql::Refresh, QStringLiteral("SELECT * FROM %1 WHERE %2 = :%2").arg(table, key));
}

}  // namespace vuk::assets
