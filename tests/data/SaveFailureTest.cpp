// The one failure path of a form's save: each failure shows exactly one message with its own text,
// a database error only after the save unwound, and the focus stays where the user was (a field
// error moves it to that field's box).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "platform/data/Field.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"
#include "support/TestEnv.h"

namespace {

class SaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dm.DataModuleCreate());
        auto* l = new QVBoxLayout(&form);
        first = new QLineEdit(&form);
        second = new QLineEdit(&form);
        l->addWidget(first);
        l->addWidget(second);
        form.show();
        second->setFocus();
        QzMessageLog::instance().clear();
    }
    QStringList messages() const { return QzMessageLog::instance().messages(); }
    // A real refusal of the database, on the data module's connection.
    void refusedInsert() { dm.Cnn.execute("INSERT INTO SYSVAR (NAM, NAME) VALUES (NULL, NULL)"); }

    vuk::test::ProgramDir dir;
    TVukDMDFORM dm{dir.path() + "/"};
    QWidget form;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

TEST_F(SaveFailureTest, EachFailureShowsOneMessage)
{
    // the database's own text for the refused insert, as the connection's handler words it
    QString refusal;
    try {
        fb::Connection c;
        c.setUser("SYSDBA");
        c.setDatabase(dir.mainDb());
        c.open();
        c.execute("INSERT INTO SYSVAR (NAM, NAME) VALUES (NULL, NULL)");
    } catch (const fb::Error& e) {
        refusal = connectionErrorText(e);
    }
    ASSERT_FALSE(refusal.isEmpty());

    struct Case {
        const char* name;
        std::function<void()> save;
        QString text;
    };
    const std::vector<Case> cases = {
        {"database error raised inside the save", [&] { refusedInsert(); }, refusal},
        {"database error of this layer, never passed to a connection",
         [] { throw fb::Error("Không mở được cơ sở dữ liệu"); }, "Không mở được cơ sở dữ liệu"},
        {"dataset refusal", [] { throw ds::DatasetError("Dữ liệu đang được sửa"); }, "Dữ liệu đang được sửa"},
        {"anything else", [] { throw std::runtime_error("bad_alloc"); }, "ERROR: bad_alloc"},
    };
    for (const Case& c : cases) {
        QzMessageLog::instance().clear();
        EXPECT_FALSE(vuk::runSave(&form, c.save)) << c.name;
        EXPECT_EQ(messages(), QStringList{c.text}) << c.name;
        EXPECT_EQ(form.focusWidget(), second) << c.name;
    }
    // a silent abort shows nothing
    QzMessageLog::instance().clear();
    EXPECT_FALSE(vuk::runSave(&form, [] { throw fb::Abort(); }));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SaveFailureTest, SwallowedDatabaseErrorIsShownOnceAfterTheSave)
{
    EXPECT_TRUE(vuk::runSave(&form, [&] {
        try {
            refusedInsert();
        } catch (const fb::Error&) {
        }
        EXPECT_TRUE(messages().isEmpty());  // nothing while the save runs
    }));
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(SaveFailureTest, ErrorShownAlreadyIsNotShownAgain)
{
    std::exception_ptr error;
    try {
        refusedInsert();  // outside a save: the handler shows it at once
    } catch (const fb::Error&) {
        error = std::current_exception();
    }
    ASSERT_EQ(messages().size(), 1);
    vuk::showSaveFailure(&form, error);
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(SaveFailureTest, FieldErrorShowsItsOwnText)
{
    EXPECT_FALSE(vuk::runSave(&form, [] { throw ds::FieldError("Chưa vào ngày chứng từ", "NGAY_CT"); }));
    EXPECT_EQ(messages(), QStringList{"Chưa vào ngày chứng từ"});
}

TEST_F(SaveFailureTest, RunInTransactionRollsBackBeforeTheMessage)
{
    fb::Transaction tr(dm.Cnn);
    bool activeAtMessage = true;
    dm.Cnn.setOnError([&](const fb::Error& e) {
        activeAtMessage = tr.inTransaction();
        dm.CnnError(e);
    });
    EXPECT_FALSE(vuk::runSave(&form, [&] {
        fb::runInTransaction(tr, [&] {
            dm.Cnn.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (1999, 'X_KEPT', '1')", {}, &tr);
            dm.Cnn.execute("INSERT INTO SYSVAR (NAM, NAME) VALUES (NULL, NULL)", {}, &tr);
        });
    }));
    EXPECT_FALSE(activeAtMessage);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_FALSE(dm.Cnn.selectOne("SELECT 1 FROM SYSVAR WHERE NAM = 1999").has_value());
}

}  // namespace
