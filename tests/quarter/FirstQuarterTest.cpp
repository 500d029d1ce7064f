// A new unit's first quarter typed through the windows the menu opens, as the README's first days
// tell its accountant: keys go to whatever has the focus, every box is expected or fails the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <tuple>

#include "app/MainForm.h"
#include "app/Startup.h"
#include "data/VukDMDFORM.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "reports/framework/BASERPForm.h"
#include "security/Password.h"
#include "support/KeyDriver.h"
#include "support/TestEnv.h"

using namespace vuk::test;

// Readable texts in failed assertions.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const int kYear = 2026;
// The test's key driver, for the helpers that answer the windows a box opens.
KeyDriver* driver = nullptr;

class FirstQuarter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // the program reads its templates beside itself: here, in its test folder
        rpt::Report::setTemplateDir(dir.file(QStringLiteral("REPORTS")));
        // as ./run.sh does on the first start: the administrator's password
        fb::Connection c;
        c.setDatabase(dir.mainDb());
        c.setUser(QStringLiteral("SYSDBA"));
        c.open();
        c.execute(QStringLiteral("UPDATE USERS SET USERPASS = :P WHERE USERNAME = 'ADMIN'"),
                  {{QStringLiteral("P"), fb::Value(HashUserPassword(QStringLiteral("quy1")))}});
        c.close();
    }

    // Runs the menu item and `step` in the window it opens; the step closes it.
    void run(int item, const std::function<void(QWidget*)>& step, const char* where)
    {
        SCOPED_TRACE(where);
        ASSERT_TRUE(main->isItemEnabled(item)) << where << ": item " << item << " is disabled";
        bool done = false;
        k.inNextWindow(
            [&](QWidget* w) {
                step(w);
                done = true;
            },
            where);
        main->item(item)->trigger();
        KeyDriver::settle();
        EXPECT_TRUE(done) << where << ": the window closed before its step ended";
        k.checkAllBoxesCame(where);
    }

    // Starts the program as a user does: the main window, the login.
    void start()
    {
        main = std::make_unique<vuk::app::TMainForm>();
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(vuk::connectProgram(*main, *dm));
        bool in = false;
        k.inNextWindow(
            [&](QWidget*) {
                k.type(QStringLiteral("ADMIN"));
                k.next();
                k.enter(QStringLiteral("quy1"));
                in = true;
            },
            "login");
        main->show();
        QTRY_VERIFY_WITH_TIMEOUT(in && !QApplication::activeModalWidget(), 30000);
        ASSERT_EQ(dm->M_UserName, QStringLiteral("ADMIN"));
    }

    ProgramDir dir;
    KeyDriver k;
    struct Current {
        explicit Current(KeyDriver* k) { driver = k; }
        ~Current() { driver = nullptr; }
    } current{&k};
    std::unique_ptr<vuk::app::TMainForm> main;
    std::unique_ptr<TVukDMDFORM> dm;
};

// The focused box must be `name`; `text` replaces what it holds, then Enter (no text: Enter only).
void at(const char* name, const QString& text)
{
    EXPECT_EQ(KeyDriver::focusName().toStdString(), std::string(name))
        << "where \"" << text.toStdString() << "\" is typed";
    if (!text.isNull()) KeyDriver::enter(text);
}

// One line of a voucher: the boxes after the header, in the order Enter takes them, with what is typed.
using Boxes = std::vector<std::pair<const char*, QString>>;

struct Voucher {
    QString type, number, date, postingVoucher, description;
    std::vector<Boxes> lines;
    QString wrongDate = {};  // typed first, and refused
};

Boxes operator+(Boxes a, const Boxes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Boxes typed in their order; "?box" is a box shown only for some accounts, passed where it shows; a null
// text leaves the box as it is.
void typeBoxes(const Boxes& boxes)
{
    for (const auto& [box, text] : boxes) {
        if (*box == '!') {
            // "typed>found": what is typed opens the picker (a code not in the catalogue, or a box
            // whose next one asks its code at once), and the code is found in the picker's list
            EXPECT_EQ(KeyDriver::focusName().toStdString(), std::string(box + 1));
            const QString typed = text.contains(u'>') ? text.section(u'>', 0, 0) : QString();
            const QString found = text.section(u'>', -1);
            bool picked = false;
            driver->inNextWindow(
                [&](QWidget*) {
                    at("EdtSearch", QString());
                    KeyDriver::type(found);
                    KeyDriver::next();
                    picked = true;
                },
                "picker");
            if (!typed.isNull()) KeyDriver::type(typed);
            KeyDriver::next();
            KeyDriver::settle();
            EXPECT_TRUE(picked) << "no picker opened after " << box + 1;
            continue;
        }
        if (*box == '=') {
            // "wrong|message|right": a typing mistake the box refuses with its message, then corrected
            const QStringList p = text.split(u'|');
            driver->expectBox(p.value(1));
            at(box + 1, p.value(0));
            at(box + 1, p.value(2));
            continue;
        }
        if (*box == '?') {
            if (KeyDriver::focusName() != QLatin1String(box + 1)) continue;
            if (text.isNull())
                KeyDriver::next();
            else
                KeyDriver::enter(text);
            continue;
        }
        at(box, text.isNull() ? QString() : text);
        if (text.isNull()) KeyDriver::next();
    }
}

// A new voucher typed from F4 to F2 in the open voucher window.
void typeVoucher(const Voucher& v)
{
    SCOPED_TRACE((v.type + u' ' + v.number).toStdString());
    KeyDriver::key(Qt::Key_F4);
    at("txtMa_Ct", v.type);
    at("txtSo_Ct", v.number);
    if (!v.wrongDate.isEmpty()) {
        driver->expectBox(QStringLiteral("Ngày không hợp lệ"));
        at("txtNgay_Ct", v.wrongDate);
    }
    at("txtNgay_Ct", v.date);
    at("txtNgay_Ht", v.date);
    for (const char* b : {"txtTam_ung", "txtSo_CTgoc", "txtTk_dv", "txtMA_DTTT", "txtOng_ba", "txtSo_Cm",
                          "txtNgay_Cm", "txtDia_Chi", "txtMA_DB", "txtSo_TK", "txtTAI_NH"})
        at(b, QString(""));
    at("txtSo_Ctgs", v.postingVoucher);
    at("txtDien_Giai", v.description);
    bool first = true;
    for (const Boxes& line : v.lines) {
        if (!first) KeyDriver::key(Qt::Key_F7);
        first = false;
        typeBoxes(line);
    }
    KeyDriver::key(Qt::Key_F2);
}

// The n texts a report shows after the first text equal to `label`.
QStringList after(const QStringList& texts, const QString& label, int n)
{
    const int at = int(texts.indexOf(label));
    if (at < 0) return {QStringLiteral("<no \"%1\">").arg(label)};
    return texts.mid(at + 1, n);
}

// The amount of a statement's line: the text after its code, the code being the text after the line's name.
QString lineAmount(const QStringList& texts, const QString& code)
{
    for (int i = 1; i + 1 < texts.size(); ++i)
        if (texts[i] == code && !texts[i - 1].isEmpty() && texts[i - 1][0].isLetter()) return texts[i + 1];
    return QStringLiteral("<no line %1>").arg(code);
}

TEST_F(FirstQuarter, TypedThroughTheWindows)
{
    start();
    // 1. the working year
    k.expectBox(QStringLiteral("Đã thực hiện xong, đã tạo năm 2026"));
    run(
        3, [&](QWidget*) { k.enter(QString::number(kYear)); }, "Tạo năm làm việc mới");
    if (dm->M_Nam != kYear) {
        run(
            2,
            [&](QWidget*) {
                k.enter(QString::number(kYear));
                k.next();
            },
            "Chọn năm làm việc");
    }
    ASSERT_EQ(dm->M_Nam, kYear);
    // 2. the organisation: a compulsory education centre (unit kind 2)
    run(
        36,
        [&](QWidget*) {
            at("cbTen_Cq1", QString());
            k.next();
            at("cbTen_Cq2", QString());
            k.type(QStringLiteral("Cơ"));  // the first organisation whose name begins so
            k.expectBox(QStringLiteral("Đã thực hiện xong"));
            k.next();
        },
        "Đăng ký sử dụng chương trình");
    // 3. the system parameters: signatories, then the unit's address and tax number
    run(
        4,
        [&](QWidget*) {
            at("txtNLB", QString());
            k.next();
            at("txtTEN_NLB", QStringLiteral("Nguyễn Văn An"));
            at("txtKTT", QString());
            k.next();
            at("txtTEN_KTT", QStringLiteral("Trần Thị Bình"));
            k.next();
            k.next();
            at("txtTEN_TTDV", QStringLiteral("Lê Văn Cường"));
            at("txtTEN_TQ", QString());
            k.next();
            at("txtMCHUONG_BC", QString());
            k.next();
            at("txtINPHIEUTT", QString());
            k.expectBox(QStringLiteral("Đã thực hiện xong"));
            k.next();
            k.key(Qt::Key_Escape);
        },
        "Các tham số hệ thống");
    // 4. the chapter-type-item code the unit uses
    run(
        126,
        [&](QWidget* w) {
            k.inNextWindow([&](QWidget*) {
                at("txtMA_HIEU", QStringLiteral("422070071"));
                at("txtTEN_HIEU", QStringLiteral("Chương 422 loại 070 khoản 071"));
                at("txtTEN_RG", QStringLiteral("C422 L070 K071"));
                at("txtNHOM_TN", QStringLiteral(""));  // optional
                at("txtCHITIET", QString());
                k.next();
                at("chkKHONG_SD", QString());
                k.next();
                at("cxButton1", QString());
                k.next();
            });
            k.key(Qt::Key_F4);
            // the staff member of the advances: group 10
            // the staff member the advances are kept by: group 10, chosen with the mouse, as the
            // list of groups takes no key from the codes' list
            auto* groups = w->findChild<ui::DataGrid*>(QStringLiteral("grdDmnh"));
            ASSERT_NE(groups, nullptr);
            QTableView* v = groups->view();
            const QModelIndex g10 = v->model()->index(9, 0);
            ASSERT_EQ(v->model()->data(g10).toString(), QStringLiteral("10"));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(g10).center());
            k.inNextWindow([&](QWidget*) {
                at("txtMA_HIEU", QStringLiteral("CB01"));
                at("txtTEN_HIEU", QStringLiteral("Phạm Văn Dũng"));
                at("txtTEN_RG", QStringLiteral("P.V.Dũng"));
                at("txtCHITIET", QString());
                k.next();
                at("chkKHONG_SD", QString());
                k.next();
                at("cxButton1", QString());
                k.next();
            });
            k.key(Qt::Key_F4);
            k.key(Qt::Key_Escape);
        },
        "Danh mục nhóm chi tiết/chi tiết");
    // 5. the posting vouchers: cash paid, cash received, everything else
    run(
        133,
        [&](QWidget*) {
            struct {
                const char *code, *name, *side, *account;
            } const rows[] = {{"GS01", "Chi tiền mặt", "C", "1111"},
                              {"GS02", "Thu tiền mặt", "N", "1111"},
                              {"RDT01", "Rút dự toán quý I", "C", "461211"},
                              {"DT01", "Dự toán giao năm 2026", "N", "N00812"},
                              {"GS04", "Phải trả viên chức", "C", "3341"},
                              {"GS05", "Thanh toán tạm ứng", "C", "312"},
                              {"GS06", "Nguồn kinh phí đã hình thành TSCĐ", "C", "466"}};
            for (const auto& r : rows) {
                k.inNextWindow([&](QWidget*) {
                    at("txtMA_HIEU", QString::fromUtf8(r.code));
                    at("txtTEN_HIEU", QString::fromUtf8(r.name));
                    at("deNGAY_CTGS", QStringLiteral("31/03/2026"));
                    at("txtNOCO", QString::fromUtf8(r.side));
                    at("txtTK", QString::fromUtf8(r.account));
                    at("cxButton1", QString());
                    k.next();
                });
                k.key(Qt::Key_F4);
            }
            k.key(Qt::Key_Escape);
        },
        "Danh mục chứng từ ghi sổ");
    // 9. the openings of the year: the accounts, the fund, the advance
    const Boxes codes = {{"txtMa_Clk", "422070071"}, {"?txtMa_Dv", ""}, {"?txtMa_Ctmt", ""}};
    run(
        88,
        [&](QWidget*) {
            struct {
                const char* account;
                Boxes details;
                const char* side;
                const char* amount;
            } const rows[] = {{"1111", {}, "txtDu_No1", "20.000.000"},
                              {"2112", {}, "txtDu_No1", "100.000.000"},
                              {"466", {}, "txtDu_Co1", "100.000.000"},
                              {"46111",
                               {{"txtMa_So2", "12"}, {"txtMa_So3", "6001"}, {"?txtMa_Nv", "1"}},
                               "txtDu_Co1",
                               "20.000.000"}};
            for (const auto& r : rows) {
                SCOPED_TRACE(r.account);
                k.key(Qt::Key_F4);
                at("txtTk", QString::fromLatin1(r.account));
                typeBoxes(codes + r.details);
                if (QLatin1String(r.side) == QLatin1String("txtDu_Co1")) typeBoxes({{"?txtDu_No1", ""}});
                at(r.side, QString::fromLatin1(r.amount));
                k.key(Qt::Key_F2);
            }
            // a row with no amount is no balance
            k.key(Qt::Key_F4);
            at("txtTk", QStringLiteral("1111"));
            typeBoxes(codes);
            at("txtDu_No1", QString(""));
            k.expectBox(QStringLiteral("Chưa vào Dư nợ đầu kỳ"));
            k.key(Qt::Key_F2);
            at("txtDu_No1", QString());
            k.expectBox(QStringLiteral("Có ghi lại không"), mrNo);
            k.key(Qt::Key_Escape);
        },
        "Nhập số dư tài khoản");
    // the fund brought forward, by item (F02-1H reads it)
    run(
        89,
        [&](QWidget*) {
            k.key(Qt::Key_F4);
            at("txtTk", QStringLiteral("46111"));
            typeBoxes(
                codes +
                Boxes{{"txtMa_So2", "12"}, {"txtMa_So3", "6001"}, {"?txtMa_Nv", "1"}, {"?txtDu_No1", ""}});
            at("txtDu_Co1", QStringLiteral("20.000.000"));
            k.key(Qt::Key_F2);
            k.key(Qt::Key_Escape);
        },
        "Nhập số dư kinh phí kỳ trước chuyển sang");
    // the advance brought forward
    run(
        90,
        [&](QWidget*) {
            k.key(Qt::Key_F4);
            at("txtTk", QStringLiteral("46111"));
            typeBoxes(codes + Boxes{{"txtMa_So2", "12"}, {"txtMa_So3", "6001"}, {"?txtMa_Nv", "1"}});
            at("txtDu_TU", QStringLiteral("5.000.000"));
            k.key(Qt::Key_F2);
            k.key(Qt::Key_Escape);
        },
        "Nhập số dư tạm ứng kỳ trước chuyển sang");
    // 8. the year's estimate, on the estimate account of its own posting voucher
    run(
        64,
        [&](QWidget*) {
            k.key(Qt::Key_F4);
            at("txtSo_Ct", QStringLiteral("QD01"));
            at("txtSo_Ctgs", QStringLiteral("DT01"));
            at("txtNgay_Ct", QStringLiteral("05/01/2026"));
            at("txtNgay_Ht", QStringLiteral("05/01/2026"));
            // the posting voucher's N00812 stands in the account box; the code box after it opens its
            // list of codes at once
            typeBoxes({{"!txtTk", "422070071"},
                       {"txtMa_Nv", "1"},
                       {"txtMa_Dv", ""},
                       {"txtMa_Ctmt", ""},
                       {"txtMa_So2", "12"}});
            k.enter(QStringLiteral("6001"));
            for (const char* q : {"150.000.000", "100.000.000", "100.000.000", "100.000.000"}) {
                k.type(QString::fromLatin1(q));
                k.key(Qt::Key_Tab);
            }
            k.expectBox(QStringLiteral("Dữ liệu đã được cập nhật"));
            k.key(Qt::Key_F2);
            k.key(Qt::Key_Escape);
        },
        "Nhập dự toán giao theo mục");
    // 10. the quarter's vouchers
    // the boxes a line of spending against the regular estimate passes after its account
    auto spending = [](const char* side, const char* item) {
        const bool debit = *side == 'N';
        return Boxes{{debit ? "txtMa_No2" : "txtMa_Co2", QStringLiteral("12")},
                     {debit ? "txtMa_No3" : "txtMa_Co3", QString::fromLatin1(item)},
                     {"txtMa_Nv", QStringLiteral("1")}};
    };
    // no commitment, no VAT: passed where the line shows them
    const Boxes amountOf = {{"?txtSO_CTCKC", ""}, {"?txtTIEN_VAT", ""}};
    auto amount = [&](const char* a) {
        return amountOf + Boxes{{"txtTien", QString::fromLatin1(a)}, {"?txtDieu_Chinh", ""}};
    };
    const Boxes clk = {{"txtMa_Clk", "422070071"}};
    const Boxes rest = {{"txtMa_Dv", {}}, {"txtMa_Ctmt", {}}, {"txtNoi_Dung", {}}, {"txtSo_HD", {}}};
    // the typing mistakes of the quarter, each refused and then corrected
    const Boxes clkForgotten = {{"=txtMa_Clk", "|Chưa vào chương, loại, khoản|422070071"}};
    const Boxes accountMistyped = {{"!txtTk_No", "661299>661211"}};  // not in the chart: its picker
    const Boxes commas =
        amountOf +
        Boxes{{"=txtTien", "40,000,000|'40,000,000' không phải là giá trị hợp lệ của Số tiền|40.000.000"}};
    const std::vector<Voucher> quarter = {
        {"RDT",
         "1",
         "05/01/2026",
         "RDT01",
         "Rút dự toán về quỹ tiền mặt",
         {clk + rest + Boxes{{"txtTk_No", "1111"}} + spending("C", "6001") + amount("200.000.000")}},
        {"PC",
         "1",
         "10/01/2026",
         "GS01",
         "Tạm ứng công tác phí",
         {clk + rest + Boxes{{"txtTk_No", "312"}, {"txtMa_No1", "CB01"}} + amount("5.000.000")},
         "31/02/2026"},
        {"PC",
         "2",
         "15/01/2026",
         "GS01",
         "Chi phụ cấp chức vụ tháng 1",
         {clk + rest + accountMistyped + spending("N", "6101") + amount("3.000.000")}},
        {"TTU",
         "1",
         "20/01/2026",
         "GS05",
         "Thanh toán tạm ứng công tác phí",
         {clk + rest +
          Boxes{{"txtTk_No", "661211"},
                {"txtMa_No2", "12"},
                {"txtMa_No3", "6101"},
                {"txtMa_Co1", "CB01"},
                {"txtMa_Nv", "1"}} +
          amount("4.500.000")}},
        {"PT",
         "1",
         "25/01/2026",
         "GS02",
         "Thu hồi tạm ứng thừa",
         {clk + rest + Boxes{{"txtTk_Co", "312"}, {"txtMa_Co1", "CB01"}} + amount("500.000")}},
        {"CTK",
         "1",
         "31/01/2026",
         "GS04",
         "Lương phải trả tháng 1",
         {clkForgotten + rest + Boxes{{"txtTk_No", "661211"}} + spending("N", "6001") +
          amount("40.000.000")}},
        {"PC",
         "3",
         "31/01/2026",
         "GS01",
         "Chi lương tháng 1",
         {clk + rest + Boxes{{"txtTk_No", "3341"}} + commas}},
        {"TS",
         "1",
         "10/02/2026",
         "RDT01",
         "Mua máy vi tính bằng dự toán",
         {clk + rest + Boxes{{"txtTk_No", "2112"}} + spending("C", "6001") + amount("30.000.000")}},
        {"TS",
         "2",
         "10/02/2026",
         "GS06",
         "Ghi nguồn hình thành máy vi tính",
         {clk + rest + Boxes{{"txtTk_No", "661211"}} + spending("N", "6001") + amount("30.000.000")}},
        {"RDT",
         "2",
         "15/03/2026",
         "RDT01",
         "Rút dự toán chi trả dịch vụ",
         {clk + rest + Boxes{{"txtTk_No", "661211"}, {"txtMa_No2", "12"}, {"txtMa_No3", "6001"}} +
          spending("C", "6001") + amount("25.000.000")}},
        {"PC",
         "4",
         "20/03/2026",
         "GS01",
         "Chi nhầm",
         {clk + rest + Boxes{{"txtTk_No", "661211"}} + spending("N", "6001") + amount("1.000.000")}},
    };
    run(
        43,
        [&](QWidget* w) {
            for (const Voucher& v : quarter) typeVoucher(v);
            // the last one was typed by mistake: deleted with its only line
            k.expectBox(QStringLiteral("Có chắc chắn xóa không?"), mrYes);
            k.key(Qt::Key_F6);
            // one amount typed wrong: the charge of PC 2 was 3.500.000
            for (int i = 0; i < 7; ++i) k.key(Qt::Key_PageUp);
            EXPECT_EQ(w->findChild<QLineEdit*>("txtSo_Ct")->text(), QStringLiteral("2"));
            while (KeyDriver::focusName() != QLatin1String("txtMa_Ct") && KeyDriver::focus())
                k.key(Qt::Key_Tab);
            for (int i = 0; i < 40 && KeyDriver::focusName() != QLatin1String("txtTien"); ++i) k.next();
            at("txtTien", QStringLiteral("3.500.000"));
            k.key(Qt::Key_F2);
            k.key(Qt::Key_Escape);
        },
        "Cập nhật chứng từ kế toán chung");
    // 11. the drawings of the estimate posted to it: the 008/009 run over the quarter
    run(
        68,
        [&](QWidget*) {
            at("spThang1", QStringLiteral("1"));
            k.type(QStringLiteral("3"));
            // the tick list of the withdrawals, accepted as it comes (its grid keeps Tab and Enter: the
            // mouse presses "Chấp nhận")
            k.inNextWindow([&](QWidget* list) {
                auto* ok = list->findChild<QPushButton*>(QStringLiteral("btChapNhan"));
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            k.expectBox(QStringLiteral("Đã thực hiện xong"));
            at("spThang2", QString());
            k.next();
            KeyDriver::settle();
            k.key(Qt::Key_Escape);
        },
        "Định khoản tự động có 008, 009");
    // 12. the books and statements of the quarter
    auto report = [&](int item, const char* name, const char* where) {
        QStringList texts;
        TBASERPForm::setPreviewHandler([&](TBASERPForm&, const rpt::PreparedReport& r) {
            for (int p = 0; p < r.pageCount(); ++p) texts << r.texts(p);
        });
        run(
            item,
            [&](QWidget*) {
                k.type(QString::fromUtf8(name));
                at("TreeBaocao", QString());
                k.next();
                k.inNextWindow([&](QWidget*) {
                    k.type(QStringLiteral("1"));  // the first quarter
                    while (KeyDriver::focusName() != QLatin1String("cmdChap_Nhan") && KeyDriver::focus())
                        k.next();
                    k.next();
                    k.key(Qt::Key_Escape);
                });
                at("cxButton1", QString());
                k.next();
                k.key(Qt::Key_Escape);
            },
            where);
        TBASERPForm::setPreviewHandler({});
        return texts;
    };
    // worked out from the vouchers above: 20.000.000 opening, receipts 200.000.000 (RDT 1) and 500.000
    // (PT 1), payments 5.000.000 (PC 1), 3.500.000 (PC 2 as corrected) and 40.000.000 (PC 3); PC 4 deleted
    const QStringList cash = report(155, "Sổ quỹ", "Sổ quỹ tiền mặt");
    EXPECT_EQ(after(cash, "Số dư đầu kỳ", 1), QStringList{"20.000.000"});
    EXPECT_EQ(after(cash, "Cộng phát sinh", 2), (QStringList{"200.500.000", "48.500.000"}));
    EXPECT_EQ(after(cash, "Số dư cuối kỳ", 1), QStringList{"172.000.000"});
    // the trial balance and B01-H: opening, period, from the year's start and closing, debit and credit
    const QStringList trialRows = {
        "1111|Tiền Việt Nam|20.000.000||200.500.000|48.500.000|200.500.000|48.500.000|172.000.000|",
        "2112|Máy móc, thiết bị|100.000.000||30.000.000||30.000.000||130.000.000|",
        "312|Tạm ứng|||5.000.000|5.000.000|5.000.000|5.000.000||",
        "3341|Phải trả công chức, viên chức|||40.000.000|40.000.000|40.000.000|40.000.000||",
        "46111|Nguồn kinh phí thường xuyên||20.000.000||||||20.000.000",
        "461211|Nguồn kinh phí thường xuyên - NSNN cấp||||255.000.000||255.000.000||255.000.000",
        "466|Nguồn kinh phí đã hình thành TSCĐ||100.000.000||30.000.000||30.000.000||130.000.000",
        "661211|Chi thường xuyên - NSNN cấp|||103.000.000||103.000.000||103.000.000|",
        "Tổng "
        "cộng|120.000.000|120.000.000|378.500.000|378.500.000|378.500.000|378.500.000|405.000.000|405.000."
        "000"};
    for (const auto& [item, name, where] : {std::tuple{156, "Bảng cân đối", "Bảng cân đối tài khoản"},
                                            std::tuple{160, "Bảng cân đối", "B01-H"}}) {
        SCOPED_TRACE(where);
        const QStringList t = report(item, name, where);
        for (const QString& row : trialRows) {
            const QStringList cells = row.split(u'|');
            EXPECT_EQ(after(t, cells[0], int(cells.size()) - 1).join(u'|'),
                      QStringList(cells.mid(1)).join(u'|'))
                << cells[0].toStdString();
        }
        // the drawings of the estimate, off the balance sheet, from the 008/009 run
        EXPECT_EQ(after(t, "N00812", 5).join(u'|'), "Thực chi|||255.000.000|(255.000.000)");
    }
    // F02-1aH: the estimate of 450.000.000 typed in its window, drawn 200.000.000 + 30.000.000 + 25.000.000,
    // of which 103.000.000 spent (PC 2, TTU 1, CTK 1, TS 2, RDT 2)
    const QStringList f021a = report(160, "Báo cáo tình hình kinh phí và", "F02-1aH");
    for (const auto& [code, amount] :
         {std::pair{"02", "450.000.000"}, std::pair{"04", "255.000.000"}, std::pair{"12", ""},
          std::pair{"14", "255.000.000"}, std::pair{"18", "103.000.000"}, std::pair{"22", "152.000.000"}})
        EXPECT_EQ(lineAmount(f021a, code), QString::fromLatin1(amount)) << "line " << code;
    // 13. the year carried over: the next year opens at this year's closing, account by account
    run(
        91,
        [&](QWidget*) {
            at("btChapNhan", QString());
            k.expectBox(QStringLiteral("Đã thực hiện xong"));
            k.next();
        },
        "Chuyển số dư sang năm sau");
    run(
        2, [&](QWidget*) { at("spnNam", QString::number(kYear + 1)); }, "Chọn năm làm việc");
    ASSERT_EQ(dm->M_Nam, kYear + 1);
    {
        const QStringList t = report(156, "Bảng cân đối", "Bảng cân đối tài khoản of the next year");
        for (const QString& row : trialRows) {
            const QStringList cells = row.split(u'|');
            if (cells[0] == QStringLiteral("Tổng cộng")) {
                EXPECT_EQ(after(t, cells[0], 2).join(u'|'), QStringList(cells.mid(7, 2)).join(u'|'))
                    << "total";
                continue;
            }
            // the opening of the next year is this year's closing; an account that closed at nothing
            // opens without a line
            if (cells[8].isEmpty() && cells[9].isEmpty()) continue;
            EXPECT_EQ(after(t, cells[0], 3).join(u'|'),
                      QStringList{cells[1]}.join(u'|') + u'|' + QStringList(cells.mid(8, 2)).join(u'|'))
                << cells[0].toStdString();
        }
    }
    // the fund and the advance carry item by item, so the next year's settlement starts where this one ended
    const auto rows = [&](const char* sql) {
        QStringList out;
        ds::Query q(dm->Cnn);
        q.setSql(QString::fromLatin1(sql));
        q.setParam(QStringLiteral("NAM"), fb::Value(kYear + 1));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i) row << q.field(i).asString().trimmed();
            out << row.join(u'|');
        }
        return out;
    };
    EXPECT_EQ(rows("SELECT TK, MA_CLK, MA_SO2, MA_SO3, DU_NO1, DU_CO1, NAM_KC FROM DUKP WHERE NAM = :NAM "
                   "ORDER BY TK, MA_SO3"),
              (QStringList{QStringLiteral("46111|422070071|12|6001||20000000.0000|2026"),
                           QStringLiteral("461211|422070071|12|6001||255000000.0000|2026"),
                           QStringLiteral("661211|422070071|12|6001|95000000.0000||2026"),
                           QStringLiteral("661211|422070071|12|6101|8000000.0000||2026"),
                           QStringLiteral("N00812|422070071|12|6001|-255000000.0000||2026")}));
    EXPECT_EQ(rows("SELECT TK, MA_CLK, MA_SO2, MA_SO3, DU_TU, NAM_KC FROM DUTU WHERE NAM = :NAM"),
              QStringList{QStringLiteral("46111|422070071|12|6001|5000000.0000|2026")});
}

}  // namespace
