/*
 * Merges sample data into small RTF and XLSX templates built in code and checks what comes out.
 * Sources supplies the rows, rtfDoc and writeTemplate wrap them a template, and the result is read
 * back through readRtf or readEntry, so that texts, cells and rows are compared rather than whole
 * files. Other tests check that an unknown field is reported and leaves no output file, and that
 * new document files get unused names in a private folder. Two tests also convert the output with
 * LibreOffice and pdftotext, and skip when either program is missing.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/docs/Merge.h"
#include "platform/docs/Output.h"
#include "platform/docs/RtfReader.h"

// Lets googletest print a QString as text when a comparison fails. It has to stay in the global
// namespace: googletest finds PrintTo by argument-dependent lookup, which searches the namespace
// of QString and would miss an overload placed in the unnamed namespace below.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using rpt::FieldKind;

// The one-row record and a many-row line source the tests merge.
struct Sources {
    rpt::TableSource record, lines;
    Sources()
    {
        // The values given to addRow go by position, so a column added or moved here needs the
        // same change in the rows below. The expected strings in the tests depend on these exact
        // values.
        record.addColumn("TEN", FieldKind::Text);
        record.addColumn("TIEN", FieldKind::Number);
        record.addColumn("VAT", FieldKind::Number);
        record.addColumn("NAM", FieldKind::Number);
        record.addColumn("NGAY", FieldKind::Date);
        record.addColumn("CHON", FieldKind::Auto);
        record.addColumn("CAP", FieldKind::Number);
        // TEN holds braces and a backslash because these are syntax in RTF and must be escaped on
        // the way in. The amounts are strings with trailing zeros so that the workbook test can
        // see whether the digits arrive unchanged, as in 1500000.0000.
        record.addRow({QString::fromUtf8("Trường {A} \\ Đông Á"), QStringLiteral("1500000.0000"),
                       QStringLiteral("0.00"), 2024, QDate(2024, 3, 7), true, 2});
        lines.addColumn("ND", FieldKind::Text);
        lines.addColumn("SO", FieldKind::Number);
        // The .50 is there for rounding: with no decimals this amount has to print as 1.200.001,
        // while with two it prints as 1.200.000,50.
        lines.addRow({QString::fromUtf8("Mua vật tư"), QStringLiteral("1200000.50")});
        lines.addRow({QString::fromUtf8("Sửa chữa"), QStringLiteral("300000.00")});
    }
    // The entries point at the members of this object, so the Sources must outlive the merge that
    // uses the list. The names given here are the part of a placeholder before the dot.
    QVector<docs::Source> list() const { return {{"THAMSO", &record}, {"CT", &lines}}; }
};

// Wraps a body in a minimal RTF header and closes the outer group, so the braces in the body must
// balance for the document to be well formed. One test leaves a group open on purpose.
QByteArray rtfDoc(const QByteArray& body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n" + body + "}";
}

// Runs a body through the merge and then through the reader, and returns what the reader saw. It
// uses EXPECT because the fatal ASSERT macros need a function that returns void; after a failure
// the caller still gets a document, perhaps an empty one, so callers that index rows should check
// the count first.
docs::RtfDocument merged(const QByteArray& body, int decimals = 0)
{
    Sources s;
    QByteArray out;
    QString err;
    EXPECT_TRUE(docs::mergeRtfData(rtfDoc(body), s.list(), {decimals}, &out, &err)) << err.toStdString();
    docs::RtfDocument doc;
    EXPECT_TRUE(docs::readRtf(out, &doc, &err)) << err.toStdString() << "\n" << out.toStdString();
    return doc;
}

}  // namespace

TEST(DocsRtf, ValuesFormatsAndEscapes)
{
    struct Case {
        const char* placeholder;
        int decimals;
        const char* text;
    } cases[] = {
        {"[THAMSO.TEN]", 0, "Trường {A} \\ Đông Á"},  // braces, backslash and Vietnamese survive
        {"[THAMSO.TIEN]", 0, "1.500.000"},            // money with the merge's decimals
        {"[THAMSO.TIEN]", 2, "1.500.000,00"},
        {"[THAMSO.TIEN|,0.000]", 0, "1.500.000,000"},  // a format of its own
        {"[THAMSO.VAT]", 0, ""},                       // zero prints empty
        {"[THAMSO.NAM]", 0, "2024"},                   // whole numbers as digits
        {"[THAMSO.NGAY]", 0, "07/03/2024"},
        {"[THAMSO.NGAY|yyyy]", 0, "2024"},
        {"[THAMSO.CHON]", 0, "True"},
        {"[THAMSO.CHON|X]", 0, "X"},
        {"[THAMSO.CHON|!X]", 0, ""},
        {"[THAMSO.CAP|X=2]", 0, "X"},
        {"[THAMSO.CAP|X=1]", 0, ""},
        {"[thamso.ten]", 0, "Trường {A} \\ Đông Á"},  // names ignore case
    };
    for (const Case& c : cases) {
        // The angle brackets mark where the value begins and ends. An empty value then shows as
        // "<>", and stray blanks inside would fail the comparison, while trimmed() takes off only
        // the white space the paragraph leaves outside them.
        const docs::RtfDocument d = merged(QByteArray("\\pard <") + c.placeholder + ">\\par\n", c.decimals);
        EXPECT_EQ(d.text.trimmed(), "<" + QString::fromUtf8(c.text) + ">") << c.placeholder;
    }
}

TEST(DocsRtf, PlaceholderSplitOverFormattingKeepsTheFirstFormat)
{
    // Word processors split a typed placeholder into runs: bold bracket, a font change, \u escapes.
    const QByteArray body = "\\pard {\\b [THAM}{\\i SO.}\\fs20 TE\\'4e]x\\par\n";
    Sources s;
    QByteArray out;
    QString err;
    ASSERT_TRUE(docs::mergeRtfData(rtfDoc(body), s.list(), {}, &out, &err)) << err.toStdString();
    EXPECT_TRUE(out.contains("{\\b {\\uc1 Tr\\u432?\\u7901?ng \\{A\\} \\\\ \\u272?\\u244?ng \\u193?}}"))
        << out.toStdString();
    docs::RtfDocument d;
    ASSERT_TRUE(docs::readRtf(out, &d, &err)) << err.toStdString();
    // The "x" typed after the closing bracket must survive directly behind the value. The N of TEN
    // came from \'4e, a hex escape, so the field name is matched after decoding.
    EXPECT_EQ(d.text.trimmed(), QString::fromUtf8("Trường {A} \\ Đông Áx"));
    // a word left bare before the value keeps its meaning: "\b" + "1" must not become "\b1"
    const docs::RtfDocument n = merged("\\pard\\b[THAMSO.NAM]\\par\n");
    EXPECT_EQ(n.text.trimmed(), "2024");
}

TEST(DocsRtf, TableRowRepeatsPerLine)
{
    // This row keeps its definition in front of the cells, and the amount has a format of its own
    // with two decimals. The heading row uses a field of the one-row source, so it should appear
    // once.
    const QByteArray row =
        "\\trowd\\cellx3000\\cellx6000\n\\pard\\intbl [CT.ND]\\cell\\pard\\intbl [CT.SO|,0.00]\\cell\\row\n";
    const QByteArray head =
        "\\trowd\\cellx3000\\cellx6000\n\\pard\\intbl [THAMSO.NAM]\\cell\\pard\\intbl "
        "Ti\\u7873?n\\cell\\row\n";
    // the row properties written after the cells, inside a group, as some word processors do
    const QByteArray late =
        "\\pard\\intbl {[CT.ND]\\cell}{[CT.SO]\\cell}{\\trowd\\cellx3000\\cellx6000\\row}\n";
    for (const QByteArray& r : {row, late}) {
        const docs::RtfDocument d = merged(head + r + "\\pard H\\u7871?t\\par\n");
        // One heading row and two line rows make three. The check is fatal because the lines after
        // it index into rows.
        ASSERT_EQ(d.rows.size(), 3) << d.text.toStdString();
        EXPECT_EQ(d.rows[0], (QStringList{"2024", "Tiền"}));
        EXPECT_EQ(d.rows[1][0], QString::fromUtf8("Mua vật tư"));
        EXPECT_EQ(d.rows[2][0], QString::fromUtf8("Sửa chữa"));
        EXPECT_TRUE(d.text.trimmed().endsWith(QString::fromUtf8("Hết"))) << d.text.toStdString();
    }
    // The first form carries the format ,0.00 and gives 1.200.000,50; the second has none and
    // takes the merge's zero decimals, so 300000.00 becomes 300.000.
    EXPECT_EQ(merged(head + row).rows[1][1], "1.200.000,50");
    EXPECT_EQ(merged(head + late).rows[2][1], "300.000");
    // a source without rows leaves its row out
    Sources s;
    s.lines.clear();
    QByteArray out;
    QString err;
    ASSERT_TRUE(docs::mergeRtfData(rtfDoc(head + row), s.list(), {}, &out, &err));
    docs::RtfDocument d;
    ASSERT_TRUE(docs::readRtf(out, &d, &err));
    // Only the heading is left: the merge succeeds on an empty line source, and its row disappears
    // instead of staying behind with blank cells.
    EXPECT_EQ(d.rows.size(), 1);
}

TEST(DocsRtf, UnknownFieldNamesFileAndPlaceholderAndWritesNothing)
{
    QTemporaryDir dir;
    const QString tpl = dir.filePath("MAU.RTF");
    QFile f(tpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One good placeholder, then an unknown column, then an unknown source. The message is only
    // required to name the unknown column, the first of the two that fail.
    f.write(rtfDoc("\\pard [THAMSO.TEN] [THAMSO.KHONGCO] [XX.TEN]\\par"));
    f.close();
    const QString out = dir.filePath("OUT.rtf");
    Sources s;
    QString err;
    EXPECT_FALSE(docs::mergeRtf(tpl, s.list(), {}, out, &err));
    EXPECT_TRUE(err.contains("MAU.RTF")) << err.toStdString();
    EXPECT_TRUE(err.contains("[THAMSO.KHONGCO]")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // A template that does not exist is refused too, with a message saying it is not there.
    EXPECT_FALSE(docs::mergeRtf(dir.filePath("NONE.RTF"), s.list(), {}, out, &err));
    EXPECT_TRUE(err.contains(QString::fromUtf8("không có!")));
    // a broken file is refused by the reader and by the merge
    docs::RtfDocument d;
    // The body opens a group and does not close it, so the brace added by rtfDoc closes that inner
    // group and the outer one stays open to the end.
    QByteArray broken = rtfDoc("\\pard {x\\par");
    EXPECT_FALSE(docs::readRtf(broken, &d, &err));
    EXPECT_FALSE(docs::mergeRtfData(broken, s.list(), {}, &broken, &err));
    // The braces balance here; the reader refuses the text because it does not know the control
    // word. Reading the merged output back therefore also checks the control words the merge
    // wrote.
    EXPECT_FALSE(docs::readRtf(rtfDoc("\\pard\\madeupword x\\par"), &d, &err));
}

TEST(DocsOutput, FilesAreNewAndPrivate)
{
    const QString folder = docs::privateFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The mask has to come out as zero: the group may not read the folder, and others may neither
    // read nor enter it.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    // The name source hands these out one at a time. The first file takes TAAA; the second is
    // offered TAAA again, finds it in use and asks once more, getting TBBB. An empty list
    // afterwards proves exactly three requests, and a fourth would call takeFirst on an empty
    // list.
    QStringList names = {"TAAA", "TAAA", "TBBB"};
    QString err;
    const QString a = docs::createDocumentFile([&] { return names.takeFirst(); }, "rtf", &err);
    const QString b = docs::createDocumentFile([&] { return names.takeFirst(); }, "rtf", &err);
    EXPECT_EQ(QFileInfo(a).fileName(), "TAAA.rtf");
    EXPECT_EQ(QFileInfo(b).fileName(), "TBBB.rtf");  // the taken name is not reused
    EXPECT_TRUE(names.isEmpty());
    // No temporary directory covers these files, so the test deletes them itself.
    QFile::remove(a);
    QFile::remove(b);
}

namespace {

// Adds one file to the archive without copying its bytes. With a last argument of 0,
// zip_source_buffer neither copies nor frees the buffer, and libzip reads it when the archive is
// closed, so keep has to hold the data until after zip_close. A failed ASSERT leaves this helper
// but not the function that called it.
void addEntry(zip_t* z, const char* name, const QByteArray& data, std::vector<QByteArray>& keep)
{
    keep.push_back(data);
    zip_source_t* src = zip_source_buffer(z, keep.back().constData(), keep.back().size(), 0);
    ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8), 0);
}

// Returns the unpacked bytes of one archive entry, or an empty array if the archive does not open
// or has no such entry, which then fails the caller's text checks. The size comes from zip_stat
// before reading, and zip_discard closes the archive without writing to it.
QByteArray readEntry(const QString& path, const char* name)
{
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &e);
    if (!z) return {};
    zip_stat_t st;
    QByteArray data;
    if (zip_stat(z, name, 0, &st) == 0) {
        data.resize(st.size);
        zip_file_t* f = zip_fopen(z, name, 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return data;
}

// A one-sheet workbook: a heading with the unit, a line row, a total under it merged over A:B.
QString writeTemplate(const QString& path)
{
    std::vector<QByteArray> keep;
    // Room for more than the six entries added below, so the vector does not reallocate while
    // libzip holds pointers to the data.
    keep.reserve(16);
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    // The Default entry would class each .xml part as plain XML; the Override entries give the
    // workbook, the sheet and the shared strings their own types.
    addEntry(z, "[Content_Types].xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/sharedStrings.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
             "</Types>",
             keep);
    addEntry(z, "_rels/.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
             "Target=\"xl/workbook.xml\"/>"
             "</Relationships>",
             keep);
    addEntry(z, "xl/workbook.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
             "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
             keep);
    // Links the rId1 used by the sheet in workbook.xml to its file. Targets are relative to the xl
    // folder.
    addEntry(z, "xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
             "Target=\"sharedStrings.xml\"/>"
             "</Relationships>",
             keep);
    // The cells refer to these strings by position from 0, so their order matters: 0 is the
    // heading, 1 and 2 the line fields, 3 the label, 4 the total. String 1 splits [CT.ND] over two
    // formatted runs, so the fill has to join the runs before it can recognise the placeholder.
    addEntry(
        z, "xl/sharedStrings.xml",
        QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<si><t>Đơn vị: [THAMSO.TEN]</t></si><si><r><t>[CT.</t></r><r><t>ND]</t></r></si>"
                          "<si><t>[CT.SO]</t></si><si><t>Cộng</t></si><si><t>[THAMSO.TIEN]</t></si></sst>")
            .toUtf8(),
        keep);
    // Row 2 is the one that repeats. Row 3 sits under it with a merged range and a cell in column
    // C, so a shift that moved only cells, or only the range, would show. The s numbers let the
    // test see that a cell keeps its style.
    addEntry(
        z, "xl/worksheets/sheet1.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\" s=\"1\"><v>1</v></c><c r=\"B2\" t=\"s\" s=\"2\"><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"C3\" t=\"s\" "
        "s=\"2\"><v>4</v></c></row></sheetData>"
        "<mergeCells count=\"1\"><mergeCell ref=\"A3:B3\"/></mergeCells></worksheet>",
        keep);
    // The archive is written here and the buffers are read here, so keep must still be alive at
    // this point.
    zip_close(z);
    return path;
}

}  // namespace

TEST(DocsXlsx, FillKeepsNumbersStylesAndRepeatsRows)
{
    QTemporaryDir dir;
    const QString tpl = writeTemplate(dir.filePath("MAU.xlsx"));
    const QString out = dir.filePath("OUT.xlsx");
    Sources s;
    QString err;
    ASSERT_TRUE(docs::fillXlsx(tpl, s.list(), {}, out, &err)) << err.toStdString();
    const QString sheet = QString::fromUtf8(readEntry(out, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(
        sheet.contains(QString::fromUtf8("<t xml:space=\"preserve\">Đơn vị: Trường {A} \\ Đông Á</t>")))
        << sheet.toStdString();
    // one row per line, numbers as numeric cells in the template's style, exactly
    EXPECT_TRUE(sheet.contains("<c r=\"B2\" s=\"2\"><v>1200000.50</v></c>")) << sheet.toStdString();
    // The second line went into a new row 3. The digits are those of the source, 300000.00, not
    // rounded to the merge's decimals; how they look is left to the cell style.
    EXPECT_TRUE(sheet.contains("<c r=\"B3\" s=\"2\"><v>300000.00</v></c>")) << sheet.toStdString();
    EXPECT_TRUE(
        sheet.contains(QString::fromUtf8(
            "<c r=\"A3\" t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\">Sửa chữa</t></is></c>")) ||
        sheet.contains(QString::fromUtf8("Sửa chữa")));
    // the rows below moved down, their merge with them
    EXPECT_TRUE(sheet.contains("<row r=\"4\">")) << sheet.toStdString();
    // Two lines in place of one template row push row 3 down by one, so C3 becomes C4 and the
    // range A3:B3 becomes A4:B4.
    EXPECT_TRUE(sheet.contains("<c r=\"C4\" s=\"2\"><v>1500000.0000</v></c>")) << sheet.toStdString();
    // The text ends in ">" directly after the quote, so this matches the element written with a
    // separate end tag and not the short "/>" form of the template.
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A4:B4\">")) << sheet.toStdString();
    // an unknown field writes nothing
    s.record.clear();
    // A THAMSO source with no TEN column, so the heading's placeholder cannot be resolved.
    rpt::TableSource bad(QStringList{"X"});
    EXPECT_FALSE(
        docs::fillXlsx(tpl, {{"THAMSO", &bad}, {"CT", &s.lines}}, {}, dir.filePath("BAD.xlsx"), &err));
    EXPECT_TRUE(err.contains("[THAMSO.TEN]")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("BAD.xlsx")));

    // LibreOffice opens the filled workbook and shows the values
    const QString office = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The checks above have already run by now, and a failure among them still counts when the
    // rest is skipped.
    if (office.isEmpty() || pdftotext.isEmpty()) GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    QProcess p;
    // A profile inside the temporary directory keeps the run apart from the user's own settings
    // and from a LibreOffice that is already open. The PDF takes the base name of the input, hence
    // OUT.pdf below.
    p.start(office, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to",
                     "pdf", "--outdir", dir.path(), out});
    // The limit is three minutes. waitForFinished also returns false when the program could not be
    // started.
    ASSERT_TRUE(p.waitForFinished(180000));
    QProcess t;
    t.start(pdftotext, {dir.filePath("OUT.pdf"), "-"});
    ASSERT_TRUE(t.waitForFinished(60000));
    // simplified() turns each run of white space into one blank, so line breaks and column gaps in
    // the PDF text do not matter.
    const QString text = QString::fromUtf8(t.readAllStandardOutput()).simplified();
    for (const char* want : {"Đơn vị: Trường {A} \\ Đông Á", "Sửa chữa", "300000", "1500000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << " in: " << text.toStdString();
}

TEST(DocsRtf, LibreOfficeReadsTheMergedDocument)
{
    const QString office = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (office.isEmpty() || pdftotext.isEmpty()) GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    QTemporaryDir dir;
    Sources s;
    QByteArray out;
    QString err;
    const QByteArray body =
        "\\pard\\b [THAMSO.TEN]\\b0\\par\n\\trowd\\cellx3000\\cellx6000\n\\pard\\intbl [CT.ND]\\cell"
        "\\pard\\intbl [CT.SO]\\cell\\row\n\\pard T\\u7893?ng: [THAMSO.TIEN]\\par\n";
    ASSERT_TRUE(docs::mergeRtfData(rtfDoc(body), s.list(), {}, &out, &err));
    QFile f(dir.filePath("T.rtf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
    // The file has to be closed before the converter starts, so that the buffered bytes are on
    // disk.
    f.close();
    QProcess p;
    p.start(office, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to",
                     "pdf", "--outdir", dir.path(), f.fileName()});
    ASSERT_TRUE(p.waitForFinished(180000));
    QProcess t;
    t.start(pdftotext, {"-layout", dir.filePath("T.pdf"), "-"});
    ASSERT_TRUE(t.waitForFinished(60000));
    const QString text = QString::fromUtf8(t.readAllStandardOutput()).simplified();
    // 1200000.50 with no decimals has to read 1.200.001, so a half is rounded up; cutting it off
    // or rounding to the even digit would give 1.200.000.
    for (const char* want :
         {"Trường {A} \\ Đông Á", "Mua vật tư", "1.200.001", "Sửa chữa", "300.000", "Tổng: 1.500.000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << " in: " << text.toStdString();
}
