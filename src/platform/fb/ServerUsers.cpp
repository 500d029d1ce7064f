/*
 * Lists the server's logins with a query and changes them with DDL text assembled here. The
 * changing methods first pass the name through checkedUser, since it is joined straight into the
 * statement, and then give runDdl two texts: the one to execute and one without the password for
 * errors to show. runDdl uses a separate transaction for each change, abandoning it if the
 * statement fails.
 */
#include "platform/fb/ServerUsers.h"

#include "platform/fb/Fb_p.h"
#include "platform/fb/SqlText.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace fb {

namespace {

QString checkedUser(Connection& c, const QString& name)
{
    try {
        return checkedIdentifier(name);
    } catch (const Error& e) {
        // No return follows, so this function relies on raise() always throwing.
        c.raise(e);
    }
}

void checkPassword(Connection& c, const QString& password)
{
    if (password.isEmpty()) c.raise(Error(QStringLiteral("Mật khẩu không được để trống")));
}

}  // namespace

std::vector<ServerUser> ServerUsers::list()
{
    std::vector<ServerUser> users;
    Statement st(connection_,
                 QStringLiteral("SELECT TRIM(SEC$USER_NAME), SEC$FIRST_NAME, SEC$MIDDLE_NAME, SEC$LAST_NAME, "
                                "SEC$ACTIVE, SEC$ADMIN FROM SEC$USERS ORDER BY 1"));
    st.execute();
    while (st.fetch()) {
        ServerUser u;
        u.name = st.value(0).toString();
        u.firstName = st.value(1).toString();
        u.middleName = st.value(2).toString();
        u.lastName = st.value(3).toString();
        u.active = st.value(4).toBool();
        u.admin = st.value(5).toBool();
        users.push_back(u);
    }
    return users;
}

bool ServerUsers::exists(const QString& name)
{
    const QString n = checkedUser(connection_, name);
    // The comparison uses the checked form n, not the name as typed, because it has to match the
    // spelling stored by the server.
    return connection_
        .selectOne(QStringLiteral("SELECT 1 FROM SEC$USERS WHERE SEC$USER_NAME = :N"),
                   {{QStringLiteral("N"), n}})
        .has_value();
}

void ServerUsers::add(const QString& name, const QString& password)
{
    const QString n = checkedUser(connection_, name);
    checkPassword(connection_, password);
    runDdl(QStringLiteral("CREATE USER %1 PASSWORD %2").arg(n, sqlStringLiteral(password)),
           QStringLiteral("CREATE USER ") + n);
}

void ServerUsers::changePassword(const QString& name, const QString& password)
{
    const QString n = checkedUser(connection_, name);
    checkPassword(connection_, password);
    runDdl(QStringLiteral("ALTER USER %1 PASSWORD %2").arg(n, sqlStringLiteral(password)),
           QStringLiteral("ALTER USER ") + n);
}

void ServerUsers::remove(const QString& name)
{
    const QString n = checkedUser(connection_, name);
    runDdl(QStringLiteral("DROP USER ") + n, QStringLiteral("DROP USER ") + n);
}

void ServerUsers::runDdl(const QString& sql, const QString& shown)
{
    Transaction tr(connection_);
    tr.start();
    try {
        detail::Status st;
        const QByteArray text = sql.toUtf8();
        // Sent straight to the attachment, so the Error from check() reaches the handler below
        // before the connection is told of it.
        connection_.attachment()->execute(st.get(), tr.handle(), static_cast<unsigned>(text.size()),
                                          text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
        st.check();
    } catch (const Error& e) {
        tr.abandon();
        Error err = e;
        // Replaces the context with the text that has no password before raise() sees the error.
        err.setContext(shown);
        connection_.raise(err);
    }
    // Outside the try: the handler above deals with a failed statement, not with a failed commit.
    tr.commit();
}

}  // namespace fb
