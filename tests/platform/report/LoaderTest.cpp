// Loading templates: names resolved as the catalogue stores them, and errors that say where.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PrintQt.h"
#include "platform/report/Report.h"

using namespace rpt;

namespace {

// Checks how templates are found and read: names looked up in the template folder, error messages
// that give file, line and column, the README's example run from loading to printed pages, and the
// list of fields a template reads from a source. write() puts small templates into a temporary
// folder, which must be made the template folder before load() is called with a bare name. That
// folder is static state of Report, so the tests that set it clear it again.
void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The memo is named in lower case; a later test looks it up as "M".
const QByteArray kMinimal =
    R"(<report><page><reportTitle height="10"><memo name="m" width="50" height="10">Xin chào</memo></reportTitle></page></report>)";

TEST(ReportLoader, CatalogueNamesResolveCaseInsensitively)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("REPORTS/Sub");
    const QDir dir(tmp.filePath("REPORTS"));
    // The template folder is REPORTS itself, yet two of the names below begin with that folder's
    // name, so such a prefix must be accepted too.
    Report::setTemplateDir(dir.path());
    write(dir.filePath("SOCAI.FR3"), kMinimal);
    write(dir.filePath("Sub/PhieuThu.fr3"), kMinimal);
    // Mixes upper and lower case, both kinds of slash and a subfolder; each name must lead to one
    // of the two files above.
    for (const char* name :
         {"SOCAI.FR3", "socai.fr3", "reports\\SoCai.Fr3", "REPORTS/socai.FR3", "sub\\PHIEUTHU.FR3"}) {
        Report r;
        EXPECT_TRUE(r.load(QString::fromLatin1(name))) << name << ": " << r.errorString().toStdString();
    }
    Report r;
    EXPECT_FALSE(r.load("..\\SOCAI.FR3"));  // never outside the templates folder
    EXPECT_FALSE(r.load("KHONGCO.FR3"));
    // The message repeats the name that was asked for.
    EXPECT_TRUE(r.errorString().contains("KHONGCO.FR3"));
    EXPECT_FALSE(r.prepare());  // an empty report prepares nothing
    Report::setTemplateDir(QString());
}

// Each case breaks one rule at a known line and expects the message to open with the file name
// given to loadFromData(), then the line and a column.
TEST(ReportLoader, ErrorsNameFileLineAndColumn)
{
    struct Case {
        const char* xml;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"<report>\n<page>\n<data dataset=\"rDS\" height=\"5\">\n<memo name=\"a\">[rDS.\"A\" +]</memo>", 4,
         "memo a"},
        {"<report>\n<page>\n  <reportTitle heigth=\"5\"/>\n</page></report>", 3, "heigth"},
        {"<report>\n<page>\n<reportTitle height=\"abc\"/></page></report>", 3, "abc"},
        {"<report>\n<page>\n<memo/></page></report>", 3, "<memo>"},
        {"<report>\n<page>\n<group condition=\"x\">\n</group></page></report>", 3, "<data>"},
        {"<report>\n<page>\n<data dataset=\"a\" masterFields=\"X\" detailFields=\"Y\"/></page></report>", 3,
         "masterFields"},
        {"<report>\n<page>\n<reportTitle><memo style=\"stlX\"/></reportTitle></page></report>", 3, "stlX"},
        {"<report>\n<page>\n<reportTitle>\n<picture file=\"none.png\"/></reportTitle></page></report>", 4,
         "none.png"},
        {"<report>\n<page>\n<reportTitle></page></report>", 3, ""},  // XML syntax
        {"<report>\n</report>", 2, "<page>"},
    };
    for (const Case& c : cases) {
        Report r;
        EXPECT_FALSE(r.loadFromData(QByteArray(c.xml), "SOCAI.FR3")) << c.xml;
        const QString e = r.errorString();
        // The column must be stated, but its number is left open.
        EXPECT_TRUE(e.startsWith(QStringLiteral("SOCAI.FR3, dòng %1, cột ").arg(c.line))) << e.toStdString();
        EXPECT_TRUE(e.contains(QString::fromUtf8(c.says))) << e.toStdString();
    }
    Report r;
    EXPECT_TRUE(r.loadFromData(kMinimal));
    // Memos are found without regard to case, and an unknown name gives null.
    EXPECT_TRUE(r.findMemo("M"));
    EXPECT_FALSE(r.findMemo("txtKHONGCO"));
}

TEST(ReportLoader, DocumentedExampleLoadsAndPrints)
{
    QFile f(QStringLiteral(RPT_README));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(f.readAll());
    // Looks for the first XML block after the Example heading; 7 is the length of the opening
    // fence with its line break. Moving or renaming that heading in the README changes what is
    // tested.
    const int from = doc.indexOf("```xml\n", doc.indexOf("## Example")) + 7;
    const QString xml = doc.mid(from, doc.indexOf("```", from) - from);
    // The folder is needed only while loading: it is cleared before prepare(), and the shared
    // block's memo still prints.
    Report::setTemplateDir(QStringLiteral(RPT_REPORTS));  // for the shared blocks
    Report r;
    ASSERT_TRUE(r.loadFromData(xml.toUtf8(), "README.md")) << r.errorString().toStdString();
    Report::setTemplateDir(QString());
    auto rows = std::make_shared<TableSource>(QStringList{"THANG", "NGAY_CT", "SO_CT", "DIEN_GIAI", "TIEN"});
    // Months come from i / 30 + 1, giving 30, 30 and 20 rows; i % 28 + 1 keeps the day between 1
    // and 28, so February dates stay valid. Amounts run from 0.50 to 79000.50.
    for (int i = 0; i < 80; ++i)
        rows->addRow({i / 30 + 1, QDate(2024, i / 30 + 1, i % 28 + 1), QStringLiteral("PT%1").arg(i),
                      "Thu tiền", QStringLiteral("%1.50").arg(i * 1000)});
    r.setDataSource("rDS", rows);
    r.setVariable("VNAM", 2024);
    // The value is an expression, so the text needs its own quotes inside the string.
    r.setVariableExpression("VTIENCHU", "'Ba triệu đồng'");
    ASSERT_TRUE(r.prepare());
    const PreparedReport& p = r.prepared();
    EXPECT_GE(p.pageCount(), 3);
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join("; ").toStdString();
    EXPECT_EQ(p.findText("Năm 2024"), 0);
    // 0 + 1 + ... + 79 = 3160, so the thousands give 3,160,000 and the 80 halves add 40.
    // findText() returns a page index from 0, so the total must be on the last page.
    EXPECT_EQ(p.findText("3.160.040"), p.pageCount() - 1);  // sum of i * 1000.50 over 80 rows, rounded
    EXPECT_EQ(p.textsOf("txtKTT"), QStringList{"Kế toán trưởng"});
    // The amount carried forward closes page 0 and is brought forward on page 1.
    EXPECT_EQ(p.findText("Cộng chuyển sang trang sau"), 0);
    EXPECT_EQ(p.findText("Số trang trước chuyển sang"), 1);
    EXPECT_EQ(r.check(), QStringList{});  // the example passes the template check
}

}  // namespace

// Neither a data source nor prepare() is involved; the fields are gathered from the template
// alone.
TEST(ReportLoader, FieldsOfASourceAreFoundWhereverTheTemplateReadsThem)
{
    // Every place a field can be read: a variable, a group condition, a band's and a memo's
    // conditions, a memo's text and aggregate, a rich text, a detail band's link, a binding set by
    // code. The other source's fields and a name in a literal text are not the source's.
    const QByteArray xml = R"X(<report>
  <variable name="V">rDS."VAR_F"</variable>
  <page width="100" height="100">
    <group name="G" condition='rDS."GRP_F"'>
      <data name="M" dataset="rDS" height="10" boldIf="rDS.BOLD_F = 'B'">
        <memo name="a" width="40" height="10" visibleIf="rDS.VIS_F &lt;&gt; 0">Tiền [rDS."TXT_F"] rDS.NOT_F</memo>
        <memo name="b" left="40" width="40" height="10">[SUM(&lt;rds."Sum_F"&gt;, M)]</memo>
        <memo name="c" left="80" width="10" height="10">x</memo>
        <rich name="r" left="90" width="10" height="10">&lt;b&gt;[rDS."RICH_F"]&lt;/b&gt;</rich>
        <data name="D" dataset="rDT" height="10" masterFields="LINK_F" detailFields="M_NO">
          <memo name="d" width="80" height="10">[rDT."OTHER_F"]</memo>
        </data>
      </data>
    </group>
  </page></report>)X";
    Report r;
    ASSERT_TRUE(r.loadFromData(xml)) << r.errorString().toStdString();
    // Bound after loading, so the list has to reflect the template as it now stands and not only
    // its XML.
    r.findMemo("c")->setDataBinding("rDS", "BOUND_F");
    QStringList f = r.templ().fieldsOf("RDS");
    f.sort();
    // The source name matches in any case, and Sum_F comes back in capitals. LINK_F counts for rDS
    // because masterFields are read from the enclosing band's source, while M_NO belongs to rDT.
    // NOT_F stands outside the brackets and is plain text.
    EXPECT_EQ(f, (QStringList{"BOLD_F", "BOUND_F", "GRP_F", "LINK_F", "RICH_F", "SUM_F", "TXT_F", "VAR_F",
                              "VIS_F"}));
    // This list is not sorted first, so its order is checked as well.
    EXPECT_EQ(r.templ().fieldsOf("rDT"), (QStringList{"OTHER_F", "M_NO"}));
}
