#pragma once

#include "Field.h"

#include <QString>

namespace testsupport {

// A field definition for a test's dataset.
inline plat::FieldDef fd(const QString &name, plat::FieldType type, int size = 0, int precision = 0)
{
    plat::FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.precision = precision;
    return d;
}

// The same field, required or read-only.
inline plat::FieldDef requerido(plat::FieldDef d)
{
    d.required = true;
    return d;
}

inline plat::FieldDef somenteLeitura(plat::FieldDef d)
{
    d.readOnly = true;
    return d;
}

} // namespace testsupport
