// The sample book: master, three levels of detail, two sibling details, groups, totals,
// page numbers, hidden zeros, child band, pictures, rich text, styles changed by code and a
// cross-tab page whose column slots are bound, hidden and moved by name.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRegularExpression>

#include "PrintQt.h"
#include "SampleFixture.h"
#include "platform/report/Format.h"

using namespace rpt;

namespace {

QString fmtMoney(const QString& decimalText)
{
    Decimal d;
    EXPECT_TRUE(Decimal::parse(decimalText, &d));
    return formatNumber(QStringLiteral(",0;(,0)"), d);
}

class SampleReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = makeSampleData();
        setUpSample(r, data);
    }
    SampleFolder folder;
    SampleData data;
    Report r;
};

TEST_F(SampleReport, BookLayout)
{
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    ASSERT_GE(p.pageCount(), 4);
    const int book = p.pageCount() - 1;  // the last page is the cross-tab page

    EXPECT_EQ(p.textsOf("txtTITLE"), QStringList{"SỔ CÁI TÀI KHOẢN"});
    EXPECT_EQ(p.textsOf("txtTHOIGIAN"), QStringList{"Năm 2024"});  // a year without separator
    EXPECT_EQ(p.textsOf("txtDOITUONG"), QStringList{"Đơn vị: 001 - Trường Tiểu học\nNguồn vốn: 12"});
    // The child band follows its title band, whose memo grew to two lines.
    const ItemRef child = p.items("txtTEN_CQ1").at(0);
    EXPECT_GE(child->rect.top(), 10 + 30 - 1e-9);
    EXPECT_TRUE(p.textsOf("txtPH", 0).isEmpty());
    EXPECT_EQ(p.textsOf("txtPH", 1), QStringList{"Sổ cái - trang 2"});

    QStringList pages;
    for (int i = 1; i <= book; ++i) pages << QStringLiteral("Trang %1/%2").arg(i).arg(p.pageCount());
    EXPECT_EQ(p.textsOf("pfPAGE"), pages);  // the cross-tab page has no footer, but counts

    // Printed accounts: all but account 7 (no details, printIfDetailEmpty off); 5 shows no amount.
    const QStringList tks = p.textsOf("mTK");
    EXPECT_EQ(tks.size(), 59);
    EXPECT_FALSE(tks.contains("1007"));
    const QStringList amounts = p.textsOf("mTIEN");
    EXPECT_EQ(amounts.at(tks.indexOf("1005")), "");
    EXPECT_EQ(amounts.at(tks.indexOf("1004")), "(123.456.829)");
    EXPECT_EQ(p.textsOf("mSL").first(), "1,50");
    EXPECT_EQ(p.textsOf("mHS").first(), "0,1234");
    EXPECT_EQ(p.textsOf("mNGAY").first(), "02/01/2024");

    // Group footers and report total, exact to the đồng.
    EXPECT_EQ(p.textsOf("gfTEXT"), (QStringList{"Cộng nhóm N1", "Cộng nhóm N2", "Cộng nhóm N3"}));
    QStringList groups;
    for (const QString& g : data.groupTotals) groups << fmtMoney(g);
    EXPECT_EQ(p.textsOf("gfTIEN"), groups);
    EXPECT_EQ(p.textsOf("sumTIEN"), QStringList{fmtMoney(data.total)});
    EXPECT_EQ(p.textsOf("sumTEXT"), QStringList{"Tổng cộng (59 tài khoản)"});
    EXPECT_EQ(p.textsOf("sumSIGN"), QStringList{"Dư Nợ - KẾT THÚC"});
    EXPECT_EQ(p.textsOf("txtTIENCHU"), QStringList{"Bằng chữ: Một trăm hai mươi ba tỷ đồng"});
    EXPECT_EQ(p.textsOf("txtTEN_KTT"), QStringList{"Nguyễn Văn Ánh"});

    // Page sums add up to the total.
    Decimal sum;
    for (const QString& t : p.textsOf("pfSUM")) {
        QString n = t.mid(QStringLiteral("Cộng trang: ").size());
        const bool neg = n.startsWith(u'(');
        n.remove(u'.').remove(u'(').remove(u')').replace(u',', u'.');
        Decimal d;
        ASSERT_TRUE(Decimal::parse(n, &d)) << t.toStdString();
        sum += neg ? -d : d;
    }
    Decimal total;
    ASSERT_TRUE(Decimal::parse(data.total, &total));
    EXPECT_EQ(sum, total);

    // The group header is repeated at the top of a page that continues the group.
    const QStringList second = p.texts(1);
    EXPECT_EQ(second.at(second.indexOf("Ngày") + 1), "Nhóm N1");

    // Print order of one account: master row, vouchers with their lines, the detail footer,
    // then the sibling detail (notes).
    const QStringList all = [&] {
        QStringList l;
        for (int i = 0; i < book; ++i) l += p.texts(i);
        return l;
    }();
    const int at = all.indexOf("1010");
    ASSERT_GE(at, 0);
    const QStringList slice = all.mid(at, 30);
    const int v1 = slice.indexOf(QRegularExpression("^PT\\d+$"));
    ASSERT_GT(v1, 0);
    EXPECT_EQ(slice.at(v1 + 3), "- Dòng một");  // third level right after its voucher
    EXPECT_EQ(slice.at(v1 + 5), "- Dòng hai");
    const int footer = slice.indexOf("Số chứng từ: 2");
    ASSERT_GT(footer, v1);
    EXPECT_EQ(slice.at(footer + 1), "Ghi chú: dòng 1\ndòng 2");
    // Voucher amounts through "%2.2n"; a wrapped description stretches its band and the
    // amount cell fills the band's height.
    const auto vouchers = p.items("dNOI_DUNG");
    const auto it = std::find_if(vouchers.begin(), vouchers.end(),
                                 [](const auto& i) { return i->text.startsWith("Chi"); });
    ASSERT_NE(it, vouchers.end());
    EXPECT_GT((*it)->rect.height(), 5);
    EXPECT_EQ(p.textsOf("dTIEN").first(), "100,50");

    // Pictures, rich text, lines and rectangles are on their pages.
    ASSERT_EQ(p.items("picLogo").size(), 1u);
    EXPECT_FALSE(p.image(p.items("picLogo")[0]->image).isNull());
    EXPECT_FALSE(p.image(p.items("picPhoto")[0]->image).isNull());
    EXPECT_TRUE(p.textsOf("rtNote").first().contains("<b>Đơn vị</b>"));
    EXPECT_EQ(p.items("lnFoot").size(), static_cast<size_t>(p.pageCount() - 1));
    // The summary is kept together on the last book page.
    for (const char* n : {"sumTIEN", "rcSign", "txtTEN_TTDV"})
        EXPECT_EQ(p.items(n, book - 1).size(), 1u) << n;
}

TEST_F(SampleReport, StylesChangedByCode)
{
    Style* details = r.findStyle("STLDETAILS");
    ASSERT_TRUE(details);
    details->look.fontFamily = "Times New Roman";
    details->look.fontSize = 12;
    details->look.bold = true;
    details->look.frame.bottom.visible = true;
    details->look.frame.bottom.style = LineStyle::Dot;
    EXPECT_FALSE(r.findStyle("stlKHONGCO"));
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    const ItemLook& L = p.look(p.items("mTEN").front()->look);
    EXPECT_DOUBLE_EQ(L.look.fontSize, 12);
    EXPECT_TRUE(L.font.bold());
    EXPECT_EQ(L.look.frame.bottom.style, LineStyle::Dot);
    EXPECT_TRUE(L.look.frame.left.visible);
    // The memo's own alignment stays over the style's.
    EXPECT_EQ(p.look(p.items("mTIEN").front()->look).look.halign, HAlign::Right);
    // The template's family is printed with an installed font that has Vietnamese glyphs.
    EXPECT_TRUE(QFontDatabase::writingSystems(L.font.family()).contains(QFontDatabase::Vietnamese))
        << L.font.family().toStdString();
}

TEST_F(SampleReport, CrossTabSlots)
{
    ASSERT_TRUE(r.prepare());
    {
        const PreparedReport& p = r.prepared();
        const int last = p.pageCount() - 1;
        EXPECT_EQ(p.pageSize(last), QSizeF(297, 210));
        EXPECT_EQ(p.textsOf("RH1", last), QStringList{"Sự nghiệp"});
        EXPECT_EQ(p.textsOf("RDATA3", last), (QStringList{"3.000", "3"}));
        EXPECT_EQ(p.textsOf("RTPS2", last), QStringList{"2.002"});
    }
    // Second part: fields 4 and 5 into slots 1 and 2; slot 3 hidden and the total label moved.
    r.page(0)->visible = false;
    for (int i = 1; i <= 2; ++i) {
        r.findMemo(QStringLiteral("RH%1").arg(i))->setText(data.cross->fieldLabel(3 + i));
        r.findMemo(QStringLiteral("RDATA%1").arg(i))->setDataBinding("rCross", data.cross->fieldName(3 + i));
        r.findMemo(QStringLiteral("RTPS%1").arg(i))
            ->setDataBinding("rpDSTPS", data.crossTotals->fieldName(3 + i));
        r.findMemo(QStringLiteral("RDATA%1").arg(i))->displayFormat = "%2.2n";
    }
    for (const char* n : {"RH3", "RDATA3", "RTPS3"}) r.findObject(n)->visible = false;
    r.findObject("cTONG")->setLeft(5);
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_EQ(p.textsOf("RH2"), QStringList{"Viện trợ"});
    EXPECT_EQ(p.textsOf("RDATA1"), (QStringList{"4.000,00", "4,00"}));
    EXPECT_EQ(p.textsOf("RTPS2"), QStringList{"5.005"});
    EXPECT_TRUE(p.items("RDATA3").empty());
    EXPECT_DOUBLE_EQ(p.items("cTONG").front()->rect.left(), 15);
}

}  // namespace
