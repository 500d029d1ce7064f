#pragma once
// A working year for voucher tests: the standard catalogs of year 0 copied to the current year, plus
// a few analytic codes (chapter-type-item, unit, programme, a material, a supplier) and a posting
// voucher. The year is built once per test program into a template file that every test copies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/fb/Connection.h"
#include "support/TestEnv.h"
#include "vouchers/CtktForm2.h"

// Readable texts in failed assertions.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vuk::test {

inline int voucherYear()
{
    return QDate::currentDate().year();
}

// The template database with the voucher year (built on first use).
QString voucherTemplateDb();

class VoucherTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the main connection.
    void sql(const QString& text, const fb::Params& p = {}) { dm->Cnn.execute(text, p); }
    QString value(const QString& text, const fb::Params& p = {});
    qint64 count(const QString& text, const fb::Params& p = {});
    // A saved voucher (posting voucher GS01) with lines of chapter-type-item 422070071: each line
    // "TK_NO;TK_CO;TIEN;MA_NO1;MA_CO1" (a blank or missing part is NULL).
    qint64 addVoucher(const QString& maCt, const QString& soCt, const QDate& ngayHt,
                      const QStringList& lines);

    // Provinces (group 40), their districts (41, under 40) and communes (42, under 41): HN with HN01 and
    // HN02, HP with HP01; HN0101 under HN01, HN0201 under HN02. Accounts 43141 (detailed by province
    // and district), 43142 (province) and 43143 (all three).
    void addDistricts();
    std::unique_ptr<TCtktForm2> openForm();
    static void show(QWidget* w);
    // The focused box must be `box`; what it holds is replaced by `text`, then Enter.
    static void enter(QLineEdit* box, const QString& text);
    static void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier);
    static void settle();
    static QStringList messages() { return QzMessageLog::instance().messages(); }
    static void answer(int a) { QzMessageLog::instance().answers.push_back(a); }

    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
    int year = voucherYear();
};

}  // namespace vuk::test
