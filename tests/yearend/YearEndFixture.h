#pragma once
// The year 2026 of the budget tests, with a small journal written line by line: each line names its
// accounts, their details (group and code), its amount and any other column.
#include <QDate>
#include <map>

#include "budget/BudgetFixture.h"
#include "platform/fb/Decimal.h"
#include "platform/fb/Statement.h"
#include "support/TestEnv.h"

struct JLine {
    const char* tkNo;
    const char* tkCo;
    qint64 tien;
    std::map<QString, QString> other = {};  // MA_NO2 -> "12" ...; the groups follow the account's chart
};

class YearEnd : public BudgetYear {
protected:
    // One voucher of lines; returns the keys of its lines (STT_REC0) in order.
    std::vector<qint64> voucher(const QDate& d, const std::vector<JLine>& lines, int tamUng = 0,
                                const QString& soCt = {})
    {
        const qint64 h = ++key_;
        dm->Cnn.execute(
            "INSERT INTO CTKT_H (STT_REC, NAM, TAM_UNG, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) "
            "VALUES (:H, :NAM, :TU, 'PC', :SO, :D, :D, 'Chứng từ')",
            {{"H", fb::Value(static_cast<long long>(h))},
             {"NAM", d.year() > kYear ? kYear : d.year()},
             {"TU", tamUng},
             {"SO", soCt.isEmpty() ? QString::number(h) : soCt},
             {"D", d}});
        std::vector<qint64> keys;
        for (const JLine& l : lines) {
            const qint64 k = ++key_;
            QStringList cols{"NAM", "STT_REC", "STT_REC0", "TK_NO", "TK_CO", "TIEN", "NHOM_CLK", "MA_CLK"};
            fb::Params p{{"NAM", kYear},
                         {"STT_REC", fb::Value(static_cast<long long>(h))},
                         {"STT_REC0", fb::Value(static_cast<long long>(k))},
                         {"TK_NO", l.tkNo ? fb::Value(QString::fromLatin1(l.tkNo)) : fb::Value()},
                         {"TK_CO", l.tkCo ? fb::Value(QString::fromLatin1(l.tkCo)) : fb::Value()},
                         {"TIEN", fb::Value(static_cast<long long>(l.tien))},
                         {"NHOM_CLK", QStringLiteral("01")},
                         {"MA_CLK", QStringLiteral("01-011-01")}};
            for (const auto& [col, v] : l.other) {
                cols << col;
                p.set(col, fb::Value(v));
                // a detail code takes its account's group
                if (col.startsWith("MA_NO") || col.startsWith("MA_CO")) {
                    const bool no = col.startsWith("MA_NO");
                    const QString k1 = col.right(1);
                    const QString g =
                        value(QStringLiteral("SELECT %1 FROM DMTK WHERE NAM = 2026 AND MA_HIEU = '%2'")
                                  .arg(k1 == "1"   ? "NH_DT"
                                       : k1 == "2" ? "NH_KM"
                                                   : "NH_CTK",
                                       QString::fromLatin1(no ? l.tkNo : l.tkCo)));
                    cols << (no ? "NHOM_NO" : "NHOM_CO") + k1;
                    p.set((no ? "NHOM_NO" : "NHOM_CO") + k1, fb::Value(g));
                }
                if (col == "MA_NV") {
                    cols << "NHOM_NV";
                    p.set("NHOM_NV", fb::Value(QStringLiteral("03")));
                }
            }
            QStringList marks;
            for (const QString& c : cols) marks << ":" + c;
            dm->Cnn.execute("INSERT INTO CTKT_D (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                            p);
            keys.push_back(k);
        }
        return keys;
    }

    // A row of query text: the columns joined by "|", NULL as "-".
    QStringList rows(const QString& sql)
    {
        QStringList out;
        fb::Statement st(dm->Cnn, sql);
        st.execute();
        while (st.fetch()) {
            QStringList cells;
            for (int i = 0; i < static_cast<int>(st.columns().size()); ++i) {
                const fb::Value v = st.value(i);
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }

    qint64 key_ = 1000;
};

// A fixture of these tests run on the test server, with a second workstation's connection `other`
// to the same database.
template <class Base>
class OnServer : public Base {
protected:
    QString host() const override { return vuk::test::serverHost(); }
    void SetUp() override
    {
        VUK_REQUIRE_SERVER();
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        other.setHost(host());
        other.setDatabase(this->dir.mainDb());
        other.setUser("SYSDBA");
        other.setPassword(vuk::test::serverDbaPassword());
        other.open();
    }
    void TearDown() override
    {
        if (other.isOpen()) other.close();
        qunsetenv("VUK_DBA_PASSWORD");
    }
    fb::Connection other;
};
