// vuk-setpassword DATABASE USER: reads the new password from the first line of standard input and
// stores its hash for USER. The password never appears on a command line.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "security/Password.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vuk-setpassword DATABASE USER < password\n");
        return 2;
    }
    QTextStream in(stdin);
    const QString password = in.readLine().trimmed();
    if (password.isEmpty()) {
        std::fprintf(stderr, "vuk-setpassword: the password is empty\n");
        return 2;
    }
    try {
        fb::Connection c;
        c.setDatabase(args[1]);
        c.setUser(QStringLiteral("SYSDBA"));
        c.setPassword(qEnvironmentVariable("VUK_DBA_PASSWORD"));
        c.open();
        const long long n =
            c.execute(QStringLiteral("UPDATE USERS SET USERPASS = :P WHERE USERNAME = :U"),
                      {{QStringLiteral("P"), HashUserPassword(password)}, {QStringLiteral("U"), args[2]}});
        if (n != 1) {
            std::fprintf(stderr, "vuk-setpassword: no user %s\n", qPrintable(args[2]));
            return 1;
        }
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "vuk-setpassword: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
