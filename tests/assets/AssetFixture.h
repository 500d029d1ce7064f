#pragma once
// The payroll's working year (2026) with two departments and the standard asset types ('6' land,
// '1' buildings, '4' vehicles, '2', '3', '5', '7', '8' other assets), and helpers that store cards
// directly.
#include <QStringList>
#include <ostream>

#include "payroll/PayrollFixture.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace assettest {

using payrolltest::kYear;

class AssetFixture : public payrolltest::PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec("INSERT INTO DMPB (MA_HIEU, TEN_HIEU, CHITIET) VALUES ('PB1', 'Phòng hành chính', 'C')");
        exec("INSERT INTO DMPB (MA_HIEU, TEN_HIEU, CHITIET) VALUES ('PB2', 'Phòng kế toán', 'C')");
    }

    // A stored card of kind (1..4); returns its ID.
    qint64 addCard(int kind, const QString& code, const QString& pb = "PB1", const QString& lts = "8",
                   const QString& ngayCt = "2026-03-10")
    {
        const qint64 id = dm->Cnn.nextValue("G_ID");
        exec(
            "INSERT INTO THETS (ID, SO_CT, NGAY_CT, NGAY_HT, MA_PB, MA_TS, TEN_TS, LOAI_TS, MA_LTS) "
            "VALUES (:ID, 'PT01', :D, :D, :PB, :M, :T, :K, :L)",
            {{"ID", static_cast<long long>(id)},
             {"D", QDate::fromString(ngayCt, Qt::ISODate)},
             {"PB", pb},
             {"M", code},
             {"T", "Tài sản " + code},
             {"K", kind},
             {"L", lts}});
        return id;
    }
    // Its TSKHAC row; an empty share is stored empty.
    void addOther(qint64 id, const QString& ns, const QString& khac)
    {
        exec(
            "INSERT INTO TSKHAC (ID_THE, KY_HIEU, NGUON_NS, NGUON_KHAC, GT_CONLAI, HIEN_TRANG) "
            "VALUES (:ID, 'KH', :NS, :K, 0, 1)",
            {{"ID", static_cast<long long>(id)}, {"NS", amount(ns)}, {"K", amount(khac)}});
    }
    static fb::Value amount(const QString& v)
    {
        return v.isEmpty() ? fb::Value() : fb::Value(fb::Decimal::fromString(v));
    }
    // The messages shown, joined by "|".
    static std::string shown() { return messages().join(QStringLiteral("|")).toStdString(); }
};

// Shows the form and waits until it is active, so boxes take the focus.
inline void showActive(QWidget& f)
{
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
}

}  // namespace assettest
