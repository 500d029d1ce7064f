// The application-wide exception handler: what reaches the user when an event handler throws.
#include <gtest/gtest.h>

#include <QEvent>
#include <QFile>
#include <QObject>
#include <stdexcept>

#include "app/VukApplication.h"
#include "controls/Qzutility.h"
#include "platform/fb/Error.h"

using vuk::app::VukApplication;

namespace {

// An object whose event handler throws what it is told to.
class Thrower : public QObject {
public:
    std::function<void()> onEvent;
    int handled = 0;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++handled;
        if (onEvent) onEvent();
        return true;
    }
};

bool deliver(Thrower& t)
{
    return VukApplication::deliverGuarded(&t, [&] {
        QEvent e(QEvent::User);
        return QCoreApplication::sendEvent(&t, &e);
    });
}

class ExceptionHandler : public ::testing::Test {
protected:
    void SetUp() override { QzMessageLog::instance().clear(); }
    void TearDown() override { QzMessageLog::instance().clear(); }
};

}  // namespace

TEST_F(ExceptionHandler, DatabaseErrorsAndSilentAbortsShowNothing)
{
    Thrower t;
    t.onEvent = [] { throw fb::Error(QStringLiteral("lock conflict on no wait transaction"), {335544345}); };
    EXPECT_FALSE(deliver(t));
    t.onEvent = [] { throw fb::Abort(); };
    EXPECT_FALSE(deliver(t));
    EXPECT_TRUE(QzMessageLog::instance().calls.empty());
}

TEST_F(ExceptionHandler, OtherErrorsShowOneMessageAndTheProgramGoesOn)
{
    Thrower t;
    t.onEvent = [] { throw std::runtime_error("Không mở được tệp"); };
    QzMessageLog::instance().answers.push_back(mrAbort);  // even Abort only closes the box
    EXPECT_FALSE(deliver(t));

    const auto& calls = QzMessageLog::instance().calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].msg, "ERROR: Không mở được tệp");
    EXPECT_EQ(calls[0].type, mtError);
    ASSERT_EQ(calls[0].buttons.size(), 3);
    EXPECT_EQ(calls[0].result, mrAbort);

    // The next event is delivered as usual.
    t.onEvent = nullptr;
    EXPECT_TRUE(deliver(t));
    EXPECT_EQ(t.handled, 2);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(Skin, StyleSheetIsBuiltIn)
{
    const QString qss = VukApplication::skinStyleSheet();
    EXPECT_TRUE(qss.contains("QMenuBar"));
    EXPECT_TRUE(qss.contains("QStatusBar"));
    // Every picture the sheet names is built in too.
    for (const char* name :
         {":/skins/arrow-down.png", ":/skins/arrow-up.png", ":/skins/arrow-down-disabled.png"})
        EXPECT_TRUE(qss.contains(QString::fromLatin1(name).mid(1)) && QFile::exists(name)) << name;
}
