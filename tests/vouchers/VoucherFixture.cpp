/*
 * Builds one Firebird database holding a voucher year and lends every test its own copy of it. The
 * template is made on first use and kept for the run; SetUp copies it, starts a data module on the
 * copy and signs in an administrator. Vouchers and catalog rows are then written straight to the
 * tables, past the form and its checks. The keyboard helpers work on the widget that has the
 * focus, so a form must be shown and active before they are called.
 */
#include "VoucherFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include "platform/data/Query.h"
#include "platform/fb/Error.h"

namespace vuk::test {

// The static path is filled in last, so a path that is not empty stands for a finished file and
// later calls return at once. The static folder lives until the program ends, and the template
// with it.
QString voucherTemplateDb()
{
    static QTemporaryDir folder;
    static QString path;
    if (!path.isEmpty()) return path;
    const QString file = folder.filePath(QStringLiteral("VOUCHERS.FDB"));
    QFile::copy(builtBinDir() + QStringLiteral("/CHUAN.FDB"), file);
    // QFile::copy carries the permissions over, so a read-only source would give a file the
    // inserts below could not write.
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    fb::Connection c;
    c.setDatabase(file);
    c.setUser(QStringLiteral("SYSDBA"));
    c.open();
    const int y = voucherYear();
    // The catalog rows of year 0 are copied within each table under the current year. Column names
    // come from the system tables, so a new column is copied without a change here.
    for (const char* t : {"DMNH", "DM", "DMTK", "DMCT", "DMTTE", "SYSVAR"}) {
        const QString table = QString::fromLatin1(t);
        QStringList cols, values;
        ds::Query q(c);
        // System names are padded with blanks; without TRIM the comparison with NAM below would
        // not match.
        q.setSql(
            QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                           "WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"));
        q.setParam(QStringLiteral("T"), fb::Value(table));
        q.open();
        for (q.first(); !q.eof(); q.next()) cols << q.field(0).asString();
        q.close();
        // Names and values keep the same order. Columns NAM and STT_NH, for instance, give
        // "(NAM,STT_NH) SELECT :Y,STT_NH", so just the year differs in the copied row.
        for (const QString& col : cols) values << (col == QLatin1String("NAM") ? QStringLiteral(":Y") : col);
        c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE NAM = 0")
                      .arg(table, cols.join(u','), values.join(u',')),
                  {{QStringLiteral("Y"), fb::Value(y)}});
    }
    // Group, code and name. The form tests type or set several of these codes, so changing one
    // here breaks them.
    const char* codes[][3] = {{"01", "422070071", "Chương 422 loại 070 khoản 071"},
                              {"02", "DV01", "Phòng hành chính"},
                              {"04", "CT01", "Chương trình mục tiêu 1"},
                              {"09", "XM", "Xi măng"},
                              {"09", "CAT", "Cát vàng"},
                              {"13", "NCC1", "Công ty cung cấp A"}};
    for (const auto& r : codes)
        c.execute(QStringLiteral("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) "
                                 "VALUES (:Y, :G, :M, :T, :T, 'C')"),
                  {{QStringLiteral("Y"), fb::Value(y)},
                   {QStringLiteral("G"), fb::Value(QString::fromLatin1(r[0]))},
                   {QStringLiteral("M"), fb::Value(QString::fromLatin1(r[1]))},
                   {QStringLiteral("T"), fb::Value(QString::fromUtf8(r[2]))}});
    // NOCO 'C' with account 1111 is what makes the form fill in and lock the credit account once
    // GS01 is chosen.
    c.execute(QStringLiteral("INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS, NOCO, TK) "
                             "VALUES (:Y, 'GS01', 'Chi tiền mặt', :D, 'C', '1111')"),
              {{QStringLiteral("Y"), fb::Value(y)}, {QStringLiteral("D"), fb::Value(QDate(y, 1, 31))}});
    // Closed before the path is handed out, so the tests copy a file this connection has finished
    // with.
    c.close();
    path = file;
    return path;
}

void VoucherTest::SetUp()
{
    const QString tmpl = voucherTemplateDb();
    // QFile::copy does not overwrite; a file left at the target would make the copy fail.
    QFile::remove(dir.mainDb());
    ASSERT_TRUE(QFile::copy(tmpl, dir.mainDb()));
    QFile(dir.mainDb()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Both logs are shared by the whole program, so what an earlier test left must go before the
    // module starts.
    QzMessageLog::instance().clear();
    QzLookupLog::instance().clear();
    dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
    ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
    dm->M_Nam = static_cast<qint16>(year);
    // The save test expects this name in CTKT_H.USERNAME.
    dm->M_UserName = QStringLiteral("ADMIN");
    dm->M_UserAdmin = true;
    dm->SetPNAM();
    // Start-up messages are dropped, as tests compare the message list exactly.
    QzMessageLog::instance().clear();
}

// Runs even when SetUp stopped at a failed assertion, and so does not touch dm, which may be null
// then.
void VoucherTest::TearDown()
{
    QzMessageLog::instance().clear();
    QzLookupLog::instance().clear();
}

QString VoucherTest::value(const QString& text, const fb::Params& p)
{
    const auto r = dm->Cnn.selectOne(text, p);
    return r ? r->value(0).toString() : QStringLiteral("<none>");
}

// The statement must return a row, as SELECT COUNT(*) does; the result is used without a check.
qint64 VoucherTest::count(const QString& text, const fb::Params& p)
{
    return dm->Cnn.selectOne(text, p)->value(0).toInt64();
}

// Both voucher dates take ngayHt. The line "3311;1111;30;NCC1" becomes debit 3311, credit 1111,
// amount 30, debit detail NCC1 and no credit detail. The closing update gives a first detail its
// group from NH_DT of the account on the same side; a side without a code keeps a NULL group.
qint64 VoucherTest::addVoucher(const QString& maCt, const QString& soCt, const QDate& ngayHt,
                               const QStringList& lines)
{
    // Header and lines draw their keys from the same generator, so line keys rise in the order of
    // the list.
    const qint64 key = dm->Cnn.nextValue(QStringLiteral("G_ID"));
    sql(QStringLiteral("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS) "
                       "VALUES (:K, :Y, :C, :S, :D, :D, 'GS01')"),
        {{"K", fb::Value(static_cast<long long>(key))},
         {"Y", fb::Value(year)},
         {"C", fb::Value(maCt)},
         {"S", fb::Value(soCt)},
         {"D", fb::Value(ngayHt)}});
    for (const QString& l : lines) {
        const QStringList p = l.split(u';');
        // QStringList::value gives an empty string past the end, so a short line and a blank part
        // both end as NULL.
        auto v = [&](int i) { return p.value(i).isEmpty() ? fb::Value() : fb::Value(p.value(i)); };
        sql(QStringLiteral(
                "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, TK_CO, TIEN, "
                "MA_NO1, MA_CO1) VALUES (:Y, :K, NEXT VALUE FOR G_ID, '01', '422070071', :N, :C, :T, "
                ":N1, :C1)"),
            {{"Y", fb::Value(year)},
             {"K", fb::Value(static_cast<long long>(key))},
             {"N", v(0)},
             {"C", v(1)},
             {"T", p.value(2).isEmpty() ? fb::Value() : fb::Value(fb::Decimal::fromString(p.value(2)))},
             {"N1", v(3)},
             {"C1", v(4)}});
    }
    // the groups of the first details, from the accounts
    sql(QStringLiteral(
            "UPDATE CTKT_D D SET "
            "NHOM_NO1 = IIF(D.MA_NO1 IS NULL, NULL, (SELECT T.NH_DT FROM DMTK T WHERE T.NAM = D.NAM AND "
            "T.MA_HIEU = D.TK_NO)), "
            "NHOM_CO1 = IIF(D.MA_CO1 IS NULL, NULL, (SELECT T.NH_DT FROM DMTK T WHERE T.NAM = D.NAM AND "
            "T.MA_HIEU = D.TK_CO)) WHERE D.STT_REC = :K"),
        {{"K", fb::Value(static_cast<long long>(key))}});
    return key;
}

void VoucherTest::addDistricts()
{
    // An empty string becomes NULL, which marks a group or code without a parent.
    auto v = [](const char* t) { return *t ? fb::Value(QString::fromUtf8(t)) : fb::Value(); };
    const char* groups[][3] = {{"40", "", "Tỉnh"}, {"41", "40", "Huyện"}, {"42", "41", "Xã"}};
    for (const auto& g : groups)
        sql(QStringLiteral("INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH) VALUES (:Y, :G, "
                           ":P, :T, :T, 2)"),
            {{"Y", year}, {"G", v(g[0])}, {"P", v(g[1])}, {"T", v(g[2])}});
    // Group, code and parent code: HN0101 points to HN01, which points to HN.
    const char* codes[][3] = {{"40", "HN", ""},        {"40", "HP", ""},     {"41", "HN01", "HN"},
                              {"41", "HN02", "HN"},    {"41", "HP01", "HP"}, {"42", "HN0101", "HN01"},
                              {"42", "HN0201", "HN02"}};
    for (const auto& c : codes)
        sql(QStringLiteral(
                "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET, MA_HIEU1) VALUES "
                "(:Y, :G, :M, :M, :M, 'C', :P)"),
            {{"Y", year}, {"G", v(c[0])}, {"M", v(c[1])}, {"P", v(c[2])}});
    // The account, then its groups for NH_DT, NH_KM and NH_CTK. An empty group also turns its flag
    // to 'K': 43142 gets NH_DT 40, with TDKM and TDCTK 'K'.
    const char* accounts[][4] = {
        {"43141", "40", "41", ""}, {"43142", "40", "", ""}, {"43143", "40", "41", "42"}};
    for (const auto& a : accounts)
        sql(QStringLiteral(
                "INSERT INTO DMTK (NAM, MA_HIEU, TEN_HIEU, LOAI_TK, TDDT, NH_DT, TDKM, NH_KM, TDCTK, NH_CTK) "
                "VALUES (:Y, :A, :A, 'C', 'C', :G1, :T2, :G2, :T3, :G3)"),
            {{"Y", year},
             {"A", v(a[0])},
             {"G1", v(a[1])},
             {"G2", v(a[2])},
             {"T2", *a[2] ? "C" : "K"},
             {"G3", v(a[3])},
             {"T3", *a[3] ? "C" : "K"}});
    // Catalog queries already open are closed, so none goes on holding rows read before these
    // inserts.
    for (ds::Query* q :
         {&dm->qDmnh, &dm->qDmnh0, &dm->qDm, &dm->qDm0, &dm->qDmFull, &dm->qDmtk, &dm->qDmTkEdit})
        if (q->isActive()) q->close();
}

std::unique_ptr<TCtktForm2> VoucherTest::openForm()
{
    auto f = std::make_unique<TCtktForm2>();
    f->DBQZNavigator1->NoticeMs = 1;
    show(f.get());
    return f;
}

// Without an active window QApplication::focusWidget() is null and the keyboard helpers fail. A
// failed assertion leaves just this function, so openForm still returns its form.
void VoucherTest::show(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    settle();
}

// Several rounds, since handling one event may post another. It does not wait for timers that are
// not yet due.
void VoucherTest::settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void VoucherTest::enter(QLineEdit* box, const QString& text)
{
    ASSERT_EQ(QApplication::focusWidget(), box)
        << "focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"))
        << ", expected " << box->objectName().toStdString();
    // The first key typed replaces the selection. With an empty text nothing is typed, so the box
    // keeps its value and just gets Enter; tests use this to accept a proposed value.
    box->selectAll();
    for (const QChar ch : text) {
        // QTest spells only ASCII keys; other letters arrive as typed text
        if (ch.unicode() < 128)
            QTest::keyClick(box, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(box, Qt::Key_Return);
    settle();
}

void VoucherTest::press(int k, Qt::KeyboardModifiers m)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key(k), m);
    settle();
}

}  // namespace vuk::test
