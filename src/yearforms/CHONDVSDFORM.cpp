/*
 * Offers the organisations of dmdvsd in two linked boxes and stores the chosen one as system
 * parameters of the working year. qTENCQ2 is the detail of qTENCQ1, so the superior unit picked in
 * the first box decides what the second one lists. The boxes and the queries are kept in step by
 * position: item i of a box is record i + 1 of its query. openLists has to run before the boxes
 * show anything, and accepting writes the values through the data module's qSysvar.
 */
#include "yearforms/CHONDVSDFORM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "platform/data/CachedUpdates.h"

namespace {
}

TCHONDVSDFORM::TCHONDVSDFORM(TVukDMDFORM& dm, QWidget* parent)
    : TBaseForm(parent), qTENCQ1(dm.Cnn), qTENCQ2(dm.Cnn), dm_(dm)
{
    setObjectName(QStringLiteral("CHONDVSDFORM"));
    setWindowTitle(QStringLiteral("Đăng ký sử dụng chương trình"));
    qTENCQ1.setObjectName(QStringLiteral("qTENCQ1"));
    qTENCQ1.setSql(QStringLiteral("select distinct ten_Cq1 from dmdvsd order by ten_cq1"));
    qTENCQ2.setObjectName(QStringLiteral("qTENCQ2"));
    qTENCQ2.setSql(
        QStringLiteral("select MA_DV, TEN_CQ2, LOAIDV from dmdvsd where TEN_CQ1=:TEN_CQ1 order by ten_cq2"));
    // Ties the :TEN_CQ1 parameter to the master's current record, which is why moving qTENCQ1 is
    // enough to change the list of organisations.
    qTENCQ2.setMasterSource(&qTENCQ1, QStringLiteral("TEN_CQ1"));

    cbTen_Cq1 = new QComboBox(clientArea());
    cbTen_Cq1->setObjectName(QStringLiteral("cbTen_Cq1"));
    cbTen_Cq2 = new QComboBox(clientArea());
    cbTen_Cq2->setObjectName(QStringLiteral("cbTen_Cq2"));
    auto* form = new QFormLayout(clientArea());
    form->addRow(QStringLiteral("Tên đơn vị cấp trên"), cbTen_Cq1);
    form->addRow(QStringLiteral("Tên đơn vị"), cbTen_Cq2);
    cbTen_Cq1->setMinimumWidth(420);
    resize(560, 160);

    connect(cbTen_Cq1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0 || !qTENCQ1.isActive()) return;
        // Box indexes start at 0 and record numbers at 1: the third item, index 2, is record 3.
        // The master must move before the second box is refilled from its detail.
        qTENCQ1.setRecNo(i + 1);
        fillOrganisations();
    });
    connect(cbTen_Cq2, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && qTENCQ2.isActive()) qTENCQ2.setRecNo(i + 1);
    });
    connect(btChapNhan, &QPushButton::clicked, this, &TCHONDVSDFORM::btChapNhanClick);
}

void TCHONDVSDFORM::openLists()
{
    qTENCQ1.open();
    qTENCQ2.open();
    // Qt selects the first item added to an empty box and signals it; unblocked, that would move
    // qTENCQ1 in the middle of the loop that reads it.
    const QSignalBlocker block(cbTen_Cq1);
    cbTen_Cq1->clear();
    for (qTENCQ1.first(); !qTENCQ1.eof(); qTENCQ1.next())
        cbTen_Cq1->addItem(qTENCQ1.field(QStringLiteral("TEN_CQ1")).asString());
    qTENCQ1.first();
    cbTen_Cq1->setCurrentIndex(qTENCQ1.isEmpty() ? -1 : 0);
    // Called by hand because the blocked box did not announce its new index.
    fillOrganisations();
}

void TCHONDVSDFORM::fillOrganisations()
{
    const QSignalBlocker block(cbTen_Cq2);
    cbTen_Cq2->clear();
    if (!qTENCQ2.isActive()) qTENCQ2.open();
    // The item shows name and code, such as "ABC  (01)", while its data holds the bare "ABC".
    // Accepting reads the data, so the code does not end up in the stored name.
    for (qTENCQ2.first(); !qTENCQ2.eof(); qTENCQ2.next())
        cbTen_Cq2->addItem(qTENCQ2.field(QStringLiteral("TEN_CQ2")).asString() + QStringLiteral("  (") +
                               qTENCQ2.field(QStringLiteral("MA_DV")).asString() + QStringLiteral(")"),
                           qTENCQ2.field(QStringLiteral("TEN_CQ2")).asString());
    qTENCQ2.first();
    cbTen_Cq2->setCurrentIndex(-1);  // nothing chosen until the user picks an organisation
}

void TCHONDVSDFORM::btChapNhanClick()
{
    const QString tenCq1 = cbTen_Cq1->currentText().trimmed();
    const QString tenCq2 =
        cbTen_Cq2->currentIndex() < 0 ? QString() : cbTen_Cq2->currentData().toString().trimmed();
    // Catches both an untouched box, index -1, and an organisation whose name is blank.
    if (tenCq2.isEmpty()) {
        QzMessageBox(mbOK, QStringLiteral("Chưa chọn đơn vị"), mtWarning, {mbOK}, kCaution);
        return;
    }
    // Puts the query on the chosen record before its code and kind are read; the fill leaves the
    // cursor on the first record although nothing is chosen.
    qTENCQ2.setRecNo(cbTen_Cq2->currentIndex() + 1);
    const QString maDv = qTENCQ2.field(QStringLiteral("MA_DV")).asString();
    const QString loaiDv = QString::number(qTENCQ2.field(QStringLiteral("LOAIDV")).asInt());
    const std::pair<QString, QString> values[] = {{QStringLiteral("M_TEN_CQ1"), tenCq1},
                                                  {QStringLiteral("M_TEN_CQ2"), tenCq2},
                                                  {QStringLiteral("MSDVSDNS2"), maDv},
                                                  {QStringLiteral("LOAIDVX"), loaiDv}};
    ds::Query& q = dm_.qSysvar;
    const bool saved = vuk::runSave(this, [&] {
        try {
            q.close();
            q.open();
            for (const auto& [name, value] : values) {
                q.first();
                // The year is part of the key, so the same parameter in another year is left
                // alone; a missing row is added with both key fields.
                if (q.locate(QStringLiteral("NAM;NAME"), {fb::Value(int(dm_.M_Nam)), fb::Value(name)})) {
                    q.edit();
                } else {
                    q.append();
                    q.field(QStringLiteral("NAM")).setInt(dm_.M_Nam);
                    q.field(QStringLiteral("NAME")).setString(name);
                }
                q.field(QStringLiteral("VARVALUE")).setString(value);
                q.post();
            }
        } catch (...) {
            // A row left half edited would stay open in the shared query, so it is dropped before
            // the error goes on to runSave.
            if (q.isEditing()) q.cancel();
            throw;
        }
        // Reached only when every value was posted without an error.
        ds::saveCached({&q}, dm_.Trans);
    });
    if (!saved) return;
    QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, kCaution);
    accept();
}
