#pragma once
// Raised when a lookup or a browser is asked to work without a dataset.
#include <QString>
#include <stdexcept>

class EInvalidDataset : public std::runtime_error {
public:
    explicit EInvalidDataset(const QString& message) : std::runtime_error(message.toStdString()) {}
};
