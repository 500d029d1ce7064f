/*
 * Compares the master's current key values with those last seen and calls back only when they
 * differ. Observer events lead to check, while remember records the current values without a
 * callback.
 */
#include "platform/data/MasterLink.h"

namespace ds {

MasterLink::~MasterLink()
{
    if (master_) master_->removeObserver(this);
}

void MasterLink::setMaster(Dataset* master, const QString& fields)
{
    if (master_) master_->removeObserver(this);
    master_ = master;
    fields_ = master ? fields.split(u';', Qt::SkipEmptyParts) : QStringList();
    for (QString& f : fields_) f = f.trimmed();
    if (master_) master_->addObserver(this);
    seen_.clear();
}

std::vector<fb::Value> MasterLink::currentValues() const
{
    std::vector<fb::Value> out(fields_.size());
    if (!master_ || !master_->isActive() || master_->isEmpty()) return out;
    for (int i = 0; i < fields_.size(); ++i)
        if (const Field* f = master_->findField(fields_[i])) out[i] = f->value();
    return out;
}

void MasterLink::dataChanged(Dataset&, int, const Field* f)
{
    // A null field names no particular column, so the keys are compared anyway.
    if (!f || fields_.contains(f->name(), Qt::CaseInsensitive)) check();
}

void MasterLink::check()
{
    if (busy_ || !master_) return;
    std::vector<fb::Value> now = currentValues();
    if (now == seen_) return;
    // Stored before the callback, while busy_ blocks nested checks that its own changes to the
    // master would trigger.
    seen_ = std::move(now);
    busy_ = true;
    try {
        onChange_();
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

}  // namespace ds
