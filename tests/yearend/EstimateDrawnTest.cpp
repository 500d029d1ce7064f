// A unit's first estimate and its drawings as the first days of the README take them, typed at the
// keyboard: the estimate on the estimate account of its posting voucher, four withdrawals on 461211,
// the 008/009 run over the quarter from the standard pairs, and F02-1aH's estimate lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "YearEndFixture.h"
#include "budget/Dtkp2Form.h"
#include "catalogs/DanhDauForm.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "lookup/QzLookup.h"
#include "support/PostingVoucherPicker.h"
#include "vouchers/CtktForm2.h"
#include "yearend/dk008form.h"

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("nothing");
}

// Keys to whatever holds the focus, as the user presses them.
void press(int key, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key(key), m);
    settle();
}
void type(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        if (ch.unicode() < 128)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The focused box must be `box`: what it holds is typed over, then Enter.
void enter(QLineEdit* box, const QString& text)
{
    ASSERT_EQ(QApplication::focusWidget(), box)
        << "focus on " << focusName().toStdString() << ", expected " << box->objectName().toStdString();
    box->selectAll();
    type(text);
    press(Qt::Key_Return);
}

struct Withdrawal {
    const char* soCt;
    QDate date;
    const char* tamUng;  // "1" an advance in cash, "0" spent at once
    const char* tkNo;
    const char* item;
    const char* amount;
};

class EstimateDrawn : public YearEnd {
protected:
    void SetUp() override
    {
        YearEnd::SetUp();
        if (HasFatalFailure()) return;
        dm->M_UserName = QStringLiteral("ADMIN");
        dm->M_UserAdmin = true;
        // the withdrawals' posting voucher, declared before the first voucher
        dm->Cnn.execute(
            "INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS, NOCO, TK) "
            "VALUES (2026, 'RDT01', 'Rút dự toán quý I', '2026-01-02', 'C', '461211')");
        QzMessageLog::instance().clear();
    }

    // "Số liệu › Nhập dự toán › Nhập dự toán theo mục" (the window "Nhập dự toán giao theo mục"): one
    // estimate for item 6001, its posting voucher added from the picker on the estimate account.
    void typeEstimate()
    {
        TDtkp2Form f;
        f.openKind("1", "Nhập dự toán giao theo mục");
        show(&f);
        f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();
        press(Qt::Key_F4);
        enter(f.txtSo_Ct, "QD01");
        vuk::test::NewPostingVoucher v{"DT01", "Du toan giao 2026", "N", "N00812", QDate(kYear, 1, 5)};
        QzLookupLog::instance().answers.push_back(vuk::test::addPostingVoucherThroughPicker(v));
        enter(f.txtSo_Ctgs, "DT01");
        ASSERT_TRUE(v.editorAccepted) << vuk::test::lookupCalls();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        settle();
        EXPECT_EQ(f.txtTk->text(), "N00812");  // the posting voucher's account
        enter(f.txtNgay_Ct, "05/01/2026");
        enter(f.txtNgay_Ht, "05/01/2026");
        enter(f.txtTk, "N00812");
        enter(f.txtMa_Clk, "01-011-01");
        enter(f.txtMa_Nv, "1");
        enter(f.txtMa_Dv, QString());
        enter(f.txtMa_Ctmt, QString());
        enter(f.txtMa_So2, "12");  // the funding source, the account's second detail
        // the line: the item, then the four quarters
        type("6001");
        press(Qt::Key_Return);
        for (const char* q : {"150.000.000", "100.000.000", "100.000.000", "100.000.000"}) {
            type(QString::fromLatin1(q));
            press(Qt::Key_Tab);
        }
        QzMessageLog::instance().clear();
        press(Qt::Key_F2);
        EXPECT_EQ(messages(), QStringList{"Dữ liệu đã được cập nhật"});
        f.close();
    }

    // "Số liệu › Cập nhật chứng từ kế toán chung": one withdrawal of one line, credited to 461211 by
    // its posting voucher.
    void typeWithdrawal(TCtktForm2& f, const Withdrawal& w)
    {
        press(Qt::Key_F4);
        enter(f.txtMa_Ct, "RDT");
        enter(f.txtSo_Ct, QString::fromLatin1(w.soCt));
        enter(f.txtNgay_Ct, w.date.toString("dd/MM/yyyy"));
        enter(f.txtNgay_Ht, w.date.toString("dd/MM/yyyy"));
        enter(f.txtTam_ung, QString::fromLatin1(w.tamUng));
        for (QLineEdit* b : {f.txtSo_CTgoc, f.txtTk_dv, f.txtMA_DTTT, f.txtOng_ba, f.txtSo_Cm, f.txtNgay_Cm,
                             f.txtDia_Chi, f.txtMA_DB, f.txtSo_TK, f.txtTAI_NH})
            enter(b, QString());
        enter(f.txtSo_Ctgs, "RDT01");
        enter(f.txtDien_Giai, "Rút dự toán");
        enter(f.txtMa_Clk, "01-011-01");
        enter(f.txtMa_Dv, QString());
        enter(f.txtMa_Ctmt, QString());
        enter(f.txtNoi_Dung, "Rút dự toán");
        enter(f.txtSo_HD, QString());
        enter(f.txtTk_No, QString::fromLatin1(w.tkNo));
        if (QApplication::focusWidget() == f.txtMa_No2) {
            enter(f.txtMa_No2, "12");
            enter(f.txtMa_No3, QString::fromLatin1(w.item));
        }
        enter(f.txtMa_Co2, "12");
        enter(f.txtMa_Co3, QString::fromLatin1(w.item));
        enter(f.txtMa_Nv, "1");
        // no commitment, no VAT: passed with Enter where the line shows them
        for (QLineEdit* b : {f.txtSO_CTCKC, f.txtTIEN_VAT})
            if (QApplication::focusWidget() == b) enter(b, QString());
        enter(f.txtTien, QString::fromLatin1(w.amount));
        if (QApplication::focusWidget() == f.txtDieu_Chinh) enter(f.txtDieu_Chinh, QString());
        QzMessageLog::instance().clear();
        press(Qt::Key_F2);
        ASSERT_TRUE(f.lastSaveOk()) << messages().join("\n").toStdString();
        EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    }

    // "Số liệu › Định khoản tự động có 008, 009 › Định khoản tự động có 008, 009" for months 1 to 3,
    // the list accepted as it comes.
    void run008(QStringList* listed)
    {
        Tdk008form f;
        f.lLoai_Dk = 1;
        show(&f);
        f.spThang1->setFocus();
        f.spThang1->selectAll();
        type("1");
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.spThang2) << focusName().toStdString();
        f.spThang2->selectAll();
        type("3");
        QzLookupLog::instance().answers.push_back([listed](QDialog& d) {
            auto& list = dynamic_cast<TDanhDauForm&>(d);
            ds::Dataset& m = *list.SrcDD();
            for (m.first(); !m.eof(); m.next())
                *listed << m.field("SO_CT").asString() + "/" + m.field("TK_HM").asString() + "/" +
                               QString::number(m.field("CHECKDK").asInt());
            QTest::mouseClick(list.btChapNhan, Qt::LeftButton);
            return list.result();
        });
        QzMessageLog::instance().clear();
        // Enter in the last box presses "Chấp nhận"
        press(Qt::Key_Return);
        EXPECT_EQ(messages(), QStringList{"Đã thực hiện xong"});
    }

    // Line `code` of F02-1aH for the first quarter, as the report reads it.
    QString f021a(const char* code)
    {
        return value(
            QStringLiteral("SELECT CAST(TIEN AS BIGINT) FROM PF021A1(2026, '2026-01-01', '2026-03-31', "
                           "'F021A', NULL, NULL, NULL, NULL, NULL, NULL, NULL) WHERE MA_COT = '%1'")
                .arg(QLatin1String(code)));
    }
};

TEST_F(EstimateDrawn, TheFirstQuartersEstimateAndDrawingsFillF021A)
{
    typeEstimate();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(
        rows("SELECT H.TK, H.LOAI_DT, H.SO_CTGS, D.MUC, CAST(D.QUI1 + D.QUI2 + D.QUI3 + D.QUI4 AS BIGINT) "
             "FROM DTKP2_H H JOIN DTKP2_D D ON D.CT_ID = H.CT_ID"),
        QStringList{"N00812|1|DT01|6001|450000000"});

    const Withdrawal drawn[] = {{"1", QDate(kYear, 1, 10), "1", "1111", "6001", "100.000.000"},
                                {"2", QDate(kYear, 1, 25), "0", "661211", "6001", "120.000.000"},
                                {"3", QDate(kYear, 2, 15), "0", "661211", "6001", "50.000.000"},
                                {"4", QDate(kYear, 3, 10), "0", "661211", "6001", "25.000.000"}};
    {
        TCtktForm2 f;
        f.DBQZNavigator1->NoticeMs = 1;
        show(&f);
        for (const Withdrawal& w : drawn) {
            SCOPED_TRACE(w.soCt);
            typeWithdrawal(f, w);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE MA_CT = 'RDT'"), 4);

    QStringList listed;
    run008(&listed);
    // the advance draws on the advance sub-account, the others on the actual one
    EXPECT_EQ(listed, (QStringList{"1/N00811/1", "2/N00812/1", "3/N00812/1", "4/N00812/1"}));
    EXPECT_EQ(f021a("02"), "450000000");  // Dự toán giao trong năm
    EXPECT_EQ(f021a("04"), "295000000");  // Dự toán đã rút trong kỳ
    EXPECT_EQ(f021a("09"), "155000000");  // Dự toán còn lại ở Kho bạc
    EXPECT_EQ(f021a("10"), "100000000");  // of which advances
    EXPECT_EQ(f021a("11"), "195000000");  // of which spent
    EXPECT_EQ(f021a("14"), "295000000");  // Kinh phí thực nhận trong kỳ
}

// Every shipped pair can be opened in its catalogue: a detail funding account of the catalogue's
// list with both halves of one estimate account of the chart, so the run finds an estimate account
// for an advance and for actual spending alike.
TEST_F(EstimateDrawn, TheShippedPairsAreDetailAccountsOfTheChartWithBothHalvesOfOneEstimate)
{
    const QString pairs =
        "FROM DK008 K LEFT JOIN DMTK N ON N.NAM = K.NAM AND N.MA_HIEU = K.TK_NGUON "
        "LEFT JOIN DMTK H ON H.NAM = K.NAM AND H.MA_HIEU = K.TK_HM WHERE K.NAM = %1";
    for (int year : {0, kYear}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(count(("SELECT COUNT(*) " + pairs).arg(year)), 12);
        // funding accounts of the catalogue's picker, estimate accounts of its second picker
        EXPECT_EQ(rows(("SELECT K.TK_NGUON, K.TK_HM " + pairs +
                        " AND NOT (N.LOAI_TK = 'C' AND (K.TK_NGUON STARTING WITH '4411' OR K.TK_NGUON "
                        "STARTING WITH '4612' OR K.TK_NGUON STARTING WITH '462') AND H.LOAI_TK = 'C' AND "
                        "(K.TK_HM STARTING WITH 'N008' OR K.TK_HM STARTING WITH 'N009'))")
                           .arg(year)),
                  QStringList{});
        // each source: one estimate account, its advance (…1) and actual (…2) halves
        EXPECT_EQ(
            rows(QStringLiteral("SELECT TK_NGUON, LEFT(MIN(TK_HM), 5), LIST(RIGHT(TK_HM, 1), '') FROM "
                                "(SELECT TK_NGUON, TK_HM FROM DK008 WHERE NAM = %1 ORDER BY TK_NGUON, TK_HM) "
                                "GROUP BY TK_NGUON HAVING COUNT(DISTINCT LEFT(TK_HM, 5)) > 1 OR "
                                "LIST(RIGHT(TK_HM, 1), '') <> '12'")
                     .arg(year)),
            QStringList{});
    }
    EXPECT_EQ(rows("SELECT TK_NGUON || '>' || LEFT(MIN(TK_HM), 5) FROM DK008 WHERE NAM = 0 GROUP BY TK_NGUON "
                   "ORDER BY TK_NGUON"),
              (QStringList{"4411>N0092", "461211>N0081", "461221>N0082", "461251>N0082", "462121>N0091",
                           "462122>N0091"}));
}

}  // namespace
