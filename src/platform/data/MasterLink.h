#pragma once
// ds::MasterLink: follows the key fields of a master dataset and calls back when their values on the
// master's current row change (the cursor moved, a key field was typed, the master opened or closed).
// A detail query reopens on it; a memory table filters on it.
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/data/Dataset.h"

namespace ds {

class MasterLink : public DatasetObserver {
public:
    explicit MasterLink(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
    ~MasterLink() override;
    MasterLink(const MasterLink&) = delete;
    MasterLink& operator=(const MasterLink&) = delete;

    // fields: ";"-separated master field names; nullptr unlinks.
    void setMaster(Dataset* master, const QString& fields);
    Dataset* master() const { return master_; }
    const QStringList& fields() const { return fields_; }
    // The key values of the master's current row; NULL each when the master is closed or empty.
    std::vector<fb::Value> currentValues() const;
    // Takes the current values as the ones the detail shows.
    void remember() { seen_ = currentValues(); }

    void activeChanged(Dataset&) override { check(); }
    void layoutChanged(Dataset&) override { check(); }
    void cursorMoved(Dataset&) override { check(); }
    void leavingRow(Dataset&) override
    {
        if (onLeaving && !busy_) onLeaving();
    }
    // Called before the master's cursor leaves its row (the detail may refuse by throwing).
    std::function<void()> onLeaving;
    void stateChanged(Dataset&) override { check(); }
    void dataChanged(Dataset&, int, const Field* f) override;
    void datasetDestroyed(Dataset&) override { master_ = nullptr; }

private:
    void check();

    Dataset* master_ = nullptr;
    QStringList fields_;
    std::vector<fb::Value> seen_;
    std::function<void()> onChange_;
    bool busy_ = false;
};

}  // namespace ds
