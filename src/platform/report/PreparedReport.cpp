#include "platform/report/PreparedReport.h"

namespace rpt {

QStringList PreparedReport::texts(int page) const
{
    QStringList out;
    for (const PreparedItem& it : pages_[page].items)
        if (it.kind == PreparedItem::Text || it.kind == PreparedItem::RichText) out << it.text;
    return out;
}

std::vector<const PreparedItem*> PreparedReport::items(const QString& objectName, int page) const
{
    std::vector<const PreparedItem*> out;
    for (int p = 0; p < pageCount(); ++p) {
        if (page >= 0 && p != page) continue;
        for (const PreparedItem& it : pages_[p].items)
            if (it.source >= 0 && sources_[it.source].object.compare(objectName, Qt::CaseInsensitive) == 0)
                out.push_back(&it);
    }
    return out;
}

QStringList PreparedReport::textsOf(const QString& objectName, int page) const
{
    QStringList out;
    for (const PreparedItem* it : items(objectName, page)) out << it->text;
    return out;
}

const QString& PreparedReport::objectName(const PreparedItem& item) const
{
    static const QString none;
    return item.source >= 0 ? sources_[item.source].object : none;
}

int PreparedReport::findText(const QString& text) const
{
    for (int p = 0; p < pageCount(); ++p)
        for (const PreparedItem& it : pages_[p].items)
            if (it.text == text) return p;
    return -1;
}

void PreparedReport::clear()
{
    pages_.clear();
    looks_.clear();
    sources_.clear();
    images_.clear();
    values_.clear();
}

}  // namespace rpt
