/*
 * Takes a report from the click on "&Chấp nhận" to its preview. The base step loads a template
 * into rp, restyles it and fills its memos; a descendant then reads its data through
 * openReportData and ends in showReport, or in SHOWCROSSRP when the columns outgrow one template.
 * Order matters: styles, memo texts and bindings are written into the template held by rp, so they
 * follow its load and precede its layout. The busy window is one state shared by the forms:
 * reading data opens it, and the preview, a failure or the end of the click takes it down.
 */
#include "reports/framework/BASERPForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseForm.h"
#include "forms/base/FormKeys.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/StatementSource.h"
#include "platform/ui/FieldChecks.h"

using namespace vuk::forms;

namespace {

// Built on first use, so a handler can be set before this file's own globals are initialised.
// Empty means the modal preview.
TBASERPForm::PreviewHandler& previewHandler()
{
    static TBASERPForm::PreviewHandler h;
    return h;
}

bool g_runBusy = false;  // the busy window on the screen is a run's own

TBASERPForm::PreviewHandler& firstPageHandler()
{
    static TBASERPForm::PreviewHandler h;
    return h;
}

void setMemo(rpt::Report& rp, const QString& memo, const QString& text)
{
    rp.setMemoText(memo, text);
}

}  // namespace

// Builds the client area above the button bar. Descendants add their boxes to client_ in their own
// constructors, which run after this one.
TBASERPForm::TBASERPForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    setFont(f);
    paintFormColour(this, 0xFFEFE3);
    auto* lay = new QVBoxLayout(this);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    lay->addWidget(client_, 1);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("AdvSmoothPanel1"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addStretch(1);
    cmdChap_Nhan = new QPushButton(QStringLiteral("&Chấp nhận"), bar);
    cmdChap_Nhan->setObjectName(QStringLiteral("cmdChap_Nhan"));
    cmQuayRa = new QPushButton(QStringLiteral("&Quay ra"), bar);
    cmQuayRa->setObjectName(QStringLiteral("cmQuayRa"));
    // Inside a QDialog push buttons are auto-default, so Enter in a parameter box would press one
    // of them; here Enter is left to the key handling.
    for (QPushButton* b : {cmdChap_Nhan, cmQuayRa}) {
        b->setAutoDefault(false);
        bl->addWidget(b);
    }
    lay->addWidget(bar);
    // The descendant's override runs: each form decides what its run is.
    connect(cmdChap_Nhan, &QPushButton::clicked, this, [this] {
        if (running_) return;
        running_ = true;
        // fb::Abort ends a run quietly. The lines after the catch still run, so the busy window
        // goes and the next click is accepted.
        try {
            cmdChap_NhanClick();
        } catch (const fb::Abort&) {
        }
        endRunBusy();
        running_ = false;
    });
    ui::FieldChecks::markClosing(cmQuayRa);
    connect(cmQuayRa, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda calls the virtual FormKeyDown when a key arrives, by which time a descendant's
    // override is in place.
    new KeyPreview(this, [this](QKeyEvent* k) { return FormKeyDown(k); });
    // Runs before any descendant's constructor body, so filter values a descendant sets there are
    // not wiped by the reset.
    FormCreate();
}

// running_ is still true only when the form is destroyed in the middle of a run; the busy window
// would otherwise outlive it.
TBASERPForm::~TBASERPForm()
{
    if (running_) endRunBusy();
}

// Does nothing when a busy window is already up, whoever opened it. g_runBusy then keeps its
// value, so endRunBusy leaves a window opened by other work alone, and a second call within one
// run is harmless.
void TBASERPForm::beginRunBusy()
{
    if (BusySplashWidget()) return;
    ShowBusySplash();
    g_runBusy = true;
}

// Can be called repeatedly: the first call clears the flag and hides the window, later ones return
// at once. showReport, openReportData and the click handler all rely on this.
void TBASERPForm::endRunBusy()
{
    if (!g_runBusy) return;
    g_runBusy = false;
    HideBusySplash();
}

void TBASERPForm::FormCreate()
{
    resetSharedFilters();
}

void TBASERPForm::setPreviewHandler(PreviewHandler handler)
{
    previewHandler() = std::move(handler);
}

void TBASERPForm::setFirstPageHandler(PreviewHandler handler)
{
    firstPageHandler() = std::move(handler);
}

bool TBASERPForm::LoadReportTmp(const QString& FileName)
{
    if (rp.load(FileName)) return true;
    QzMessageBox(mbOK, QStringLiteral("Error load:\n") + rp.errorString(), mtError, {mbOK},
                 QStringLiteral("Chú ý"));
    return false;
}

// Copies the signature texts from the system variables into memos of the loaded template. The two
// agency names are written only when M_LOAI_DV is 2; otherwise the template's own text stays.
void TBASERPForm::SETCHUCDANH()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    if (dm.M_LOAI_DV == 2) {
        setMemo(rp, QStringLiteral("txtTEN_CQ1"),
                UpperCaseVN(dm.GetSysvarString(QStringLiteral("M_TEN_CQ1"))));
        setMemo(rp, QStringLiteral("txtTEN_CQ2"), dm.GetSysvarString(QStringLiteral("M_TEN_CQ2")));
    }
    const std::pair<const char*, const char*> rows[] = {
        {"txtNLB", "NLB"},   {"txtKTT", "KTT"},           {"txtTEN_KTT", "TEN_KTT"},
        {"txtTTDV", "TTDV"}, {"txtTEN_TTDV", "TEN_TTDV"}, {"txtTEN_TQ", "TEN_TQ"},
    };
    for (const auto& [memo, key] : rows) {
        setMemo(rp, QString::fromLatin1(memo), dm.GetSysvarString(QString::fromLatin1(key)));
        // The NLB row fills a second memo: the name beside that title is the current M_HO_TEN, not
        // a system variable.
        if (QLatin1String(memo) == QLatin1String("txtNLB"))
            setMemo(rp, QStringLiteral("txtTEN_NLB"), dm.M_HO_TEN);
    }
}

// Gives the listed styles one font family. The two agency styles also get a size and bold, and the
// detail style a dotted bottom line; a template without one of these styles is left as it is
// there.
void TBASERPForm::CHANGESTYLE()
{
    for (const char* name :
         {"stlTIEUDE", "stlTHOIGIAN", "stlTEN_CQ1", "stlTEN_CQ2", "stlHEADER", "stlDOITUONG", "stlDETAILS"}) {
        rpt::Style* s = rp.findStyle(QString::fromLatin1(name));
        if (!s) continue;
        s->look.fontFamily = QStringLiteral("Times New Roman");
        const QLatin1String n(name);
        if (n == QLatin1String("stlTEN_CQ1")) {
            s->look.fontSize = 12;
            s->look.bold = true;
        } else if (n == QLatin1String("stlTEN_CQ2")) {
            s->look.fontSize = 13;
            s->look.bold = true;
        } else if (n == QLatin1String("stlDETAILS")) {
            s->look.frame.bottom.style = rpt::LineStyle::Dot;
        }
    }
}

// Loading comes first because the other steps edit what was loaded. SETTIEUDE comes last, so a
// form's titles can overwrite a memo the signature step filled. A descendant should stop its run
// on false, as rp then has no usable template.
bool TBASERPForm::cmdChap_NhanClick()
{
    if (!LoadReportTmp(ReportTmp)) return false;
    CHANGESTYLE();
    SETCHUCDANH();
    SETTIEUDE();
    return true;
}

// Lays out rp and hands it over. With a preview handler set, the whole report is prepared first
// and then passed on; without one, the preview opens while pages are still being made.
bool TBASERPForm::showReport()
{
    bool ok = false;
    beginRunBusy();
    if (previewHandler()) {
        if (firstPageHandler())
            rp.setPageHook([this](int done) {
                if (done == 1) firstPageHandler()(*this, rp.prepared());
            });
        ok = rp.prepare();
        // The hook captures this form, so it is removed as soon as the preparation ends and cannot
        // fire in a later one.
        rp.setPageHook({});
        endRunBusy();
        if (ok) previewHandler()(*this, rp.prepared());
    } else {
        ok = rpt::previewWhilePreparing(rp, this, windowTitle(), &TBASERPForm::endRunBusy);
    }
    endRunBusy();
    // A run the user stopped returns false without a message; only a real failure goes on to the
    // error boxes below.
    if (ok || rp.stopped()) return ok;
    if (rp.sourceFailure())
        vuk::showSaveFailure(this, rp.sourceFailure());  // the database's error, shown once
    else
        QzMessageBox(mbOK, rp.errorString(), mtError, {mbOK}, QStringLiteral("Chú ý"));
    return false;
}

bool TBASERPForm::openReportData(std::initializer_list<ds::Query*> queries)
{
    return openReportData(queries, {});
}

// Opens the queries first, then runs the reads in the order given, all on one transaction. Any
// failure drops the streams already started and the result is false.
bool TBASERPForm::openReportData(std::initializer_list<ds::Query*> queries,
                                 std::initializer_list<RowRead> reads)
{
    fb::Connection& cnn = VukDMDFORM->Cnn;
    fb::TransactionOptions o = cnn.transactionOptions();
    o.readOnly = true;
    // Every query, procedure and streamed row of the run reads one moment of the books: a voucher
    // saved meanwhile by another workstation is in all of its figures or in none, on both sides.
    o.isolation = fb::TransactionOptions::Isolation::Snapshot;
    // Shared with the rows still streaming: it ends with the last of them.
    auto tr = std::make_shared<fb::Transaction>(cnn, o);
    // Sources now streaming: they must be cleared if a later read fails, and a single one is
    // enough to keep the transaction open at the end.
    std::vector<rpt::StatementSource*> streams;
    beginRunBusy();
    const bool opened = vuk::runSave(nullptr, [&] {
        fb::TransactionScope scope(*tr);
        try {
            for (ds::Query* q : queries) {
                // A query may still be open from the previous run; closing it first makes open()
                // execute again with the present parameters, on this transaction.
                q->close();
                q->setTransaction(tr.get());
                q->open();
            }
            for (const RowRead& r : reads) {
                auto st = std::make_unique<fb::Statement>(cnn, r.query->effectiveSql(), tr.get());
                r.query->bindParams(*st);
                // A streamed source takes over the statement and a share of the transaction.
                // Otherwise the rows are read here and the statement is destroyed at the end of
                // this pass.
                if (r.stream) {
                    r.rows->stream(tr, std::move(st), r.deferred);
                    streams.push_back(r.rows);
                } else {
                    r.rows->read(*st);
                }
            }
        } catch (const rpt::PageFileError& e) {
            endRunBusy();  // before the message
            for (rpt::StatementSource* s : streams) s->clear();
            // the rows' temporary file: its own message, shown as it is
            throw ds::DatasetError(QString::fromUtf8(e.what()));
        } catch (...) {
            endRunBusy();                                        // before the message
            for (rpt::StatementSource* s : streams) s->clear();  // their cursors close first
            throw;
        }
        if (streams.empty())
            scope.commit();
        else
            scope.release();  // the rows still to come keep it; it ends with the last of them
    });
    // Done on success and failure alike: the queries outlive tr and must not keep a pointer to it.
    for (ds::Query* q : queries) q->setTransaction(nullptr);
    return opened;
}

// With n = 25, FixCol = 3, NumColRp1 = 8 and NumColRp2 = 6, part one covers 11 fields; the
// remaining 14 take two full parts and one for the last 2, so the result is 4. A NumColRp2 of zero
// or less gives 1, which also avoids dividing by zero.
int TBASERPForm::crossParts(int n, int FixCol, int NumColRp1, int NumColRp2)
{
    if (n <= FixCol + NumColRp1 || NumColRp2 <= 0) return 1;
    const int rest = n - FixCol - NumColRp1;
    return 1 + rest / NumColRp2 + (rest % NumColRp2 ? 1 : 0);
}

// Works by position: field k of the data and field k of each totals source go to the same slot, so
// the totals sources must have the data's column order.
void TBASERPForm::SETCROSS(int Colbegin, int NumCol, rpt::DataSource* dsData, rpt::DataSource* dsTongPs,
                           rpt::DataSource* dsTongLk, rpt::DataSource* dsDuDau, rpt::DataSource* dsDuCuoi,
                           const QString& tHeader, const QString& tData, const QString& tTongPS,
                           const QString& tTongLK, const QString& tDuDau, const QString& TDuCuoi)
{
    // The source names the memos bind to: whatever name each source is registered under on rp.
    auto nameOf = [this](rpt::DataSource* s, const QString& fallback) {
        for (const QString& n :
             {QStringLiteral("rDS"), QStringLiteral("rDSTongPs"), QStringLiteral("rDSTongLk"),
              QStringLiteral("rDSDuDau"), QStringLiteral("rDSDuCuoi"), QStringLiteral("rpDSTPS"),
              QStringLiteral("rpDsTLK"), QStringLiteral("rpDSDUDAU"), QStringLiteral("rpDSDUCUOI")})
            if (rp.dataSource(n) == s) return n;
        return fallback;
    };
    const QString dataName = nameOf(dsData, QStringLiteral("rDS"));
    const std::pair<rpt::DataSource*, QString> sums[] = {
        {dsTongPs, tTongPS}, {dsTongLk, tTongLK}, {dsDuDau, tDuDau}, {dsDuCuoi, TDuCuoi}};
    for (int i = 1; i <= NumCol; ++i) {
        // With Colbegin = 11, slot 1 takes field 11 and slot 6 field 16, counted from 0.
        const int k = Colbegin + i - 1;
        const QString slot = QString::number(i);
        if (!dsData || k >= dsData->fieldCount()) {
            // A slot this part does not use prints empty.
            for (const QString& prefix : {tHeader, tData, tTongPS, tTongLK, tDuDau, TDuCuoi})
                if (rpt::Memo* m = prefix.isEmpty() ? nullptr : rp.findMemo(prefix + slot))
                    m->setText(QString());
            continue;
        }
        // The heading is fixed text taken from the field's label; the data and totals memos are
        // bound to fields and get their values during layout.
        if (rpt::Memo* m = rp.findMemo(tHeader + slot)) m->setText(dsData->fieldLabel(k));
        if (rpt::Memo* m = rp.findMemo(tData + slot)) m->setDataBinding(dataName, dsData->fieldName(k));
        for (const auto& [src, prefix] : sums) {
            if (!src || k >= src->fieldCount()) continue;
            if (rpt::Memo* m = rp.findMemo(prefix + slot))
                m->setDataBinding(nameOf(src, QString()), src->fieldName(k));
        }
    }
}

// Shows the parts one after another and stops at the first that fails to load, fails to prepare or
// is stopped by the user.
void TBASERPForm::SHOWCROSSRP(const QString& Rptmp1, const QString& rptmp2, int FixCol, int NumColRp1,
                              int NumColRp2, rpt::DataSource* dsData, rpt::DataSource* dsTongPs,
                              rpt::DataSource* dsTongLk, rpt::DataSource* dsDuDau, rpt::DataSource* dsDuCuoi,
                              const QString& tHeader, const QString& tData, const QString& tTongPS,
                              const QString& tTongLK, const QString& tDuDau, const QString& TDuCuoi)
{
    if (!dsData) return;
    const int parts = crossParts(dsData->fieldCount(), FixCol, NumColRp1, NumColRp2);
    for (int j = 1; j <= parts; ++j) {
        // The template is loaded afresh for each part, since the previous part's headings and
        // bindings are still in rp; styles, signatures and titles must therefore be applied again
        // too.
        if (!LoadReportTmp(j == 1 ? Rptmp1 : rptmp2)) return;
        CHANGESTYLE();
        SETCHUCDANH();
        SETTIEUDE();
        // With FixCol = 3, NumColRp1 = 8 and NumColRp2 = 6, parts 1 to 4 start at fields 3, 11, 17
        // and 23. Of 25 fields, part 4 shows fields 23 and 24 and blanks its other four slots.
        if (j == 1)
            SETCROSS(FixCol, NumColRp1, dsData, dsTongPs, dsTongLk, dsDuDau, dsDuCuoi, tHeader, tData,
                     tTongPS, tTongLK, tDuDau, TDuCuoi);
        else
            SETCROSS(FixCol + NumColRp1 + (j - 2) * NumColRp2, NumColRp2, dsData, dsTongPs, dsTongLk, dsDuDau,
                     dsDuCuoi, tHeader, tData, tTongPS, tTongLK, tDuDau, TDuCuoi);
        if (!showReport()) return;
    }
}

bool TBASERPForm::FormKeyDown(QKeyEvent* key)
{
    return baseFormKeys(this, key);
}

bool TBASERPForm::focusNextPrevChild(bool next)
{
    return moveOverReadOnlyBoxes(this, [this, next] { return QDialog::focusNextPrevChild(next); });
}

// Only closes the datasets; the list holds plain pointers and the form does not delete them here.
// A registered dataset must live until the dialog has closed.
void TBASERPForm::FormCloseQuery()
{
    for (ds::Dataset* d : datasets_) d->close();
}

void TBASERPForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising; moving
    // the focus then would take the user out of the current box.
    if (!e->spontaneous()) vuk::forms::focusOpeningBox(this, client_);
}

void TBASERPForm::closeEvent(QCloseEvent* e)
{
    FormCloseQuery();
    QDialog::closeEvent(e);
}
