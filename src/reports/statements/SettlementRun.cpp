/*
 * Gives the settlement forms their common controls, parameter binding, headings and run sequence.
 * A derived form registers its queries with own, sets their SQL and parameters, and calls
 * runSettlement, which opens them, stops on an empty result and shows the report. The derived form
 * supplies callbacks for the filter text and for the work to be done once the data is open. The
 * heading helpers write the same text to numbered copies of a memo, for templates that repeat
 * their heading.
 */
#include "reports/statements/SettlementRun.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "reports/framework/BookRun.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"

TSettlementForm::TSettlementForm(QWidget* parent, bool withTitle2) : TBASERPForm(parent)
{
    auto* lay = new QVBoxLayout(clientArea());
    TFTG21 = new TFTG2(clientArea());
    TFTG21->setObjectName(QStringLiteral("TFTG21"));
    lay->addWidget(TFTG21);
    TFMS21 = new TFMS(clientArea());
    TFMS21->setObjectName(QStringLiteral("TFMS21"));
    lay->addWidget(TFMS21);
    auto* grid = new QGridLayout;
    lbTitle1 = new QLabel(QStringLiteral("Tiêu đề báo cáo"), clientArea());
    lbTitle1->setObjectName(QStringLiteral("lbTitle1"));
    txtTitle1 = new QLineEdit(clientArea());
    txtTitle1->setObjectName(QStringLiteral("txtTitle1"));
    grid->addWidget(lbTitle1, 0, 0);
    grid->addWidget(txtTitle1, 0, 1);
    // Without a second title no box is created for it, so titleText tests the pointer before
    // reading it.
    if (withTitle2) {
        lbTitle2 = new QLabel(QStringLiteral("Dòng thứ hai"), clientArea());
        lbTitle2->setObjectName(QStringLiteral("lbTitle2"));
        txtTitle2 = new QLineEdit(clientArea());
        txtTitle2->setObjectName(QStringLiteral("txtTitle2"));
        grid->addWidget(lbTitle2, 1, 0);
        grid->addWidget(txtTitle2, 1, 1);
    }
    lay->addLayout(grid);
    // The third detail and the currency are never passed.
    for (QWidget* w : std::initializer_list<QWidget*>{TFMS21->txtMa_So3, TFMS21->txtMa_Tte})
        w->setFocusPolicy(Qt::NoFocus);
    // Replaces the frame's own exit check with one that also refuses an empty account.
    TFMS21->txtTkOnExit = [this] { return TFMS21txtTkExit(); };
}

void TSettlementForm::own(ds::Query& q, const char* name)
{
    q.setObjectName(QString::fromLatin1(name));
    q.setReadOnly(true);
    ownDataset(&q);
}

void TSettlementForm::showEvent(QShowEvent* e)
{
    TBASERPForm::showEvent(e);
    if (!e->spontaneous()) TFTG21->spnQui->setFocus();
}

// An empty account gets the focus back and false is returned; a typed one is left to the frame's
// check.
bool TSettlementForm::TFMS21txtTkExit()
{
    if (TFMS21->txtTk->text().trimmed().isEmpty()) {
        TFMS21->txtTk->setFocus();
        return false;
    }
    return TFMS21->txtTkExit();
}

void TSettlementForm::setFilterParams(ds::Query& q) const
{
    // PMA_DV2 is always bound as null; the other filters come from the boxes.
    q.setParam(QStringLiteral("PMA_DV2"), fb::Value());
    q.setParam(QStringLiteral("PMA_CLK"), TFMS::code(TFMS21->txtMa_Clk));
    q.setParam(QStringLiteral("PMA_DV"), TFMS::code(TFMS21->txtMa_Dv));
    q.setParam(QStringLiteral("PMA_CTMT"), TFMS::code(TFMS21->txtMa_Ctmt));
    q.setParam(QStringLiteral("PMA_NV"), TFMS::code(TFMS21->txtMa_Nv));
    q.setParam(QStringLiteral("PMA_SO1"), TFMS::code(TFMS21->txtMa_So1));
    q.setParam(QStringLiteral("PMA_SO2"), TFMS::code(TFMS21->txtMa_So2));
}

void TSettlementForm::setRunParams(ds::Query& q) const
{
    books::setPeriod(q, *TFTG21);
    setFilterParams(q);
}

QString TSettlementForm::filterText(bool withDetail1) const
{
    if (withDetail1) return books::describeFilters(*TFMS21, books::Description::B);
    // Without the first detail: the same lines with that box read as empty.
    const QString saved = TFMS21->txtMa_So1->text();
    // The box is cleared only while the description is built and then gets its text back. Anything
    // connected to its textChanged signal sees both changes.
    TFMS21->txtMa_So1->setText(QString());
    const QString text = books::describeFilters(*TFMS21, books::Description::B);
    TFMS21->txtMa_So1->setText(saved);
    return text;
}

QString TSettlementForm::titleText() const
{
    QString t = UpperCaseVN(txtTitle1->text());
    // A blank second line is left out together with its line break, so the title does not end in
    // an empty line.
    if (txtTitle2 && !txtTitle2->text().trimmed().isEmpty())
        t += QLatin1Char('\n') + UpperCaseVN(txtTitle2->text());
    return t;
}

void TSettlementForm::putCopies(const QString& memo, const QString& text, int copies)
{
    // The first copy has no number: three copies of txtTITLE are txtTITLE, txtTITLE1 and
    // txtTITLE2.
    for (int i = 0; i < copies; ++i) rp.setMemoText(i == 0 ? memo : memo + QString::number(i), text);
}

void TSettlementForm::fillHeading(int copies)
{
    putCopies(QStringLiteral("txtTITLE"), titleText(), copies);
    putCopies(QStringLiteral("txtTHOIGIAN"), TFTG21->lTieuDe2, copies);
    putCopies(QStringLiteral("txtDOITUONG"), lDoiTuong, copies);
}

void TSettlementForm::fillSignatures(int copies, const QString& tenNlb)
{
    TVukDMDFORM& dm = *VukDMDFORM;
    for (const char* key : {"NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"})
        putCopies(QStringLiteral("txt") + QLatin1String(key), dm.GetSysvarString(QLatin1String(key)), copies);
    putCopies(QStringLiteral("txtTEN_NLB"), tenNlb, copies);
}

bool TSettlementForm::runSettlement(std::initializer_list<ds::Query*> data, ds::Query* rows,
                                    const std::function<QString()>& describe,
                                    const std::function<void()>& afterOpen, const QString& emptyMessage)
{
    if (!TFTG21->CheckNgay()) return false;
    // Queries left open by an earlier run are closed first so that they are read again with the
    // new parameters, which the caller must have set by now.
    for (ds::Query* q : data) q->close();
    // Set before the base handler runs, so the filter text is ready for the headings.
    lDoiTuong = describe ? describe() : QString();
    // The qualified call is needed: derived forms reach this method from their own
    // cmdChap_NhanClick, and a virtual call would enter it again.
    if (!TBASERPForm::cmdChap_NhanClick()) return false;
    if (!openReportData(data)) return false;
    // A null rows skips the empty test. Otherwise the busy state is ended before the message box
    // waits for the user.
    if (rows && rows->recordCount() == 0) {
        endRunBusy();
        QzMessageBox(mbOK,
                     emptyMessage.isEmpty() ? QStringLiteral("Không có số liệu cho báo cáo") : emptyMessage,
                     mtInformation, {mbOK}, QStringLiteral("Chú ý"));
        return false;
    }
    // Runs only once the data is open and has passed the empty test, which makes it the place to
    // register data sources.
    if (afterOpen) afterOpen();
    return showReport();
}
