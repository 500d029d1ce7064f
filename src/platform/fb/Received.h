#pragma once
// Database files that came from outside (a restored backup, a received extract or standard
// database) are untrusted: none of their own code may run while the program reads them.
#include <QString>
#include <QStringList>

namespace fb {

class Connection;
class Transaction;

// From the next open on, `c` attaches with the database's own connect, transaction and DDL triggers
// switched off (the user must be SYSDBA or the owner).
void setNoDatabaseTriggers(Connection& c, bool off = true);

// Code a database carries, by name: its own triggers that belong to no table (connect, disconnect,
// transaction and DDL triggers), and every trigger, procedure and function of its own.
QStringList databaseTriggers(Connection& c, Transaction* tr = nullptr);
QStringList storedCode(Connection& c, Transaction* tr = nullptr);

}  // namespace fb
