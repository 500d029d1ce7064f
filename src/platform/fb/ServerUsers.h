#pragma once
// fb::ServerUsers: the logins of a Firebird 3 server (its security database), managed with SQL
// (CREATE / ALTER / DROP USER, SEC$USERS) over a connection opened as an administrator. User names
// must be SQL identifiers (they go into DDL, which takes no parameters) and are stored upper case;
// passwords go in as string literals with quotes doubled and never appear in an error or log text.
#include <QString>
#include <vector>

#include "platform/fb/Connection.h"

namespace fb {

struct ServerUser {
    QString name;
    QString firstName, middleName, lastName;
    bool active = true;
    bool admin = false;
};

class ServerUsers {
public:
    explicit ServerUsers(Connection& connection) : connection_(connection) {}

    std::vector<ServerUser> list();
    bool exists(const QString& name);
    void add(const QString& name, const QString& password);
    void changePassword(const QString& name, const QString& password);
    void remove(const QString& name);

private:
    // Runs DDL in its own committed transaction; `shown` is the text errors may name.
    void runDdl(const QString& sql, const QString& shown);

    Connection& connection_;
};

}  // namespace fb
