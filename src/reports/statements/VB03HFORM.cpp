/*
 * Lets the user type one amount per report line for the working year, in a grid over the data
 * module's qB03H0. FormCreate opens that dataset for the year and binds it, the Insert button adds
 * the missing lines, and FormDestroy closes it again. Code and name stay read-only except while
 * Insert is adding rows.
 */
#include "reports/statements/VB03HFORM.h"

#include <QHeaderView>
#include <QTableView>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormTools.h"
#include "platform/data/Field.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"
#include "reports/framework/BASERPForm.h"

using vuk::dm;

TVB03HFORM::TVB03HFORM(QWidget* parent) : TBaseDmForm(parent), pInsertB03(dm().Cnn)
{
    setObjectName(QStringLiteral("VB03HFORM"));
    setWindowTitle(QStringLiteral("Nhập báo cáo kết quả HĐSN có thu quý trước"));
    resize(760, 520);
    pInsertB03.setObjectName(QStringLiteral("pInsertB03"));
    pInsertB03.setSql(QStringLiteral("select * from PINSERTB03(:PNAM)"));
    pInsertB03.setReadOnly(true);
    FormCreate();
}

TVB03HFORM::~TVB03HFORM()
{
    FormDestroy();
}

void TVB03HFORM::FormCreate()
{
    ds::Query& q = dm().qB03H0;
    // Closed first so that the open below reads the rows of the current year, even if the shared
    // dataset was still open for another one.
    q.close();
    q.setParam(QStringLiteral("PNAM"), fb::Value(int(dm().M_Nam)));
    q.open();
    for (const char* f : {"MA_COT", "TEN_HIEU"}) q.field(QLatin1String(f)).setReadOnly(true);
    q.field(QStringLiteral("NAM")).setVisible(false);
    q.field(QStringLiteral("TIEN")).setDisplayFormat(QStringLiteral(",0;(,0)"));
    setSrcDm(&q);
    GrdBaseDm->setReadOnly(false);
    // The order matters: FormShow sets its widths by position, 99 for MA_COT, 398 for TEN_HIEU and
    // 165 for TIEN.
    GrdBaseDm->model()->setColumns(
        {QStringLiteral("MA_COT"), QStringLiteral("TEN_HIEU"), QStringLiteral("TIEN")});
    DBQZNavigator1->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbPost, nbClose});
    DBQZNavigator1->OnBtnInsert = [this](TDBQZNavigator&) { DBQZNavigator1BtnInsert(); };
}

void TVB03HFORM::FormShow()
{
    TBaseDmForm::FormShow();
    QTableView* v = GrdBaseDm->view();
    const int widths[] = {99, 398, 165};
    for (int c = 0; c < 3; ++c) v->setColumnWidth(c, widths[c]);
}

void TVB03HFORM::FormDestroy()
{
    dm().qB03H0.close();
}

void TVB03HFORM::reject()
{
    // The close button has asked already; the window's own close and Esc ask here.
    if (DBQZNavigator1->CheckEdit() == mrCancel) return;
    TBaseDmForm::reject();
}

// Can be pressed again without harm to typed amounts, because codes already present are skipped.
// With 01 and 02 in the grid and 01, 02, 03 from the procedure, only 03 is appended.
void TVB03HFORM::DBQZNavigator1BtnInsert()
{
    ds::Query& q = dm().qB03H0;
    pInsertB03.setParam(QStringLiteral("PNAM"), fb::Value(int(dm().M_Nam)));
    if (!TBASERPForm::openReportData({&pInsertB03})) return;
    // The line's code and name are the report's, not the user's: writable only here.
    struct Adding {
        // The destructor restores the read-only flags and the controls on every way out of the
        // function, including an exception from post().
        ds::Query& q;
        explicit Adding(ds::Query& q) : q(q)
        {
            // locate() and append() move the cursor; with the controls disabled the grid does not
            // follow each step.
            q.disableControls();
            for (const char* f : {"MA_COT", "TEN_HIEU"}) q.field(QLatin1String(f)).setReadOnly(false);
        }
        ~Adding()
        {
            for (const char* f : {"MA_COT", "TEN_HIEU"}) q.field(QLatin1String(f)).setReadOnly(true);
            q.first();
            q.enableControls();
        }
    } adding(q);
    const int maCot = pInsertB03.field(QStringLiteral("MA_COT")).index();
    const int tenHieu = pInsertB03.field(QStringLiteral("TEN_HIEU")).index();
    for (int r = 0; r < pInsertB03.recordCount(); ++r) {
        const fb::Value code = pInsertB03.valueAt(r, maCot);
        // locate() searches the rows already in the dataset, including those added earlier in this
        // loop, so a code returned twice is added once.
        if (q.locate(QStringLiteral("MA_COT"), {code})) continue;
        q.append();
        q.field(QStringLiteral("NAM")).setInt(dm().M_Nam);
        q.field(QStringLiteral("MA_COT")).setValue(code);
        q.field(QStringLiteral("TEN_HIEU")).setValue(pInsertB03.valueAt(r, tenHieu));
        q.post();
    }
    pInsertB03.close();
}
