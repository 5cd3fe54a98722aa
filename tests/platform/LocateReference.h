#pragma once

#include "ClientDataSet.h"
#include "Field.h"

#include <QStringList>

#include <vector>

namespace testsupport {

// The row locate finds, read the plain way: the visible rows one by one in
// their order, each located field compared as locate compares it (numbers
// by value in the field's type, texts whole or by their beginning, with or
// without regard to case, null only to null). -1: none.
inline int referenceRow(const plat::ClientDataSet &ds, const QString &fields,
                        const std::vector<plat::Variant> &values, plat::LocateOptions opts)
{
    const QStringList names = fields.split(QLatin1Char(';'));
    std::vector<const plat::Field *> located;
    std::vector<plat::Variant> wanted;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const plat::Field *f = ds.fieldByName(names[i]);
        located.push_back(f);
        const plat::Variant &v = values[size_t(i)];
        wanted.push_back(isTextType(f->dataType()) || v.isNull() ? v : f->coerce(v));
    }
    const Qt::CaseSensitivity cs = opts.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < ds.recordCount(); ++row) {
        bool all = true;
        for (size_t i = 0; i < located.size() && all; ++i) {
            const plat::Variant has = ds.valueAt(row, located[i]->index());
            const plat::Variant &want = wanted[i];
            if (has.isNull() || want.isNull()) {
                all = has.isNull() && want.isNull();
            } else if (isTextType(located[i]->dataType())) {
                const QString a = has.toString(), b = want.toString();
                all = opts.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            } else {
                all = has == want;
            }
        }
        if (all)
            return row;
    }
    return -1;
}

} // namespace testsupport
