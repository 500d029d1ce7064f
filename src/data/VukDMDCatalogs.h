#pragma once
// The rules of the shared catalogs of the data module.
//
// Every form that shows or writes a catalog (accounts, analytic groups and codes, payees, units,
// currencies, voucher types, posting vouchers, closing-entry templates, funding sources ...) binds to
// one query of the data module, so the rules a catalog row must satisfy live here, in the handlers of
// those queries, and hold for every form: the defaults of a new row, the checks before a row is stored
// (a failed check shows its message in the message box and stops the post silently with fb::Abort,
// the row staying in Edit or Insert for correction), the texts of duplicate keys and refused deletions.
//
// TVukDMDCatalogs is created by the data module's constructor; it sets up the queries (SQL, update
// table and keys, looked-up fields, labels, cached updates) and binds the handlers below to their
// events. Forms never call the handlers: they use the queries.
#include <QString>
#include <exception>

#include "platform/data/Dataset.h"

class TVukDMDFORM;

class TVukDMDCatalogs {
public:
    explicit TVukDMDCatalogs(TVukDMDFORM& dm);
    TVukDMDCatalogs(const TVukDMDCatalogs&) = delete;
    TVukDMDCatalogs& operator=(const TVukDMDCatalogs&) = delete;

    // Handlers, named after the query and the event they serve.
    void YearNewRecord(ds::Dataset& DataSet);  // every year-bound catalog: NAM := M_Nam
    void qDmtkNewRecord(ds::Dataset& DataSet);
    void qDmtkBeforePost(ds::Dataset& DataSet);
    void qDmnhNewRecord(ds::Dataset& DataSet);
    void qDmnhBeforePost(ds::Dataset& DataSet);
    void qDmnhDeleteError(ds::Dataset& DataSet, const std::exception& E, ds::ErrorAction& Action);
    void qDmNewRecord(ds::Dataset& DataSet);
    void qDmBeforePost(ds::Dataset& DataSet);
    void qDmAfterPost(ds::Dataset& DataSet);
    void qDmBeforeScroll(ds::Dataset& DataSet);
    void qDmtteBeforePost(ds::Dataset& DataSet);
    void qDmctgsBeforePost(ds::Dataset& DataSet);
    void qDmkcNewRecord(ds::Dataset& DataSet);
    void QkbnkpNewRecord(ds::Dataset& DataSet);
    void bkHistoryNewRecord(ds::Dataset& DataSet);
    // Duplicate key of payees ("Mã đối tượng thanh toán đã có") and of units, currencies and closing
    // templates ("Mã đơn vị đã có").
    void DuplicatePostError(ds::Dataset& DataSet, const std::exception& E, ds::ErrorAction& Action,
                            const QString& Text);

private:
    void setupAccounts();
    void setupGroupsAndCodes();
    void setupOtherCatalogs();
    void setupUsersAndReports();

    TVukDMDFORM& dm_;
};
