/*
 * Builds the data, the templates folder and the report set-up that the sample book tests share.
 * makeSampleData fills in-memory tables and, in the same loop, adds up the totals the tests
 * compare with the printed ones. SampleFolder puts the template and its pictures in a temporary
 * folder and points Report at it, so one must be alive before setUpSample loads the template by
 * bare name. setUpSample then binds the tables to the report, so the data has to be made first.
 */
#include "SampleFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

using namespace rpt;

namespace {
// Works in whole cents, so sums stay exact. The sign is put in separately because integer division
// would lose it: -5 gives "-0.05", though -5 / 100 is 0.
QString money(qint64 cents)
{
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? "-" : "")
        .arg(std::abs(cents) / 100)
        .arg(std::abs(cents) % 100, 2, 10, QLatin1Char('0'));
}
}  // namespace

SampleData makeSampleData()
{
    SampleData d;
    d.accounts = std::make_shared<TableSource>(QVector<TableSource::Column>{{"TK", FieldKind::Text, {}},
                                                                            {"TEN", FieldKind::Text, {}},
                                                                            {"NHOM", FieldKind::Text, {}},
                                                                            {"TIEN", FieldKind::Number, {}},
                                                                            {"SL", FieldKind::Auto, {}},
                                                                            {"HS", FieldKind::Auto, {}},
                                                                            {"NGAY", FieldKind::Date, {}}});
    d.vouchers = std::make_shared<TableSource>(QStringList{"ID", "TK", "SO_CT", "NOI_DUNG", "TIEN"});
    d.lines = std::make_shared<TableSource>(QStringList{"CT_ID", "DIEN_GIAI", "TIEN"});
    d.notes = std::make_shared<TableSource>(QStringList{"TK", "GHI_CHU"});
    qint64 total = 0, group = 0;
    int id = 0;
    for (int i = 1; i <= 60; ++i) {
        const QString tk = QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0'));
        // Account 5 has a zero amount (hidden), account 7 has no detail rows (skipped).
        const qint64 cents = i == 5 ? 0 : (i % 4 == 0 ? -1 : 1) * (12345678901LL + i * 1001);
        // Integer division makes groups of twenty: accounts 1 to 20 give N1, 21 gives N2. The day
        // i % 28 + 1 stays within 1 to 28, so each date is valid.
        d.accounts->addRow({tk, QStringLiteral("Tài khoản tiền gửi số %1").arg(i),
                            QStringLiteral("N%1").arg((i - 1) / 20 + 1), money(cents), i * 1.5, 0.1234 * i,
                            QDate(2024, 1, i % 28 + 1)});
        // Account 7 keeps its master row but adds nothing to the sums, since the report leaves it
        // out.
        if (i != 7) {
            total += cents;
            group += cents;
            // One to three vouchers per account: account 10 gets 10 % 3 + 1 = 2. The second one
            // has the long text, which has to wrap.
            for (int v = 0; v <= i % 3; ++v) {
                ++id;
                const QString content =
                    v == 1 ? QStringLiteral(
                                 "Chi tạm ứng công tác phí cho cán bộ đi học lớp bồi dưỡng nghiệp vụ kế toán")
                           : QStringLiteral("Thu tiền");
                d.vouchers->addRow({id, tk, QStringLiteral("PT%1").arg(id, 4, 10, QLatin1Char('0')), content,
                                    money(id * 10050)});
                // The two lines add up to their voucher: for id 1, 50.00 + 50.50 = 100.50.
                if (v == 0) {
                    d.lines->addRow({id, QStringLiteral("Dòng một"), money(id * 5000)});
                    d.lines->addRow({id, QStringLiteral("Dòng hai"), money(id * 5050)});
                }
            }
            if (i % 10 == 0) d.notes->addRow({tk, QStringLiteral("dòng 1\r\ndòng 2")});
        }
        // Closes a group at 20, 40 and 60, in step with the NHOM formula above. The loop bound
        // must stay a multiple of 20, or the last group's sum is never stored.
        if (i % 20 == 0) {
            d.groupTotals << money(group);
            group = 0;
        }
    }
    d.total = money(total);

    d.cross =
        std::make_shared<TableSource>(QVector<TableSource::Column>{{"MA", FieldKind::Text, {}},
                                                                   {"SL1", FieldKind::Auto, "Sự nghiệp"},
                                                                   {"SL2", FieldKind::Auto, "Dự án"},
                                                                   {"SL3", FieldKind::Auto, "Đầu tư"},
                                                                   {"SL4", FieldKind::Auto, "Khác"},
                                                                   {"SL5", FieldKind::Auto, "Viện trợ"}});
    d.cross->addRow({"01", 1000.0, 2000.0, 3000.0, 4000.0, 5000.0});
    d.cross->addRow({"02", 1.0, 2.0, 3.0, 4.0, 5.0});
    d.crossTotals = std::make_shared<TableSource>(QStringList{"MA", "SL1", "SL2", "SL3", "SL4", "SL5"});
    // Column sums of the two rows above, written by hand: 1000 + 1 = 1001. Change them together.
    d.crossTotals->addRow({QVariant(), 1001.0, 2002.0, 3003.0, 4004.0, 5005.0});
    return d;
}

SampleFolder::SampleFolder()
{
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(QFile::copy(QStringLiteral(RPT_FIXTURES "/SAMPLE.FR3"), dir_.filePath("SAMPLE.FR3")));
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(5, 5, 30, 30, Qt::darkBlue);
    p.end();
    EXPECT_TRUE(img.save(dir_.filePath("logo.png")));
    EXPECT_TRUE(img.save(dir_.filePath("photo.jpg"), "JPEG"));
    Report::setTemplateDir(dir_.path());
}

SampleFolder::~SampleFolder()
{
    // Runs before dir_ is destroyed and deletes the folder, so the static setting does not outlive
    // it.
    Report::setTemplateDir(QString());
}

void setUpSample(Report& r, const SampleData& d)
{
    // A failed load returns from this function only; the calling test goes on.
    ASSERT_TRUE(r.load(QStringLiteral("sample.fr3"))) << r.errorString().toStdString();
    r.setDataSource("rDS", d.accounts);
    r.setDataSource("rDT", d.vouchers);
    r.setDataSource("rDT2", d.lines);
    r.setDataSource("rGC", d.notes);
    r.setDataSource("rCross", d.cross);
    r.setDataSource("rpDSTPS", d.crossTotals);
    // The value is an expression, so the text needs its own inner quotes.
    r.setVariableExpression("VTIENCHU", QStringLiteral("'Một trăm hai mươi ba tỷ đồng'"));
    r.setMemoText("txtDOITUONG", QStringLiteral("Đơn vị: 001 - Trường Tiểu học\rNguồn vốn: 12"));
    r.setMemoText("txtTEN_NLB", QStringLiteral("Trần Thị Bích"));
    r.setMemoText("txtTEN_KTT", QStringLiteral("Nguyễn Văn Ánh"));
    r.setMemoText("txtTEN_TTDV", QStringLiteral("Lê Quang Định"));
    // The cross-tab page shows the first three value columns.
    for (int i = 1; i <= 3; ++i) {
        r.findMemo(QStringLiteral("RH%1").arg(i))->setText(d.cross->fieldLabel(i));
        r.findMemo(QStringLiteral("RDATA%1").arg(i))->setDataBinding("rCross", d.cross->fieldName(i));
        r.findMemo(QStringLiteral("RTPS%1").arg(i))->setDataBinding("rpDSTPS", d.crossTotals->fieldName(i));
    }
}
