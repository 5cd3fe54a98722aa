#pragma once

#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

// The error a statement raises on the connection, empty when it runs.
inline QString erroDe(plat::SqlConnection &c, const QString &sql)
{
    try {
        plat::SqlQuery q(&c);
        q.setSql(sql);
        q.open();
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// The rows of a select as texts, "<null>" for a null.
inline QList<QStringList> linhasDe(plat::SqlConnection &c, const QString &sql)
{
    plat::SqlQuery q(&c);
    q.setSql(sql);
    q.open();
    QList<QStringList> r;
    for (; !q.eof(); q.next()) {
        QStringList l;
        for (int i = 0; i < q.fieldCount(); ++i)
            l << (q.field(i)->isNull() ? QStringLiteral("<null>") : q.field(i)->asString());
        r << l;
    }
    return r;
}
