/*
 * Creates or deletes the automatic entries of a range of months. A create run passes through the
 * work table TMPDK0082, where tag_ marks its rows: one short transaction fills it, the rows are
 * copied into mTMPDK008 for ticking, and a second transaction writes the ticks back and replaces
 * the old entries. No transaction spans the time the user spends in the list. Each database step
 * goes through runSave, whose false result ends the run; a cancelled list or a failed second
 * transaction also clears the tagged rows.
 */
#include "yearend/dk008form.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "catalogs/DanhDauForm.h"
#include "controls/Qzutility.h"
#include "controls/RandomPseudoWord.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/data/Query.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"

namespace {

// An empty label does double duty: it hides the column, which stays in the table for the code to
// read.
struct Column {
    const char* name;
    const char* label;
};
// The tick list's columns in order; those without a title are hidden.
const Column kColumns[] = {{"CHECKDK", "Chọn"},    {"STT_RECOLD", ""},      {"STT_REC0OLD", ""},
                           {"TAM_UNG", ""},        {"SO_CT", "Số CT"},      {"NGAY_CT", "Ngày CT"},
                           {"SO_CTGS", "Số CTGS"}, {"MA_CLK", "CLK"},       {"MA_NV", "Tính chất nguồn"},
                           {"TK_NO", "TK Nợ"},     {"TK_CO", "TK Có"},      {"TK_HM", ""},
                           {"NHOM_CO1", ""},       {"MA_CO1", ""},          {"NHOM_CO2", ""},
                           {"MA_CO2", "Mã nguồn"}, {"NHOM_CO3", ""},        {"MA_CO3", "Mục, TM"},
                           {"TIEN", "Số tiền"},    {"NOI_DUNG", "Nội Dung"}};

QSpinBox* monthBox(QWidget* parent, const char* name)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(1, 12);
    s->setValue(1);
    return s;
}

}  // namespace

Tdk008form::Tdk008form(QWidget* parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("dk008form"));
    setWindowTitle(QStringLiteral("Định khoản tự động rút dự toán"));
    auto* grid = new QGridLayout(clientArea());
    spThang1 = monthBox(clientArea(), "spThang1");
    spThang2 = monthBox(clientArea(), "spThang2");
    grid->addWidget(new QLabel(QStringLiteral("Từ tháng"), clientArea()), 0, 0);
    grid->addWidget(spThang1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Đến tháng"), clientArea()), 0, 2);
    grid->addWidget(spThang2, 0, 3);
    grid->setColumnStretch(4, 1);
    connect(btChapNhan, &QPushButton::clicked, this, [this] { btChapNhanClick(); });
}

void Tdk008form::btChapNhanClick()
{
    // Equal months pass, so one month can be run alone: 3 to 3 goes on, 4 to 3 is stopped.
    if (spThang1->value() > spThang2->value()) {
        QzMessageBox(mbOK, QStringLiteral("Từ tháng phải nhỏ hơn đến tháng"), mtWarning, {mbOK}, kCaution);
        spThang1->setFocus();
        return;
    }
    if (lLoai_Dk == 1)
        RunCreate();
    else
        RunDelete();
}

// Clears the rows of the current tag_ only, after a cancelled list or a failed posting. A failure
// here is swallowed because the run has already ended and nothing later reads those rows.
void Tdk008form::dropCandidates()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    try {
        dm.Cnn.execute(QStringLiteral("DELETE FROM TMPDK0082 WHERE IDRANDOM = :T"),
                       {{QStringLiteral("T"), fb::Value(tag_)}});
    } catch (const fb::Error&) {
        // shown by the connection; the rows are private to this connection and go with it
    }
}

void Tdk008form::RunCreate()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    // A new tag for each run keeps its rows apart from those an earlier run may have left in the
    // work table.
    tag_ = RandomPseudoWord(19);
    // Built once and used for both the candidates and the later DEL008 call, so the months deleted
    // are the months that were listed.
    const fb::Params range{{QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam))},
                           {QStringLiteral("PTHANG1"), fb::Value(spThang1->value())},
                           {QStringLiteral("PTHANG2"), fb::Value(spThang2->value())}};
    // the candidates, in a short transaction of their own: nothing stays open while the list shows
    fb::Params p = range;
    p.set(QStringLiteral("PIDRD"), fb::Value(tag_));
    if (!vuk::runSave(this, [&] {
            fb::runInNewTransaction(dm.Cnn, [&](fb::Transaction& t) {
                // The SELECT is run for its side effect: the procedure fills the work table under
                // PIDRD. The row it returns is not looked at.
                dm.Cnn.selectOne(
                    QStringLiteral("SELECT SO_DONG FROM PDK0082(:PNAM, :PTHANG1, :PTHANG2, :PIDRD)"), p, &t);
            });
        }))
        return;
    ds::Query q(dm.Cnn);
    q.setSql(QStringLiteral(
        "SELECT CHECKDK, STT_RECOLD, STT_REC0OLD, TAM_UNG, SO_CT, NGAY_CT, SO_CTGS, MA_CLK, MA_NV, "
        "TK_NO, TK_CO, TK_HM, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NOI_DUNG "
        "FROM TMPDK0082 WHERE IDRANDOM = :PIDRD ORDER BY NGAY_CT, SO_CT, STT_REC0OLD"));
    q.setParam(QStringLiteral("PIDRD"), fb::Value(tag_));
    q.open();
    // The table is a member and still holds the rows and fields of an earlier run, so both are
    // dropped before the new structure is copied in.
    mTMPDK008.close();
    mTMPDK008.clearFields();
    mTMPDK008.copyStructure(q);
    mTMPDK008.loadFrom(q);
    q.close();
    for (const Column& c : kColumns) {
        // The names in kColumns must match the SELECT above, since each one is looked up as a
        // field here.
        ds::Field& f = mTMPDK008.field(QString::fromLatin1(c.name));
        f.setLabel(QString::fromUtf8(c.label));
        f.setVisible(*c.label != 0);
    }
    mTMPDK008.field(QStringLiteral("TIEN")).setDisplayFormat(QStringLiteral(",0;(,0)"));
    mTMPDK008.first();

    TDanhDauForm list(this);
    list.setWindowTitle(QStringLiteral("Chọn chứng từ định khoản rút dự toán"));
    list.setSrcDD(&mTMPDK008, QStringLiteral("CHECKDK"));
    list.setWindowState(Qt::WindowMaximized);
    // Up to this point the old entries are untouched, so cancelling only has to remove the
    // candidates.
    if (vuk::lookup::runModal(list) != QDialog::Accepted) {
        dropCandidates();
        return;
    }

    ShowBusySplash(QStringLiteral("Đang thực hiện..."));
    const bool ran = vuk::runSave(this, [&] {
        // The destructor takes the splash down however the lambda is left, so an exception has
        // already cleared it by the time runSave gets it.
        struct Hide {
            ~Hide() { HideBusySplash(); }
        } hide;
        fb::runInNewTransaction(dm.Cnn, [&](fb::Transaction& t) {
            // The work table's rows start out ticked, so only the unticked ones are written back:
            // with 40 candidates and 3 unticked, 3 updates run. STT_REC0OLD, a hidden column of
            // the list, finds the row, and the tag confines the update to this run.
            for (mTMPDK008.first(); !mTMPDK008.eof(); mTMPDK008.next())
                if (mTMPDK008.field(QStringLiteral("CHECKDK")).asInt() != 1)
                    dm.Cnn.execute(
                        QStringLiteral(
                            "UPDATE TMPDK0082 SET CHECKDK = 0 WHERE STT_REC0OLD = :K AND IDRANDOM = :T"),
                        {{QStringLiteral("K"), mTMPDK008.field(QStringLiteral("STT_REC0OLD")).value()},
                         {QStringLiteral("T"), fb::Value(tag_)}},
                        &t);
            fb::Params del = range;
            del.set(QStringLiteral("PTK"), fb::Value());
            // The delete has to come before the posting: the other way round it would take the
            // entries just posted for the same months. Both share the transaction with the ticks,
            // so an error in PDK008DK brings the old entries back.
            dm.Cnn.executeProcedure(QStringLiteral("DEL008"), del, &t);
            dm.Cnn.executeProcedure(QStringLiteral("PDK008DK"), {{QStringLiteral("PIDRD"), fb::Value(tag_)}},
                                    &t);
        });
    });
    if (!ran) {
        // shown once; the old entries are back and no new ones exist
        dropCandidates();
        return;
    }
    QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, kCaution);
}

void Tdk008form::RunDelete()
{
    TVukDMDFORM& dm = *VukDMDFORM;
    if (!vuk::runSave(this, [&] {
            fb::runInNewTransaction(dm.Cnn, [&](fb::Transaction& t) {
                // The same call as in RunCreate, with PTK passed as NULL there too; a change to
                // DEL008's parameters has to be made in both places.
                dm.Cnn.executeProcedure(QStringLiteral("DEL008"),
                                        {{QStringLiteral("PNAM"), fb::Value(int(dm.M_Nam))},
                                         {QStringLiteral("PTHANG1"), fb::Value(spThang1->value())},
                                         {QStringLiteral("PTHANG2"), fb::Value(spThang2->value())},
                                         {QStringLiteral("PTK"), fb::Value()}},
                                        &t);
            });
        }))
        return;
    QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, kCaution);
}
