// Budget-expenditure recording and the advance transfer: what the runs select, what the tick list
// lets through, and what each line's procedure changes or refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "YearEndFixture.h"
#include "lookup/QzLookup.h"
#include "platform/data/MemTable.h"
#include "platform/fb/Transaction.h"
#include "platform/ui/DateBox.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "yearend/CHONTTGCForm.h"
#include "yearend/GhiChiForm.h"
#include "yearend/TTTUForm.h"

namespace {

class LineRuns : public YearEnd {
protected:
    // Answers the tick list: `tick` decides each line's tick by its position, then OK with the date.
    void answerList(std::function<int(int)> tick, const QDate& date, QStringList* shown = nullptr)
    {
        QzLookupLog::instance().answers.push_back([=](QDialog& d) {
            auto& list = dynamic_cast<TCHONTTGCForm&>(d);
            ds::Dataset& m = *list.SrcDD();
            int i = 0;
            for (m.first(); !m.eof(); m.next(), ++i) {
                if (shown) *shown << m.field("SO_CT").asString();
                m.edit();
                m.field("CHECKDK").setInt(tick(i));
                m.post();
            }
            list.txtNgay_Tt->setDate(date);
            list.btChapNhanClick();
            return list.result();
        });
    }
    static int all(int) { return 1; }
    static int none(int) { return 0; }
};

TEST_F(LineRuns, RecordingSelectsSpendingLinesAndRecordsTheTickedOnes)
{
    // spending not yet recorded, either side of the line; one outside the default accounts; one recorded
    voucher(QDate(2026, 3, 2), {{"661211", "1111", 100, {{"CHUA_GTGC", "C"}}}}, 0, "A1");
    voucher(QDate(2026, 3, 3), {{"3311", "2411", 200, {{"CHUA_GTGC", "C"}}}}, 0, "A2");
    voucher(QDate(2026, 3, 4), {{"1111", "3311", 300, {{"CHUA_GTGC", "C"}}}}, 0, "A3");
    voucher(QDate(2026, 3, 5), {{"661211", "1111", 400, {{"CHUA_GTGC", "K"}}}}, 0, "A4");
    voucher(QDate(2027, 1, 5), {{"661211", "1111", 500, {{"CHUA_GTGC", "C"}}}}, 0, "A5");
    TGhiChiForm f;
    f.loaigc = 1;
    f.TFTG21->cxRadioGroup1->setItemIndex(3);  // the year
    QStringList shown;
    answerList(none, QDate(2026, 6, 30), &shown);
    f.btChapNhanClick();
    EXPECT_EQ(shown, (QStringList{"A1", "A2"}));
    EXPECT_EQ(f.lastDone(), 0);  // all unticked: nothing written
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D WHERE GTGC = 'C'"), 0);

    // a date of another year is refused and the list stays open; then the first line only
    QzLookupLog::instance().answers.push_back([](QDialog& d) {
        auto& list = dynamic_cast<TCHONTTGCForm&>(d);
        list.txtNgay_Tt->setDate(QDate(2025, 12, 31));
        QzMessageLog::instance().clear();
        list.btChapNhanClick();
        EXPECT_EQ(QzMessageLog::instance().messages(),
                  QStringList{"Ngày thanh toán không hợp lệ\r ngày thanh toán phải trong năm 2026"});
        EXPECT_FALSE(list.result() == QDialog::Accepted);
        ds::Dataset& m = *list.SrcDD();
        m.last();
        m.edit();
        m.field("CHECKDK").setInt(0);
        m.post();
        list.txtNgay_Tt->setDate(QDate(2026, 6, 30));
        list.btChapNhanClick();
        return list.result();
    });
    f.btChapNhanClick();
    EXPECT_EQ(
        rows("SELECT SO_CT, GTGC, NGAY_TT FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC WHERE GTGC IS "
             "NOT NULL"),
        QStringList{"A1|C|2026-06-30"});
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(),
              "Đã thực hiện xong\rSố dòng đã thực hiện: 1\rSố dòng không thực hiện được: 0");

    // recorded: offered only by the undo run, which clears both when the line is unticked; left
    // ticked, nothing changes
    shown.clear();
    answerList(none, {}, &shown);
    f.btChapNhanClick();
    EXPECT_EQ(shown, QStringList{"A2"});
    f.loaigc = 2;
    answerList(all, {});
    f.btChapNhanClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D WHERE GTGC = 'C'"), 1);
    answerList(none, {});
    f.btChapNhanClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D WHERE GTGC IS NOT NULL OR NGAY_TT IS NOT NULL"), 0);
}

TEST_F(LineRuns, ALockedLineFailsWithItsReasonAndTheOthersAreCommitted)
{
    voucher(QDate(2026, 2, 1), {{"661211", "1111", 100}}, 1, "T1");
    voucher(QDate(2026, 2, 2), {{"661211", "1111", 200}}, 1, "T2");
    voucher(QDate(2026, 2, 3), {{"661211", "1111", 300}}, 1, "T3");
    voucher(QDate(2026, 2, 4), {{"661211", "1111", 400}}, 0, "C4");  // actual spending: not offered
    dm->Cnn.execute("UPDATE CTKT_H SET KHOACT = 1 WHERE SO_CT = 'T2'");
    TTTTUForm f;
    f.loaigc = 1;
    f.TFTG21->cxRadioGroup1->setItemIndex(3);
    QStringList shown;
    answerList(all, QDate(2026, 3, 1), &shown);
    f.btChapNhanClick();
    EXPECT_EQ(shown, (QStringList{"T1", "T2", "T3"}));
    EXPECT_EQ(f.lastDone(), 2);
    ASSERT_EQ(f.lastFailures().size(), 1);
    EXPECT_EQ(f.lastFailures()[0], "Chứng từ T2 ngày 02/02/2026, 200: Chứng từ đã khóa");
    EXPECT_EQ(rows("SELECT SO_CT, TT_TU FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC WHERE TT_TU = "
                   "'C' ORDER "
                   "BY 1"),
              (QStringList{"T1|C", "T3|C"}));
    // one message, with the failed line in it
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].endsWith(
        "Số dòng không thực hiện được: 1\rChứng từ T2 ngày 02/02/2026, 200: Chứng từ đã khóa"));
}

// What the procedures refuse, each with its reason.
TEST_F(LineRuns, TheProceduresRefuseWithTheirReasons)
{
    const auto advance = voucher(QDate(2026, 5, 10), {{"661211", "1111", 100, {{"CHUA_GTGC", "C"}}}}, 1);
    const auto spent = voucher(QDate(2026, 5, 10), {{"661211", "1111", 100, {{"CHUA_GTGC", "C"}}}}, 0);
    voucher(QDate(2026, 4, 30), {{"1111", "3311", 1}});
    dm->Cnn.execute("UPDATE CTKT_H SET KHOACT = 1 WHERE NGAY_HT = '2026-04-30'");
    auto call = [&](const char* proc, const char* flag, qint64 line, const char* value,
                    const QDate& d) -> QString {
        try {
            dm->Cnn.executeProcedure(
                proc, {{"OLDID0", fb::Value(static_cast<long long>(line))},
                       {flag, QString::fromLatin1(value)},
                       {"PNGAYTT", d.isValid() ? fb::Value(QDateTime(d, QTime())) : fb::Value()}});
            return "ok";
        } catch (const fb::Error& e) {
            return userExceptionText(e);
        }
    };
    QzMessageLog::instance().clear();
    struct Case {
        const char* proc;
        const char* flag;
        qint64 line;
        const char* value;
        QDate date;
        const char* result;
    };
    const Case cases[] = {
        {"PTTTU", "PTT_TU", advance[0], "C", QDate(2026, 5, 9), "Ngày thanh toán trước ngày hạch toán"},
        {"PTTTU", "PTT_TU", spent[0], "C", QDate(2026, 5, 10), "Dòng chứng từ đã thay đổi từ khi chọn"},
        {"PTTTU", "PTT_TU", advance[0], "K", {}, "Dòng chứng từ đã thay đổi từ khi chọn"},
        {"PTTTU", "PTT_TU", advance[0], "C", QDate(2026, 5, 10), "ok"},
        {"PTTTU", "PTT_TU", advance[0], "C", QDate(2026, 5, 11), "Dòng chứng từ đã thay đổi từ khi chọn"},
        // the transfer's date on the line is not the recording's to take
        {"PGHICHI", "PGTGC", advance[0], "C", QDate(2026, 5, 12),
         "Dòng chứng từ đã chuyển tạm ứng thành thực chi"},
        {"PGHICHI", "PGTGC", spent[0], "C", QDate(2026, 4, 30), "Đã khóa sổ đến ngày 30/04/2026"},
        {"PGHICHI", "PGTGC", spent[0], "C", QDate(2026, 5, 2), "ok"},
        {"PTTTU", "PTT_TU", advance[0], "K", {}, "ok"},
        {"PGHICHI", "PGTGC", 999999, "C", QDate(2026, 5, 2), "Dòng chứng từ không còn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.proc) + " " + c.value + " " + c.date.toString().toStdString());
        EXPECT_EQ(call(c.proc, c.flag, c.line, c.value, c.date), QString::fromUtf8(c.result));
    }
    EXPECT_EQ(
        rows("SELECT STT_REC0, GTGC, TT_TU, NGAY_TT FROM CTKT_D WHERE STT_REC0 IN (" +
             QString::number(advance[0]) + ", " + QString::number(spent[0]) + ") ORDER BY 1"),
        (QStringList{QString::number(advance[0]) + "|-|-|-", QString::number(spent[0]) + "|C|-|2026-05-02"}));
}

// Two workstations on the server running the same line run: the second waits on a line the first has
// taken and, once that one commits, finds it changed. Each line is written once.
class LineRunsOnServer : public OnServer<LineRuns> {
protected:
    // The run's form, set to record (or transfer) over the whole year.
    template <class Form>
    static std::unique_ptr<vuk::yearend::TChuyenCtForm> yearRun()
    {
        auto f = std::make_unique<Form>();
        f->loaigc = 1;
        f->TFTG21->cxRadioGroup1->setItemIndex(3);
        return f;
    }
};

TEST_F(LineRunsOnServer, TwoRunsOnTheSameLinesWriteEachOnce)
{
    struct Run {
        const char* name;
        const char* procedure;
        const char* flagParam;
        int tamUng;
        const char* chuaGtgc;  // recording offers only lines marked not yet recorded
        std::unique_ptr<vuk::yearend::TChuyenCtForm> (*form)();
        const char* written;  // the line's flag and date
    };
    const Run runs[] = {
        {"advance transfer", "PTTTU", "PTT_TU", 1, "K", yearRun<TTTTUForm>, "TT_TU"},
        {"budget recording", "PGHICHI", "PGTGC", 0, "C", yearRun<TGhiChiForm>, "GTGC"},
    };
    int n = 0;
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        const QString a = QStringLiteral("X%1").arg(++n), b = QStringLiteral("X%1").arg(++n);
        const auto taken =
            voucher(QDate(2026, 2, 1), {{"661211", "1111", 100, {{"CHUA_GTGC", r.chuaGtgc}}}}, r.tamUng, a);
        voucher(QDate(2026, 2, 2), {{"661211", "1111", 200, {{"CHUA_GTGC", r.chuaGtgc}}}}, r.tamUng, b);
        // the other workstation has taken the first line and commits while this one waits on it
        fb::Transaction t(other);
        t.start();
        other.executeProcedure(r.procedure,
                               {{"OLDID0", fb::Value(static_cast<long long>(taken[0]))},
                                {r.flagParam, QStringLiteral("C")},
                                {"PNGAYTT", fb::Value(QDateTime(QDate(2026, 3, 1), QTime()))}},
                               &t);
        std::thread commitLater([&t] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            t.commit();
        });
        auto f = r.form();
        QStringList shown;
        answerList(all, QDate(2026, 3, 2), &shown);
        f->btChapNhanClick();
        commitLater.join();
        EXPECT_EQ(shown, (QStringList{a, b}));
        EXPECT_EQ(f->lastDone(), 1);
        EXPECT_EQ(
            f->lastFailures(),
            QStringList{"Chứng từ " + a + " ngày 01/02/2026, 100: Dòng chứng từ đã thay đổi từ khi chọn"});
        EXPECT_EQ(rows(QStringLiteral("SELECT SO_CT, %1, NGAY_TT FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = "
                                      "H.STT_REC WHERE SO_CT IN ('%2', '%3') ORDER BY 1")
                           .arg(QLatin1String(r.written), a, b)),
                  (QStringList{a + "|C|2026-03-01", b + "|C|2026-03-02"}));
    }
}

}  // namespace
