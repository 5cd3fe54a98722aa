#pragma once

#include "Exceptions.h"
#include "Field.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

// What every dataset offers: fields of the current record, a cursor, open
// and close, and the events the program hooks. SqlQuery streams rows from the
// database forward only; ClientDataSet holds them in memory and edits them.
class DataSet
{
public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields };

    explicit DataSet(QString name = {});
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    // The component name quoted in error messages ("cdsX: Field 'Y' not found").
    const QString &name() const { return m_name; }
    void setName(const QString &n) { m_name = n; }

    // --- events -----------------------------------------------------------
    std::function<void(DataSet &)> beforeOpen;
    std::function<void(DataSet &)> afterOpen;
    std::function<void(DataSet &)> beforeClose;
    std::function<void(DataSet &)> afterClose;
    std::function<void(DataSet &)> onNewRecord;
    std::function<void(DataSet &)> beforePost;
    std::function<void(DataSet &)> afterPost;
    std::function<void(DataSet &)> beforeDelete;
    std::function<void(DataSet &)> afterDelete;
    std::function<void(DataSet &)> afterScroll;
    std::function<void(DataSet &)> onCalcFields;

    // --- state ------------------------------------------------------------
    State state() const { return m_state; }
    bool active() const { return m_state != State::Inactive; }
    void open();
    void close();
    void setActive(bool on) { on ? open() : close(); }

    // --- fields -----------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int i) const { return m_fields[size_t(i)]; }
    Field *findField(const QString &name) const; // without regard to case
    // Raises EDatabaseError(FieldNotFound) "<name>: Field '<f>' not found".
    Field *fieldByName(const QString &name) const;
    std::vector<FieldDef> currentFieldDefs() const;

    // Persistent fields: declared before opening, they keep their settings
    // (labels, formats, flags) across openings. When a dataset has persistent
    // fields, only those are visible after open (others of the query are
    // dropped); a persistent field missing from the query raises FieldNotFound.
    Field *addPersistentField(const FieldDef &def);
    bool hasPersistentFields() const { return !m_persistent.empty(); }
    void clearPersistentFields();

    // --- cursor -----------------------------------------------------------
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool isEmpty() const = 0;
    virtual int recordCount() const = 0;

    // Value of the current record (fields call these).
    virtual Variant currentValue(int fieldIndex) const = 0;
    virtual void setCurrentValue(int fieldIndex, const Variant &v);

protected:
    // Derived classes build m_fields from the structure they obtained (query
    // columns, packet metadata, declared defs) through bindFields(), which
    // honours persistent fields.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    void bindFields(const std::vector<FieldDef> &defs);
    // Maps the index a derived class keeps in its record buffer for each
    // visible field (persistent fields may reorder or drop query columns).
    int sourceColumn(int fieldIndex) const { return m_sourceColumn[size_t(fieldIndex)]; }
    void setState(State s) { m_state = s; }

    // The fields of the current opening, kept aside by a dataset that may
    // have to be put back as it was (a data packet that fails to load).
    struct Binding
    {
        std::vector<Field *> fields;
        std::vector<std::unique_ptr<Field>> dynamic;
        std::vector<int> sourceColumn;
        std::vector<FieldDef> persistentDefs;
        State state = State::Inactive;
    };
    // The fields stay usable until the dataset closes and live as long as
    // the binding; restoreBinding() needs the dataset closed.
    Binding takeBinding();
    void restoreBinding(Binding &&b);
    void checkActive() const; // raises ClosedDataSet
    // Raises EDatabaseError with the text prefixed by the dataset's name
    // ("cdsX: ..."), as every dataset-level error reads.
    [[noreturn]] void databaseError(const QString &text, DbErrorKind kind) const;
    // Hooks for derived interceptor classes: each runs just before the
    // event of the same name.
    // Runs once the dataset is closed and its fields unbound (after a close
    // or a failed opening), before afterClose: watchers told here find it
    // inactive and without fields.
    virtual void closed() {}
    virtual void doBeforeOpen() {}
    virtual void doAfterOpen() {}
    virtual void doOnNewRecord() {}
    void fire(const std::function<void(DataSet &)> &ev)
    {
        if (ev)
            ev(*this);
    }

private:
    friend class Field;
    void unbindFields();

    QString m_name;
    State m_state = State::Inactive;
    // The fields in use: the persistent ones when there are any (open or
    // not), else the ones made for the current opening (owned by m_dynamic).
    std::vector<Field *> m_fields;
    std::vector<std::unique_ptr<Field>> m_persistent;
    std::vector<std::unique_ptr<Field>> m_dynamic;
    std::vector<int> m_sourceColumn; // -1 for calculated fields
};

} // namespace plat
