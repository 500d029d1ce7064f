#pragma once
// A failure of an administration run that is not the database's: a file that cannot be written,
// copied or removed, a backup or package that is not whole, data that lacks a table it must have.
// Told to the user as its text, as the run's other failures are; never passes the connection's hook.
#include <QString>
#include <stdexcept>

class AdminError : public std::runtime_error {
public:
    explicit AdminError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};
