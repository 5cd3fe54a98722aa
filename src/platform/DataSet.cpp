#include "DataSet.h"

#include "Exceptions.h"

#include <QHash>
#include <QSet>

namespace plat {

DataSet::DataSet(QString name)
    : m_name(std::move(name))
{}

DataSet::~DataSet() = default;

void DataSet::databaseError(const QString &text, DbErrorKind kind) const
{
    throw EDatabaseError(m_name.isEmpty() ? text : m_name + QStringLiteral(": ") + text, kind);
}

void DataSet::checkActive() const
{
    if (m_state == State::Inactive)
        databaseError(QStringLiteral("Cannot perform this operation on a closed dataset"),
                      DbErrorKind::ClosedDataSet);
}

void DataSet::open()
{
    if (active())
        return;
    doBeforeOpen();
    fire(beforeOpen);
    try {
        doOpen();
    } catch (...) {
        // Whatever the opening got as far as (a cursor, a transaction, rows)
        // goes with it.
        try {
            doClose();
        } catch (...) {
        }
        unbindFields();
        m_state = State::Inactive;
        closed();
        throw;
    }
    m_state = State::Browse;
    doAfterOpen();
    fire(afterOpen);
    if (!isEmpty())
        fire(afterScroll);
}

void DataSet::close()
{
    if (!active())
        return;
    fire(beforeClose);
    doClose();
    unbindFields();
    m_state = State::Inactive;
    closed();
    fire(afterClose);
}

Field *DataSet::findField(const QString &name) const
{
    for (Field *f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field *DataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        databaseError(QStringLiteral("Field '%1' not found").arg(name), DbErrorKind::FieldNotFound);
    return f;
}

std::vector<FieldDef> DataSet::currentFieldDefs() const
{
    std::vector<FieldDef> defs;
    defs.reserve(m_fields.size());
    for (const Field *f : m_fields)
        defs.push_back(f->def());
    return defs;
}

Field *DataSet::addPersistentField(const FieldDef &def)
{
    if (active())
        databaseError(QStringLiteral("Cannot perform this operation on an open dataset"),
                      DbErrorKind::General);
    if (findField(def.name))
        databaseError(QStringLiteral("Duplicate field name '%1'").arg(def.name),
                      DbErrorKind::General);
    // Without persistent fields m_fields is empty while closed, so the new
    // field's position is its index.
    auto f = std::make_unique<Field>(this, int(m_persistent.size()), def);
    Field *raw = f.get();
    m_persistent.push_back(std::move(f));
    m_fields.push_back(raw);
    return raw;
}

void DataSet::clearPersistentFields()
{
    if (active())
        databaseError(QStringLiteral("Cannot perform this operation on an open dataset"),
                      DbErrorKind::General);
    m_persistent.clear();
    m_fields.clear();
}

void DataSet::setCurrentValue(int, const Variant &)
{
    databaseError(QStringLiteral("Cannot modify a read-only dataset"), DbErrorKind::General);
}

void DataSet::bindFields(const std::vector<FieldDef> &defs)
{
    m_dynamic.clear();
    m_sourceColumn.clear();
    // Names looked up through a hash: a packet may bring tens of thousands
    // of fields, and comparing each with every other would take minutes.
    QHash<QString, int> byName; // case-folded; the first of equal names
    byName.reserve(qsizetype(defs.size()));
    for (size_t i = 0; i < defs.size(); ++i) {
        const QString key = defs[i].name.toCaseFolded();
        if (!byName.contains(key))
            byName.insert(key, int(i));
    }
    auto sourceOf = [&byName](const QString &name) {
        return byName.value(name.toCaseFolded(), -1);
    };

    if (!m_persistent.empty()) {
        // Check everything before touching a field, so a failed opening leaves
        // the declared fields as they were.
        for (const auto &p : m_persistent)
            if (!p->calculated() && sourceOf(p->fieldName()) < 0)
                databaseError(QStringLiteral("Field '%1' not found").arg(p->fieldName()),
                              DbErrorKind::FieldNotFound);
        for (const auto &p : m_persistent) {
            int src = p->calculated() ? -1 : sourceOf(p->fieldName());
            m_sourceColumn.push_back(src);
            if (src < 0)
                continue;
            // The source decides what the values are; the declaration keeps
            // what the program set (flags, labels, formats).
            const FieldDef &d = defs[size_t(src)];
            p->m_def.type = d.type;
            p->m_def.size = d.size;
            p->m_def.precision = d.precision;
            if (p->m_def.origin.isEmpty())
                p->m_def.origin = d.origin;
        }
        return;
    }

    m_fields.clear();
    QSet<QString> taken; // case-folded names of the fields made so far
    taken.reserve(qsizetype(defs.size()));
    for (size_t i = 0; i < defs.size(); ++i) {
        FieldDef d = defs[i];
        // A select may return two columns of the same name (A.ID, B.ID): the
        // second one becomes ID_1, as the field names must stay distinct.
        if (taken.contains(d.name.toCaseFolded())) {
            int n = 1;
            while (taken.contains(QStringLiteral("%1_%2").arg(defs[i].name).arg(n).toCaseFolded()))
                ++n;
            d.name = QStringLiteral("%1_%2").arg(defs[i].name).arg(n);
        }
        taken.insert(d.name.toCaseFolded());
        auto f = std::make_unique<Field>(this, int(m_fields.size()), std::move(d));
        m_fields.push_back(f.get());
        m_sourceColumn.push_back(f->calculated() ? -1 : int(i));
        m_dynamic.push_back(std::move(f));
    }
}

DataSet::Binding DataSet::takeBinding()
{
    Binding b;
    b.fields = m_fields;
    b.dynamic = std::move(m_dynamic);
    m_dynamic.clear();
    b.sourceColumn = m_sourceColumn;
    for (const auto &p : m_persistent)
        b.persistentDefs.push_back(p->m_def);
    b.state = m_state;
    return b;
}

void DataSet::restoreBinding(Binding &&b)
{
    m_fields = std::move(b.fields);
    m_dynamic = std::move(b.dynamic);
    m_sourceColumn = std::move(b.sourceColumn);
    for (size_t i = 0; i < m_persistent.size() && i < b.persistentDefs.size(); ++i)
        m_persistent[i]->m_def = b.persistentDefs[i];
    m_state = b.state;
}

void DataSet::unbindFields()
{
    m_sourceColumn.clear();
    if (m_persistent.empty())
        m_fields.clear();
    m_dynamic.clear();
}

} // namespace plat
